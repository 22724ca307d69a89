#!/usr/bin/env bash
# Installs what is missing, builds, and opens the catalogue viewer on the bundled catalogue.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh build -DKV_BUILD_TESTS=OFF -DKV_BUILD_BENCH=OFF
exec build/bin/steelfolio
