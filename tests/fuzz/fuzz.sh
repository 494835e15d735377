#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer)
# and runs each of them for RUNS executions (10 million unless told), at most JOBS at a time
# (6 unless told), from the seed corpus in tests/fuzz/corpus/<target>. What the fuzzer adds
# goes to <build>/corpus/<target>, crash inputs to <build>/crashes/<target>/; a crash input,
# once fixed, belongs in tests/fuzz/corpus/<target> so that the replay test keeps it.
#   tests/fuzz/fuzz.sh [TARGET...]     (every target when none is named)
set -eu
cd "$(dirname "$0")/../.."
scripts/deps.sh
dir=${DAYLOOM_FUZZ_DIR:-build-fuzz}
runs=${RUNS:-10000000}
jobs=${JOBS:-6}
seconds=${MAX_SECONDS:-0}

# Debian's clang and its fuzzer runtime, when missing.
probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
printf 'extern "C" int LLVMFuzzerTestOneInput(const char*, unsigned long) { return 0; }\n' >"$probe/p.cpp"
if ! clang++ -fsanitize=fuzzer "$probe/p.cpp" -o "$probe/p" >/dev/null 2>&1; then
  . scripts/install_packages.sh
  install_packages clang libclang-rt-dev
fi

CXX=clang++ cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDAYLOOM_FUZZ=ON \
  -DBUILD_TESTING=OFF >/dev/null
targets=("$@")
((${#targets[@]})) || targets=(line_reader settings schedule_block today_file repeat_file note)
cmake --build "$dir" -j 8 --target "${targets[@]/#/fuzz_}" >/dev/null
run() {
  local t=$1
  mkdir -p "$dir/corpus/$t" "$dir/crashes/$t"
  local start=$SECONDS
  set +e
  # No allocation stacks: the settings target's nested events give ever new ones, whose store
  # grows past the memory limit within a few million runs. A crash input replayed alone shows
  # them again.
  ASAN_OPTIONS=${ASAN_OPTIONS:-malloc_context_size=0} "$dir/tests/fuzz/fuzz_$t" -runs="$runs" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$dir/crashes/$t/" \
    "$dir/corpus/$t" "tests/fuzz/corpus/$t" >"$dir/fuzz_$t.log" 2>&1
  local status=$?
  set -e
  local done_runs
  done_runs=$(awk '/stat::number_of_executed_units/ {print $2}' "$dir/fuzz_$t.log")
  echo "$t: ${done_runs:-?} executions in $((SECONDS - start)) s, exit status $status," \
    "$(find "$dir/crashes/$t" -type f | wc -l) crash inputs"
  return "$status"
}
failed=0
pids=()
for t in "${targets[@]}"; do
  while (($(jobs -rp | wc -l) >= jobs)); do sleep 1; done
  run "$t" &
  pids+=("$!")
done
for p in "${pids[@]}"; do wait "$p" || failed=1; done
exit "$failed"
