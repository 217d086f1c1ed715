// The sound device: wave files read, a looping wave streamed without a gap, stopped when
// told. (The test machines have no sound server: the device must simply stay silent.)
#include "app/qt_audio.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <cstdint>
#include <string>

#include "app/deferred_audio.h"
#include "support/temp_dir.h"

namespace vz {
namespace {

void Put(QByteArray& b, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b.append(static_cast<char>(v >> (8 * i) & 0xFF));
}

// A PCM wave file as the content compiler writes them; the fields may be spoiled per case.
QByteArray WaveFile(const QByteArray& pcm, int channels = 1, int bits = 16, int rate = 22050,
                    int encoding = 1) {
    QByteArray fmt;
    Put(fmt, static_cast<std::uint32_t>(encoding), 2);
    Put(fmt, static_cast<std::uint32_t>(channels), 2);
    Put(fmt, static_cast<std::uint32_t>(rate), 4);
    Put(fmt, static_cast<std::uint32_t>(rate * channels * bits / 8), 4);
    Put(fmt, static_cast<std::uint32_t>(channels * bits / 8), 2);
    Put(fmt, static_cast<std::uint32_t>(bits), 2);
    QByteArray body = "WAVE";
    body += "fmt ";
    Put(body, static_cast<std::uint32_t>(fmt.size()), 4);
    body += fmt;
    body += "data";
    Put(body, static_cast<std::uint32_t>(pcm.size()), 4);
    body += pcm;
    if (pcm.size() % 2) body.append('\0');
    QByteArray file = "RIFF";
    Put(file, static_cast<std::uint32_t>(body.size()), 4);
    return file + body;
}

TEST(Wave, PcmFilesAreReadAndAnythingElseRefused) {
    const QByteArray pcm("\x01\x02\x03\x04\x05\x06\x07\x08", 8);
    const auto mono16 = ReadWave(WaveFile(pcm));
    ASSERT_TRUE(mono16);
    EXPECT_EQ(mono16->pcm, pcm);
    EXPECT_EQ(mono16->format.sampleRate(), 22050);
    EXPECT_EQ(mono16->format.sampleFormat(), QAudioFormat::Int16);
    const auto stereo8 = ReadWave(WaveFile(pcm, 2, 8, 11025));
    ASSERT_TRUE(stereo8);
    EXPECT_EQ(stereo8->format.channelCount(), 2);
    EXPECT_EQ(stereo8->format.sampleFormat(), QAudioFormat::UInt8);
    // Half a frame at the end is dropped.
    EXPECT_EQ(ReadWave(WaveFile(pcm.left(7)))->pcm, pcm.left(6));

    const QByteArray good = WaveFile(pcm);
    struct {
        const char* why;
        QByteArray file;
    } bad[] = {
        {"empty", {}},
        {"not a RIFF file", QByteArray("BM") + good.mid(2)},
        {"compressed", WaveFile(pcm, 1, 16, 22050, 2)},
        {"24 bits", WaveFile(pcm, 1, 24)},
        {"six channels", WaveFile(pcm, 6)},
        {"cut off in the samples", good.left(good.size() - 3)},
        {"no data chunk", good.left(36)},
    };
    for (const auto& b : bad) EXPECT_FALSE(ReadWave(b.file)) << b.why;
}

TEST(Wave, ALoopRunsStraightOnFromItsLastSampleAndAOnceOnlyStreamEnds) {
    const QByteArray pcm("ABCDEFGH", 8);  // four 16-bit frames
    WaveStream loop(pcm, 2, true);
    // Reads of any size across the seam: the samples follow each other with nothing between.
    QByteArray heard;
    for (int n : {3, 5, 7, 1, 8, 12}) heard += loop.read(n);
    EXPECT_EQ(heard, pcm + pcm + pcm + pcm + pcm.left(4));
    EXPECT_GE(loop.bytesAvailable(), pcm.size());

    WaveStream once(pcm, 2, false);
    EXPECT_EQ(once.read(6), pcm.left(6));
    EXPECT_EQ(once.read(100), pcm.mid(6));
    EXPECT_EQ(once.read(100), QByteArray());
    EXPECT_EQ(once.bytesAvailable(), 0);

    // Nothing to loop, or less than a frame: silence, not a stream that never returns.
    for (const QByteArray& tiny : {QByteArray(), QByteArray("A", 1)}) {
        WaveStream empty(tiny, 2, true);
        EXPECT_FALSE(empty.looping());
        EXPECT_EQ(empty.read(10), QByteArray());
    }
}

TEST(Wave, TheDeviceLoopsUntilToldAndABrokenFileIsSilent) {
    test::TempDir dir;
    const std::string rumble = dir / "Rumble1Edit.wav";
    const std::string broken = dir / "broken.wav";
    const QByteArray pcm(4000, '\x10');
    {
        QFile f(QString::fromStdString(rumble));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(WaveFile(pcm));
        QFile g(QString::fromStdString(broken));
        ASSERT_TRUE(g.open(QIODevice::WriteOnly));
        g.write("RIFF????WAVEjunk");
    }
    QtAudioDevice device;
    device.Play(rumble, true);
    ASSERT_NE(device.stream(), nullptr);
    EXPECT_TRUE(device.stream()->looping());
    device.Stop();
    EXPECT_EQ(device.stream(), nullptr);
    // A new sound ends the loop; a missing or broken file is simply silent.
    device.Play(rumble, true);
    device.Play(rumble, false);
    ASSERT_NE(device.stream(), nullptr);
    EXPECT_FALSE(device.stream()->looping());
    for (const std::string& file : {broken, std::string(dir / "missing.wav")}) {
        device.Play(file, true);
        EXPECT_EQ(device.stream(), nullptr) << file;
    }
}

TEST(Wave, TheSoundModuleIsLoadedOnlyWhenTheFirstSoundPlays) {
    test::TempDir dir;
    const std::string rumble = dir / "Rumble1Edit.wav";
    {
        QFile f(QString::fromStdString(rumble));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(WaveFile(QByteArray(400, '\x10')));
    }
    DeferredAudioDevice device({dir / "nowhere.so", VZ_SOUND_MODULE});
    device.Stop();  // a stop before any sound loads nothing
    EXPECT_FALSE(device.loaded());
    device.Play(rumble, true);
    EXPECT_TRUE(device.loaded());
    device.Stop();
    // Without the module the game goes on in silence.
    DeferredAudioDevice missing({dir / "nowhere.so"});
    missing.Play(rumble, false);
    EXPECT_FALSE(missing.loaded());
}

}  // namespace
}  // namespace vz
