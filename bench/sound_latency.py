#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Key-to-sound latency and the sound path's processor cost, measured from outside.

The game runs in a real window on a virtual X screen, with a PulseAudio daemon of our own
whose null sink is recorded. Each key (a step onto fire, which plays a sound) is sent with
xdotool; the moment xdotool returns, a reference beep is asked of vz_ref_beep, an SDL output
of the same kind as the game's, on the left channel only. The game's sounds are the same on
both channels, so the right channel holds the game alone and left minus right the reference
alone. The distance between the two in the one recording is the game's own delay from the key
to its sound, on top of what any such client's buffering costs (printed too, as the server
reports it for the game's stream). The trace (VZ_SOUND_TRACE) tells when the game asked for
each sound.

  bench/sound_latency.py [BUILD_FOLDER] [FIRST_KEY_SECONDS]
      (default: build, 1.0; needs xvfb, xdotool, pulseaudio, pulseaudio-utils)
"""
import array
import math
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time

RATE = 44100
KEYS = 20


def need(tool):
    if not shutil.which(tool) and not os.access(tool, os.X_OK):
        sys.exit(f"sound_latency.py: {tool} is missing (apt-get install xvfb xdotool "
                 "pulseaudio pulseaudio-utils)")


def onsets(env, threshold, quiet, gap_blocks):
    """Block indices where the envelope rises above `threshold` after `gap_blocks` below
    `quiet`."""
    out, below = [], gap_blocks
    for i, v in enumerate(env):
        if v > threshold and below >= gap_blocks:
            out.append(i)
        below = below + 1 if v < quiet else 0
    return out


def envelope(samples, block):
    out = []
    for at in range(0, len(samples) - block, block):
        s = samples[at:at + block]
        out.append(math.sqrt(sum(x * x for x in s) / block))
    return out


class Reference:
    """vz_ref_beep: a line on its input is a beep."""

    def __init__(self, tool, env):
        self.proc = subprocess.Popen([tool], stdin=subprocess.PIPE, env=env, text=True)

    def beep(self):
        self.proc.stdin.write("b\n")
        self.proc.stdin.flush()

    def close(self):
        self.proc.stdin.close()
        self.proc.wait()


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    first_key_s = float(sys.argv[2]) if len(sys.argv) > 2 else 1.0
    game = os.path.join(build, "vorzakh")
    ref_tool = os.path.join(sys.argv[1] if len(sys.argv) > 1 else "build", "bin", "vz_ref_beep")
    if len(sys.argv) > 3:
        ref_tool = sys.argv[3]  # another build's, for a build that has none
    for tool in ("Xvfb", "xdotool", "pulseaudio", "parec", "pactl", ref_tool):
        need(tool)
    tmp = tempfile.mkdtemp(prefix="vz-latency-")
    run = os.path.join(tmp, "run")
    os.mkdir(run, 0o700)
    env = dict(os.environ, XDG_RUNTIME_DIR=run, HOME=tmp,
               PULSE_SERVER=f"unix:{run}/native")
    env.pop("SDL_AUDIODRIVER", None)
    procs = []
    try:
        pulse = subprocess.Popen(
            ["pulseaudio", "--daemonize=no", "--exit-idle-time=-1", "-n", "--use-pid-file=no",
             f"--load=module-native-protocol-unix auth-anonymous=1 socket={run}/native",
             "--load=module-null-sink sink_name=vzsink rate=44100 channels=2"],
            env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        procs.append(pulse)
        for _ in range(100):
            if subprocess.run(["pactl", "info"], env=env, capture_output=True).returncode == 0:
                break
            time.sleep(0.1)
        display = ":%d" % (90 + os.getpid() % 100)
        xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "1280x1024x24", "-nolisten",
                                 "tcp"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        procs.append(xvfb)
        time.sleep(1)
        env["DISPLAY"] = display
        ref = Reference(ref_tool, env)
        raw = os.path.join(tmp, "sink.raw")
        with open(raw, "wb") as out:
            rec = subprocess.Popen(["parec", "--device=vzsink.monitor", f"--rate={RATE}",
                                    "--channels=2", "--format=s16le", "--latency-msec=10"],
                                   env=env, stdout=out)
        procs.append(rec)
        trace = os.path.join(tmp, "trace.txt")
        started = time.monotonic()
        g = subprocess.Popen([game, "/nointro", "--warp", "2,2,58"],
                             env=dict(env, VZ_SOUND_TRACE=trace),
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        procs.append(g)
        wid = subprocess.run(["xdotool", "search", "--sync", "--name",
                              "^Vorzakh's Ascent v1.0$"], env=env, capture_output=True,
                             text=True).stdout.split()[0]
        shown = time.monotonic()
        time.sleep(first_key_s)  # a player's first key comes a moment after the window
        cpu_before = cpu_seconds(g.pid)
        sent = []
        for i in range(KEYS):
            subprocess.run(["xdotool", "key", "--window", wid, "Right" if i % 2 == 0 else "Left"],
                           env=env)
            sent.append(time.monotonic())
            ref.beep()
            time.sleep(0.8)
        cpu_keys = cpu_seconds(g.pid) - cpu_before
        streams = subprocess.run(["pactl", "list", "sink-inputs"], env=env, capture_output=True,
                                 text=True).stdout
        buffering = [line.strip() for block in streams.split("Sink Input #")
                     if 'application.process.binary = "vorzakh"' in block
                     for line in block.splitlines() if "Latency" in line]
        # The output stays open between sounds: its cost at rest.
        t0, c0 = time.monotonic(), cpu_seconds(g.pid)
        time.sleep(10)
        idle_cpu = (cpu_seconds(g.pid) - c0) / (time.monotonic() - t0)
        g.terminate()
        g.wait()
        rec.send_signal(signal.SIGINT)
        rec.wait()
        ref.close()

        samples = array.array("h", open(raw, "rb").read())
        left, right = samples[0::2], samples[1::2]
        diff = array.array("h", (max(-32768, min(32767, a - b)) for a, b in zip(left, right)))
        block = RATE // 1000  # 1 ms
        game_on = onsets(envelope(right, block), 300, 30, 100)
        ref_on = onsets(envelope(diff, block), 3000, 300, 100)
        lat = []
        for r in ref_on:
            later = [g_ for g_ in game_on if g_ >= r - 50]
            if later and later[0] - r < 600:
                lat.append(later[0] - r)
        traced = []  # an older build writes no trace
        if os.path.exists(trace):
            traced = [int(line.split()[0]) / 1000.0 for line in open(trace)]
        # The trace's clock is the same monotonic clock as ours.
        to_play = []
        for s in sent:
            after = [t for t in traced if t >= s - 0.05]
            if after:
                to_play.append((after[0] - s) * 1000)
        print(f"window shown {1000 * (shown - started):.0f} ms after start")
        print(f"keys {len(sent)}, reference beeps found {len(ref_on)}, "
              f"game sounds found {len(game_on)}, paired {len(lat)}")
        if lat:
            print(f"key-to-sound, first sound: {lat[0]} ms")
            rest = lat[1:]
            if rest:
                print(f"key-to-sound, later sounds: median {statistics.median(rest):.0f} ms, "
                      f"min {min(rest)} ms, max {max(rest)} ms")
        if to_play:
            print(f"key to the sound being asked for (trace): first {to_play[0]:.1f} ms, "
                  f"later median {statistics.median(to_play[1:]):.1f} ms")
        print("the game's stream, as the server reports it: " + "; ".join(buffering))
        print(f"processor while stepping ({KEYS} sounds in {0.8 * KEYS:.0f} s): "
              f"{100 * cpu_keys / (0.8 * KEYS):.1f} % of a core")
        print(f"processor at rest with the output open: {100 * idle_cpu:.2f} % of a core")
    finally:
        for p in reversed(procs):
            if p.poll() is None:
                p.kill()
                p.wait()
        shutil.rmtree(tmp, ignore_errors=True)


if __name__ == "__main__":
    main()
