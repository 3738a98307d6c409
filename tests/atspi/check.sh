#!/bin/sh
# Runs the program on its own accessibility bus and asks that bus for one of its labels, and for
# every caption a file lists:
#   check.sh BUS_LAUNCHER TAVLOR FINDER LABEL CAPTIONS
# Meant to run under xvfb-run and dbus-run-session, which give it a display and a session bus.
set -eu
launcher=$1
tavlor=$2
finder=$3
label=$4
captions=$5
program=
bus=
base=$(mktemp -d)
trap 'kill "$program" "$bus" 2>/dev/null || true; rm -rf "$base"' EXIT
"$launcher" --launch-immediately &
bus=$!
# On the X display, whatever platform the other tests choose; the toolkit only talks to the bus
# once a tool asks for it, or when told to always.
QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$tavlor" --log-base "$base" &
program=$!
/usr/bin/python3 "$finder" tavlor "$label" "$captions"
