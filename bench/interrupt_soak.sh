#!/bin/bash
# Interrupted runs: a deck is started again and again and sent a termination
# (or interrupt) request at a random moment of its set-up, its event loop or
# its end. Every run must end within 20 seconds, with status 1 and only the
# handler's message on standard error ("Killed" or "Interrupt"), with
# status 0 when it had finished before the request, or by the signal itself
# when the request came before the handlers were installed; every seed file
# it leaves holds its 27 lines. Not part of CI (a few minutes); one run at a
# time.
#
# Usage: bench/interrupt_soak.sh path/to/zqora [rounds] [window_s] [TERM|INT]
# The deck is examples/bragg_peak.inp with 2,000 primaries; window_s is the
# longest delay before the request (default 1.5 s, about the length of the
# run on an idle machine).
set -u
zqora=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
here=$(cd "$(dirname "$0")" && pwd)
rounds=${2:-100}
window=${3:-1.5}
sig=${4:-TERM}
message=Killed early=143
[ "$sig" = INT ] && message=Interrupt early=130
export ZQOPRO=${ZQOPRO:-$here/../data}
work=$(mktemp -d /tmp/interrupt_soak.XXXXXX)
trap 'rm -rf "$work"' EXIT
sed 's/^START        1000.0/START        2000.0/' "$here/../examples/bragg_peak.inp" > "$work/deck.inp"

finished=0 ended=0 before=0 bad=0
for ((k = 1; k <= rounds; ++k)); do
  d=$work/run
  rm -rf "$d" && mkdir "$d"
  (cd "$d" && exec "$zqora" < ../deck.inp > stdout.txt 2> stderr.txt) &
  pid=$!
  sleep "$(awk -v w="$window" -v s="$RANDOM" 'BEGIN { srand(s); printf "%.3f", w * rand() }')"
  kill -s "$sig" "$pid" 2> /dev/null
  for ((t = 0; t < 200; ++t)); do kill -0 "$pid" 2> /dev/null || break; sleep 0.1; done
  if kill -0 "$pid" 2> /dev/null; then
    echo "round $k: still running 20 s after the request"
    kill -s KILL "$pid"
    wait "$pid" 2> /dev/null
    bad=$((bad + 1))
    continue
  fi
  wait "$pid"
  status=$?
  err=$(cat "$d/stderr.txt")
  if [ $status -eq 0 ] && [ -z "$err" ]; then
    finished=$((finished + 1))
  elif [ $status -eq 1 ] && [ "$err" = "$message" ]; then
    ended=$((ended + 1))
  elif [ $status -eq $early ] && [ -z "$err" ]; then
    before=$((before + 1))
  else
    echo "round $k: status $status, standard error: $err"
    bad=$((bad + 1))
  fi
  for f in "$d/fort.1" "$d/fort.2"; do
    if [ -f "$f" ] && [ "$(wc -l < "$f")" -ne 27 ]; then
      echo "round $k: $(basename "$f") holds $(wc -l < "$f") lines"
      bad=$((bad + 1))
    fi
  done
done
echo "rounds $rounds: ended by the request $ended, finished before it $finished," \
  "ended before the handlers $before, faults $bad"
[ $bad -eq 0 ]
