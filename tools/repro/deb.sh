#!/bin/sh
# SPDX-FileCopyrightText: The Vorzakh's Ascent developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Two clean builds of the checked-out commit, in two folders of different names, must give
# byte-identical compiled resources and, with SOURCE_DATE_EPOCH set to the commit's time, an
# identical Debian package. Prints what differs otherwise.
#   MAINTAINER="Name <address>" tools/repro/deb.sh [CXX]     (the compiler, c++ by default)
set -eu
cd "$(dirname "$0")/../.."
cxx=${1:-c++}
maintainer=${MAINTAINER:?MAINTAINER must name the package's maintainer}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct)
export SOURCE_DATE_EPOCH
git archive --format=tar HEAD | (mkdir "$work/src" && tar -xf - -C "$work/src")
jobs=$(nproc 2>/dev/null || echo 2)
for tree in one second-tree; do
    cmake -S "$work/src" -B "$work/$tree" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER="$cxx" \
        -DVZ_BUILD_TESTS=OFF -DVZ_BUILD_BENCH=OFF -DVZ_PACKAGE_MAINTAINER="$maintainer" \
        >/dev/null
    cmake --build "$work/$tree" -j"$jobs" >/dev/null
    (cd "$work/$tree" && cpack -G DEB >/dev/null)
done
status=0
if diff -r "$work/one/Resources" "$work/second-tree/Resources" >/dev/null; then
    echo "compiled resources: identical"
else
    echo "compiled resources: DIFFER"
    diff -rq "$work/one/Resources" "$work/second-tree/Resources" || true
    status=1
fi
a=$(ls "$work"/one/vorzakh_*.deb)
b=$(ls "$work"/second-tree/vorzakh_*.deb)
if cmp -s "$a" "$b"; then
    echo "package: identical ($(basename "$a"), sha256 $(sha256sum "$a" | cut -c1-16)...)"
else
    echo "package: DIFFERS"
    for deb in "$a" "$b"; do
        dir=$work/x-$(basename "$(dirname "$deb")")
        mkdir -p "$dir"
        dpkg-deb -R "$deb" "$dir"
    done
    diff -r "$work/x-one" "$work/x-second-tree" || true
    status=1
fi
exit $status
