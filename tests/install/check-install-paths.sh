#!/usr/bin/env bash
# `make install` and `make uninstall` go where DESTDIR, PREFIX and BUILD_DIR say, whatever
# characters the paths hold (spaces, quotes, a wildcard, brackets, a ";" in DESTDIR) and however
# DESTDIR is written (relative, through "..", with a trailing slash or "/."): the install puts
# every file there and nowhere else, and the uninstall, given the same place spelt another way,
# removes them and every folder the install made, a second install's over the first's too. What
# no install can go to is refused in one line before anything is installed or removed, and leaves
# the install record as it was: a line break (the install's lists hold a path a line), a
# backslash (CMake's install takes it for a slash), and in PREFIX a ";" (CMake's list of the
# installed files parts a path there), nothing, or a path that does not start at the root (one
# that starts with "-" among them). A "$" is no refusal: it is part of the name. Each case
# installs from a copy of the build folder's install scripts (install-copy.sh), so that the build
# folder's own install record stays as it was.
# usage: check-install-paths.sh <source folder> <build folder>
set -euo pipefail
# make runs here as from a user's shell, not as part of a make that ran the tests (whose job
# server it would warn about on every call).
unset MAKEFLAGS MFLAGS MAKELEVEL
source_dir=$1
build=$2
here=$(dirname "${BASH_SOURCE[0]}")

fail() { echo "FAIL: $*" >&2; exit 1; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# make runs in the scratch folder, so that a relative DESTDIR lies in it too.
cp "$source_dir/Makefile" "$scratch/Makefile"
# shellcheck source=tests/install/install-copy.sh
source "$here/install-copy.sh"

# Runs make in the scratch folder, given the variables on its command line or, with the form
# "environment", in its environment; its exit status in `status`, its standard error in `err`
# (make's own "***" line left out).
make_as() {
  local form=$1 goal=$2; shift 2
  status=0
  if [[ $form == environment ]]; then
    env "$@" make --no-print-directory -C "$scratch" "$goal" >"$scratch/out" 2>"$scratch/err" || status=$?
  else
    make --no-print-directory -C "$scratch" "$goal" "$@" >"$scratch/out" 2>"$scratch/err" || status=$?
  fi
  err=$(grep -v '^make: \*\*\*' "$scratch/err" || true)
}
make_here() { make_as "command line" "$@"; }
listing() { (cd "$1" && find . | LC_ALL=C sort); }
# The files of a folder and their contents, or "absent".
state_of() { if [[ -e $1 ]]; then (cd "$1" && find . -type f -exec sha256sum {} + | LC_ALL=C sort; listing .); else echo absent; fi; }

# One row per case: how make is given the folders (on its command line or in its environment),
# the build folder as make is given it (relative to the scratch folder, where make runs), DESTDIR
# as the install and as the uninstall name it, PREFIX, where the files land, and the folder make
# would have gone to had it read a "$" in them as one of its own variables (made first with a
# program of its own, unless it is a build folder, whose record stays as it was; none where no
# "$" is written). A "$" is part of a folder's name, and so are "$(" and "${", which make would
# read as a call or a variable: the install goes into the folder named, and the other stays as it
# was through the install and the uninstall. So does a build folder whose name starts with "-",
# which no program takes for an option.
odd='it'\''s "quoted" *star [x'
rows=(
  "command line|$scratch/build|$scratch/st X|$scratch/st X|/usr|st X|"
  "command line|$scratch/build|sub dir/../rel X|$scratch/rel X/|/usr|rel X|"
  "command line|$scratch/build|$scratch/stage|./stage|/opt/Tallow bracken|stage|"
  "command line|$scratch/build with space|st Y|$scratch/st Y|/usr/local|st Y|"
  "command line|$scratch/build|$scratch/$odd|$scratch/$odd/.|/usr/local/$odd]|$odd|"
  "command line|$scratch/build|$scratch/semi;colon|$scratch/semi;colon|/usr/[share|semi;colon|"
  'command line|build|st$Xd|st$Xd|/usr|st$Xd|std'
  'environment|build|stage$2|stage$2|/usr|stage$2|stage'
  'command line|build|pre|pre|/opt/a$bc|pre|pre/opt/ac'
  'environment|build|pre|pre|/opt/a$bc|pre|pre/opt/ac'
  'command line|bu$Xild|st X|st X|/usr|st X|build'
  'environment|bu$Xild|st X|st X|/usr|st X|build'
  'command line|build|call$(shell touch called)|call$(shell touch called)|/usr|call$(shell touch called)|call'
  'environment|build|brace${HOME}|brace${HOME}|/usr/$(HOME)|brace${HOME}|brace'
  'command line|-dash|st X|st X|/usr|st X|'
)
for row in "${rows[@]}"; do
  IFS='|' read -r form folder destdir again prefix landing decoy <<<"$row"
  work=$folder
  [[ $work == /* ]] || work="$scratch/$folder"
  [[ -d $work ]] || make_install_copy "$build" "$work"
  root="$scratch/$landing"
  what="[$form: DESTDIR=$destdir PREFIX=$prefix BUILD_DIR=$folder]"
  if [[ -n $decoy && ! -f "$scratch/$decoy/cmake_install.cmake" ]]; then
    mkdir -p "$scratch/$decoy/usr/bin"
    echo "another build's program" >"$scratch/$decoy/usr/bin/tallowbracken"
  fi
  decoy_before=
  [[ -z $decoy ]] || decoy_before=$(state_of "$scratch/$decoy")
  mkdir -p "$root"
  root_before=$(state_of "$root")
  # Twice, as an upgrade does: the second install learns the folders the first made from its record.
  for _ in 1 2; do
    make_as "$form" install BUILD_DIR="$folder" DESTDIR="$destdir" PREFIX="$prefix"
    [[ $status -eq 0 ]] || fail "$what make install failed: $err"
  done
  [[ -x "$root$prefix/bin/tallowbracken" && -f "$root$prefix/bin/tallowbracken" ]] \
    || fail "$what the program is not in $root$prefix/bin: $(listing "$scratch")"
  grep -qxF -- "$prefix/bin/tallowbracken" "$work/install_manifest.txt" \
    || fail "$what the manifest does not list $prefix/bin/tallowbracken: $(cat "$work/install_manifest.txt")"
  [[ $(head -n 2 "$work/install_folders.txt") == "destdir=$root"$'\n'"prefix=$prefix" ]] \
    || fail "$what the record notes another place: $(head -n 2 "$work/install_folders.txt")"
  # Every installed file is there, and nothing of the install anywhere else.
  while IFS= read -r f; do
    [[ -e "$root$f" ]] || fail "$what $root$f is listed but not installed"
  done <"$work/install_manifest.txt"
  elsewhere=$(find "$scratch" -name tallowbracken -type f | grep -vxF -e "$root$prefix/bin/tallowbracken" \
    -e "$scratch/$decoy/usr/bin/tallowbracken" || true)
  [[ -z $elsewhere ]] || fail "$what the install put the program elsewhere too: $elsewhere"
  [[ -z $decoy || $(state_of "$scratch/$decoy") == "$decoy_before" ]] || fail "$what the install changed $scratch/$decoy"

  make_as "$form" uninstall BUILD_DIR="$folder" DESTDIR="$again"
  [[ $status -eq 0 ]] || fail "$what make uninstall with DESTDIR=$again failed: $err"
  [[ $(state_of "$root") == "$root_before" ]] || fail "$what make uninstall left: $(listing "$root")"
  [[ -z $decoy || $(state_of "$scratch/$decoy") == "$decoy_before" ]] || fail "$what the uninstall changed $scratch/$decoy"
  rm -rf "$root"
  if [[ -n $decoy && ! -f "$scratch/$decoy/cmake_install.cmake" ]]; then rm -rf "${scratch:?}/${decoy%%/*}"; fi
done
[[ ! -e "$scratch/called" ]] || fail "make ran the call a DESTDIR held"
rm -rf "$scratch/bu\$Xild" "$scratch/-dash"
# `make clean` of a build folder whose name holds a "$" removes that folder and no other.
mkdir -p "$scratch/gone\$2" "$scratch/gone"
make_as "command line" clean BUILD_DIR="$scratch/gone\$2"
[[ $status -eq 0 && ! -e "$scratch/gone\$2" && -d "$scratch/gone" ]] \
  || fail "make clean BUILD_DIR='$scratch/gone\$2' removed another folder or not its own ($status): $err $(listing "$scratch")"
rmdir "$scratch/gone"

# Refusals: one line, before anything is installed or removed, and the record as it was.
work="$scratch/build"
stage="$scratch/stage"
make_here install BUILD_DIR="$work" DESTDIR="$stage" PREFIX=/usr
[[ $status -eq 0 ]] || fail "make install failed: $err"
installed=$(listing "$scratch")
record=$(cat "$work/install_manifest.txt" "$work/install_folders.txt")
refusals=(
  "install|$scratch/new"$'\n'"line|/usr|DESTDIR holds a line break"
  "install|$scratch/elsewhere|/usr/new"$'\n'"line|PREFIX holds a line break"
  "install|$scratch/back\slash|/usr|DESTDIR holds a backslash"
  "install|$scratch/elsewhere|/usr/back\slash|PREFIX holds a backslash"
  "install|$scratch/elsewhere|/opt/a;b|PREFIX holds a \";\""
  "install|$scratch/elsewhere|-x|PREFIX holds a relative path"
  "install|$scratch/elsewhere|usr/local|PREFIX holds a relative path"
  "install|$scratch/elsewhere||PREFIX holds no path"
  "uninstall|$stage"$'\n'"|/usr|DESTDIR holds a line break"
)
for row in "${refusals[@]}"; do
  IFS='|' read -r -d '' goal destdir prefix expected <<<"$row" || true
  expected=${expected%$'\n'}
  make_here "$goal" BUILD_DIR="$work" DESTDIR="$destdir" PREFIX="$prefix"
  [[ $status -ne 0 ]] || fail "make $goal DESTDIR='$destdir' PREFIX='$prefix' was not refused: $(cat "$scratch/out")"
  [[ $(wc -l <<<"$err") -eq 1 ]] || fail "make $goal DESTDIR='$destdir' PREFIX='$prefix': the refusal is not one line: $err"
  grep -qF -- "$goal: $expected" <<<"$err" || fail "make $goal DESTDIR='$destdir' PREFIX='$prefix' did not say '$expected': $err"
  [[ $(listing "$scratch") == "$installed" ]] || fail "make $goal DESTDIR='$destdir' PREFIX='$prefix' changed files: $(diff <(echo "$installed") <(listing "$scratch") || true)"
  [[ $(cat "$work/install_manifest.txt" "$work/install_folders.txt") == "$record" ]] \
    || fail "make $goal DESTDIR='$destdir' PREFIX='$prefix' changed the install record"
done
make_here uninstall BUILD_DIR="$work" DESTDIR="$stage"
[[ $status -eq 0 && $(listing "$stage") == . ]] || fail "the install the refusals left alone did not uninstall: $err"
echo "make install and make uninstall with spaces and other characters in DESTDIR, PREFIX and BUILD_DIR: ok"
