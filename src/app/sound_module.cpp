// The sound device as a module of its own, loaded by the game when it first plays a sound.
#include "app/deferred_audio.h"
#include "app/sdl_audio.h"

extern "C" __attribute__((visibility("default"))) vz::AudioDevice* vz_make_audio_device() {
    return new vz::SdlAudioDevice();
}
