#!/usr/bin/env bash
# How a render decides that its scene has settled, in its own polls rather than in time, and
# what it says when the scene does not.
#   unsettled: a scene that does not settle within the polls the render is given fails with one
#     line that says so and why: where its picture changed last and what is drawn there, or
#     which animation still runs and on what. It leaves no picture, not even an older one.
#   starved: a render that gets the processor for a moment now and then (stopped for a third of a
#     second at a time, as on a machine whose processors are all busy) settles, in no more polls
#     than it is given, on the same picture as a render left alone: the time it waited for the
#     processor does not count against it.
# usage: check-settle.sh unsettled|starved <qmlshot> <folder of the scenes> <picture.png>
set -euo pipefail
case_name=$1
qmlshot=$2
scenes=$3
picture=$4
fail() { echo "FAIL: $*" >&2; exit 1; }
mkdir -p "$(dirname "$picture")"

case $case_name in
unsettled)
  # One row per scene: the scene, and what the line must say after the count of polls. The
  # picture changes at every frame, and every poll draws one: it still changed at the last poll,
  # whatever the load.
  rows=(
    'never_settles.qml|^the picture still changed at the last poll; it changed in 40x40 pixels at \(20, 40\), over Rectangle "flicker" in never_settles\.qml, at 19 of the 20 polls that took a picture$'
    'still_animating.qml|^NumberAnimation in still_animating\.qml still runs on Rectangle "slider" in still_animating\.qml$'
  )
  for row in "${rows[@]}"; do
    scene=${row%%|*} expected=${row#*|}
    echo "an older picture" >"$picture"
    status=0
    said=$("$qmlshot" --settle-polls 20 "$scenes/$scene" "$picture" 2>&1) || status=$?
    [[ $status -eq 1 ]] || fail "$scene: the render ended with status $status, not 1: $said"
    [[ $(wc -l <<<"$said") -eq 1 ]] || fail "$scene: the render did not say why in one line: $said"
    why=${said#*): }
    [[ $why =~ $expected ]] || fail "$scene: the render did not say what kept the scene from settling ($expected): $said"
    [[ $said == "the scene did not settle in 20 polls ("* ]] || fail "$scene: the render did not say that it gave up after its 20 polls: $said"
    [[ ! -e $picture ]] || fail "$scene: the render that did not settle left $picture"
    echo "$scene: $said"
  done
  ;;
starved)
  scratch=$(mktemp -d)
  pid=
  trap 'if [[ -n $pid ]]; then kill -CONT "$pid" 2>/dev/null; kill "$pid" 2>/dev/null; fi; rm -rf "$scratch"' EXIT
  "$qmlshot" --settle-polls 20 "$scenes/settles.qml" "$scratch/alone.png" 200 120 >/dev/null || fail "the scene did not render alone"
  "$qmlshot" --settle-polls 20 "$scenes/settles.qml" "$picture" 200 120 >"$scratch/said" 2>&1 &
  pid=$!
  while kill -STOP "$pid" 2>/dev/null; do
    sleep 0.3
    kill -CONT "$pid" 2>/dev/null || break
    sleep 0.03
  done
  status=0
  wait "$pid" || status=$?
  pid=
  [[ $status -eq 0 ]] || fail "the starved render failed with status $status: $(cat "$scratch/said")"
  cmp -s "$scratch/alone.png" "$picture" || fail "the starved render drew another picture than the one drawn alone"
  echo "starved: $(cat "$scratch/said")"
  ;;
*)
  fail "no such case: $case_name"
  ;;
esac
