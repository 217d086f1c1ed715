/*
 * Maps the game's backslash-separated Windows-1252 paths onto files under the program folder, and
 * reads, lists and changes those files. Split checks a path and breaks it into names. NativePath
 * joins those names onto root_ or the redirected folder, choosing for each name an existing entry
 * that matches without regard to case. Every change first asks Allowed, which consults
 * before_change, and while a Durable lives it also syncs through SyncFile and SyncFolderOf.
 * Failures leave their reason in last_error_, which a successful Rename, Link or Write clears.
 */
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

#include "platform/text1252.h"

namespace vz {
namespace {

bool StatPath(const std::string& native, struct stat& st) {
    return ::stat(native.c_str(), &st) == 0;
}

// The entry of `dir` whose name matches `name` (UTF-8) without regard to case.
std::optional<std::string> MatchEntry(const std::string& dir, const std::string& name) {
    // An exact hit skips the directory scan, so only a missing name pays for reading every entry.
    struct stat st;
    if (StatPath(dir + "/" + name, st)) return name;
    DIR* d = ::opendir(dir.c_str());
    if (!d) return std::nullopt;
    std::optional<std::string> found;
    // Both sides are compared as Windows-1252, so an entry whose name cannot be converted never
    // matches and is passed over.
    const auto want = Utf8ToCp1252(name);
    while (dirent* e = ::readdir(d)) {
        const std::string entry = e->d_name;
        if (entry == "." || entry == "..") continue;
        const auto have = Utf8ToCp1252(entry);
        if (want && have && EqualsNoCase(*want, *have)) {
            found = entry;
            break;
        }
    }
    ::closedir(d);
    // Returns nullopt when nothing matches, and NativePath then keeps the spelling it was given,
    // which is where a new file would be created.
    return found;
}

}  // namespace

FileSystem::FileSystem(std::string program_folder, const GameClock& clock)
    : root_(std::move(program_folder)), clock_(clock) {
    while (root_.size() > 1 && root_.back() == '/') root_.pop_back();
    application_ = root_ + "\\";
}

std::optional<std::vector<std::string>> FileSystem::Split(const std::string& path) const {
    std::string rel = path;
    // The prefix is matched byte for byte: with root /opt/game, "/opt/game\Saves\a.sav" becomes
    // "Saves\a.sav", and any other path is taken as relative.
    if (rel.compare(0, application_.size(), application_) == 0)
        rel = rel.substr(application_.size());
    std::vector<std::string> parts;
    std::string cur;
    auto flush = [&]() -> bool {
        if (cur.empty()) return true;  // "a\\b" and a trailing "\" are harmless
        // A dot name or an embedded slash could lead outside the folder or into a subfolder
        // unseen, so the whole path is refused; "Saves\..\x" gives nullopt.
        if (cur == "." || cur == ".." || cur.find('/') != std::string::npos ||
            cur.find('\0') != std::string::npos)
            return false;
        parts.push_back(cur);
        cur.clear();
        return true;
    };
    for (char c : rel) {
        if (c == '\\') {
            if (!flush()) return std::nullopt;
        } else {
            cur += c;
        }
    }
    if (!flush()) return std::nullopt;
    return parts;
}

std::optional<std::string> FileSystem::NativePath(const std::string& path) const {
    auto parts = Split(path);
    if (!parts) return std::nullopt;
    std::string native = root_;
    std::size_t i = 0;
    // Only the first name can select the redirected folder, matched without regard to case; the
    // remaining names are then looked up under redirect_dir_.
    if (!redirect_name_.empty() && !parts->empty()) {
        const auto first = Utf8ToCp1252(redirect_name_);
        if (first && EqualsNoCase((*parts)[0], *first)) {
            native = redirect_dir_;
            i = 1;
        }
    }
    for (; i < parts->size(); ++i) {
        // Each name is matched inside the folder built so far, so the case of every level is
        // resolved against the disk in turn.
        const std::string name = Cp1252ToUtf8((*parts)[i]);
        auto match = MatchEntry(native, name);
        native += "/" + (match ? *match : name);
    }
    return native;
}

bool FileSystem::FileExists(const std::string& path) const {
    auto native = NativePath(path);
    struct stat st;
    return native && StatPath(*native, st) && S_ISREG(st.st_mode);
}

bool FileSystem::FolderExists(const std::string& path) const {
    auto native = NativePath(path);
    struct stat st;
    return native && StatPath(*native, st) && S_ISDIR(st.st_mode);
}

bool FileSystem::CreateFolder(const std::string& path) {
    auto native = NativePath(path);
    // Makes only the last level, so a missing parent makes mkdir fail and the result false.
    return native && ::mkdir(native->c_str(), 0755) == 0;
}

bool FileSystem::Allowed(const char* step, const std::string& native) {
    if (!before_change) return true;
    // The hook answers with an errno value, and zero lets the step happen.
    const int err = before_change(step, native);
    if (err == 0) return true;
    last_error_ = std::strerror(err);
    return false;
}

bool FileSystem::SyncFile(std::FILE* f, const std::string& native) {
    // Outside a Durable nothing is synced, and the hook is not even asked about a sync step.
    if (!durable_) return true;
    if (!Allowed("sync", native)) return false;
    // With wait_for_disk off, the sync step is still offered to before_change, so tests see the
    // same sequence of steps.
    if (!wait_for_disk) return true;
    // A file system that cannot sync (EINVAL) keeps no promise to break.
    if (std::fflush(f) == 0 && (::fsync(::fileno(f)) == 0 || errno == EINVAL)) return true;
    last_error_ = std::strerror(errno);
    return false;
}

bool FileSystem::SyncFolderOf(const std::string& native) {
    if (!durable_) return true;
    const auto slash = native.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : native.substr(0, slash);
    if (!Allowed("sync", dir)) return false;
    if (!wait_for_disk) return true;
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) {
        last_error_ = std::strerror(errno);
        return false;
    }
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL;
    if (!ok) last_error_ = std::strerror(errno);
    ::close(fd);
    return ok;
}

bool FileSystem::Delete(const std::string& path) {
    auto native = NativePath(path);
    struct stat st;
    // Only a regular file is deleted. A folder or a missing name is refused before the hook is
    // asked, which leaves last_error_ untouched.
    if (!native || !StatPath(*native, st) || !S_ISREG(st.st_mode)) return false;
    if (!Allowed("delete", *native)) return false;
    if (::unlink(native->c_str()) == 0) return true;
    last_error_ = std::strerror(errno);
    return false;
}

// Both names allowed and the source a file: what a rename and a link need first.
bool FileSystem::FileToName(const std::string& from, const std::string& to,
                            std::optional<std::string>& src, std::optional<std::string>& dst) {
    src = NativePath(from);
    dst = NativePath(to);
    struct stat st;
    if (!src || !dst) {
        last_error_ = "the name is not allowed";
        return false;
    }
    if (!StatPath(*src, st) || !S_ISREG(st.st_mode)) {
        last_error_ = "the file is missing";
        return false;
    }
    return true;
}

bool FileSystem::Rename(const std::string& from, const std::string& to) {
    std::optional<std::string> src, dst;
    if (!FileToName(from, to, src, dst)) return false;
    struct stat st;
    // An existing regular file at the destination is replaced by the rename, and anything else
    // there is refused.
    if (StatPath(*dst, st) && !S_ISREG(st.st_mode)) {
        last_error_ = "a folder stands in the way";
        return false;
    }
    if (!Allowed("rename", *dst)) return false;
    if (std::rename(src->c_str(), dst->c_str()) != 0) {
        last_error_ = std::strerror(errno);
        return false;
    }
    if (!SyncFolderOf(*dst)) return false;
    last_error_.clear();
    return true;
}

bool FileSystem::Link(const std::string& from, const std::string& to) {
    std::optional<std::string> src, dst;
    if (!FileToName(from, to, src, dst)) return false;
    if (!Allowed("link", *dst)) return false;
    struct stat st;
    // link fails on a name that exists, so any entry there is removed first in order to replace
    // it.
    if (StatPath(*dst, st)) ::unlink(dst->c_str());
    if (::link(src->c_str(), dst->c_str()) == 0) {
        if (!SyncFolderOf(*dst)) return false;
        last_error_.clear();
        return true;
    }
    // A disk without hard links: a copy keeps the same bytes under the second name.
    const auto bytes = Read(from);
    return bytes && Write(to, *bytes);
}

std::string UserDataFolder(const char* xdg_data_home, const char* home) {
    // A relative XDG_DATA_HOME is ignored and HOME is tried instead, which must also be absolute.
    if (xdg_data_home && xdg_data_home[0] == '/') return std::string(xdg_data_home) + "/vorzakh";
    if (home && home[0] == '/') return std::string(home) + "/.local/share/vorzakh";
    return "";
}

FileSystem::FolderLock::FolderLock(FileSystem& files, const std::string& folder, int wait_ms) {
    const auto native = files.NativePath(folder);
    // A refused name or a folder that cannot be opened leaves fd_ at -1 and held_ true, so the
    // caller goes on unlocked.
    if (!native) return;
    // The folder itself is locked, so no file of ours lies among the player's saves.
    fd_ = ::open(native->c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) return;
    // Another copy holds it only for a save, a load or a delete: a moment.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms);
    while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        // Only contention or an interrupted call is retried. Any other error means the file system
        // has no locks, and the lock counts as held.
        if (errno != EWOULDBLOCK && errno != EINTR) return;  // no locks here: go on unlocked
        if (std::chrono::steady_clock::now() >= until) {
            held_ = false;
            files.last_error_ = "another copy of the game is using the saved games";
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

FileSystem::FolderLock::~FolderLock() {
    if (fd_ >= 0) ::close(fd_);  // closing lets the lock go
}

bool FileSystem::MakeNativeFolders(const std::string& native_dir) {
    // Folders made here hold a player's own files: only the player may look into them.
    std::error_code ec;
    std::filesystem::path made;
    // Walks the path one component at a time. mkdir errors are ignored, and only the final
    // is_directory check decides the result.
    for (const auto& part : std::filesystem::path(native_dir)) {
        made /= part;
        if (!std::filesystem::exists(made, ec)) ::mkdir(made.c_str(), 0700);
    }
    return std::filesystem::is_directory(native_dir, ec);
}

std::vector<FileSystem::Entry> FileSystem::List(const std::string& folder) const {
    std::vector<Entry> out;
    auto native = NativePath(folder);
    if (!native) return out;
    DIR* d = ::opendir(native->c_str());
    if (!d) return out;
    while (dirent* e = ::readdir(d)) {
        const std::string entry = e->d_name;
        struct stat st;
        // stat follows symbolic links, so a link to a plain file is listed and a link to a folder
        // is not.
        if (!StatPath(*native + "/" + entry, st) || !S_ISREG(st.st_mode)) continue;
        auto name = Utf8ToCp1252(entry);
        if (!name) continue;  // a name the game cannot spell is not one of its files
        out.push_back(
            {*name,
             static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000,
             static_cast<std::uint64_t>(st.st_size)});
    }
    ::closedir(d);
    // Sorted by the Windows-1252 bytes, so upper case comes before lower case ("B" before "a").
    std::sort(out.begin(), out.end(),
              [](const Entry& a, const Entry& b) { return a.name < b.name; });
    return out;
}

std::optional<std::uint64_t> FileSystem::Size(const std::string& path) const {
    auto native = NativePath(path);
    struct stat st;
    if (!native || !StatPath(*native, st) || !S_ISREG(st.st_mode)) return std::nullopt;
    return static_cast<std::uint64_t>(st.st_size);
}

std::optional<std::vector<std::uint8_t>> FileSystem::Read(const std::string& path) const {
    return ReadStart(path, SIZE_MAX);
}

std::optional<std::vector<std::uint8_t>> FileSystem::ReadStart(const std::string& path,
                                                               std::size_t max_bytes) const {
    if (stand_in)
        if (auto bytes = stand_in(path)) {
            if (bytes->size() > max_bytes) bytes->resize(max_bytes);
            return bytes;
        }
    auto native = NativePath(path);
    if (!native) return std::nullopt;
    // Only a plain file is read: a pipe would wait for a writer for ever and a device such
    // as /dev/zero never ends (not blocking on the open is what lets a pipe be told apart).
    const int fd = ::open(native->c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    std::vector<std::uint8_t> data;
    // Reserves for the smaller of the file size and the cap, so a huge file read with a small cap
    // reserves little.
    data.reserve(std::min<std::uint64_t>(static_cast<std::uint64_t>(st.st_size), max_bytes));
    std::uint8_t buf[65536];
    bool ok = true;
    while (data.size() < max_bytes) {
        const ssize_t n = ::read(fd, buf, std::min(sizeof buf, max_bytes - data.size()));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        // A read error yields nullopt, while end of file ends the loop with what was read.
        if (n <= 0) break;
        data.insert(data.end(), buf, buf + n);
    }
    ::close(fd);
    if (!ok) return std::nullopt;
    return data;
}

bool FileSystem::Write(const std::string& path, std::span<const std::uint8_t> data) {
    auto native = NativePath(path);
    if (!native) {
        last_error_ = "the name is not allowed";
        return false;
    }
    struct stat st;
    if (StatPath(*native, st) && !S_ISREG(st.st_mode)) {
        last_error_ = "a folder stands in the way";
        return false;
    }
    // Write beside it and rename, so a failed write never leaves half a file.
    const std::string temp = *native + ".tmp~";
    if (!Allowed("write", temp)) return false;
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) {
        last_error_ = std::strerror(errno);
        return false;
    }
    errno = 0;
    const bool wrote = data.empty() || std::fwrite(data.data(), 1, data.size(), f) == data.size();
    int err = errno;
    // Its bytes are on the disk before it takes the name.
    const bool synced = wrote && SyncFile(f, temp);
    // The file is closed on every path before the outcome is judged, and a close error is kept
    // only if the write reported none.
    const bool closed = std::fclose(f) == 0;
    if (!closed && err == 0) err = errno;
    std::string why;
    // The first failing step supplies the reason and later steps are not attempted, so a refused
    // "place" leaves the old file untouched.
    if (wrote && !synced)
        why = last_error_;
    else if (!wrote || !closed)
        why = err ? std::strerror(err) : "the file could not be written";
    else if (!Allowed("place", *native))
        why = last_error_;
    else if (std::rename(temp.c_str(), native->c_str()) != 0)
        why = std::strerror(errno);
    else if (!SyncFolderOf(*native))
        why = last_error_;
    if (!why.empty()) {
        // The temporary is removed only if the hook allows the "remove" step. last_error_ is set
        // afterwards, so a refusal here cannot overwrite the reason.
        if (Allowed("remove", temp)) std::remove(temp.c_str());
        last_error_ = why;
        return false;
    }
    last_error_.clear();
    // The file's access and modification times both become the game clock's epoch time; for
    // example, 1500 ms gives 1 s and 500000000 ns.
    const std::int64_t ms = clock_.EpochMs();
    timespec times[2];
    times[0].tv_sec = times[1].tv_sec = static_cast<time_t>(ms / 1000);
    times[0].tv_nsec = times[1].tv_nsec = static_cast<long>((ms % 1000) * 1000000);
    ::utimensat(AT_FDCWD, native->c_str(), times, 0);
    return true;
}

}  // namespace vz
