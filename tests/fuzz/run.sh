#!/usr/bin/env bash
# Build the card-input fuzz target with clang and run it for a number of
# seconds (default 60) on a seed corpus of the example and test decks and
# of the seeds beside this script (extreme values that reach the set-up).
#   tests/fuzz/run.sh [seconds] [build-dir]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
seconds="${1:-60}"
build="${2:-$root/build-fuzz}"
cxx="$(command -v clang++ || command -v clang++-14 || true)"
if [ -z "$cxx" ]; then
  echo "clang++ is needed for the fuzz target" >&2
  exit 1
fi

cmake -S "$here" -B "$build" -DCMAKE_CXX_COMPILER="$cxx" >/dev/null
cmake --build "$build" -j"$(nproc 2>/dev/null || echo 4)" >/dev/null

scratch="$(mktemp -d /tmp/zqora-fuzz-run.XXXXXX)"
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/corpus"
for f in "$root"/examples/*.inp "$root"/tests/inputs/*.inp "$here"/seeds/*.inp; do
  [ -f "$f" ] && cp "$f" "$scratch/corpus/"
done
cd "$scratch"
# The fuzz target makes its working folder under TMPDIR: inside the scratch
# folder, it goes with it.
export TMPDIR="$scratch"
# Crash reproducers are written into the scratch folder; keep them on failure.
if ! "$build/card_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -max_len=8192 \
     -artifact_prefix="$scratch/" "$scratch/corpus"; then
  mkdir -p "$build/artifacts"
  cp "$scratch"/crash-* "$scratch"/timeout-* "$scratch"/leak-* "$build/artifacts/" 2>/dev/null || true
  echo "fuzzing found a fault; reproducers in $build/artifacts/" >&2
  exit 1
fi
