#!/bin/sh
# Builds every envelope table with zqnuenv, four processes at a time, and
# writes src/neutrino/nuenv_tables.inc. usage: generate.sh BUILD_DIR
set -e
build=${1:-build}
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
out=$(mktemp -d)
{
  for kind in d e c; do
    for cur in 0 1; do
      [ "$kind" = c ] && [ "$cur" = 0 ] && continue
      for slot in 0 1 2 3 4 5; do
        for targ in 1 8; do echo "$kind $cur $slot $targ"; done
      done
    done
  done
} | xargs -P 4 -L 1 sh -c 'cd "$0" && "$1/tools/zqnuenv" "$2" "$3" "$4" "$5" > "$0/$2_$3_$4_$5.txt"' "$out" "$root/$build"
/usr/bin/python3 "$here/merge.py" "$out" "$root/src/neutrino/nuenv_tables.inc"
rm -rf "$out"
