#!/bin/sh
# tavlor-script against a Modbus RTU server (pymodbus, modbus_server.py) at the far end of a
# pseudo-terminal pair from socat: the inputs read, the output and the exit's zeros written; and
# a path that is no character device refused. Arguments: python3, the server script, socat,
# tavlor-script, a scratch directory.
python=$1; server=$2; socat=$3; script=$4; base=$5
rm -rf "$base"; mkdir -p "$base"; cd "$base" || exit 1
fail=0
pids=
trap 'for p in $pids; do kill "$p" 2>/dev/null; done' EXIT
"$socat" pty,raw,echo=0,link="$base/line" pty,raw,echo=0,link="$base/module" 2>socat.err &
pids="$pids $!"
for _ in $(seq 100); do [ -e module ] && [ -e line ] && break; sleep 0.05; done
# A pseudo-terminal carries bytes without parity bits: the program's end keeps its default even
# parity, the server's end (whose serial library refuses parity on a pseudo-terminal) takes none.
"$python" "$server" --serial "$base/module" --parity N --port-file port --writes writes \
  2>server.err &
pids="$pids $!"
for _ in $(seq 100); do [ -s port ] && break; sleep 0.05; done
[ -s port ] || { echo "the server did not start:"; cat socat.err server.err; exit 1; }
cat > run.tavlor <<'END'
start
tick
expect state InputVolts(0) 2.5
expect state InputVolts(3) 9.99938
type Tavlor1.Text7 1.25
tick
click Tavlor1.Command3D1
expect state Ended true
END
"$script" --card "modbus:rtu:$base/line?baud=19200&stop=1&timeout=500" run.tavlor ||
  { echo "the run failed"; fail=1; }
printf '0 0\n0 1250\n0 0\n1 0\n' > expected
cmp -s expected writes || { echo "the server took:"; cat writes; fail=1; }
out=$("$script" --card "modbus:rtu:$base/writes" run.tavlor 2>&1); rc=$?
[ "$rc" -ne 0 ] || { echo "a plain file was taken for a serial line"; fail=1; }
case "$out" in *"$base/writes"*"not a character device"*) ;;
  *) echo "a plain file: $out"; fail=1 ;; esac
exit $fail
