#!/bin/sh
# Regenerate the formatter's reference table with gfortran:
#   tools/fortran/make_fmt_oracle.sh
# writes tests/runtime/fortfmt_oracle.txt (the program is built in a
# temporary directory; nothing else in the tree changes).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
fc=${FC:-gfortran}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
(cd "$tmp" && "$fc" -O0 -o fmt_oracle "$here/fmt_oracle.f90")
(cd "$tmp" && ./fmt_oracle) > "$tmp/out.txt" 2>/dev/null
mv "$tmp/out.txt" "$root/tests/runtime/fortfmt_oracle.txt"
echo "wrote $root/tests/runtime/fortfmt_oracle.txt"
