#!/usr/bin/env bash
# Installs the built program into a temporary DESTDIR as a package would (prefix /usr, through
# `make install`) and checks what a desktop and a packager need: the desktop entry and AppStream
# metadata validate without a hint, the icon the entry names is installed in the hicolor theme
# (scalable and the fixed sizes), the licence and changelog are where Debian keeps them, the
# manual page is valid and names every option and environment variable and no page the package
# does not bring, the installed program is stripped, hardened and has no run path, answers
# --version and refuses an unknown option without a display, and starts there when told to draw
# offscreen however the option is written, and `make uninstall` removes every file and every
# folder the install created again (and never a folder that was there before, nor anything of
# another install's). `make install` builds nothing and refuses an unbuilt folder;
# run by root on a folder someone else owns, it leaves no file of root's there. The Debian
# package is linted when lintian is installed. The build folder's install record (its
# install_manifest.txt and install_folders.txt, which a user's own `make uninstall` reads) stays as
# it was: the test installs and packages from a copy of its own (install-copy.sh).
# usage: check-install.sh <source folder> <build folder> <version>
set -euo pipefail
source_dir=$1
build=$2
version=$3
id=com.tallowbracken.Tallowbracken

fail() { echo "FAIL: $*" >&2; exit 1; }

scratch=$(mktemp -d)
xvfb=
trap 'if [[ -n $xvfb ]]; then kill "$xvfb" 2>/dev/null; fi; rm -rf "$scratch"' EXIT
dest="$scratch/dest"
mkdir "$dest"
# shellcheck source=tests/install/install-copy.sh
source "$(dirname "${BASH_SOURCE[0]}")/install-copy.sh"
record_before="$scratch/record-before"
mkdir "$record_before"
for f in install_manifest.txt install_folders.txt; do
  if [[ -e "$build/$f" ]]; then cp -p "$build/$f" "$record_before/$f"; fi
done
work="$scratch/build"
make_install_copy "$build" "$work"
make_in_source() { make --no-print-directory -C "$source_dir" "$@"; }

# What a packager's staging folder may already hold: an empty folder the install puts files in, and
# another package's documentation beside this one's.
mkdir -p "$dest/usr/share/applications" "$dest/usr/share/doc/other-package"
echo "another package's" >"$dest/usr/share/doc/other-package/README"
before_install=$(cd "$dest" && find . | LC_ALL=C sort)

# Installing is only copying: nothing configures or builds again (as root, that would leave root's
# files in the user's build folder).
planned=$(make_in_source -n install BUILD_DIR="$work" DESTDIR="$dest" PREFIX=/usr)
if grep -E 'install-deps|cmake -S|cmake --build|ninja' <<<"$planned"; then
  fail "make install configures or builds"
fi
make_in_source install BUILD_DIR="$work" DESTDIR="$dest" PREFIX=/usr >/dev/null
# Again over the first, as an upgrade does: the folders are the first install's all the same.
make_in_source install BUILD_DIR="$work" DESTDIR="$dest" PREFIX=/usr >/dev/null
root="$dest/usr"

expected=(
  "bin/tallowbracken"
  "share/applications/$id.desktop"
  "share/metainfo/$id.metainfo.xml"
  "share/icons/hicolor/scalable/apps/$id.svg"
  "share/doc/tallowbracken/copyright"
  "share/doc/tallowbracken/changelog.Debian.gz"
  "share/man/man1/tallowbracken.1.gz"
)
for size in 16 24 32 48 64 128 256 512; do
  expected+=("share/icons/hicolor/${size}x${size}/apps/$id.png")
done
for f in "${expected[@]}"; do
  [[ -s "$root/$f" ]] || fail "not installed: /usr/$f"
done
[[ -x "$root/bin/tallowbracken" ]] || fail "/usr/bin/tallowbracken is not executable"

# Nothing but the program's own files: no tests, benchmarks or build tools.
unexpected=$(cd "$dest" && find . -type f ! -path ./usr/share/doc/other-package/README | sed 's|^\./|/|' \
  | grep -v -F -x -f <(printf '/usr/%s\n' "${expected[@]}") || true)
[[ -z "$unexpected" ]] || fail "unexpected installed files: $unexpected"

# The validator's hints count too (two main categories list the program twice in menus).
validation=$(desktop-file-validate "$root/share/applications/$id.desktop" 2>&1) || fail "desktop entry does not validate: $validation"
[[ -z "$validation" ]] || fail "the desktop entry validator says: $validation"
appstreamcli validate --no-net --pedantic "$root/share/metainfo/$id.metainfo.xml" || fail "AppStream metadata does not validate"

entry="$root/share/applications/$id.desktop"
metainfo="$root/share/metainfo/$id.metainfo.xml"
grep -qx "Icon=$id" "$entry" || fail "the desktop entry names another icon"
grep -qx "Exec=tallowbracken" "$entry" || fail "the desktop entry runs another program"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" \
  || fail "the metadata launches another desktop entry"
grep -q "<release version=\"$version\"" "$metainfo" || fail "the metadata does not name this release ($version)"
grep -q "<project_license>GPL-3.0-or-later</project_license>" "$metainfo" || fail "the metadata names no project licence"
grep -q "<metadata_license>CC0-1.0</metadata_license>" "$metainfo" || fail "the metadata names no metadata licence"

# The licence: a machine-readable copyright file, and the full text in the source.
copyright="$root/share/doc/tallowbracken/copyright"
[[ $(head -1 "$copyright") == 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ]] \
  || fail "the copyright file is not machine-readable"
grep -qx 'License: GPL-3+' "$copyright" || fail "the copyright file does not name GPL-3+"
cmp -s "$source_dir/COPYING" /usr/share/common-licenses/GPL-3 2>/dev/null || [[ ! -f /usr/share/common-licenses/GPL-3 ]] \
  || fail "COPYING is not the GPL version 3"
# The changelog's latest entry is this version's, compressed without a name or time stamp.
changelog="$root/share/doc/tallowbracken/changelog.Debian.gz"
gzip -t "$changelog" || fail "changelog.Debian.gz is not gzip"
latest=$(zcat "$changelog")
[[ "${latest%%$'\n'*}" =~ ^tallowbracken\ \($version-[0-9]+\)\  ]] || fail "the changelog's latest entry is not $version"
[[ $(od -An -tu1 -j3 -N1 "$changelog" | tr -d ' ') == 0 ]] || fail "changelog.Debian.gz carries a file name or time stamp"

# Stripped and hardened as Debian builds programs; the build folder keeps its debug information.
# (Each listing is read whole first: grep -q ending a pipe early would fail it under pipefail.)
program="$root/bin/tallowbracken"
sections=$(readelf -SW "$program")
if grep -qE '\.debug_|\.symtab' <<<"$sections"; then fail "the installed program is not stripped"; fi
grep -q '\.debug_info' <<<"$(readelf -SW "$build/tallowbracken")" || fail "the built program lost its debug information"
grep -qE 'Type:[[:space:]]+DYN' <<<"$(readelf -hW "$program")" || fail "the installed program is not position-independent"
grep -q 'GNU_RELRO' <<<"$(readelf -lW "$program")" || fail "the installed program has no read-only relocations (relro)"
grep -qE 'BIND_NOW|FLAGS_1.*NOW' <<<"$(readelf -dW "$program")" || fail "the installed program resolves symbols lazily (no bindnow)"
dynamic=$(readelf --dyn-syms -W "$program")
grep -q '__stack_chk_fail' <<<"$dynamic" || fail "the installed program has no stack protector"
grep -qE '__[a-z_]+_chk@' <<<"$dynamic" || fail "the installed program calls no fortified functions"
# It links only the system's libraries: no run path (Debian's policy wants none).
runpath=$(readelf -dW "$program" | grep -E '\((RUNPATH|RPATH)\)' || true)
[[ -z "$runpath" ]] || fail "the installed program keeps a run path: $runpath"

png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d", $3 * 256 + $4, $7 * 256 + $8 }'; }
for size in 16 48 256; do
  actual=$(png_size "$root/share/icons/hicolor/${size}x${size}/apps/$id.png")
  [[ "$actual" == "${size}x${size}" ]] || fail "the ${size}x${size} icon is $actual"
done

# A terminal without a display: no DISPLAY, WAYLAND_DISPLAY or QT_QPA_PLATFORM.
home="$scratch/home"
mkdir -p "$home/runtime"
chmod 700 "$home/runtime"
out=$(env -i PATH=/usr/bin:/bin HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_CACHE_HOME="$home/.cache" \
      XDG_DATA_HOME="$home/.local/share" XDG_RUNTIME_DIR="$home/runtime" "$program" --version) \
  || fail "the installed program did not exit cleanly with --version"
[[ "$out" == "Tallowbracken $version" ]] || fail "--version printed '$out', not 'Tallowbracken $version'"
# An unknown option there is refused as on a desktop: one line on standard error, the exit code of
# a usage error, and no attempt at a window.
status=0
err=$(env -i PATH=/usr/bin:/bin HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_CACHE_HOME="$home/.cache" \
      XDG_DATA_HOME="$home/.local/share" XDG_RUNTIME_DIR="$home/runtime" "$program" --no-such-option 2>&1 >/dev/null) || status=$?
[[ $status -eq 2 ]] || fail "an unknown option ended the program with $status, not 2: $err"
[[ "$err" == "Tallowbracken: Unknown option 'no-such-option'." ]] || fail "an unknown option printed: $err"

# The window system's options reach Qt however they are written: without a display, the program
# told to draw offscreen starts (Qt reads only "-platform offscreen"; the other spellings used to be
# dropped and the program aborted for want of a display). It has started once it answers later
# launches (its socket is in its runtime folder); the wait's bound only says how long a broken
# build takes to fail.
launches=0
starts_without_display() {
  launches=$((launches + 1))
  local runtime="$home/runtime-$launches" log="$scratch/launch-$launches.log" waited=0 status=0
  mkdir -m 700 "$runtime"
  env -i PATH=/usr/bin:/bin HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_CACHE_HOME="$home/.cache" \
    XDG_DATA_HOME="$home/.local/share" XDG_STATE_HOME="$home/.local/state" XDG_RUNTIME_DIR="$runtime" \
    "$program" "$@" >"$log" 2>&1 &
  local pid=$!
  while kill -0 "$pid" 2>/dev/null && [[ -z $(find "$runtime" -type s) ]] && ((waited < 1200)); do
    sleep 0.1
    waited=$((waited + 1))
  done
  if kill -0 "$pid" 2>/dev/null; then
    kill "$pid"
    wait "$pid" || true
    [[ -n $(find "$runtime" -type s) ]] || fail "the program started with '$*' did not answer later launches: $(cat "$log")"
  else
    wait "$pid" || status=$?
    fail "the program started with '$*' without a display ended with $status: $(cat "$log")"
  fi
}
for spelling in "-platform offscreen" "--platform offscreen" "--platform=offscreen" "-platform=offscreen"; do
  # shellcheck disable=SC2086 # each spelling is one or two words
  starts_without_display $spelling
done
# And a display named with an equals sign is the one it opens: an X server of the test's own, on
# a display number nobody uses.
if command -v Xvfb >/dev/null; then
  Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x800x24 3>"$scratch/display" 2>"$scratch/xvfb.log" &
  xvfb=$!
  waited=0
  while kill -0 "$xvfb" 2>/dev/null && [[ ! -s "$scratch/display" ]] && ((waited < 1200)); do
    sleep 0.1
    waited=$((waited + 1))
  done
  [[ -s "$scratch/display" ]] || fail "Xvfb did not start: $(cat "$scratch/xvfb.log")"
  starts_without_display "--display=:$(head -n 1 "$scratch/display")"
  kill "$xvfb"
  wait "$xvfb" 2>/dev/null || true
  xvfb=
else
  echo "Xvfb is not installed: a display named on the command line is not tried"
fi

# The manual page: man(1) reads it without a warning (as lintian checks it), and it names every
# option --help-all lists.
manual="$root/share/man/man1/tallowbracken.1.gz"
gzip -t "$manual" || fail "tallowbracken.1.gz is not gzip"
[[ $(od -An -tu1 -j3 -N1 "$manual" | tr -d ' ') == 0 ]] || fail "tallowbracken.1.gz carries a file name or time stamp"
man_warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$manual" 2>&1 >/dev/null) \
  || fail "man cannot read the manual page: $man_warnings"
[[ -z "$man_warnings" ]] || fail "man warns about the manual page: $man_warnings"
page=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -E ascii -l "$manual" 2>/dev/null)
[[ "$page" == *"tallowbracken - see where the space on your disk goes"* ]] || fail "the manual page has no NAME line: $page"
help_all=$(env -i PATH=/usr/bin:/bin HOME="$home" XDG_RUNTIME_DIR="$home/runtime" "$program" --help-all)
options=$(grep -oE '^ +-[^ ].*' <<<"$help_all" | sed -E 's/^ +//; s/  .*//; s/ <[^>]*>//g' | tr ',' '\n' | tr -d ' ')
[[ -n "$options" ]] || fail "--help-all lists no option: $help_all"
for option in $options; do
  grep -qE -- "(^|[ ,])$option([ ,]|\$)" <<<"$page" || fail "the manual page does not name $option"
done
# Its ENVIRONMENT section names every variable the program reads: each its sources name, and
# those Qt reads for it (the runtime and temporary folders, where its lock folder goes).
environment=$(awk '/^ENVIRONMENT$/ { on = 1; next } /^[A-Z][A-Z ]*$/ { on = 0 } on' <<<"$page")
read_variables=$(grep -rhoE '"(XDG|FLATPAK|QT|QSG|TALLOWBRACKEN)_[A-Z_]+"' "$source_dir/core" "$source_dir/app" \
  "$source_dir/viewmodels" "$source_dir/ui" --include=*.cpp --include=*.h | tr -d '"' | sort -u)
grep -q XDG_DATA_HOME <<<"$read_variables" || fail "no environment variable found in the sources: $read_variables"
for variable in $read_variables XDG_RUNTIME_DIR TMPDIR XDG_STATE_HOME; do
  grep -qE "(^|[ ,\$])$variable([ ,/)]|\$)" <<<"$environment" || fail "the manual page's ENVIRONMENT does not name $variable"
done
# Every page it refers to comes with the package: from an essential package or one it depends on.
runtime_packages=$(sed 's/#.*//' "$source_dir/scripts/runtime-packages" | tr -s ' \n' '\n')
command -v dpkg-query >/dev/null || echo "dpkg-query is not installed: the pages the manual refers to are not checked"
command -v dpkg-query >/dev/null && for reference in $(zcat "$manual" | sed -nE 's/^\.BR ([^ ]+) \(([0-9])\).*/\1.\2/p' | sed 's/\\-/-/g'); do
  name=${reference%.*} section=${reference##*.}
  owner=$(dpkg-query -S "/usr/share/man/man$section/$name.$section.gz" 2>/dev/null | cut -d: -f1 || true)
  [[ -n "$owner" ]] || fail "the manual page refers to $name($section), which no installed package brings"
  essential=$(dpkg-query -W -f='${Essential}' "$owner" 2>/dev/null || true)
  [[ "$essential" == yes ]] || grep -qxF "$owner" <<<"$runtime_packages" \
    || fail "the manual page refers to $name($section), from $owner, which the package does not depend on"
done

# Uninstalling removes every file the install made, and every folder it made: what the staging
# folder held before is all that is left, an empty folder included.
make_in_source uninstall BUILD_DIR="$work" DESTDIR="$dest" >/dev/null
after_uninstall=$(cd "$dest" && find . | LC_ALL=C sort)
[[ "$after_uninstall" == "$before_install" ]] \
  || fail "make uninstall did not leave the staging folder as it was: $(diff <(echo "$before_install") <(echo "$after_uninstall") || true)"

# After a staged install at PREFIX=/usr, `make package` rewrites the manifest with the package's
# files, under the same prefix: the uninstall refuses all the same and removes nothing, as it
# may be an installed package's files it would remove. Installed again, it uninstalls.
make_in_source install BUILD_DIR="$work" DESTDIR="$dest" PREFIX=/usr >/dev/null
installed=$(cd "$dest" && find . | LC_ALL=C sort)
(cd "$work" && cpack -G DEB -B "$scratch/package-same-prefix" >/dev/null) || fail "cpack could not build the package"
if refusal=$(make_in_source uninstall BUILD_DIR="$work" DESTDIR="$dest" 2>&1); then
  fail "make uninstall after make package removed what the package's manifest lists: $refusal"
fi
grep -qF "'make package' wrote $work/install_manifest.txt again" <<<"$refusal" \
  || fail "the uninstall refused after make package did not say why: $refusal"
[[ $(cd "$dest" && find . | LC_ALL=C sort) == "$installed" ]] || fail "the refused uninstall removed files"
make_in_source install BUILD_DIR="$work" DESTDIR="$dest" PREFIX=/usr >/dev/null
make_in_source uninstall BUILD_DIR="$work" DESTDIR="$dest" >/dev/null
[[ $(cd "$dest" && find . | LC_ALL=C sort) == "$before_install" ]] || fail "make uninstall after installing again left files"

# Each install forgets where the ones before it went. Staged first, then installed into another
# root (under /usr/local, as `sudo make install` does) whose /usr already holds empty folders of
# other packages' (as hicolor-icon-theme's 512x512/apps on Debian): uninstalling removes only what
# that last install made there, and an uninstall that names another root is refused and removes
# nothing anywhere. (Both roots are temporary folders: the test never touches the real /usr.)
stage="$scratch/stage"
system="$scratch/system"
mkdir -p "$stage" "$system/usr/share/icons/hicolor/512x512/apps" "$system/usr/share/applications" "$system/usr/local/bin"
before_system=$(cd "$system" && find . | LC_ALL=C sort)
make_in_source install BUILD_DIR="$work" DESTDIR="$stage" PREFIX=/usr >/dev/null
make_in_source install BUILD_DIR="$work" DESTDIR="$system" PREFIX=/usr/local >/dev/null
[[ -x "$system/usr/local/bin/tallowbracken" ]] || fail "the second install put no program under /usr/local"
staged=$(cd "$stage" && find . | LC_ALL=C sort)
if refusal=$(make_in_source uninstall BUILD_DIR="$work" DESTDIR="$stage" 2>&1); then
  fail "make uninstall removed a staged install that was not the last one: $refusal"
fi
grep -qF "went to DESTDIR=$system," <<<"$refusal" || fail "the refused uninstall did not say where the last install went: $refusal"
[[ $(cd "$stage" && find . | LC_ALL=C sort) == "$staged" ]] || fail "the refused uninstall removed files of the staged install"
# `make package` rewrites the manifest with the package's files under /usr: an uninstall then
# refuses rather than removing what may be an installed package's files.
(cd "$work" && cpack -G DEB -B "$scratch/package-between" >/dev/null) || fail "cpack could not build the package"
installed=$(cd "$system" && find . | LC_ALL=C sort)
if refusal=$(make_in_source uninstall BUILD_DIR="$work" DESTDIR="$system" 2>&1); then
  fail "make uninstall went by the manifest the package rewrote: $refusal"
fi
grep -qF "'make package' wrote $work/install_manifest.txt again" <<<"$refusal" || fail "the refused uninstall did not say why: $refusal"
[[ $(cd "$system" && find . | LC_ALL=C sort) == "$installed" ]] || fail "the refused uninstall removed files"
make_in_source install BUILD_DIR="$work" DESTDIR="$system" PREFIX=/usr/local >/dev/null
make_in_source uninstall BUILD_DIR="$work" DESTDIR="$system" >/dev/null
after_system=$(cd "$system" && find . | LC_ALL=C sort)
[[ "$after_system" == "$before_system" ]] \
  || fail "make uninstall did not leave the other root as it was: $(diff <(echo "$before_system") <(echo "$after_system") || true)"

# An unbuilt folder is refused with one clear line.
mkdir "$scratch/unbuilt"
if refusal=$(make_in_source install BUILD_DIR="$scratch/unbuilt" DESTDIR="$dest" PREFIX=/usr 2>&1); then
  fail "make install accepted a folder with nothing built"
fi
grep -q "nothing is built" <<<"$refusal" || fail "make install refused without saying why: $refusal"

# As root (sudo make install) on a build folder that another user owns: nothing of root's is
# left in it. A small stand-in build folder, owned by nobody, installs one file and notes the
# folders it creates as the real install does.
if [[ $(id -u) -eq 0 ]]; then
  stand_in="$scratch/stand-in"
  mkdir "$stand_in"
  printf '#!/bin/sh\n' >"$stand_in/tallowbracken"
  chmod 755 "$stand_in/tallowbracken"
  printf 'include("%s/data/note-created-folders.cmake")\n' "$build" >"$stand_in/cmake_install.cmake"
  printf 'file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/bin" TYPE PROGRAM FILES "%s/tallowbracken")\n' \
    "$stand_in" >>"$stand_in/cmake_install.cmake"
  # and writes its manifest as the real one does
  sed -n '/^if(CMAKE_INSTALL_COMPONENT)/,$p' "$build/cmake_install.cmake" | sed "s|$build/|$stand_in/|" \
    >>"$stand_in/cmake_install.cmake"
  chown -R 65534:65534 "$stand_in"
  make_in_source install BUILD_DIR="$stand_in" DESTDIR="$scratch/stand-in-dest" PREFIX=/usr >/dev/null
  [[ -f "$stand_in/install_manifest.txt" ]] || fail "the stand-in install wrote no manifest"
  [[ -s "$stand_in/install_folders.txt" ]] || fail "the stand-in install noted no folder it created"
  owned_by_root=$(find "$stand_in" -user 0)
  [[ -z "$owned_by_root" ]] || fail "make install as root left root's files in the build folder: $owned_by_root"
fi

# The package as Debian's checker sees it.
if command -v lintian >/dev/null; then
  packages="$scratch/package"
  (cd "$work" && cpack -G DEB -B "$packages" >/dev/null) || fail "cpack could not build the package"
  deb=$(ls "$packages"/tallowbracken_*.deb)
  # lintian leaves files of its own in the temporary folder: it gets one that goes with the test.
  mkdir -p "$scratch/tmp"
  lintian_out=$(TMPDIR="$scratch/tmp" lintian --fail-on error --tag-display-limit 0 "$deb") \
    || fail "lintian reports errors in the package: $lintian_out"
  printf '%s\n' "$lintian_out"
  # The package carries its manual page, and lintian finds nothing to say about it.
  if grep -E 'manual-page|manpage' <<<"$lintian_out"; then fail "lintian has a word on the manual page"; fi
  grep -q ' \./usr/share/man/man1/tallowbracken\.1\.gz$' <<<"$(dpkg-deb -c "$deb")" || fail "the package has no manual page"
  echo "lintian: no error"
else
  echo "lintian is not installed: the package is not linted"
fi
# The build folder's install record is as it was before the test, or still absent.
for f in install_manifest.txt install_folders.txt; do
  if [[ -e "$record_before/$f" ]]; then
    cmp -s "$record_before/$f" "$build/$f" || fail "the test changed $build/$f, the record a user's make uninstall reads"
  else
    [[ ! -e "$build/$f" ]] || fail "the test wrote $build/$f, the record a user's make uninstall reads"
  fi
done
echo "installed files, licence, hardening, run path, desktop entry, metadata, icons, manual page, options and uninstall: ok"
