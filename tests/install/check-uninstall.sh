#!/usr/bin/env bash
# `make uninstall` says what it could not do. Every listed file is tried; one that stays (a folder
# standing in its place, a file the user may not remove, an install the user cannot even look
# into) makes it fail with one line that names each such file and why, after removing all the
# others. A refused uninstall names the cause that holds: an install that did not finish, a
# manifest changed by hand, one that `make package` or another install wrote again (and a note of
# such an install that did not change the manifest refuses nothing). Each case installs afresh
# into a staging folder of its own, from a copy of the build folder's install scripts
# (install-copy.sh), so that the build folder's own install record stays as it was.
# usage: check-uninstall.sh <source folder> <build folder>
set -euo pipefail
# make runs here as from a user's shell, not as part of a make that ran the tests (whose job
# server it would warn about on every call).
unset MAKEFLAGS MFLAGS MAKELEVEL
source_dir=$1
build=$2
here=$(dirname "${BASH_SOURCE[0]}")

fail() { echo "FAIL: $*" >&2; exit 1; }

# As root, the files root installed are tried by an ordinary user (nobody), as a user's
# `make uninstall` after `sudo make install`: the scratch folder, the Makefile and the install
# record must be reachable for that user whatever folder TMPDIR or the checkout is in.
other_user=()
if [[ $(id -u) -eq 0 ]]; then
  other_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
scratch=$(mktemp -d)
chmod 755 "$scratch"
if ((${#other_user[@]})) && ! "${other_user[@]}" test -x "$scratch"; then
  rmdir "$scratch"
  scratch=$(mktemp -d /tmp/tallowbracken-uninstall.XXXXXX)
  chmod 755 "$scratch"
  "${other_user[@]}" test -x "$scratch" || fail "no temporary folder that uid 65534 can reach: $scratch"
fi
# A case may leave folders that nobody may enter or change.
trap 'chmod -R u+rwX "$scratch" 2>/dev/null; rm -rf "$scratch"' EXIT
cp "$source_dir/Makefile" "$scratch/Makefile"
# shellcheck source=tests/install/install-copy.sh
source "$here/install-copy.sh"
work="$scratch/build"
make_install_copy "$build" "$work"
chmod -R a+rX "$work"

listing() { (cd "$1" && find . | LC_ALL=C sort); }

# A fresh install into its own staging folder; the folder's path, and what it held before, in
# `empty`.
cases=0
install_fresh() {
  cases=$((cases + 1))
  dest="$scratch/dest-$cases"
  mkdir -p "$dest/usr/share"
  empty=$(listing "$dest")
  make --no-print-directory -C "$scratch" install BUILD_DIR="$work" DESTDIR="$dest" PREFIX=/usr >/dev/null
  chmod -R a+rX "$work"
  manifest="$work/install_manifest.txt"
  record="$work/install_folders.txt"
  [[ -s "$manifest" ]] || fail "the install wrote no manifest"
}

# Runs `make uninstall` for the last install, as `who` ("self" or "other"); its exit status in
# `status`, its standard error in `err` (make's own "***" line left out).
uninstall_as() {
  local who=$1 runner=()
  [[ $who == self ]] || runner=("${other_user[@]}")
  status=0
  "${runner[@]}" make --no-print-directory -C "$scratch" uninstall BUILD_DIR="$work" DESTDIR="$dest" \
    >"$scratch/out" 2>"$scratch/err" || status=$?
  err=$(grep -v '^make: \*\*\*' "$scratch/err" || true)
}

# --- Files that stay -------------------------------------------------------------------------
# One row per case: its name, how the install is changed after it was made, who uninstalls, and
# the reason the stayed line must give.
in_place_of_program() { # a folder (with a file of its own) where the program was
  local program="$dest/usr/bin/tallowbracken"
  [[ $(head -n 1 "$manifest") == /usr/bin/tallowbracken ]] || fail "the manifest no longer lists the program first"
  rm "$program"
  mkdir "$program"
  echo "someone else's" >"$program/note"
  expected_stay=("$program")
}
not_removable() { # every folder of the install may not be changed by whoever uninstalls
  mapfile -t expected_stay < <(sed "s|^|$dest|" "$manifest")
  find "$dest" -type d -exec chmod a-w {} +
}
unreachable() { # nothing of the install can even be looked at
  mapfile -t expected_stay < <(sed "s|^|$dest|" "$manifest")
  chmod 000 "$dest/usr"
}
other=other
[[ ${#other_user[@]} -gt 0 ]] || other=self
rows=(
  "in_place_of_program self Is a directory"
  "not_removable $other Permission denied"
  "unreachable $other Permission denied"
)
for row in "${rows[@]}"; do
  read -r name who reason <<<"$row"
  install_fresh
  "$name"
  uninstall_as "$who"
  chmod -R u+rwX "$dest"
  [[ $status -ne 0 ]] || fail "$name: make uninstall ended with 0 although ${#expected_stay[@]} file(s) stayed: $(cat "$scratch/err")"
  [[ $(wc -l <<<"$err") -eq 1 ]] || fail "$name: not one line on standard error: $err"
  line="uninstall: ${#expected_stay[@]} of $(grep -c . "$manifest") installed files stayed: "
  [[ $err == "$line"* ]] || fail "$name: the line does not say how many stayed: $err"
  for path in "${expected_stay[@]}"; do
    grep -qF -- "$path" <<<"$err" || fail "$name: the line does not name $path: $err"
  done
  grep -qF -- "($reason)" <<<"$err" || fail "$name: the line does not say '$reason': $err"
  # Every other listed file went; what stayed is as it was.
  while IFS= read -r f; do
    path="$dest$f"
    # Not a pipe into grep -q: under pipefail, printf killed by the pipe grep closed early
    # would make a match look like none.
    if grep -qxF -- "$path" <<<"$(printf '%s\n' "${expected_stay[@]}")"; then
      [[ -e "$path" ]] || fail "$name: $path went although it was named as staying"
    elif [[ -e "$path" || -L "$path" ]]; then
      fail "$name: $path was not tried: it is still installed"
    fi
  done <"$manifest"
  if [[ $name == in_place_of_program ]]; then
    [[ -f "$dest/usr/bin/tallowbracken/note" ]] || fail "$name: the folder in the program's place lost its file"
  fi
  # What the uninstall could not do it can do once nothing is in the way.
  if [[ $name != in_place_of_program ]]; then
    uninstall_as self
    [[ $status -eq 0 ]] || fail "$name: make uninstall failed once nothing was in the way: $err"
    [[ $(listing "$dest") == "$empty" ]] || fail "$name: the second uninstall left files: $(listing "$dest")"
  fi
done

# --- Refusals --------------------------------------------------------------------------------
# One row per cause: how the record or the manifest is changed after the install, and what the
# refusal must say. Nothing is removed, and only `make package` is blamed for what it did.
no_checksum() { sed -i '/^manifest-sha256=/d' "$record"; }
edited_inside() { echo /usr/share/doc/tallowbracken/extra >>"$manifest"; }
edited_outside() { echo /etc/passwd >"$manifest"; }
packaged() {
  (cd "$work" && cpack -G DEB -B "$scratch/package-$cases" >"$scratch/cpack.log" 2>&1) \
    || fail "cpack could not build the package: $(cat "$scratch/cpack.log")"
}
installed_otherwise() {
  DESTDIR="$scratch/elsewhere-$cases" cmake --install "$work" --prefix /usr >/dev/null
}
refusals=(
  "no_checksum|did not finish ($work/install_folders.txt notes no checksum of the manifest it wrote)"
  "edited_inside|$work/install_manifest.txt was changed after the last install wrote it"
  "edited_outside|$work/install_manifest.txt was changed after the last install wrote it"
  "packaged|'make package' wrote $work/install_manifest.txt again after the last install"
  "installed_otherwise|an install other than 'make install' (cmake --install) wrote $work/install_manifest.txt again"
)
for row in "${refusals[@]}"; do
  name=${row%%|*} expected=${row#*|}
  install_fresh
  installed=$(listing "$dest")
  "$name"
  uninstall_as self
  [[ $status -ne 0 ]] || fail "$name: make uninstall was not refused: $(cat "$scratch/out")"
  [[ $(listing "$dest") == "$installed" ]] || fail "$name: the refused uninstall removed files"
  [[ $(wc -l <<<"$err") -eq 1 ]] || fail "$name: the refusal is not one line: $err"
  grep -qF -- "$expected" <<<"$err" || fail "$name: the refusal does not say '$expected': $err"
  if [[ $name != packaged ]] && grep -qF "make package" <<<"$err"; then
    fail "$name: the refusal blames make package: $err"
  fi
  grep -qF "run 'make install' with the same DESTDIR and PREFIX again first" <<<"$err" \
    || fail "$name: the refusal does not say how to go on: $err"
  # Installed again, it uninstalls.
  make --no-print-directory -C "$scratch" install BUILD_DIR="$work" DESTDIR="$dest" PREFIX=/usr >/dev/null
  uninstall_as self
  [[ $status -eq 0 && $(listing "$dest") == "$empty" ]] || fail "$name: installed again, it did not uninstall: $err"
done

# An install whose files are all gone already (removed by hand, or a staging folder on a drive that
# is not mounted) uninstalls, and says that nothing was there.
install_fresh
sed "s|^|$dest|" "$manifest" | xargs rm -f --
uninstall_as self
[[ $status -eq 0 ]] || fail "an uninstall that found no file failed: $err"
grep -qxF "uninstall: none of the $(grep -c . "$manifest") installed files was there any more in $dest" "$scratch/out" \
  || fail "an uninstall that found no file did not say so: $(cat "$scratch/out")"

# A package built from a folder whose manifest it then did not write again (cpack stopped, or
# wrote the same list before the install noted it) leaves a note that blames nothing.
install_fresh
echo "manifest-rewritten-by='make package'" >>"$record"
uninstall_as self
[[ $status -eq 0 ]] || fail "a note of a package build that left the manifest alone refused the uninstall: $err"
[[ $(listing "$dest") == "$empty" ]] || fail "the uninstall after a package build's note left files"
echo "make uninstall: names the files that stay and the cause of each refusal: ok"
