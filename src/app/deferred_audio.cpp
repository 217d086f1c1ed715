/*
 * Reads and writes the text demo format. ParseDemo turns a script into a Demo: a "vorzakh-demo 1"
 * line, then header lines, then events, each optionally timed with @MILLISECONDS. It splits lines
 * with Tokenize and maps key names and typed text to key Inputs through NamedKey and KeyForChar.
 * FormatHeader and FormatEvent write the same format back, and DemoRecorder appends those lines to
 * a file as input arrives, so a recording can be parsed again. FolderCrc sums a saves folder's
 * names, bytes and modification times, and CopyFolderFiles copies the files keeping those times.
 */
#include "app/deferred_audio.h"

#include <dlfcn.h>
#include <time.h>

namespace vz {
namespace {

// The maker a module exports, from the first of `paths` that loads; the module stays loaded
// to the end (its threads may outlive what it made a moment).
void* ModuleMaker(const std::vector<std::string>& paths, const char* symbol) {
    // RTLD_NOW resolves every symbol at load, so a module with a missing dependency fails here and
    // the next path is tried, rather than failing at the first sound. RTLD_LOCAL keeps its symbols
    // out of the rest of the program. With no path yielding the symbol the result is null.
    for (const std::string& path : paths) {
        void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) continue;
        if (void* make = ::dlsym(module, symbol)) return make;
    }
    return nullptr;
}

}  // namespace

// With only paths, `make_` stays empty and Load goes straight to the module.
DeferredAudioDevice::DeferredAudioDevice(std::vector<std::string> module_paths)
    : paths_(std::move(module_paths)) {}

// With only `make`, `paths_` is empty, so if `make` returns null ModuleMaker finds nothing and the
// device stays silent.
DeferredAudioDevice::DeferredAudioDevice(std::function<std::unique_ptr<AudioDevice>()> make)
    : make_(std::move(make)) {}

// The module stays loaded to the end: its sound threads may outlive the device a moment.
DeferredAudioDevice::~DeferredAudioDevice() {
    // The loading thread runs Load on `this`, so it must finish before the members it writes are
    // destroyed.
    if (loader_.joinable()) loader_.join();
}

void DeferredAudioDevice::Prepare() {
    // `started_` is checked and set under the lock, so concurrent callers (Play from the game,
    // Prepare from the front end) start at most one thread.
    std::lock_guard lock(m_);
    if (started_) return;
    started_ = true;
    loader_ = std::thread([this] { Load(); });
}

// The device is made without the lock held, so Play and Stop on the game's thread only queue into
// `pending_` meanwhile and never wait for the module.
void DeferredAudioDevice::Load() {
    std::unique_ptr<AudioDevice> device;
    if (make_) device = make_();
    if (!device)
        if (auto make = reinterpret_cast<MakeAudioDeviceFn>(ModuleMaker(paths_, kMakeAudioDevice)))
            device.reset(make());
    std::lock_guard lock(m_);
    device_ = std::move(device);
    finished_ = true;
    // Only the last order survives: Play(a) then Play(b) before loading ends plays only b, and a
    // Stop after them stops nothing.
    if (device_ && pending_) {
        if (pending_->stop) {
            device_->Stop();
        } else {
            device_->Play(pending_->path, pending_->loop);
        }
    }
    // Cleared even when no device came, so nothing is kept for a device that will never exist.
    pending_.reset();
    ready_.notify_all();
}

void DeferredAudioDevice::WaitReady() {
    Prepare();
    std::unique_lock lock(m_);
    // `finished_` becomes true whether or not a device was made, so this returns for a silent game
    // too.
    ready_.wait(lock, [this] { return finished_; });
}

void DeferredAudioDevice::Play(const std::string& native_path, bool loop) {
    // Play starts the loading itself, so a sound asked for before the front end's Prepare is not
    // lost. Once loading has finished without a device, the sound is dropped.
    Prepare();
    std::lock_guard lock(m_);
    if (device_) {
        device_->Play(native_path, loop);
    } else if (!finished_) {
        pending_ = Request{native_path, loop, false};
    }
}

void DeferredAudioDevice::Stop() {
    // Stop does not start the loading: with nothing playing and nothing queued there is nothing to
    // stop.
    std::lock_guard lock(m_);
    if (device_) {
        device_->Stop();
    } else if (!finished_ && pending_) {
        pending_ = Request{"", false, true};  // a stop before any sound loads nothing
    }
}

bool DeferredAudioDevice::loaded() const {
    std::lock_guard lock(m_);
    return device_ != nullptr;
}

AudioDevice* DeferredAudioDevice::device() const {
    // The pointer is owned by this object and stays valid while it lives; the lock guards only the
    // read, not later use.
    std::lock_guard lock(m_);
    return device_.get();
}

TracedAudioDevice::TracedAudioDevice(AudioDevice& next, const std::string& trace_file)
    : next_(next), out_(std::fopen(trace_file.c_str(), "w")) {}

TracedAudioDevice::~TracedAudioDevice() {
    if (out_) std::fclose(out_);
}

void TracedAudioDevice::Line(const char* op, const std::string& path) {
    if (!out_) return;
    // Milliseconds from the monotonic clock: tv_sec 12 and tv_nsec 345678901 give 12000 + 345 =
    // 12345.
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    std::fprintf(out_, "%lld %s %s\n",
                 static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000, op, path.c_str());
    // Flushed per line so the trace can be read while the game runs and survives an abrupt end.
    std::fflush(out_);
}

void TracedAudioDevice::Play(const std::string& native_path, bool loop) {
    // The line is written before the order is passed on, so its time is when the order was given.
    Line(loop ? "loop" : "play", native_path);
    next_.Play(native_path, loop);
}

void TracedAudioDevice::Stop() {
    Line("stop", "");
    next_.Stop();
}

DeferredPad::DeferredPad(std::vector<std::string> module_paths) : paths_(std::move(module_paths)) {}

DeferredPad::~DeferredPad() {
    if (loader_.joinable()) loader_.join();
}

void DeferredPad::Prepare() {
    std::lock_guard lock(m_);
    // A thread that has finished but is not yet joined is still joinable, so a second Prepare
    // never starts another load.
    if (loader_.joinable() || finished_) return;
    loader_ = std::thread([this] {
        std::unique_ptr<PadReader> reader;
        // Kept when no module yields the maker; replaced by the reader's own error when Start
        // fails.
        std::string why = "the pad module is missing";
        if (auto make = reinterpret_cast<MakePadReaderFn>(ModuleMaker(paths_, kMakePadReader))) {
            reader.reset(make());
            if (!reader->Start()) {
                why = reader->error();
                reader.reset();
            }
        }
        // Results are published under the lock in one step, so ready() never reports true before
        // `reader_` and `error_` are set.
        std::lock_guard done(m_);
        reader_ = std::move(reader);
        if (!reader_) error_ = why;
        finished_ = true;
    });
}

bool DeferredPad::ready() const {
    std::lock_guard lock(m_);
    return finished_;
}

std::unique_ptr<PadReader> DeferredPad::Take() {
    std::lock_guard lock(m_);
    // Moves the reader out: the first call after ready() gets it; every later call returns null.
    return std::move(reader_);
}

std::string DeferredPad::error() const {
    std::lock_guard lock(m_);
    return error_;
}

}  // namespace vz
