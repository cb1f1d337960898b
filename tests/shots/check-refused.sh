#!/usr/bin/env bash
# A scene the render must refuse: qmlshot fails on it with the one line the scene names in its
# "// refused-with: <text>" line (<folder> stands for the scene's folder), and leaves no picture,
# not even an older one. Otherwise the scene is sound, so that a render that stops refusing it
# draws it.
# usage: check-refused.sh <qmlshot> <scene.qml> <picture.png>
set -euo pipefail
qmlshot=$1
scene=$2
picture=$3
fail() { echo "FAIL: $*" >&2; exit 1; }

expected=$(sed -n 's|^// refused-with: ||p' "$scene")
[[ -n $expected ]] || fail "$scene names no refusal in a line '// refused-with: …'"
expected="render fails on this scene: ${expected//<folder>/$(dirname "$scene")}"

mkdir -p "$(dirname "$picture")"
echo "an older picture" >"$picture"
status=0
said=$("$qmlshot" "$scene" "$picture" 2>&1) || status=$?
[[ $status -ne 0 ]] || fail "the scene was drawn: $said"
[[ $status -eq 1 ]] || fail "the render ended with status $status, not a refusal: $said"
[[ $said == "$expected" ]] || fail "the render said, instead of the one line '$expected': $said"
[[ ! -e $picture ]] || fail "the refused render left $picture"
echo "refused: $expected"
