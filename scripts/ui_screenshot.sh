#!/usr/bin/env bash
# Builds, then saves PNGs of KvLib100's input box and of a Yes/No/Cancel message box (icon, check
# box, countdown) as a person sees them, under a virtual display with a small window manager:
# scripts/ui_screenshot.sh [out-folder] (default build/: inputbox.png, messagebox.png)
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-build}")
mkdir -p "$out"
bash scripts/setup.sh
bash scripts/build.sh build -DKV_BUILD_BENCH=OFF
cmake --build build --target ui_screenshot -j "$(nproc)"
xvfb-run -a -s "-screen 0 1024x700x24" sh -c \
  'openbox >/dev/null 2>&1 & sleep 1; build/tools/ui_screenshot "$0" "$1"' \
  "$out/inputbox.png" "$out/messagebox.png"
