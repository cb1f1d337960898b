#!/usr/bin/env bash
# A run of the tests keeps every test's output in its log (Testing/Temporary/LastTest.log of the
# folder ctest runs in), the output of the tests that look into that same folder while the run
# goes on included: so the reasons of a failure or a skip can be read once `make test` is over.
# A small folder of tests stands in for the build folder: a longest test, the first-run order
# test run on that folder as `make test` runs it on the build folder, and one more after it.
# usage: check-test-log.sh <folder of the install tests>
set -euo pipefail
here=$1
fail() { echo "FAIL: $*" >&2; exit 1; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
build="$scratch/build"
mkdir "$build"
# One after another, the longest first: the order test runs while the first test's output is
# already in the log and before the last one's is.
cat >"$build/CTestTestfile.cmake" <<CMAKE
add_test(qml_tests /bin/echo "the longest test's own output")
set_tests_properties(qml_tests PROPERTIES COST 620)
add_test(install_make_test_starts_its_longest_test_first [==[$here/check-first-run-order.sh]==] [==[$build]==])
set_tests_properties(install_make_test_starts_its_longest_test_first PROPERTIES COST 10)
add_test(after_the_order_test /bin/echo "the last test's own output")
CMAKE
(cd "$build" && ctest -j1 --output-on-failure >"$scratch/run.log" 2>&1) || fail "the small run failed: $(cat "$scratch/run.log")"
grep -q "1/3 Test #1: qml_tests " "$scratch/run.log" || fail "the small run did not start with its longest test: $(cat "$scratch/run.log")"

log="$build/Testing/Temporary/LastTest.log"
[[ -f $log ]] || fail "the run left no $log"
for output in "the longest test's own output" "a first run starts: qml_tests" "the last test's own output"; do
  grep -qF -- "$output" "$log" || fail "the run's log lost the output '$output'; it holds: $(tr -d '\0' <"$log")"
done
grep -qF -- "End testing:" "$log" || fail "the run's log does not end its run: $(tr -d '\0' <"$log")"
echo "the run's log keeps the output of every test: ok"
