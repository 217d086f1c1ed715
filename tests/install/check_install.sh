#!/bin/sh
# The installed game: installed and then moved as a whole, it still finds its data, writes
# nothing into its own tree (saves go to the player's data folder), and its desktop entry,
# AppStream metainfo and icons are ones desktops accept. Its fonts are links to the system's
# (fonts-wine), not copies.
#   check_install.sh BUILD_DIR
set -eu
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*"
    exit 1
}

cmake --install "$build" --prefix "$work/first" >/dev/null
mv "$work/first" "$work/moved"
root=$work/moved
id=net.vorzakh.Ascent
data=share/games/vorzakh
for f in games/vorzakh $data/Resources/Cata1.brd $data/Icon2Map1.txt \
    share/applications/$id.desktop share/metainfo/$id.metainfo.xml share/man/man6/vorzakh.6.gz \
    share/doc/vorzakh/copyright share/doc/vorzakh/changelog.gz; do
    [ -e "$root/$f" ] || fail "the install has no $f"
done
for font in tahoma.ttf tahomabd.ttf; do
    [ -L "$root/$data/Resources/$font" ] || fail "$font is not a link to the system's font"
    [ -f "$root/$data/Resources/$font" ] || fail "$font links to nothing"
done
grep -qx "Exec=$work/first/games/vorzakh" "$root/share/applications/$id.desktop" ||
    fail "the desktop entry does not start the installed game"
[ -n "$(find "$root" -name vorzakh-sound.so)" ] || fail "the install has no sound module"
for size in 32 48 64 128 256; do
    icon=$root/share/icons/hicolor/${size}x${size}/apps/$id.png
    [ -f "$icon" ] || fail "no ${size}x${size} icon"
    # The PNG header's width and height (bytes 16-23, big-endian).
    dims=$(od -An -tu1 -j16 -N8 "$icon" |
        awk '{print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8}')
    [ "$dims" = "${size}x${size}" ] || fail "the ${size}x${size} icon is $dims"
done

touch "$work/before"
sleep 1
XDG_DATA_HOME=$work/xdg HOME=$work/home "$root/games/vorzakh" --headless /nointro \
    --state-out "$work/s.json" || fail "the moved install does not run"
grep -q '"caption": "Vorzakh' "$work/s.json" || fail "the moved install did not start the game"
[ -d "$work/xdg/vorzakh/GameSave" ] || fail "no save folder under XDG_DATA_HOME"
env -u XDG_DATA_HOME HOME="$work/home" "$root/games/vorzakh" --headless /nointro ||
    fail "the install does not run without XDG_DATA_HOME"
[ -d "$work/home/.local/share/vorzakh/GameSave" ] || fail "no save folder under ~/.local/share"
written=$(find "$root" -newer "$work/before")
[ -z "$written" ] || fail "the game wrote into its installed tree: $written"

if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$root/share/applications/$id.desktop" || fail "desktop-file-validate"
else
    echo "desktop-file-validate not installed: desktop entry not validated"
fi
if command -v appstreamcli >/dev/null; then
    appstreamcli validate --pedantic --no-net "$root/share/metainfo/$id.metainfo.xml" ||
        fail "appstreamcli validate"
else
    echo "appstreamcli not installed: metainfo not validated"
fi
echo "install checked"
