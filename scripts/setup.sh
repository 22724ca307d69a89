#!/usr/bin/env bash
# Installs every Debian package the build, the viewer and the tests need (idempotent; needs root).
set -euo pipefail

packages=(
  build-essential cmake pkg-config git
  clang libclang-rt-14-dev                      # libFuzzer targets
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libboost-regex-dev libsqlite3-dev libssl-dev libinih-dev
  libglib2.0-dev libgtk-3-dev libx11-dev libxtst-dev libfontconfig-dev
  libwxgtk3.2-dev
  mdbtools libmdb3 libmdbsql3 mdbtools-dev
  xvfb xauth fonts-wqy-microhei imagemagick
  fonts-dejavu-core                             # a real TrueType file for the font tests
  openbox                                       # window frames in the dialog screenshots
  fd-find                                       # a peer of the directory walker's benchmark
  lintian desktop-file-utils bash-completion    # the Debian package's checks and its completion test
  xdotool                                       # finds the installed viewer's window in the package test
  nodejs npm
  locales libc-l10n                             # Chinese system messages for the message-text test
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# nodejs from another source may bring its own npm; do not fight over it.
if command -v npm >/dev/null 2>&1; then
  missing=("${missing[@]/npm}")
fi
missing=($(printf '%s\n' "${missing[@]}" | grep -v '^$' || true))

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The Chinese locale the viewer's screenshots are taken in (besides C.UTF-8).
if ! locale -a 2>/dev/null | grep -qix 'zh_CN.utf8'; then
  sed -i 's/^# *\(zh_CN.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  locale-gen >/dev/null
fi
