#include "app/qt_audio.h"

#include <QAudioSink>
#include <QFile>
#include <QMediaDevices>
#include <algorithm>
#include <cstring>

namespace vz {
namespace {

std::uint32_t Le(const QByteArray& b, qsizetype at, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | static_cast<std::uint8_t>(b[at + i]);
    return v;
}

}  // namespace

std::optional<Wave> ReadWave(const QByteArray& file) {
    if (file.size() < 12 || !file.startsWith("RIFF") || file.mid(8, 4) != "WAVE")
        return std::nullopt;
    Wave w;
    bool have_format = false;
    qsizetype at = 12;
    while (at + 8 <= file.size()) {
        const QByteArray tag = file.mid(at, 4);
        const qsizetype size = Le(file, at + 4, 4);
        const qsizetype body = at + 8;
        if (size > file.size() - body) return std::nullopt;  // cut off
        if (tag == "fmt ") {
            if (size < 16 || Le(file, body, 2) != 1) return std::nullopt;  // PCM only
            const int channels = static_cast<int>(Le(file, body + 2, 2));
            const int rate = static_cast<int>(Le(file, body + 4, 4));
            const int bits = static_cast<int>(Le(file, body + 14, 2));
            if (channels < 1 || channels > 2 || rate < 1000 || rate > 192000 ||
                (bits != 8 && bits != 16))
                return std::nullopt;
            w.format.setChannelCount(channels);
            w.format.setSampleRate(rate);
            w.format.setSampleFormat(bits == 8 ? QAudioFormat::UInt8 : QAudioFormat::Int16);
            have_format = true;
        } else if (tag == "data") {
            if (!have_format) return std::nullopt;
            const int frame = w.format.bytesPerFrame();
            w.pcm = file.mid(body, size - size % frame);  // whole frames only
            return w;
        }
        at = body + size + size % 2;  // chunks are word-aligned
    }
    return std::nullopt;
}

WaveStream::WaveStream(QByteArray pcm, int frame_bytes, bool loop) : pcm_(std::move(pcm)) {
    // A loop that came round in the middle of a frame would swap the channels or the bytes of
    // a sample; the reader keeps whole frames.
    if (frame_bytes > 1) pcm_.truncate(pcm_.size() - pcm_.size() % frame_bytes);
    loop_ = loop && !pcm_.isEmpty();
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

qint64 WaveStream::bytesAvailable() const {
    // A loop never runs dry; say a second's worth or so is there.
    return (loop_ ? std::max<qint64>(pcm_.size(), 1 << 16) : pcm_.size() - at_) +
           QIODevice::bytesAvailable();
}

qint64 WaveStream::readData(char* data, qint64 max) {
    qint64 done = 0;
    while (done < max && (at_ < pcm_.size() || loop_)) {
        if (at_ >= pcm_.size()) at_ = 0;  // straight on from the first sample
        const qint64 n = std::min(max - done, static_cast<qint64>(pcm_.size()) - at_);
        std::memcpy(data + done, pcm_.constData() + at_, static_cast<std::size_t>(n));
        done += n;
        at_ += n;
    }
    return done;
}

QtAudioDevice::QtAudioDevice() = default;

QtAudioDevice::~QtAudioDevice() {
    Stop();
}

void QtAudioDevice::Play(const std::string& native_path, bool loop) {
    Stop();
    QFile f(QString::fromStdString(native_path));
    if (!f.open(QIODevice::ReadOnly)) return;
    const auto wave = ReadWave(f.readAll());
    if (!wave) return;  // a broken file is silent
    stream_ = std::make_unique<WaveStream>(wave->pcm, wave->format.bytesPerFrame(), loop);
    if (!asked_for_output_) {
        asked_for_output_ = true;
        output_ = QMediaDevices::defaultAudioOutput();
    }
    if (output_.isNull()) return;  // no sound server: the game goes on in silence
    sink_ = std::make_unique<QAudioSink>(output_, wave->format);
    sink_->start(stream_.get());
}

void QtAudioDevice::Stop() {
    if (sink_) {
        sink_->stop();
        sink_.reset();
    }
    stream_.reset();
}

}  // namespace vz
