#!/usr/bin/env bash
# Builds, opens KvMfcLib100's folder dialog (with a short history) and MD5 window under a virtual
# display with a window manager, and saves a PNG of each:
#   scripts/kvmfclib_screenshot.sh [out-folder]   (default build/; writes folder-dialog.png, md5-dialog.png)
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-build}")
mkdir -p "$out"
bash scripts/setup.sh
bash scripts/build.sh build -DKV_BUILD_BENCH=OFF
cmake --build build --target kvmfclib_dialog_screenshot -j "$(nproc)"
registry=$(mktemp -d)
trap 'rm -rf "$registry"' EXIT
KVLIB_REGISTRY_DIR=$registry GSETTINGS_BACKEND=memory xvfb-run -a -s "-screen 0 1024x700x24" \
  sh -c 'openbox >/dev/null 2>&1 & sleep 1; exec "$0" "$1" "$2"' \
  build/tools/kvmfclib_dialog_screenshot "$out/folder-dialog.png" "$out/md5-dialog.png"
echo "screenshots: $out/folder-dialog.png $out/md5-dialog.png"
