#!/bin/sh
# tavlor-script and tavlor against a Modbus server on loopback (pymodbus, modbus_server.py):
# the inputs read, the output written, the exit's zeros, and the modules that are refused at the
# start. Arguments: python3, the server script, tavlor-script, tavlor, a scratch directory.
python=$1; server=$2; script=$3; tavlor=$4; base=$5
rm -rf "$base"; mkdir -p "$base"; cd "$base" || exit 1
fail=0
pid=
stop() { [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null; pid=; }
trap stop EXIT
# Starts a server with the given options; PORT is where it listens.
start() {
  rm -f port; "$python" "$server" --port-file port "$@" 2>>server.err & pid=$!
  for _ in $(seq 100); do [ -s port ] && break; sleep 0.05; done
  [ -s port ] || { echo "the server did not start:"; cat server.err; exit 1; }
  PORT=$(cat port)
}

start --writes writes
cat > run.tavlor <<'END'
start
tick
expect state InputVolts(0) 2.5
expect state InputVolts(1) 5
expect state InputVolts(2) 7.5
expect state InputVolts(3) 9.99938
expect state RawCount(3) 16383
type Tavlor1.Text7 2.5
tick
tick
click Tavlor1.Command3D1
expect state Ended true
END
"$script" --card "modbus:tcp://127.0.0.1:$PORT?timeout=500" run.tavlor || { echo "the run failed"; fail=1; }
stop
# Start-up's 0 V, the manual output once however many ticks follow, then the exit's zeros.
printf '0 0\n0 2500\n0 0\n1 0\n' > expected
cmp -s expected writes || { echo "the server took:"; cat writes; fail=1; }

# tavlor, whose exchanges run beside the window: ended by SIGTERM, its last writes are the
# way-out zeros, channel 0 first.
start --writes tavlor-writes
QT_QPA_PLATFORM=offscreen "$tavlor" --card "modbus:tcp://127.0.0.1:$PORT" --log-base "$base/tavlor-log" \
  >tavlor.out 2>&1 </dev/null & gui=$!
for _ in $(seq 100); do [ -s tavlor-writes ] && break; sleep 0.05; done
sleep 1
kill -TERM "$gui"; wait "$gui"; rc=$?
[ "$rc" -eq 0 ] || { echo "tavlor ended with $rc:"; cat tavlor.out; fail=1; }
[ "$(tail -n 2 tavlor-writes)" = "$(printf '0 0\n1 0')" ] ||
  { echo "tavlor's module took:"; cat tavlor-writes; fail=1; }
stop

# A map: channel 0 from register 3, channel 2 from register 1 as a signed value with an offset;
# the help line names the channels left out once.
start
cat > rack.map <<'END'
# channel table register type volts/count offset
0 input 3 uint16 0.0005
2 input 1 int16 0.001 -2.5
END
cat > mapped.tavlor <<'END'
start
tick
expect state InputVolts(0) 5
expect state InputVolts(1) 0
expect state InputVolts(2) 2.5
expect state InputVolts(3) 0
expect Tavlor1.Label48 "Card 127.0.0.1:PORT: channels 1, 3..15 are not in the map rack.map: they read 0."
END
sed -i "s/PORT/$PORT/" mapped.tavlor
"$script" --card "modbus:tcp://127.0.0.1:$PORT" --modbus-map rack.map mapped.tavlor ||
  { echo "the mapped run failed"; fail=1; }
printf '0 input 3 uint16 0.0005\n1 input 2 int16 volts\n' > bad.map
for name in tavlor tavlor-script; do
  if [ $name = tavlor ]; then
    out=$("$tavlor" --card "modbus:tcp://127.0.0.1:$PORT" --modbus-map bad.map 2>&1 </dev/null)
  else
    out=$("$script" --card "modbus:tcp://127.0.0.1:$PORT" --modbus-map bad.map mapped.tavlor 2>&1)
  fi
  rc=$?
  [ "$rc" -ne 0 ] || { echo "$name took a bad map"; fail=1; }
  case "$out" in *"bad.map:2: the volts per count 'volts' is no number"*) ;;
    *) echo "$name said of a bad map: $out"; fail=1 ;; esac
  if [ $name = tavlor ]; then out=$("$tavlor" --modbus-map rack.map 2>&1 </dev/null)
  else out=$("$script" --modbus-map rack.map mapped.tavlor 2>&1); fi
  rc=$?
  [ "$rc" -eq 2 ] || { echo "$name: --modbus-map without the module: exit code $rc, not 2"; fail=1; }
  case "$out" in *"--modbus-map needs --card modbus:URL"*) ;;
    *) echo "$name said of a map without a module: $out"; fail=1 ;; esac
done
stop

# Refused at the start, naming the module and why, by both programs.
refused() { # what, URL, a part of the reason
  out=$("$script" --card "modbus:$2" run.tavlor 2>&1); rc=$?
  [ "$rc" -ne 0 ] || { echo "$1: tavlor-script succeeded"; fail=1; }
  case "$out" in *"127.0.0.1:$PORT"*"$3"*) ;; *) echo "$1: tavlor-script said: $out"; fail=1 ;; esac
  out=$("$tavlor" --card "modbus:$2" --log-base "$base/log" 2>&1 </dev/null); rc=$?
  [ "$rc" -eq 1 ] || { echo "$1: tavlor exit code $rc, not 1"; fail=1; }
  case "$out" in "tavlor: "*"127.0.0.1:$PORT"*"$3"*) ;; *) echo "$1: tavlor said: $out"; fail=1 ;; esac
}
start --inputs 2500,5000,7500,10000
refused "too few input registers" "tcp://127.0.0.1:$PORT" "illegal data address"
stop
start
refused "another unit" "tcp://127.0.0.1:$PORT?unit=2" "no answer within 100 ms from unit 2"
stop
# A port held but not listened on, so that no other test's server can take it meanwhile.
held() { # bound, or listen: take connections and never answer
  rm -f port
  "$python" -c '
import os, socket, sys, time
s = socket.socket(); s.bind(("127.0.0.1", 0))
if sys.argv[2] == "listen": s.listen(8)
open(sys.argv[1] + ".new", "w").write("%d\n" % s.getsockname()[1])
os.rename(sys.argv[1] + ".new", sys.argv[1])
held = []
while True:
    if sys.argv[2] == "listen": held.append(s.accept())
    else: time.sleep(60)
' port "$1" & pid=$!
  for _ in $(seq 100); do [ -s port ] && break; sleep 0.05; done
  PORT=$(cat port)
}
held bound
refused "nothing listening" "tcp://127.0.0.1:$PORT" "Connection refused"
stop
# A listener that takes the connection and never answers.
held listen
refused "a silent listener" "tcp://127.0.0.1:$PORT" "no answer within 100 ms from unit 1"
stop
out=$("$script" --card "modbus:tcp://no-such-host.invalid" run.tavlor 2>&1)
case "$out" in *"no-such-host.invalid:502"*"no such host"*) ;; *) echo "unknown host: $out"; fail=1 ;; esac
[ ! -e "$base/log" ] || { echo "a refused module left a log base"; fail=1; }
exit $fail
