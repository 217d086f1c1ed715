#pragma once
#include <QSoundEffect>
#include <memory>

#include "platform/audio.h"

namespace vz {

// Plays the game's waves through Qt Multimedia. It never waits on playback: without a
// device a sound effect reports itself playing for ever, and a broken file stays loading.
class QtAudioDevice : public AudioDevice {
  public:
    void Play(const std::string& native_path, bool loop) override;
    void Stop() override;

  private:
    std::unique_ptr<QSoundEffect> effect_;
};

}  // namespace vz
