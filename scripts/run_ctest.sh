# Sourced by the scripts that run a suite: run_ctest DIR [CTEST ARGUMENTS...] runs CTest in DIR
# once, showing the output of each test that fails. A test that cannot run here is reported as
# skipped and says why; under CI (CI set, as .ci/run sets it) a skip fails the run, since the
# README's commands install everything the tests need.
run_ctest() {
  local dir=$1 log status
  shift
  log=$(mktemp)
  (cd "$dir" && ctest --output-on-failure "$@") 2>&1 | tee "$log"
  status=${PIPESTATUS[0]}
  if [ "$status" = 0 ] && [ -n "${CI:-}" ] && grep -q '(Skipped)' "$log"; then
    echo "CI: a skip fails the run. Skipped:"
    grep '(Skipped)' "$log"
    grep -h "SKIP: " "$dir/Testing/Temporary/LastTest.log" 2>/dev/null | sort -u
    status=1
  fi
  rm -f "$log"
  return "$status"
}
