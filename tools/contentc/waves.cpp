// Sound effects synthesised from short recipes of tones and noise.
#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>

#include "compile.h"

namespace vz::contentc {

namespace {

// One recipe line in the units it was written in (milliseconds, hertz). An `at` of -1 means that
// no start was given, so compileWave places the segment where the previous one ended. A `to` of 0
// means that no sweep was given, and readSegment then sets it to `hz`.
struct Segment {
    int line = 0;
    std::string kind;  // tone, noise or silence
    std::string shape = "sine";
    double ms = 0, at = -1, hz = 0, to = 0, vol = 0.5, attack = 2, release = 5, am = 0, depth = 0.5;
};

// A small fixed generator, so that the same recipe always gives the same file.
class Noise {
  public:
    // A xorshift state of 0 would stay 0 forever, so a zero seed is replaced by 1.
    explicit Noise(std::uint32_t seed) : state_(seed ? seed : 1) {}
    double next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        // Maps the 32-bit state onto (-1, 1]: a state of 1 gives just above -1, and 4294967295
        // gives 1.
        return static_cast<double>(state_) / 2147483647.5 - 1.0;
    }

  private:
    std::uint32_t state_;
};

// 32-bit FNV-1a. It seeds the noise from the output path, so one file's noise never changes
// between builds while different files get different noise.
std::uint32_t hashText(const std::string& text) {
    std::uint32_t h = 2166136261u;
    for (unsigned char c : text) h = (h ^ c) * 16777619u;
    return h;
}

// `phase` counts cycles and may grow without bound, because only its fraction is used. For the
// triangle, p = 0, 0.25, 0.5 and 0.75 give -1, 0, 1 and 0. Any other shape name falls through to
// sine.
double oscillator(const std::string& shape, double phase) {
    double p = phase - std::floor(phase);
    if (shape == "square") return p < 0.5 ? 1.0 : -1.0;
    if (shape == "triangle") return p < 0.5 ? 4 * p - 1 : 3 - 4 * p;
    if (shape == "saw") return 2 * p - 1;
    return std::sin(2 * std::numbers::pi * p);
}

// `silence` accepts only ms and at, and only `tone` accepts shape. A key given twice keeps its
// last value. Frequencies are capped at half the rate: 22050 gives 11025.
Segment readSegment(const Source& src, const SourceLine& line, const std::vector<Token>& tokens,
                    int rate) {
    Segment seg;
    seg.line = line.number;
    seg.kind = tokens[0].text;
    if (tokens[0].quoted || (seg.kind != "tone" && seg.kind != "noise" && seg.kind != "silence"))
        src.fail(line.number,
                 "expected \"tone\", \"noise\" or \"silence\", not \"" + seg.kind + "\"");
    bool hasMs = false, hasHz = false;
    const double nyquist = rate / 2.0;
    for (std::size_t i = 1; i < tokens.size(); ++i) {
        const std::string& t = tokens[i].text;
        std::size_t eq = t.find('=');
        if (tokens[i].quoted || eq == std::string::npos)
            src.fail(line.number, "expected KEY=VALUE, not \"" + t + "\"");
        std::string key = t.substr(0, eq), value = t.substr(eq + 1);
        auto number = [&](double lo, double hi) {
            return parseNumber(src, line.number, value, lo, hi, key);
        };
        bool sound = seg.kind != "silence";
        if (key == "ms") {
            seg.ms = number(1, 60000);
            hasMs = true;
        } else if (key == "at") {
            seg.at = number(0, 60000);
        } else if (sound && key == "hz") {
            seg.hz = number(1, nyquist);
            hasHz = true;
        } else if (sound && key == "to") {
            seg.to = number(1, nyquist);
        } else if (sound && key == "vol") {
            seg.vol = number(0, 1);
        } else if (sound && key == "attack") {
            seg.attack = number(0, 60000);
        } else if (sound && key == "release") {
            seg.release = number(0, 60000);
        } else if (sound && key == "am") {
            seg.am = number(0, 1000);
        } else if (sound && key == "depth") {
            seg.depth = number(0, 1);
        } else if (seg.kind == "tone" && key == "shape") {
            if (value != "sine" && value != "square" && value != "triangle" && value != "saw")
                src.fail(line.number,
                         "shape must be sine, square, triangle or saw, not \"" + value + "\"");
            seg.shape = value;
        } else {
            src.fail(line.number, "\"" + seg.kind + "\" has no setting \"" + key + "\"");
        }
    }
    if (!hasMs) src.fail(line.number, "\"" + seg.kind + "\" needs ms=DURATION");
    if (seg.kind == "tone" && !hasHz) src.fail(line.number, "\"tone\" needs hz=FREQUENCY");
    // At the Nyquist rate the phase advances 0.5 a sample, so the noise takes a new random point
    // every two samples.
    if (seg.kind == "noise" && !hasHz) seg.hz = nyquist;  // plain white noise
    // With `to` equal to `hz`, the sweep ratio is 1 and the pitch stays constant. A silence keeps
    // 0 here, but render returns before it would use it.
    if (seg.to == 0) seg.to = seg.hz;
    return seg;
}

// Adds the segment into `mix` at its start sample, for example at=100 at 22050 Hz gives sample
// 2205. The buffer grows with zeros as needed, so a silence only lengthens the sound.
void render(const Segment& seg, std::vector<double>& mix, int rate, std::uint32_t seed) {
    const auto start = static_cast<std::size_t>(std::lround(seg.at * rate / 1000.0));
    const auto count = static_cast<std::size_t>(std::lround(seg.ms * rate / 1000.0));
    if (mix.size() < start + count) mix.resize(start + count, 0.0);
    if (seg.kind == "silence") return;
    // Short attack and release ramps keep the ends free of clicks; when they do not fit the
    // segment they share it in proportion.
    double attack = seg.attack, release = seg.release;
    // For example, ms=4 with attack 2 and release 5 gives k = 4/7, so attack becomes about 1.14
    // and release about 2.86.
    if (attack + release > seg.ms) {
        double k = seg.ms / (attack + release);
        attack *= k;
        release *= k;
    }
    // Each segment gets its own seed from compileWave, so the segments do not repeat one noise
    // sequence.
    Noise noise(seed);
    double phase = 0, held = noise.next(), target = noise.next();
    for (std::size_t i = 0; i < count; ++i) {
        double t = static_cast<double>(i) / rate;  // seconds into the segment
        double ms = t * 1000;
        // The frequency moves geometrically from hz to `to`: 200 to 800 Hz over 100 ms is 400 Hz
        // at 50 ms.
        double f = seg.hz * std::pow(seg.to / seg.hz, ms / seg.ms);  // exponential sweep
        double value;
        if (seg.kind == "tone") {
            value = oscillator(seg.shape, phase);
        } else {
            // Noise drawn at `f` points a second and joined by straight lines: lower rates
            // sound deeper.
            value = held + (target - held) * phase;
        }
        // The step is at most 0.5 because f never exceeds the Nyquist rate, so for noise the loop
        // below runs at most once per sample.
        phase += f / rate;
        if (seg.kind == "noise") {
            while (phase >= 1) {
                phase -= 1;
                held = target;
                target = noise.next();
            }
        }
        double gain = seg.vol;
        // Linear fade-in from 0 at the segment's first sample.
        if (attack > 0 && ms < attack) gain *= ms / attack;
        // Linear fade-out that reaches 0 at the segment's end.
        if (release > 0 && seg.ms - ms < release) gain *= (seg.ms - ms) / release;
        // Tremolo at `am` Hz: with depth 0.5 the gain swings between full and half.
        if (seg.am > 0)
            gain *= 1 - seg.depth * (0.5 + 0.5 * std::sin(2 * std::numbers::pi * seg.am * t));
        // Overlapping segments add up and may exceed 1; writeWav clamps the sum.
        mix[start + i] += value * gain;
    }
}

// Copies exactly four characters and never a terminator.
void putTag(std::vector<std::uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(tag[i]));
}

}  // namespace

// Writes a 44-byte mono PCM header, then the samples. For example, 1000 samples at 16 bits give
// 2000 data bytes and a RIFF size of 2036.
std::vector<std::uint8_t> writeWav(const std::vector<double>& samples, int rate, int bits) {
    const std::uint32_t bytesPerSample = static_cast<std::uint32_t>(bits) / 8;
    const auto dataBytes = static_cast<std::uint32_t>(samples.size()) * bytesPerSample;
    // The byte count can be odd only with 8 bits and an odd number of samples.
    const std::uint32_t pad = dataBytes % 2;  // RIFF chunks are word-aligned
    std::vector<std::uint8_t> out;
    putTag(out, "RIFF");
    put32(out, 4 + (8 + 16) + (8 + dataBytes + pad));
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, 1);  // mono
    put32(out, static_cast<std::uint32_t>(rate));
    // The byte rate equals the sample rate times the bytes per sample because the sound is mono:
    // 22050 Hz at 16 bits gives 44100.
    put32(out, static_cast<std::uint32_t>(rate) * bytesPerSample);
    put16(out, bytesPerSample);
    put16(out, static_cast<std::uint32_t>(bits));
    putTag(out, "data");
    put32(out, dataBytes);
    for (double s : samples) {
        double x = std::clamp(s, -1.0, 1.0);
        // 8-bit WAV is unsigned and centred on 128, so -1, 0 and 1 become 1, 128 and 255; 16-bit
        // samples are signed.
        if (bits == 8)
            out.push_back(static_cast<std::uint8_t>(std::lround(128 + x * 127)));
        else
            put16(out,
                  static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(x * 32767))));
    }
    if (pad) out.push_back(0);
    return out;
}

Output compileWave(Section& section) {
    const Source& src = section.source();
    const auto& header = section.headerTokens();
    int rate = 22050, bits = 16;
    // Options start at token 2, after the section keyword and the output name.
    for (std::size_t i = 2; i < header.size(); ++i) {
        const std::string& t = header[i].text;
        if (t.rfind("rate=", 0) == 0)
            rate = parseInt(src, section.header().number, t.substr(5), 8000, 48000, "rate");
        else if (t.rfind("bits=", 0) == 0)
            bits = parseInt(src, section.header().number, t.substr(5), 8, 16, "bits");
        else
            section.fail(section.header().number, "expected \"wave OUTPUT [rate=HZ] [bits=8|16]\"");
    }
    // parseInt accepts the whole range 8 to 16, so this rejects 9 to 15.
    if (bits != 8 && bits != 16) section.fail(section.header().number, "bits must be 8 or 16");
    std::string path = section.outputPath();

    std::vector<double> mix;
    // This follows the last segment read, even when that segment had its own `at`. For example,
    // 100 ms, then at=50 ms=30, then a segment without `at` starting at 80.
    double end = 0;  // where the next segment without "at" starts
    std::uint32_t seed = hashText(path);
    int segments = 0;
    while (!section.atEnd()) {
        const SourceLine& line = section.reader().next();
        Segment seg = readSegment(src, line, tokenize(src, line), rate);
        if (seg.at < 0) seg.at = end;
        end = seg.at + seg.ms;
        // The prime 7919 spreads the per-segment seeds apart.
        render(seg, mix, rate, seed + static_cast<std::uint32_t>(segments++) * 7919u);
    }
    if (segments == 0) section.fail(section.header().number, "the wave has no segment");
    return section.output(writeWav(mix, rate, bits));
}

}  // namespace vz::contentc
