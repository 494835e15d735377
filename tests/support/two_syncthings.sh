# Two Syncthing instances on the loopback interface joining the data folders of two sides, a
# and b, as two computers of one user: sourced by a test after session.sh, it makes for each side
# $work/X/home, $work/X/run (its runtime folder), $work/X/planner (its data folder) and
# $work/X/st (Syncthing's home), starts both instances and returns once they are connected.
# It gives `rest SIDE METHOD PATH` (Syncthing's REST interface of a side) and `connected`, and
# sets id_a, id_b, key_a, key_b, gui_a, gui_b.
# Ports of this run: each side's GUI and its listening port, four the system found free at once
# (ports counted from a fixed base could be one another test's connection has taken).
read -r gui_a port_a gui_b port_b < <(/usr/bin/python3 -c '
import socket
held = [socket.socket() for _ in range(4)]
for s in held: s.bind(("127.0.0.1", 0))
print(*(s.getsockname()[1] for s in held))')
[ -n "$port_b" ] || skip "no free ports on the loopback interface"
key_a=dayloom-test-key-a; key_b=dayloom-test-key-b

# A side of the test: $work/X/home, $work/X/run (the runtime folder), $work/X/planner (the data
# folder), $work/X/st (Syncthing's home).
for side in a b; do
  mkdir -p "$work/$side/home" "$work/$side/run" "$work/$side/planner/.stfolder"
  chmod 700 "$work/$side/run"
done
id_a=$(syncthing generate --home "$work/a/st" --no-default-folder --skip-port-probing 2>&1 | sed -n 's/.*Device ID: *//p')
id_b=$(syncthing generate --home "$work/b/st" --no-default-folder --skip-port-probing 2>&1 | sed -n 's/.*Device ID: *//p')
[ -n "$id_a" ] && [ -n "$id_b" ] || skip "syncthing cannot make its keys here"

# Every edit before the first start, so no start ever looks beyond 127.0.0.1.
configure() { # home own-port peer-id peer-port gui-port api-key folder own-id
  local c=$1/config.xml
  sed -i \
    -e "0,/<address>dynamic<\/address>/s||<address>tcp://127.0.0.1:$2</address>|" \
    -e "s|<address>127.0.0.1:8384</address>|<address>127.0.0.1:$5</address>|" \
    -e "s|<apikey>[^<]*</apikey>|<apikey>$6</apikey>|" \
    -e "s|<listenAddress>default</listenAddress>|<listenAddress>tcp://127.0.0.1:$2</listenAddress>|" \
    -e "s|<globalAnnounceServer>default</globalAnnounceServer>|<globalAnnounceServer></globalAnnounceServer>|" \
    -e "s|<stunServer>default</stunServer>|<stunServer></stunServer>|" \
    -e "s#<\(globalAnnounceEnabled\|localAnnounceEnabled\|relaysEnabled\|natEnabled\|startBrowser\|crashReportingEnabled\|restartOnWakeup\)>true<#<\1>false<#" \
    -e "s|<autoUpgradeIntervalH>[0-9]*<|<autoUpgradeIntervalH>0<|" \
    -e "s|<urAccepted>[-0-9]*<|<urAccepted>-1<|" \
    -e "s|<reconnectionIntervalS>[0-9]*<|<reconnectionIntervalS>5<|" \
    -e "s|^\( *\)<gui |\1<device id=\"$3\" name=\"peer\" compression=\"metadata\" introducer=\"false\"><address>tcp://127.0.0.1:$4</address></device>\n\1<folder id=\"dayloom\" label=\"dayloom\" path=\"$7\" type=\"sendreceive\" rescanIntervalS=\"60\" fsWatcherEnabled=\"true\" fsWatcherDelayS=\"1\"><device id=\"$8\"></device><device id=\"$3\"></device><maxConflicts>10</maxConflicts></folder>\n\1<gui |" \
    "$c"
}
configure "$work/a/st" "$port_a" "$id_b" "$port_b" "$gui_a" "$key_a" "$work/a/planner" "$id_a"
configure "$work/b/st" "$port_b" "$id_a" "$port_a" "$gui_b" "$key_b" "$work/b/planner" "$id_b"

rest() { # side method path
  local gui=$gui_a key=$key_a
  [ "$1" = b ] && { gui=$gui_b; key=$key_b; }
  curl -s -m 5 -X "$2" -H "X-API-Key: $key" "http://127.0.0.1:$gui$3"
}
connected() { rest a GET /rest/system/connections | tr -d ' \n' | grep -q '"connected":true'; }
for side in a b; do
  (exec env HOME="$work/$side/home" STNODEFAULTFOLDER=1 syncthing serve --home "$work/$side/st" \
    --no-browser --no-restart --no-upgrade --logfile="$work/syncthing-$side.log") >/dev/null 2>&1 &
  pids+=("$!")
done
if ! wait_for 60 connected; then
  tail -n 20 "$work"/syncthing-?.log
  skip "the two syncthing instances do not connect on this machine"
fi
