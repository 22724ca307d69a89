#!/usr/bin/env bash
# Builds and runs every benchmark; each compares our code with its peers in one run.
# Run a single one with: scripts/bench.sh <name> (for example ini_bench).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh build
for bench in build/bench/*; do
  [ -f "$bench" ] && [ -x "$bench" ] || continue
  name=$(basename "$bench")
  [ $# -eq 0 ] || [[ " $* " == *" $name "* ]] || continue
  echo "== $name"
  if [ "$name" = viewer_bench ]; then
    xvfb-run -a -s "-screen 0 1600x1200x24" "$bench"
  else
    "$bench"
  fi
done
