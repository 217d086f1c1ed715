#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: The Vorzakh's Ascent developers
#
# Every shipped board through real Tiled and back: export, let Tiled re-save each map as its
# editor writes it, compile the boards from those maps and compare the bytes with the build's.
# usage: tiled_roundtrip.sh VZ_LEVELCHECK VZ_CONTENTC CONTENT_FOLDER PROGRAM_FOLDER WORK_FOLDER
set -eu
levelcheck=$1 contentc=$2 content=$3 program=$4 work=$5
if ! command -v tiled >/dev/null 2>&1; then
  echo "SKIPPED: Tiled is not installed (apt-get install tiled, or make deps), so the round trip through it cannot run"
  exit 77
fi
ms() { date +%s%N | cut -c1-13; }
rm -rf "$work" && mkdir -p "$work/export" "$work/content" "$work/out"

t0=$(ms)
"$levelcheck" tiled "$content" "$work/export" >/dev/null
t1=$(ms)
cp -R "$content/." "$work/content/"
for tmx in "$work"/export/*.tmx; do
  name=$(basename "$tmx" .tmx)
  QT_QPA_PLATFORM=offscreen tiled --export-map tmx "$tmx" "$work/content/boards/$name.tmx"
  # Tiled stamps what it writes with its version; ours carries none, so this is Tiled's file.
  grep -q 'tiledversion=' "$work/content/boards/$name.tmx" || {
    echo "FAIL: Tiled did not rewrite $name.tmx"; exit 1; }
  cp "$work/export/$name.board" "$work/content/boards/$name.board"
  grep -q "^cells $name.tmx\$" "$work/content/boards/$name.board" || {
    echo "FAIL: the exported $name.board does not take its cells from $name.tmx"; exit 1; }
done
t2=$(ms)
"$contentc" "$work/content" "$work/out"
t3=$(ms)

status=0
for board in Cata1.brd Cata2.brd Cata3.brd Cata4.brd IntBase.BRD; do
  if cmp "$program/Resources/$board" "$work/out/Resources/$board"; then
    echo "$board: $(wc -c <"$work/out/Resources/$board") bytes, identical after the round trip"
  else
    status=1
  fi
done
echo "export $((t1 - t0)) ms; Tiled re-saving the five maps $((t2 - t1)) ms; compiling from them $((t3 - t2)) ms"
exit $status
