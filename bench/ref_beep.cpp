// SPDX-License-Identifier: GPL-3.0-or-later
// The reference for bench/sound_latency.py: an SDL output like the game's (44.1 kHz, 16-bit
// stereo, 512 frames) that beeps 5 ms at 2 kHz on the left channel only for every line read
// on its standard input. Both go through the same kind of client into the same sink, so the
// distance between a key's reference beep and the game's sound is the game's own delay.
#include <SDL2/SDL.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace {

std::atomic<bool> g_beep{false};  // the callback's only input: set by the reading thread
int g_left = 0;                   // the callback thread's own
double g_phase = 0;

void Fill(void*, Uint8* stream, int len) {
    auto* out = reinterpret_cast<std::int16_t*>(stream);
    if (g_beep.exchange(false)) g_left = 44100 / 200;
    for (int i = 0; i < len / 4; ++i) {
        std::int16_t v = 0;
        if (g_left > 0) {
            v = static_cast<std::int16_t>(12000 * std::sin(g_phase));
            g_phase += 2 * M_PI * 2000 / 44100;
            --g_left;
        }
        out[2 * i] = v;
        out[2 * i + 1] = 0;
    }
}

}  // namespace

int main() {
    if (SDL_Init(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "vz_ref_beep: %s\n", SDL_GetError());
        return 1;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = 44100;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 512;
    want.callback = Fill;
    const SDL_AudioDeviceID dev = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (dev == 0) {
        std::fprintf(stderr, "vz_ref_beep: %s\n", SDL_GetError());
        return 1;
    }
    SDL_PauseAudioDevice(dev, 0);
    char line[64];
    while (std::fgets(line, sizeof line, stdin)) g_beep = true;
    SDL_CloseAudioDevice(dev);
    SDL_Quit();
    return 0;
}
