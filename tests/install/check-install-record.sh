#!/usr/bin/env bash
# A user's own install outlives the install test: installed from a build folder, then the install
# test run on that build folder, and `make uninstall` still removes that install and leaves where
# it went as it was. (The user's install is staged in a temporary DESTDIR, from a copy of the
# build folder that install-copy.sh makes, so that this test too leaves the build folder's own
# install record alone.)
# usage: check-install-record.sh <source folder> <build folder> <version>
set -euo pipefail
source_dir=$1
build=$2
version=$3
here=$(dirname "${BASH_SOURCE[0]}")

fail() { echo "FAIL: $*" >&2; exit 1; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# shellcheck source=tests/install/install-copy.sh
source "$here/install-copy.sh"
user_build="$scratch/build"
make_install_copy "$build" "$user_build"

# The user's install, as `sudo make install` puts it under /usr/local: beside what the system
# holds there already.
user="$scratch/user"
mkdir -p "$user/usr/local/share/applications" "$user/usr/local/bin"
before=$(cd "$user" && find . | LC_ALL=C sort)
make --no-print-directory -C "$source_dir" install BUILD_DIR="$user_build" DESTDIR="$user" PREFIX=/usr/local >/dev/null
installed=$(cd "$user" && find . | LC_ALL=C sort)
[[ "$installed" != "$before" ]] || fail "make install put nothing under DESTDIR=$user"

"$here/check-install.sh" "$source_dir" "$user_build" "$version" >"$scratch/install-test.log" 2>&1 \
  || fail "the install test failed: $(cat "$scratch/install-test.log")"

out=$(make --no-print-directory -C "$source_dir" uninstall BUILD_DIR="$user_build" DESTDIR="$user" 2>&1) \
  || fail "make uninstall was refused after the install test: $out"
after=$(cd "$user" && find . | LC_ALL=C sort)
[[ "$after" == "$before" ]] \
  || fail "make uninstall after the install test did not remove the install: $(diff <(echo "$before") <(echo "$after") || true)"
echo "an install made before the install test uninstalls after it: ok"
