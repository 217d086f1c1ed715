#pragma once
#include <QAudioDevice>
#include <QAudioFormat>
#include <QByteArray>
#include <QIODevice>
#include <memory>
#include <optional>
#include <string>

#include "platform/audio.h"

class QAudioSink;

namespace vz {

// The samples of a PCM wave file (8 or 16 bits, mono or stereo) and their format.
struct Wave {
    QAudioFormat format;
    QByteArray pcm;
};

// Reads a wave file; anything else (another encoding, a cut-off file) gives nullopt.
std::optional<Wave> ReadWave(const QByteArray& file);

// A wave's samples as the stream a sound sink pulls: played once, or round and round for a
// looping sound, the last sample followed straight by the first so the loop has no gap.
class WaveStream : public QIODevice {
  public:
    WaveStream(QByteArray pcm, int frame_bytes, bool loop);
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;
    bool looping() const { return loop_; }

  protected:
    qint64 readData(char* data, qint64 max) override;
    qint64 writeData(const char*, qint64) override { return -1; }

  private:
    QByteArray pcm_;
    bool loop_ = false;
    qint64 at_ = 0;
};

// Plays the game's waves through the desktop's sound server with Qt Multimedia. The server
// is asked for its output only when the first sound plays, so a game that makes no sound
// never opens it; without one the game is silent and otherwise the same.
class QtAudioDevice : public AudioDevice {
  public:
    QtAudioDevice();
    ~QtAudioDevice() override;
    void Play(const std::string& native_path, bool loop) override;
    void Stop() override;

    // The wave being played as far as the device knows (null when stopped or unreadable),
    // and whether a sound server takes it.
    const WaveStream* stream() const { return stream_.get(); }
    bool has_output() const { return !output_.isNull(); }

  private:
    bool asked_for_output_ = false;
    QAudioDevice output_;
    std::unique_ptr<WaveStream> stream_;
    std::unique_ptr<QAudioSink> sink_;
};

}  // namespace vz
