#!/usr/bin/env bash
# The order in which `make test` starts the tests on a fresh clone. ctest starts the tests that
# took longest in the build folder's last run first; in a first run it has no such times and goes
# by each test's COST, the highest first, and the order the tests are declared in where the costs
# are equal (none given counts as 0). qml_tests, which takes longest by far, must come first:
# started late, it leaves the run waiting for it alone at the end.
# usage: check-first-run-order.sh <build folder>
set -euo pipefail
fail() { echo "FAIL: $*" >&2; exit 1; }
build=$1

# ctest writes a log of whatever it does, a listing too, into Testing/ of the folder it runs in:
# in the build folder that is the log of the very run this test belongs to, which keeps each
# test's output (Testing/Temporary/LastTest.log). So the tests are listed from a copy of the
# build folder's test files (they name the rest of the build folder by absolute paths).
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
while IFS= read -r -d '' file; do
  mkdir -p "$scratch/tests/$(dirname "$file")"
  cp "$build/$file" "$scratch/tests/$file"
done < <(cd "$build" && find . \( -path ./_CPack_Packages -o -path ./Testing \) -prune -o -name CTestTestfile.cmake -print0)
[[ -f "$scratch/tests/CTestTestfile.cmake" ]] || fail "$build holds no CTestTestfile.cmake"

listing=$(cd "$scratch/tests" && ctest --show-only=json-v1)
# "<name><TAB><cost>" for each test, in the order declared. In ctest's listing a test's "name" is
# followed by its "properties", and a property's "name" by its "value".
costs=$(awk '
  /^  "tests" :/ { tests = 1; next }
  !tests { next }
  pending != "" {
    if ($1 == "\"value\"") {
      if (pending == "COST") { value = $3; gsub(/[",]/, "", value); cost[test] = value }
    } else {
      test = pending; order[++count] = test
    }
    pending = ""
  }
  $1 == "\"name\"" { pending = $0; sub(/^[^:]*: "/, "", pending); sub(/",?$/, "", pending) }
  END { for (i = 1; i <= count; ++i) print order[i] "\t" (cost[order[i]] + 0) }
' <<<"$listing")
[[ -n $costs ]] || fail "ctest lists no tests in $build"
first_run=$(sort -s -t$'\t' -k2,2gr <<<"$costs" | cut -f1)
place=$(grep -nxF qml_tests <<<"$first_run" | cut -d: -f1)
[[ -n $place ]] || fail "ctest lists no qml_tests"
[[ $place -eq 1 ]] || fail "a first run starts qml_tests as test $place of $(wc -l <<<"$first_run"), after: $(head -n 3 <<<"$first_run" | paste -sd ' ')"
echo "a first run starts: $(head -n 6 <<<"$first_run" | paste -sd ' ') ...: ok"
