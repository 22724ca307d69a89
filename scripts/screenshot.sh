#!/usr/bin/env bash
# Builds, opens the catalogue viewer on the bundled catalogue under a virtual display, and saves
# PNGs.
#   scripts/screenshot.sh [out.png] [category]   one screen: the category with a lookup
#   scripts/screenshot.sh --all [folder]         the first screen, a matrix category with a lookup,
#       a row category, the filter in use and the connection-failure box, each in the C.UTF-8 and
#       the zh_CN.UTF-8 locale (default folder build/screenshots)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh build -DKV_BUILD_BENCH=OFF
cmake --build build --target viewer_screenshot catalogue_mdb -j "$(nproc)"

# Remembered window state stays out of the pictures: a fresh registry for every run. A window
# manager frames the windows, so that their titles show.
shoot() {  # out locale category screen
  local registry
  registry=$(mktemp -d)
  KVLIB_REGISTRY_DIR=$registry LANG=$2 LC_ALL=$2 xvfb-run -a -s "-screen 0 1100x760x24" \
    sh -c 'openbox >/dev/null 2>&1 & sleep 1; exec build/tools/viewer_screenshot "$0" "$1" "$2"' "$1" "$3" "$4"
  rm -rf "$registry"
  echo "screenshot: $1"
}

if [ "${1:-}" = "--all" ]; then
  dir=$(realpath -m "${2:-build/screenshots}")
  mkdir -p "$dir"
  for locale in C.UTF-8 zh_CN.UTF-8; do
    tag=${locale%%.*}
    shoot "$dir/first-$tag.png" "$locale" "" first
    shoot "$dir/matrix-$tag.png" "$locale" 热轧等边角钢 lookup
    shoot "$dir/rows-$tag.png" "$locale" 热轧圆钢 lookup
    shoot "$dir/filter-$tag.png" "$locale" 不锈钢 filter
    shoot "$dir/failure-$tag.png" "$locale" "" failure
  done
else
  shoot "$(realpath -m "${1:-build/steelfolio.png}")" C.UTF-8 "${2:-热轧扁钢}" lookup
fi
