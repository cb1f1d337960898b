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

# Runs make in the scratch folder; its exit status in `status`, its standard error in `err`
# (make's own "***" line left out).
make_here() {
  status=0
  make --no-print-directory -C "$scratch" "$@" >"$scratch/out" 2>"$scratch/err" || status=$?
  err=$(grep -v '^make: \*\*\*' "$scratch/err" || true)
}
listing() { (cd "$1" && find . | LC_ALL=C sort); }

# One row per case: the build folder's name in the scratch folder, DESTDIR as the install and as
# the uninstall name it, PREFIX, and where the files land (under the scratch folder).
odd='it'\''s "quoted" *star [x'
rows=(
  "build|$scratch/st X|$scratch/st X|/usr|st X"
  "build|sub dir/../rel X|$scratch/rel X/|/usr|rel X"
  "build|$scratch/stage|./stage|/opt/Tallow bracken|stage"
  "build with space|st Y|$scratch/st Y|/usr/local|st Y"
  "build|$scratch/$odd|$scratch/$odd/.|/usr/local/$odd]|$odd"
  "build|$scratch/semi;colon|$scratch/semi;colon|/usr/[share|semi;colon"
)
for row in "${rows[@]}"; do
  IFS='|' read -r folder destdir again prefix landing <<<"$row"
  work="$scratch/$folder"
  [[ -d $work ]] || make_install_copy "$build" "$work"
  root="$scratch/$landing"
  mkdir -p "$root"
  # Twice, as an upgrade does: the second install learns the folders the first made from its record.
  for _ in 1 2; do
    make_here install BUILD_DIR="$work" DESTDIR="$destdir" PREFIX="$prefix"
    [[ $status -eq 0 ]] || fail "[$destdir|$prefix|$folder] make install failed: $err"
  done
  [[ -x "$root$prefix/bin/tallowbracken" && -f "$root$prefix/bin/tallowbracken" ]] \
    || fail "[$destdir|$prefix|$folder] the program is not in $root$prefix/bin: $(listing "$root")"
  grep -qxF -- "$prefix/bin/tallowbracken" "$work/install_manifest.txt" \
    || fail "[$destdir|$prefix|$folder] the manifest does not list $prefix/bin/tallowbracken: $(cat "$work/install_manifest.txt")"
  [[ $(head -n 1 "$work/install_folders.txt") == "destdir=$root" ]] \
    || fail "[$destdir|$prefix|$folder] the record notes another place: $(head -n 1 "$work/install_folders.txt")"
  # Every installed file is there, and nothing of the install anywhere else.
  while IFS= read -r f; do
    [[ -e "$root$f" ]] || fail "[$destdir|$prefix|$folder] $root$f is listed but not installed"
  done <"$work/install_manifest.txt"
  elsewhere=$(find "$scratch" -name tallowbracken -type f | grep -vxF -- "$root$prefix/bin/tallowbracken" || true)
  [[ -z $elsewhere ]] || fail "[$destdir|$prefix|$folder] the install put the program elsewhere too: $elsewhere"

  make_here uninstall BUILD_DIR="$work" DESTDIR="$again"
  [[ $status -eq 0 ]] || fail "[$destdir|$prefix|$folder] make uninstall with DESTDIR=$again failed: $err"
  [[ $(listing "$root") == . ]] || fail "[$destdir|$prefix|$folder] make uninstall left: $(listing "$root")"
  rmdir "$root"
done

# A "$" is part of a folder's name, whether make is given the folders on its command line or in
# its environment, and so are "$(" and "${", which make would read as a call or a variable of its
# own: the install goes into the folder named, and the folder that make's reading of the "$" would
# name stays as it was through the install and the uninstall, another build's program in it too.
# So does a build folder whose name starts with "-", which no program takes for an option.
# One row per case: how the folders reach make, the build folder as make is given it (in the
# scratch folder, where make runs), DESTDIR and PREFIX, and the folder make's reading would name
# (under the scratch folder: made first with a program of its own, unless it is the build folder,
# whose record stays as it was; none for the "-" row).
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
# The files of a folder and their contents, or "absent".
state_of() { if [[ -e $1 ]]; then (cd "$1" && find . -type f -exec sha256sum {} + | LC_ALL=C sort; listing .); else echo absent; fi; }
dollar_rows=(
  'command line|build|st$Xd|/usr|std'
  'environment|build|stage$2|/usr|stage'
  'command line|build|pre|/opt/a$bc|pre/opt/ac'
  'environment|build|pre|/opt/a$bc|pre/opt/ac'
  'command line|bu$Xild|st X|/usr|build'
  'environment|bu$Xild|st X|/usr|build'
  'command line|build|call$(shell touch called)|/usr|call'
  'environment|build|brace${HOME}|/usr/$(HOME)|brace'
  'command line|-dash|st X|/usr|'
)
for row in "${dollar_rows[@]}"; do
  IFS='|' read -r form folder destdir prefix decoy <<<"$row"
  work="$scratch/$folder"
  [[ -d $work ]] || make_install_copy "$build" "$work"
  root="$scratch/$destdir"
  what="[$form: DESTDIR=$destdir PREFIX=$prefix BUILD_DIR=$folder]"
  if [[ -n $decoy && $decoy != build ]]; then
    mkdir -p "$scratch/$decoy/usr/bin"
    echo "another build's program" >"$scratch/$decoy/usr/bin/tallowbracken"
  fi
  decoy_before=
  [[ -z $decoy ]] || decoy_before=$(state_of "$scratch/$decoy")
  mkdir -p "$root"
  root_before=$(state_of "$root")
  make_as "$form" install BUILD_DIR="$folder" DESTDIR="$root" PREFIX="$prefix"
  [[ $status -eq 0 ]] || fail "$what make install failed: $err"
  [[ -x "$root$prefix/bin/tallowbracken" && -f "$root$prefix/bin/tallowbracken" ]] \
    || fail "$what the program is not in $root$prefix/bin: $(listing "$scratch")"
  [[ $(head -n 2 "$work/install_folders.txt") == "destdir=$root"$'\n'"prefix=$prefix" ]] \
    || fail "$what the record notes another place: $(head -n 2 "$work/install_folders.txt")"
  elsewhere=$(find "$scratch" -name tallowbracken -type f | grep -vxF -e "$root$prefix/bin/tallowbracken" \
    -e "$scratch/$decoy/usr/bin/tallowbracken" || true)
  [[ -z $elsewhere ]] || fail "$what the install put the program elsewhere too: $elsewhere"
  [[ -z $decoy || $(state_of "$scratch/$decoy") == "$decoy_before" ]] || fail "$what the install changed $scratch/$decoy"
  make_as "$form" uninstall BUILD_DIR="$folder" DESTDIR="$root"
  [[ $status -eq 0 ]] || fail "$what make uninstall failed: $err"
  [[ $(state_of "$root") == "$root_before" ]] || fail "$what make uninstall left: $(listing "$root")"
  [[ -z $decoy || $(state_of "$scratch/$decoy") == "$decoy_before" ]] || fail "$what the uninstall changed $scratch/$decoy"
  rm -rf "$root"
  if [[ -n $decoy && $decoy != build ]]; then rm -rf "${scratch:?}/${decoy%%/*}"; fi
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
