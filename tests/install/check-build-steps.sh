#!/usr/bin/env bash
# What `make run` and `make test` build in a fresh build folder: `make run` the program alone (no
# test and no benchmark), then starts it; `make test` everything, then runs ctest. The Makefile
# runs as it is, through stand-ins for the build and for what runs after it: `cmake --build`
# keeps ninja's graph of the targets it was asked for (the folder is new, so every step in it runs
# in a first build), the program and ctest only note that they ran, and the packages the set-up
# step looks for count as installed. A step belongs to the tests or the benchmarks by where its
# files lie: what it makes under the build folder's tests/ or bench/, or what it reads under the
# checkout's, never by the words of its command line (the checkout and the temporary folder may
# lie under folders of those names). A folder where
# only the program is built is refused by `make install` with one line before it installs
# anything (it would otherwise stop halfway, with no manifest to uninstall by). The build folder's
# name holds a space.
# usage: check-build-steps.sh <source folder>
set -euo pipefail
# make runs here as from a user's shell, not as part of a make that ran the tests (whose job
# server it would warn about on every call).
unset MAKEFLAGS MFLAGS MAKELEVEL
source_dir=$(cd "$1" && pwd -P)

fail() { echo "FAIL: $*" >&2; exit 1; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
real_cmake=$(command -v cmake)
real_ninja=$(command -v ninja)
bin="$scratch/bin"
mkdir "$bin"
graph="$scratch/graph"
# cmake: configures and installs for real; a build keeps the graph of its steps and leaves a
# program that notes that it was started.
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
(( \${#targets[@]} )) || targets=(all)
"$real_ninja" -C "\$dir" -t graph "\${targets[@]}" >>"$graph"
printf '#!/bin/sh\necho started >>"%s/ran"\n' "$scratch" >"\$dir/tallowbracken"
chmod 755 "\$dir/tallowbracken"
EOF
printf '#!/bin/sh\necho ctest >>"%s/ran"\n' "$scratch" >"$bin/ctest"
# The packages count as installed, so that the set-up step changes nothing on the machine.
printf '#!/bin/sh\nprintf "install ok installed"\n' >"$bin/dpkg-query"
printf '#!/bin/sh\necho "apt-get $*" >>"%s/apt-get-called"\nexit 1\n' "$scratch" >"$bin/apt-get"
chmod 755 "$bin/cmake" "$bin/ctest" "$bin/dpkg-query" "$bin/apt-get"

# Its name holds a space, as a user's may: every step takes it as one path.
build="$scratch/build folder"
in_fresh_folder() {
  rm -rf "$build" "$graph" "$scratch/ran"
  PATH="$bin:$PATH" make --no-print-directory -C "$source_dir" "$1" BUILD_DIR="$build" >"$scratch/make.log" 2>&1 \
    || fail "make $1 failed: $(cat "$scratch/make.log")"
  [[ -s "$graph" ]] || fail "make $1 built nothing"
  steps=$(steps)
  [[ ! -e "$scratch/apt-get-called" ]] || fail "make $1 ran apt-get: $(cat "$scratch/apt-get-called")"
}
# The steps in ninja's graph, each file each one makes ("out") or reads ("in") on a line
# "<step><TAB>out|in<TAB><place>", where the place is "build/<path>" inside the build folder
# (ninja names most of them relative to it), "source/<path>" inside the checkout, and "system"
# elsewhere. The build folder is looked at first: it may lie inside the checkout. Either folder
# may be named through a link, or not. The folders reach awk through the environment (a -v value
# has its backslashes read as escapes), written as ninja's graph writes paths: with / for \.
steps() {
  BUILD="$build/" BUILD_REAL="$(cd "$build" && pwd -P)/" SOURCE="$source_dir/" awk '
    BEGIN {
      folders["build"] = ENVIRON["BUILD"]; folders["build_real"] = ENVIRON["BUILD_REAL"]; folders["source"] = ENVIRON["SOURCE"]
      for (f in folders) gsub(/\\/, "/", folders[f])
    }
    function inside(path, folder) { return substr(path, 1, length(folder)) == folder }
    function place(path) {
      if (path !~ /^\//) return "build/" path
      if (inside(path, folders["build"])) return "build/" substr(path, length(folders["build"]) + 1)
      if (inside(path, folders["build_real"])) return "build/" substr(path, length(folders["build_real"]) + 1)
      if (inside(path, folders["source"])) return "source/" substr(path, length(folders["source"]) + 1)
      return "system"
    }
    function id(text) { return substr(text, 2, length(text) - 2) }
    # A file: "id" [label="path"]; a step of several files: "id" [label="rule", shape=ellipse]
    /^"[^"]*" \[label="/ {
      label = $0; sub(/^"[^"]*" \[label="/, "", label); sub(/\]$/, "", label)
      if (label ~ /", shape=ellipse$/) { sub(/", shape=ellipse$/, "", label); rule[id($1)] = label }
      else { sub(/"$/, "", label); path[id($1)] = label }
      next
    }
    # A step of one file from one file: "in" -> "out" [label=" rule"]
    $2 == "->" && / \[label=" / {
      label = $0; sub(/^.* \[label=" /, "", label); sub(/"\]$/, "", label)
      step = id($1) ">" id($3); rule[step] = label
      reads[step] = id($1); makes[step] = id($3); next
    }
    # A file a step reads: "in" -> "step" [arrowhead=none]; one it makes: "step" -> "out"
    $2 == "->" && / \[arrowhead=none\]$/ { reads[id($3)] = reads[id($3)] " " id($1); next }
    $2 == "->" { makes[id($1)] = makes[id($1)] " " id($3); next }
    END {
      for (step in rule) {
        if (rule[step] == "phony") continue
        n = split(makes[step], files, " ")
        for (i = 1; i <= n; ++i) print step "\tout\t" place(path[files[i]])
        n = split(reads[step], files, " ")
        for (i = 1; i <= n; ++i) print step "\tin\t" place(path[files[i]])
      }
    }
  ' "$graph"
}
step_count() { cut -f1 <<<"$steps" | sort -u | wc -l; }
# Steps that make something of the tests or the benchmarks (their objects, generated code,
# programs), or read their sources: one line each, with the first file it makes.
test_steps() {
  awk -F'\t' '$3 ~ /^(build|source)\/(tests|bench)\// { test[$1] = 1 } $2 == "out" && !($1 in made) { made[$1] = $3 }
               END { for (step in test) print made[step] }' <<<"$steps"
}
builds() { awk -F'\t' -v file="build/$1" '$2 == "out" && $3 == file { found = 1 } END { exit !found }' <<<"$steps"; }

in_fresh_folder run
builds tallowbracken || fail "make run does not build the program"
extra=$(test_steps)
[[ -z $extra ]] || fail "make run builds $(wc -l <<<"$extra") steps of the tests and benchmarks, such as those that make $(sort <<<"$extra" | head -n 3 | paste -sd ' ')"
[[ $(cat "$scratch/ran" 2>/dev/null) == started ]] || fail "make run did not start the program once after building it"
run_steps=$(step_count)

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
builds tallowbracken || fail "make test does not build the program"
for built in tests/core_tests tests/viewmodels_tests tests/app_tests tests/qml_tests bench/bench_scan; do
  builds "$built" || fail "make test does not build $built"
done
[[ $(cat "$scratch/ran" 2>/dev/null) == ctest ]] || fail "make test did not run ctest once after building"
echo "make run builds $run_steps of the $(step_count) steps of make test, none of the tests or benchmarks: ok"
