#!/usr/bin/env bash
# A longer fuzzing run: builds the fuzz preset, then fuzzes every target (or
# the targets named) for SECONDS each, all at the same time. What each run
# finds stays in build/fuzz/tests/fuzz/runs-long/<target>/corpus, so that the
# next long run goes on from there; a failing input is left in .../findings
# and the fuzzer's output in .../log.txt.
#
#   tests/fuzz/fuzz_long.sh SECONDS [TARGET...]
set -euo pipefail
if [ $# -lt 1 ] || ! [[ $1 =~ ^[0-9]+$ ]]; then
  echo "usage: $0 SECONDS [TARGET...]" >&2
  exit 2
fi
seconds=$1
shift
root="$(cd "$(dirname "$0")/../.." && pwd)"
cd "$root"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

binaries="$root/build/fuzz/tests/fuzz"
# Each target with the bound of its inputs, as tests/fuzz/CMakeLists.txt
# lists them.
declare -A max_len=()
while read -r name length; do max_len[$name]=$length; done <"$binaries/targets.txt"
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  while read -r name length; do targets+=("$name"); done <"$binaries/targets.txt"
fi

pids=()
for target in "${targets[@]}"; do
  if [ -z "${max_len[$target]:-}" ]; then
    echo "no fuzz target $target" >&2
    exit 2
  fi
  work="$binaries/runs-long/$target"
  mkdir -p "$work"
  cmake -DFUZZER="$binaries/$target" -DSEEDS="$root/tests/fuzz/corpus/$target" \
        -DDICTIONARY="$root/tests/fuzz/dictionaries/$target.dict" -DWORK="$work" \
        -DSECONDS="$seconds" -DMAX_LEN="${max_len[$target]}" -DKEEP_CORPUS=ON \
        -P "$root/tests/fuzz/run_fuzzer.cmake" >"$work/log.txt" 2>&1 &
  pids+=($!)
  echo "fuzzing $target for $seconds s (output in $work/log.txt)"
done

status=0
for i in "${!pids[@]}"; do
  target=${targets[$i]}
  if wait "${pids[$i]}"; then
    echo "$target: no finding"
  else
    status=1
    echo "$target: FINDING, see $binaries/runs-long/$target/findings and log.txt"
  fi
done
exit $status
