#!/usr/bin/env bash
# Installs the built program into a temporary DESTDIR as a package would (prefix /usr) and checks
# what a desktop needs: the desktop entry and AppStream metadata validate, the icon the entry names
# is installed in the hicolor theme (scalable and the fixed sizes), and the installed program
# starts and answers --version.
# usage: check-install.sh <build folder> <version>
set -euo pipefail
build=$1
version=$2
id=com.tallowbracken.Tallowbracken

dest=$(mktemp -d)
trap 'rm -rf "$dest"' EXIT
DESTDIR="$dest" cmake --install "$build" --prefix /usr >/dev/null
root="$dest/usr"

fail() { echo "FAIL: $*" >&2; exit 1; }

expected=(
  "bin/tallowbracken"
  "share/applications/$id.desktop"
  "share/metainfo/$id.metainfo.xml"
  "share/icons/hicolor/scalable/apps/$id.svg"
)
for size in 16 24 32 48 64 128 256 512; do
  expected+=("share/icons/hicolor/${size}x${size}/apps/$id.png")
done
for f in "${expected[@]}"; do
  [[ -s "$root/$f" ]] || fail "not installed: /usr/$f"
done
[[ -x "$root/bin/tallowbracken" ]] || fail "/usr/bin/tallowbracken is not executable"

# Nothing but the program's own files: no tests, benchmarks or build tools.
unexpected=$(cd "$dest" && find . -type f | sed 's|^\./|/|' | grep -v -F -x -f <(printf '/usr/%s\n' "${expected[@]}") || true)
[[ -z "$unexpected" ]] || fail "unexpected installed files: $unexpected"

desktop-file-validate "$root/share/applications/$id.desktop" || fail "desktop entry does not validate"
appstreamcli validate --no-net --pedantic "$root/share/metainfo/$id.metainfo.xml" || fail "AppStream metadata does not validate"

entry="$root/share/applications/$id.desktop"
grep -qx "Icon=$id" "$entry" || fail "the desktop entry names another icon"
grep -qx "Exec=tallowbracken" "$entry" || fail "the desktop entry runs another program"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$root/share/metainfo/$id.metainfo.xml" \
  || fail "the metadata launches another desktop entry"
grep -q "<release version=\"$version\"" "$root/share/metainfo/$id.metainfo.xml" \
  || fail "the metadata does not name this release ($version)"
# A PNG's width and height are the big-endian words at bytes 16 and 20.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d", $3 * 256 + $4, $7 * 256 + $8 }'; }
for size in 16 48 256; do
  actual=$(png_size "$root/share/icons/hicolor/${size}x${size}/apps/$id.png")
  [[ "$actual" == "${size}x${size}" ]] || fail "the ${size}x${size} icon is $actual"
done

home=$(mktemp -d)
trap 'rm -rf "$dest" "$home"' EXIT
out=$(env -i PATH=/usr/bin:/bin HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_CACHE_HOME="$home/.cache" \
      XDG_DATA_HOME="$home/.local/share" QT_QPA_PLATFORM=offscreen "$root/bin/tallowbracken" --version) \
  || fail "the installed program did not exit cleanly with --version"
[[ "$out" == "Tallowbracken $version" ]] || fail "--version printed '$out', not 'Tallowbracken $version'"
echo "installed files, desktop entry, metadata, icons and --version: ok"
