#!/usr/bin/env bash
# One check of the built package, as the test command runs them:
#   packaging/check-package.sh CHECK DEB_DIR VERSION APP_ID
# CHECK is contents, desktop, metainfo, lintian or manpages. Each unpacks the .deb afresh and
# looks at what it ships, not at the sources.
# No pipefail: grep -q ends a pipe early on purpose.
set -eu
check=$1 deb_dir=$2 version=$3 app_id=$4

debs=("$deb_dir"/tavlor_"$version"_*.deb)
[ -f "${debs[0]}" ] || { echo "no tavlor_${version}_*.deb in $deb_dir" >&2; exit 1; }
deb=${debs[0]}
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
fail() { echo "FAIL: $*" >&2; exit 1; }
# The MQTT library, in the package's private library directory.
multiarch=$(dpkg-architecture -a "$(dpkg-deb -f "$deb" Architecture)" -qDEB_HOST_MULTIARCH 2>/dev/null)
mqtt_library=/usr/lib/$multiarch/tavlor/libtavlor-mqtt.so

# Everything the install rules promise.
expected_files=(
  ./usr/bin/tavlor
  ./usr/bin/tavlor-script
  ".$mqtt_library"
  "./usr/share/applications/$app_id.desktop"
  ./usr/share/icons/hicolor/scalable/apps/tavlor.svg
  ./usr/share/icons/hicolor/48x48/apps/tavlor.png
  ./usr/share/icons/hicolor/64x64/apps/tavlor.png
  ./usr/share/icons/hicolor/128x128/apps/tavlor.png
  ./usr/share/icons/hicolor/256x256/apps/tavlor.png
  "./usr/share/metainfo/$app_id.metainfo.xml"
  ./usr/share/man/man1/tavlor.1.gz
  ./usr/share/man/man1/tavlor-script.1.gz
  ./usr/share/doc/tavlor/copyright
  ./usr/share/doc/tavlor/changelog.gz
)

check_contents() {
  local listing
  listing=$(dpkg-deb -c "$deb" | awk '{print $6}')
  for file in "${expected_files[@]}"; do
    grep -qxF "$file" <<<"$listing" || fail "$file is not in the package"
  done
  for size in 48 64 128 256; do
    file "$root/usr/share/icons/hicolor/${size}x$size/apps/tavlor.png" |
      grep -q "PNG image data, $size x $size" || fail "the ${size}px icon is not $size x $size"
  done
  local binary symbols
  for binary in tavlor tavlor-script; do
    file "$root/usr/bin/$binary" | grep -q "pie executable.*, stripped" ||
      fail "$binary is no stripped PIE: $(file -b "$root/usr/bin/$binary")"
    readelf -d "$root/usr/bin/$binary" | grep -q "BIND_NOW" || fail "$binary lacks bindnow"
    readelf -lW "$root/usr/bin/$binary" | grep -q "GNU_RELRO" || fail "$binary lacks relro"
    symbols=$(readelf -sW --dyn-syms "$root/usr/bin/$binary")
    grep -q "__stack_chk_fail" <<<"$symbols" || fail "$binary has no stack protector"
    grep -q "_chk@" <<<"$symbols" || fail "$binary calls no fortified function"
    # Publishing's libraries are loaded only for a run that publishes.
    readelf -d "$root/usr/bin/$binary" | grep -E "NEEDED.*lib(mosquitto|ssl|crypto)" &&
      fail "$binary links the MQTT or TLS libraries"
  done
  check_mqtt_library
  [ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package version is not $version"
  [ "$("$root/usr/bin/tavlor" --version)" = "tavlor $version" ] || fail "tavlor --version"
  [ "$("$root/usr/bin/tavlor-script" --version)" = "tavlor-script $version" ] ||
    fail "tavlor-script --version"
  local depends
  depends=$(dpkg-deb -f "$deb" Depends)
  for library in libc6 libqt6core6 libqt6widgets6 libmosquitto1 fonts-liberation2; do
    grep -q "$library" <<<"$depends" || fail "Depends lacks $library: $depends"
  done
  # The desktop entry starts the binary the package installs.
  local command
  command=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$root/usr/share/applications/$app_id.desktop")
  [ -x "$root/usr/bin/$command" ] || fail "Exec=$command is not a binary of the package"
  # Hardware privilege is the administrator's to grant, never a maintainer script's.
  local control
  control=$(mktemp -d -p "$root")
  dpkg-deb -e "$deb" "$control"
  if grep -rlE 'setcap|setfattr|chmod|chown|statoverride' "$control"; then
    fail "a maintainer script changes a file's privilege"
  fi
  echo "all ${#expected_files[@]} files, version $version, Depends: $depends"
}

# The MQTT library is hardened and stripped as the binaries are, and an unpacked binary looks for
# it where the package puts it: where none is installed, it names that place (without a display
# tavlor stops before its window).
check_mqtt_library() {
  local library=$root$mqtt_library
  file "$library" | grep -q "shared object.*, stripped" ||
    fail "$mqtt_library is no stripped shared object: $(file -b "$library")"
  [ "$(stat -c %a "$library")" = 644 ] || fail "$mqtt_library is not mode 644"
  readelf -d "$library" | grep -q "BIND_NOW" || fail "$mqtt_library lacks bindnow"
  readelf -lW "$library" | grep -q "GNU_RELRO" || fail "$mqtt_library lacks relro"
  readelf -sW --dyn-syms "$library" | grep -q "__stack_chk_fail" ||
    fail "$mqtt_library has no stack protector"
  local run said
  for run in tavlor "tavlor-script /dev/null"; do
    set -- $run
    said=$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM= "$root/usr/bin/$1" \
      --publish mqtt://127.0.0.1:1/st "${@:2}" 2>&1 </dev/null || true)
    if [ ! -e "$mqtt_library" ]; then
      grep -qF "the MQTT library $mqtt_library cannot be loaded" <<<"$said" ||
        fail "$1 does not look for $mqtt_library: $said"
    elif grep -q "cannot be loaded" <<<"$said"; then
      fail "$1 does not load the installed $mqtt_library: $said"
    fi
  done
}

# A hint (no main category, say) fails too: the entry is to show in its menu section.
check_desktop() {
  local report
  report=$(desktop-file-validate "$root/usr/share/applications/$app_id.desktop" 2>&1) ||
    fail "$report"
  [ -z "$report" ] || fail "$report"
}

# The file alone, then with the tree it ships in: its desktop entry and icon are found.
check_metainfo() {
  appstreamcli validate --no-net "$root/usr/share/metainfo/$app_id.metainfo.xml"
  appstreamcli validate-tree --no-net "$root"
}

# No error, no warning; what lintian merely notes is printed.
check_lintian() {
  lintian --fail-on error,warning --display-info "$deb"
}

# Rendering both pages writes nothing to standard error: no roff warning, no unknown macro.
check_manpages() {
  local page errors
  for page in tavlor tavlor-script; do
    errors=$(MANWIDTH=80 LC_ALL=C.UTF-8 man --warnings -l -E UTF-8 \
      "$root/usr/share/man/man1/$page.1.gz" 2>&1 >/dev/null)
    [ -z "$errors" ] || fail "$page.1: $errors"
  done
}

case "$check" in
  contents | desktop | metainfo | lintian | manpages) "check_$check" ;;
  *) fail "unknown check $check" ;;
esac
