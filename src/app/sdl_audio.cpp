// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/sdl_audio.h"

#include <SDL2/SDL.h>
#include <sys/stat.h>
#ifdef VZ_HAVE_ALSA
#include <alsa/asoundlib.h>
#endif

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <thread>
#include <vector>

#include "app/wave.h"

namespace vz {
namespace {

// The output takes the format the game's own waves are made in, so reading one is a copy;
// the server converts to the card's rate (a wave of another format is converted here).
constexpr int kRate = 22050;
constexpr int kChannels = 1;
constexpr int kFrames = 256;  // about 12 ms a buffer

std::int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// A wave's samples in the output's format (SDL converts the rate and the channels).
std::vector<std::int16_t> Convert(const Wave& w) {
    std::vector<std::int16_t> out;
    if (w.bits == 16 && w.channels == kChannels && w.rate == kRate &&
        SDL_BYTEORDER == SDL_LIL_ENDIAN) {
        out.resize(w.pcm.size() / 2);
        std::memcpy(out.data(), w.pcm.data(), out.size() * 2);
        return out;
    }
    SDL_AudioStream* stream =
        SDL_NewAudioStream(w.bits == 8 ? AUDIO_U8 : AUDIO_S16LSB, static_cast<Uint8>(w.channels),
                           w.rate, AUDIO_S16SYS, kChannels, kRate);
    if (!stream) return out;
    if (SDL_AudioStreamPut(stream, w.pcm.data(), static_cast<int>(w.pcm.size())) == 0 &&
        SDL_AudioStreamFlush(stream) == 0) {
        out.resize(static_cast<std::size_t>(SDL_AudioStreamAvailable(stream)) / 2);
        const int got = SDL_AudioStreamGet(stream, out.data(), static_cast<int>(out.size() * 2));
        out.resize(got > 0 ? static_cast<std::size_t>(got) / 2 : 0);
        out.resize(out.size() - out.size() % kChannels);
    }
    SDL_FreeAudioStream(stream);
    return out;
}

}  // namespace

bool PipeWireRunning() {
    if (const char* remote = std::getenv("PIPEWIRE_REMOTE"); remote && *remote) return true;
    const char* run = std::getenv("XDG_RUNTIME_DIR");
    struct stat st {};
    return run && *run && ::stat((std::string(run) + "/pipewire-0").c_str(), &st) == 0;
}

#ifdef VZ_HAVE_ALSA
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}
#endif

// Shared by the game's side and the keeper thread, and outlives both: a keeper stuck in a
// stalled server is let go at the end rather than waited for.
struct SdlAudioDevice::State {
    SoundVoice voice;

    // The game's side only (or whoever holds `cache_m`).
    std::mutex cache_m;
    std::map<std::string, std::unique_ptr<const std::vector<std::int16_t>>> cache;

    // The keeper's orders and what it found.
    std::mutex m;
    std::condition_variable wake;
    bool stop = false;
    bool done = false;
    bool wanted = true;  // open at once; later, again when a sound is asked for
    std::atomic<bool> open{false};
    std::int64_t quiet_ms = 0;  // let the output go after this long without a sound

    static void Callback(void* user, Uint8* stream, int len) {
        static_cast<State*>(user)->voice.Fill(reinterpret_cast<std::int16_t*>(stream),
                                              static_cast<std::size_t>(len) / 2);
    }

    // SDL's drivers in the order worth trying: the sound servers first. ALSA straight to the
    // card only when neither server was there at the first try, and only once: on a machine
    // without a card it fills the terminal with complaints.
    bool OpenOutput(SDL_AudioDeviceID& dev, bool& alsa_tried) {
#ifdef VZ_HAVE_ALSA
        // ALSA tells a machine without a sound card on stderr, line after line; the game is
        // silent there, and says nothing.
        snd_lib_error_set_handler(&QuietAlsa);
#endif
        std::vector<const char*> drivers;
        if (const char* chosen = std::getenv("SDL_AUDIODRIVER"); chosen && *chosen) {
            drivers.push_back(nullptr);  // the player's own choice, as SDL reads it
        } else {
            drivers = {"pulseaudio"};
            // PipeWire's library, present without its server, complains on stderr when
            // tried: only where its socket is there.
            if (PipeWireRunning()) drivers.push_back("pipewire");
            if (!alsa_tried) drivers.push_back("alsa");
            alsa_tried = true;
        }
        for (const char* driver : drivers) {
            if (SDL_AudioInit(driver) != 0) continue;
            SDL_AudioSpec want{};
            want.freq = kRate;
            want.format = AUDIO_S16SYS;
            want.channels = kChannels;
            want.samples = kFrames;
            want.callback = &State::Callback;
            want.userdata = this;
            SDL_AudioSpec have{};
            dev = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
            if (dev != 0) {
                SDL_PauseAudioDevice(dev, 0);
                return true;
            }
            SDL_AudioQuit();
        }
        return false;
    }

    void Keep() {
        SDL_SetMainReady();
        SDL_AudioDeviceID dev = 0;
        bool alsa_tried = false;
        std::int64_t backoff = 500, next_try = 0;
        std::int64_t last_sound = NowMs();
        std::unique_lock lock(m);
        // Called with the lock held; SDL is not called under it.
        auto close_output = [&] {
            lock.unlock();
            SDL_CloseAudioDevice(dev);
            SDL_AudioQuit();
            lock.lock();
            dev = 0;
            open = false;
        };
        while (!stop) {
            if (dev == 0 && wanted && NowMs() >= next_try) {
                wanted = false;
                lock.unlock();
                const bool ok = OpenOutput(dev, alsa_tried);
                if (ok) voice.DropStale(NowMs(), 250);
                lock.lock();
                open = ok;
                if (ok) {
                    backoff = 500;
                    last_sound = NowMs();
                } else {
                    next_try = NowMs() + backoff;
                    backoff = std::min<std::int64_t>(backoff * 2, 8000);
                }
            } else if (dev != 0 && SDL_GetAudioDeviceStatus(dev) == SDL_AUDIO_STOPPED) {
                // The server went away: let the output go; a later sound tries again.
                close_output();
                next_try = NowMs() + backoff;
            } else if (dev != 0 && voice.playing()) {
                last_sound = NowMs();
            } else if (dev != 0 && NowMs() - last_sound >= quiet_ms) {
                // Quiet for a while: the output goes until the next sound. A sound asked for
                // while it closed saw it still open, so it is looked at once it has gone.
                close_output();
                next_try = 0;
                if (voice.playing()) wanted = true;
            }
            // While open, a look four times a second tells a lost server; while closed, wait
            // for a sound to be asked for (and the pause between tries to have passed).
            if (dev != 0) {
                wake.wait_for(lock, std::chrono::milliseconds(250));
            } else if (wanted) {
                wake.wait_for(
                    lock, std::chrono::milliseconds(std::max<std::int64_t>(1, next_try - NowMs())));
            } else {
                wake.wait(lock);
            }
        }
        lock.unlock();
        if (dev != 0) {
            SDL_CloseAudioDevice(dev);
            SDL_AudioQuit();
        }
        lock.lock();
        open = false;
        done = true;
        wake.notify_all();
    }

    void Want() {
        if (open) return;
        std::lock_guard lock(m);
        wanted = true;
        wake.notify_all();
    }
};

SdlAudioDevice::SdlAudioDevice(std::int64_t quiet_ms) : s_(std::make_shared<State>()) {
    s_->quiet_ms = quiet_ms;
    std::thread([s = s_] { s->Keep(); }).detach();
}

SdlAudioDevice::~SdlAudioDevice() {
    s_->voice.Stop();
    std::unique_lock lock(s_->m);
    s_->stop = true;
    s_->wake.notify_all();
    // A server that has stalled must not hold the game's exit: after a moment the keeper is
    // left to finish on its own (it keeps the state alive).
    s_->wake.wait_for(lock, std::chrono::seconds(1), [this] { return s_->done; });
}

void SdlAudioDevice::Play(const std::string& native_path, bool loop) {
    const std::vector<std::int16_t>* samples = nullptr;
    {
        std::lock_guard lock(s_->cache_m);
        auto it = s_->cache.find(native_path);
        if (it == s_->cache.end()) {
            // A missing file is silent, and may come back; a broken one is remembered as
            // silence, not read again at every sound.
            if (std::ifstream in{native_path, std::ios::binary}) {
                in.seekg(0, std::ios::end);
                std::vector<std::uint8_t> bytes(
                    static_cast<std::size_t>(std::max<std::streamoff>(0, in.tellg())));
                in.seekg(0);
                in.read(reinterpret_cast<char*>(bytes.data()),
                        static_cast<std::streamsize>(bytes.size()));
                bytes.resize(static_cast<std::size_t>(std::max<std::streamsize>(0, in.gcount())));
                const auto wave = ReadWave(bytes.data(), bytes.size());
                it = s_->cache
                         .emplace(native_path,
                                  std::make_unique<const std::vector<std::int16_t>>(
                                      wave ? Convert(*wave) : std::vector<std::int16_t>{}))
                         .first;
            }
        }
        if (it != s_->cache.end()) samples = it->second.get();
    }
    s_->voice.Start(samples, kChannels, loop, NowMs());
    s_->Want();
}

void SdlAudioDevice::Stop() {
    s_->voice.Stop();
}

bool SdlAudioDevice::output_open() const {
    return s_->open;
}
bool SdlAudioDevice::playing() const {
    return s_->voice.playing();
}
bool SdlAudioDevice::looping() const {
    return s_->voice.looping();
}
std::size_t SdlAudioDevice::waves_read() const {
    std::lock_guard lock(s_->cache_m);
    return s_->cache.size();
}

}  // namespace vz
