#!/usr/bin/env bash
# The installed tree as a user and a developer get it.
#   install_test.sh tree BUILD SOURCE    cmake --install into a scratch prefix: the layout, the
#                                        libraries' SONAMEs and headers, steelfolio from the link,
#                                        a consumer program built with pkg-config and with CMake.
#   install_test.sh deb BUILD SOURCE     the .deb from CPack: lintian, its dependencies, unpacked
#                                        into a scratch root: a lookup, the bash completion, and
#                                        the viewer opened once under a display.
set -euo pipefail
mode=$1 build=$(realpath "$2") source=$(realpath "$3")
scratch=$(mktemp -d /tmp/steelfolio-install.XXXXXX)
viewer=""
cleanup() {
  [ -n "$viewer" ] && kill "$viewer" 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
expect_eq() { [ "$1" == "$2" ] || fail "$3: expected [$2], got [$1]"; }

# A lookup from the installed link, without a display.
check_lookup() {
  local out
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$1/bin/steelfolio" lookup 热轧等边角钢 40 4)
  expect_eq "$out" "热轧等边角钢 40 4: 2.422 kg/m" "lookup through $1/bin/steelfolio"
}

if [ "$mode" == tree ]; then
  prefix=$scratch/usr
  cmake --install "$build" --prefix "$prefix" > "$scratch/install.log"
  for f in lib/steelfolio/steelfolio lib/steelfolio/libSteelfolio100.so lib/steelfolio/Steelfolio.mdb \
           lib/steelfolio/libKvLib100.so.1 lib/steelfolio/libKvMfcLib100.so.1 \
           share/man/man1/steelfolio.1.gz share/applications/steelfolio.desktop \
           share/icons/hicolor/scalable/apps/steelfolio.svg share/icons/hicolor/48x48/apps/steelfolio.png \
           share/bash-completion/completions/steelfolio share/doc/steelfolio/copyright \
           lib/pkgconfig/KvLib100.pc lib/pkgconfig/KvMfcLib100.pc \
           lib/cmake/KvLib100/KvLib100Config.cmake lib/cmake/KvMfcLib100/KvMfcLib100ConfigVersion.cmake; do
    [ -e "$prefix/$f" ] || fail "not installed: $f"
  done
  expect_eq "$(readlink "$prefix/bin/steelfolio")" ../lib/steelfolio/steelfolio "bin/steelfolio link"
  for lib in KvLib100 KvMfcLib100; do
    soname=$(readelf -d "$prefix/lib/steelfolio/lib$lib.so" | sed -n 's/.*SONAME.*\[\(.*\)\]/\1/p')
    expect_eq "$soname" "lib$lib.so.1" "SONAME of $lib"
  done
  # Every exported header of the two libraries is installed; a header used only inside is not.
  for dir in kvlib kvmfclib; do
    expect_eq "$(cd "$prefix/include/$dir" && ls)" "$(cd "$source/include/$dir" && ls)" "headers in include/$dir (a new public header is listed in packaging/public_headers.cmake)"
  done
  [ ! -e "$prefix/include/kvplat/byteorder.h" ] || fail "an internal header is installed"
  for h in "$prefix"/include/kvplat/*.h; do [ -f "$h" ] || fail "no platform headers"; done
  check_lookup "$prefix"

  # A consumer program both ways; it prints the last part and the MD5 of "abc".
  want="3 2.422 900150983cd24fb0d6963f7d28e17f72"
  export PKG_CONFIG_PATH=$prefix/lib/pkgconfig
  expect_eq "$(pkg-config --modversion KvMfcLib100)" "$(pkg-config --modversion KvLib100)" "pkg-config versions"
  # shellcheck disable=SC2046
  g++ -Wall -Wextra -Werror -o "$scratch/consumer-pc" "$source/tests/host/consumer/main.cpp" $(pkg-config --cflags --libs KvMfcLib100)
  expect_eq "$("$scratch/consumer-pc")" "$want" "consumer built with pkg-config"
  cmake -S "$source/tests/host/consumer" -B "$scratch/consumer-build" -DCMAKE_PREFIX_PATH="$prefix" \
        -DCMAKE_CXX_COMPILER_LAUNCHER= > "$scratch/consumer.log" 2>&1 || { cat "$scratch/consumer.log"; fail "configure"; }
  cmake --build "$scratch/consumer-build" > "$scratch/consumer.log" 2>&1 || { cat "$scratch/consumer.log"; fail "build"; }
  expect_eq "$("$scratch/consumer-build/consumer")" "$want" "consumer built with find_package"
  echo "installed tree: layout, SONAMEs, headers, lookup and both consumers pass"
  exit 0
fi

[ "$mode" == deb ] || fail "unknown mode $mode"
# CPack builds what is out of date first (nothing, after the build the tests follow).
(cd "$build" && cpack --config "$build/CPackConfig.cmake" -B "$scratch/package" > "$scratch/cpack.log" 2>&1) ||
  { cat "$scratch/cpack.log"; fail "cpack"; }
deb=$(ls "$scratch"/package/steelfolio*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for needed in libc6 libmdb3 libgtk-3-0 libsqlite3-0; do
  [[ $depends == *"$needed"* ]] || fail "Depends lacks $needed"
done
lintian --tag-display-limit 0 "$deb" > "$scratch/lintian.log" 2>&1 || true
cat "$scratch/lintian.log"
if grep -q '^E: ' "$scratch/lintian.log"; then fail "lintian reports errors"; fi

root=$scratch/root
dpkg -x "$deb" "$root"
check_lookup "$root/usr"
# The completion offers the commands, and category names read from the installed catalogue.
# A catalogue named with a typed ~ is read from the home folder.
cp "$root/usr/lib/steelfolio/Steelfolio.mdb" "$scratch/copy.mdb"
completions=$(HOME=$scratch PATH="$root/usr/bin:$PATH" bash -c '
  source /usr/share/bash-completion/bash_completion
  source "$1"
  COMP_WORDS=(steelfolio lo); COMP_CWORD=1; COMP_LINE="steelfolio lo"; COMP_POINT=${#COMP_LINE}
  _steelfolio; echo "${COMPREPLY[*]}"
  COMP_WORDS=(steelfolio lookup 热轧等边); COMP_CWORD=2; COMP_LINE="steelfolio lookup 热轧等边"; COMP_POINT=${#COMP_LINE}
  _steelfolio; echo "${COMPREPLY[*]}"
  COMP_WORDS=(steelfolio --db "~/copy.mdb" lookup 热轧等边); COMP_CWORD=4; COMP_LINE="steelfolio --db ~/copy.mdb lookup 热轧等边"; COMP_POINT=${#COMP_LINE}
  _steelfolio; echo "${COMPREPLY[*]}"' _ "$root/usr/share/bash-completion/completions/steelfolio")
expect_eq "$completions" $'lookup\n热轧等边角钢 热轧等边角钢（面积）\n热轧等边角钢 热轧等边角钢（面积）' "bash completion"
desktop-file-validate "$root/usr/share/applications/steelfolio.desktop"

# The installed viewer opens its dialog under the display the tests run on.
[ -n "${DISPLAY:-}" ] || fail "no display (run under xvfb-run)"
"$root/usr/bin/steelfolio" > "$scratch/viewer.log" 2>&1 &
viewer=$!
for _ in $(seq 1 100); do
  if xdotool search --pid "$viewer" --name "Steelfolio" > /dev/null 2>&1; then
    echo "Debian package: lintian clean of errors, lookup, completion and the viewer pass"
    exit 0
  fi
  kill -0 "$viewer" 2>/dev/null || { cat "$scratch/viewer.log"; fail "the installed viewer ended"; }
  sleep 0.2
done
cat "$scratch/viewer.log"
fail "the installed viewer showed no window"
