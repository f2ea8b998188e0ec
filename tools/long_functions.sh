#!/bin/sh
# Lists the functions in src/ (or the directories given) whose bodies run
# over a number of lines (150 by default, or LIMIT), counted from the line
# of the function's name to its closing brace, longest first. A function
# whose head comment begins "Long by design:" (a table, or a switch over
# the cases of a card) is listed apart and does not count. Exit status 1
# when any other function is over the limit.
# Usage: tools/long_functions.sh [dir...]   (needs universal-ctags)
set -eu
limit=${LIMIT:-150}
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
[ $# -gt 0 ] || set -- src
command -v ctags > /dev/null || { echo "long_functions.sh: universal-ctags is not installed" >&2; exit 2; }
ctags --languages=C++ --kinds-C++=f --fields=+ne --extras=-F -R -o - "$@" |
awk -F'\t' -v limit="$limit" '
  {
    s = e = 0
    for (i = 4; i <= NF; i++) {
      if ($i ~ /^line:/) s = substr($i, 6) + 0
      if ($i ~ /^end:/) e = substr($i, 5) + 0
    }
    if (s > 0 && e - s + 1 > limit) print e - s + 1 "\t" $1 "\t" $2 "\t" s
  }' | sort -t'	' -k1,1nr -k3,3 -k4,4n |
while IFS='	' read -r n name file line; do
  # The comment block right above the function (its head comment).
  head=$(awk -v l="$line" '
    NR < l { if ($0 ~ /^[ \t]*\/\//) blk = blk "\n" $0; else if ($0 ~ /^[ \t]*$/ && blk == "") ; else blk = "" }
    NR == l { print blk; exit }' "$file")
  case $head in
    *"Long by design:"*) printf '%5d  %-24s %s:%s  (long by design)\n' "$n" "$name" "$file" "$line" ;;
    *) printf '%5d  %-24s %s:%s\n' "$n" "$name" "$file" "$line"; echo over >> "${TMPDIR:-/tmp}/long_functions.$$" ;;
  esac
done
if [ -f "${TMPDIR:-/tmp}/long_functions.$$" ]; then rm -f "${TMPDIR:-/tmp}/long_functions.$$"; exit 1; fi
exit 0
