#!/bin/sh
# Runs a Qt test program on a headless Weston of its own, on the Wayland platform. Weston draws
# with its GL renderer (Mesa's llvmpipe on the CPU will do): like Weston on a screen, it copies a
# client's buffer and gives it back before the client's next frame, so a window's store paints
# on the same buffer again. Exit code 77 (skipped) where Weston or Qt's Wayland platform cannot
# run. Arguments: weston, Qt's platform plugin directory, the program and its arguments.
weston=$1; plugins=$2; shift 2
skip() { echo "skipped: $*"; exit 77; }
[ -e "$plugins/libqwayland-generic.so" ] ||
  skip "Qt's Wayland platform is missing: TAVLOR_NEED_DISPLAY=1 scripts/deps.sh installs qt6-wayland"
runtime=$(mktemp -d) || exit 1
socket=wayland-tavlor-test
XDG_RUNTIME_DIR=$runtime "$weston" --backend=headless-backend.so --use-gl --idle-time=0 \
  --no-config --socket=$socket --width=1024 --height=768 >"$runtime/weston.log" 2>&1 &
pid=$!
stop() { kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null; rm -rf "$runtime"; }
trap stop EXIT
for _ in $(seq 100); do
  [ -S "$runtime/$socket" ] && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.05
done
if [ ! -S "$runtime/$socket" ]; then
  tail -n 5 "$runtime/weston.log"
  skip "Weston does not start headless here with its GL renderer (libegl-mesa0, libgl1-mesa-dri)"
fi
# A loaded machine's llvmpipe may take longer than Qt's 100 ms for a frame, and Qt then takes
# the window for hidden and stops painting it. Under the leak sanitizer, only the slow unwinder
# finds Mesa's frames under a driver it has unloaded.
XDG_RUNTIME_DIR=$runtime WAYLAND_DISPLAY=$socket QT_QPA_PLATFORM=wayland \
  QT_WAYLAND_FRAME_CALLBACK_TIMEOUT=10000 \
  LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}fast_unwind_on_malloc=0" "$@"
