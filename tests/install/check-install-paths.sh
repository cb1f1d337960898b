#!/usr/bin/env bash
# `make install` and `make uninstall` go where DESTDIR, PREFIX and BUILD_DIR say, whatever
# characters the paths hold (spaces, quotes, a wildcard, brackets, a ";" in DESTDIR) and however
# DESTDIR is written (relative, through "..", with a trailing slash or "/."): the install puts
# every file there and nowhere else, and the uninstall, given the same place spelt another way,
# removes them and every folder the install made, a second install's over the first's too. What
# no install can go to is refused in one line before anything is installed or removed, and leaves
# the install record as it was: a line break (the install's lists hold a path a line), a
# backslash (CMake's install takes it for a slash) and a ";" in PREFIX (CMake's list of the
# installed files parts a path there). Each case installs from a copy of the build folder's
# install scripts (install-copy.sh), so that the build folder's own install record stays as it was.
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
