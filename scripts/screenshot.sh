#!/usr/bin/env bash
# Builds, opens the catalogue viewer on the bundled catalogue under a virtual display, selects a
# category, looks up a weight, and saves a PNG: scripts/screenshot.sh [out.png] [category]
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-build/steelfolio.png}")
category=${2:-热轧扁钢}
bash scripts/setup.sh
bash scripts/build.sh build -DKV_BUILD_BENCH=OFF
cmake --build build --target viewer_screenshot catalogue_mdb -j "$(nproc)"
xvfb-run -a -s "-screen 0 1024x700x24" build/tools/viewer_screenshot "$out" "$category"
echo "screenshot: $out"
