#!/usr/bin/env bash
# Installs (as root) or names (otherwise) the Debian packages Tavlor builds with.
set -euo pipefail

# fonts-liberation2: the sans-serif face the windows are drawn in; libcomedi-dev: the Comedi cards;
# libmosquitto-dev: publishing over MQTT; libmodbus-dev: the Modbus I/O modules.
packages=(g++ cmake ninja-build qt6-base-dev fonts-liberation2 libgtest-dev libbenchmark-dev
          libcomedi-dev libmosquitto-dev libmodbus-dev)
# librsvg2-bin: rsvg-convert renders the icon's PNGs from its SVG.
packages+=(librsvg2-bin)
# The publishing tests start a broker of their own, read it back with its clients, and make a
# throwaway CA with openssl.
if [ "${TAVLOR_NEED_DISPLAY:-0}" = 1 ]; then packages+=(mosquitto mosquitto-clients openssl); fi
# The Modbus tests start a server of their own (pymodbus, whose server needs python3-serial-asyncio)
# and socat for a serial line.
if [ "${TAVLOR_NEED_DISPLAY:-0}" = 1 ]; then
  packages+=(python3-pymodbus python3-serial python3-serial-asyncio socat)
fi
# The tests also run dialogs on a real X server (xvfb-run, which needs xauth) and press keys there.
if [ "${TAVLOR_NEED_DISPLAY:-0}" = 1 ]; then packages+=(xvfb xauth xdotool); fi
# The label sheet's pixel test also runs on Wayland: a headless Weston drawing with Mesa's GL on
# the CPU, and Qt's Wayland platform.
if [ "${TAVLOR_NEED_DISPLAY:-0}" = 1 ]; then
  packages+=(weston qt6-wayland libegl-mesa0 libgl1-mesa-dri)
fi
# The test command compiles the tree with clang too, as a second compiler's warnings.
if [ "${TAVLOR_NEED_CLANG:-0}" = 1 ]; then packages+=(clang); fi
# A screen reader's view of the main window: an accessibility bus of its own (at-spi2-core, on a
# session bus from dbus-run-session) asked from Python.
if [ "${TAVLOR_NEED_DISPLAY:-0}" = 1 ]; then packages+=(at-spi2-core dbus python3-pyatspi); fi
# The Debian package: dpkg-shlibdeps (dpkg-dev, file) while it is built; then the tools that
# check it (lintian, desktop-file-validate, appstreamcli, man).
if [ "${TAVLOR_NEED_PACKAGING:-0}" = 1 ]; then packages+=(dpkg-dev file); fi
if [ "${TAVLOR_NEED_PACKAGE_CHECKS:-0}" = 1 ]; then
  packages+=(dpkg-dev file lintian desktop-file-utils appstream man-db)
fi

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  echo "Installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y --no-install-recommends "${missing[@]}"
else
  echo "Missing packages. Install them with:" >&2
  echo "  sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
