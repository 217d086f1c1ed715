#!/bin/sh
# The game beside two comparable tile games of the desktop, in one run on a virtual X screen:
# exec to the window mapped, exec to the first complete frame, peak memory and idle processor
# use over 10 s, each watched from outside the same way (build/bin/vz_peer_watch), then the
# ratios to the best peer. kmines and kgoldrunner are installed with apt-get when missing.
#   bench/peers.sh [BUILD_FOLDER]        (default: build)
set -eu
# Debian puts its games here, outside the usual search path of root.
PATH=$PATH:/usr/games

build=${1:-build}
watch="$build/bin/vz_peer_watch"
game="$build/vorzakh"
runs=${VZ_PEER_RUNS:-3}
idle_s=10

if [ -z "${VZ_PEERS_IN_XVFB:-}" ]; then
    for tool in xvfb-run "$watch" "$game"; do
        if ! command -v "$tool" >/dev/null 2>&1 && [ ! -x "$tool" ]; then
            echo "peers.sh: $tool is missing (make build; apt-get install xvfb)" >&2
            exit 1
        fi
    done
    missing=""
    for p in kmines kgoldrunner dbus-run-session; do
        command -v "$p" >/dev/null 2>&1 || missing="$missing $p"
    done
    missing=$(echo "$missing" | sed 's/dbus-run-session/dbus-daemon/')
    if [ -n "$missing" ]; then
        if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
        echo "Installing:$missing"
        $sudo apt-get update -qq
        # shellcheck disable=SC2086
        $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $missing >/dev/null
    fi
    # A screen large enough for the game at scale 2 (2 x 1280 x 1024), and a session bus
    # (the KDE games refuse to start without one).
    VZ_PEERS_IN_XVFB=1 exec xvfb-run -a -s "-screen 0 2560x2048x24 -nolisten tcp" \
        dbus-run-session -- "$0" "$@"
fi

# Inside the virtual screen from here on. The peers start without a desktop session; their
# own settings go to a throw-away home so the player's are never touched.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/data" XDG_CACHE_HOME="$scratch/cache"
export XDG_RUNTIME_DIR="$scratch/run"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

# median of the numbers on stdin
median() { sort -n | awk '{v[NR]=$1} END {print (NR ? v[int((NR+1)/2)] : -1)}'; }
field() { sed -n "s/.*$1=\([-0-9.]*\).*/\1/p"; }

# measure NAME COMMAND...: one line of medians over $runs starts; idle from the first.
results="$scratch/results"
: >"$results"
measure() {
    name=$1
    shift
    : >"$scratch/one"
    i=0
    while [ "$i" -lt "$runs" ]; do
        if [ "$i" -eq 0 ]; then s=$idle_s; else s=0; fi
        if ! "$watch" "$s" "$@" >>"$scratch/one"; then
            echo "peers.sh: $name did not start" >&2
            return 0
        fi
        i=$((i + 1))
    done
    mapped=$(field mapped_ms <"$scratch/one" | median)
    frame=$(field frame_ms <"$scratch/one" | median)
    peak=$(field peak_kb <"$scratch/one" | sort -n | tail -1)
    idle=$(field idle_pct <"$scratch/one" | head -1)
    echo "$name $mapped $frame $peak $idle" >>"$results"
}

folder=$(cd "$build" && pwd)
for scale in 1 2; do
    measure "vorzakh-level1-scale$scale" "$game" --program-folder "$folder" --scale "$scale" /nointro
    measure "vorzakh-level2-scale$scale" "$game" --program-folder "$folder" --scale "$scale" \
        --warp 2,5,7
done
measure kmines kmines
measure kgoldrunner kgoldrunner

awk '
    { name[NR] = $1; map[NR] = $2; frame[NR] = $3; peak[NR] = $4; idle[NR] = $5 }
    $1 !~ /^vorzakh/ {
        if (!bf || $3 < bf) bf = $3
        if (!bp || $4 < bp) bp = $4
    }
    END {
        printf "%-22s %10s %10s %10s %8s %12s %12s\n", "program", "mapped ms", "frame ms", "peak MB", \
            "idle %", "frame/best", "memory/best"
        for (i = 1; i <= NR; ++i)
            printf "%-22s %10.0f %10.0f %10.1f %8.2f %12s %12s\n", name[i], map[i], frame[i], \
                peak[i] / 1024, idle[i], (bf > 0 ? sprintf("%.2fx", frame[i] / bf) : "-"), \
                (bp > 0 ? sprintf("%.2fx", peak[i] / bp) : "-")
        printf "best peer: first complete frame %.0f ms, peak memory %.1f MB\n", bf, bp / 1024
    }' "$results"
