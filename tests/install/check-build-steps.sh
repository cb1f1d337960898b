#!/usr/bin/env bash
# What `make run` and `make test` build in a fresh build folder: `make run` the program alone (no
# test and no benchmark), then starts it; `make test` everything, then runs ctest. The Makefile
# runs as it is, through stand-ins for the build and for what runs after it: `cmake --build`
# lists the commands ninja would run for the targets it was asked for (the folder is new, so that
# is every step of a first build), the program and ctest only note that they ran, and the
# packages the set-up step looks for count as installed. A folder where
# only the program is built is refused by `make install` with one line before it installs
# anything (it would otherwise stop halfway, with no manifest to uninstall by).
# usage: check-build-steps.sh <source folder>
set -euo pipefail
# make runs here as from a user's shell, not as part of a make that ran the tests (whose job
# server it would warn about on every call).
unset MAKEFLAGS MFLAGS MAKELEVEL
source_dir=$(cd "$1" && pwd)

fail() { echo "FAIL: $*" >&2; exit 1; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
real_cmake=$(command -v cmake)
real_ninja=$(command -v ninja)
bin="$scratch/bin"
mkdir "$bin"
steps="$scratch/steps"
# cmake: configures and installs for real; a build lists its steps and leaves a program that
# notes that it was started.
cat >"$bin/cmake" <<EOF
#!/usr/bin/env bash
set -euo pipefail
if [[ \${1:-} != --build ]]; then exec "$real_cmake" "\$@"; fi
dir=\$2; shift 2
targets=()
while (( \$# )); do
  case \$1 in
    --target) targets+=("\$2"); shift 2 ;;
    -j) shift 2 ;;
    *) echo "stand-in cmake: unexpected argument \$1" >&2; exit 2 ;;
  esac
done
"$real_ninja" -C "\$dir" -t commands "\${targets[@]}" >>"$steps"
printf '#!/bin/sh\necho started >>"%s/ran"\n' "$scratch" >"\$dir/tallowbracken"
chmod 755 "\$dir/tallowbracken"
EOF
printf '#!/bin/sh\necho ctest >>"%s/ran"\n' "$scratch" >"$bin/ctest"
# The packages count as installed, so that the set-up step changes nothing on the machine.
printf '#!/bin/sh\nprintf "install ok installed"\n' >"$bin/dpkg-query"
printf '#!/bin/sh\necho "apt-get $*" >>"%s/apt-get-called"\nexit 1\n' "$scratch" >"$bin/apt-get"
chmod 755 "$bin/cmake" "$bin/ctest" "$bin/dpkg-query" "$bin/apt-get"

build="$scratch/build"
in_fresh_folder() {
  rm -rf "$build" "$steps" "$scratch/ran"
  PATH="$bin:$PATH" make --no-print-directory -C "$source_dir" "$1" BUILD_DIR="$build" >"$scratch/make.log" 2>&1 \
    || fail "make $1 failed: $(cat "$scratch/make.log")"
  [[ -s "$steps" ]] || fail "make $1 built nothing"
  [[ ! -e "$scratch/apt-get-called" ]] || fail "make $1 ran apt-get: $(cat "$scratch/apt-get-called")"
}
# Steps that compile or link something of the tests or the benchmarks, or run their code
# generators.
test_steps() { grep -E "(^| |/)(tests|bench)/" "$steps" || true; }
program_link() { grep -E -- "-o tallowbracken( |$)" "$steps" || true; }

in_fresh_folder run
[[ -n $(program_link) ]] || fail "make run does not build the program"
extra=$(test_steps)
[[ -z $extra ]] || fail "make run builds $(wc -l <<<"$extra") steps of the tests and benchmarks, such as: $(head -n 3 <<<"$extra" | cut -c1-160)"
[[ $(cat "$scratch/ran" 2>/dev/null) == started ]] || fail "make run did not start the program once after building it"
run_steps=$(wc -l <"$steps")

# Built this way, the program alone is no install: refused in one line, nothing installed.
dest="$scratch/dest"
mkdir "$dest"
status=0
PATH="$bin:$PATH" make --no-print-directory -C "$source_dir" install BUILD_DIR="$build" DESTDIR="$dest" PREFIX=/usr \
  >"$scratch/install.log" 2>&1 || status=$?
[[ $status -ne 0 ]] || fail "make install went ahead with the program alone built"
refusal=$(grep -v '^make: \*\*\*' "$scratch/install.log")
[[ $(wc -l <<<"$refusal") -eq 1 && $refusal == "install: not built in $build/: "*"tallowbracken.1.gz"* ]] \
  || fail "make install did not name what is not built in one line: $refusal"
[[ -z $(ls -A "$dest") ]] || fail "the refused install installed files: $(cd "$dest" && find .)"
[[ ! -e "$build/install_folders.txt" && ! -e "$build/install_manifest.txt" ]] || fail "the refused install wrote an install record"

in_fresh_folder test
[[ -n $(program_link) ]] || fail "make test does not build the program"
for built in core_tests viewmodels_tests app_tests qml_tests bench_; do
  grep -qE -- "-o (tests|bench)/$built" "$steps" || fail "make test does not build $built"
done
[[ $(cat "$scratch/ran" 2>/dev/null) == ctest ]] || fail "make test did not run ctest once after building"
echo "make run builds $run_steps of the $(wc -l <"$steps") steps of make test, none of the tests or benchmarks: ok"
