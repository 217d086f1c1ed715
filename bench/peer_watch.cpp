// Watches one program start in an X display, from outside, the same way for any program:
//   vz_peer_watch IDLE_SECONDS PROGRAM [ARGS...]
// Prints one line: exec to the window mapped, exec to the first complete frame (the first
// picture of the window within 1 % of the pixels of the picture it settles on, so a ticking
// clock or an animated tile does not count as unfinished), peak memory, and the share of a
// core it uses while idle over IDLE_SECONDS (0: not measured).
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#ifdef VZ_WATCH_SHM
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#endif
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "proc_stat.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// Pixels in memory the kernel hands over whole (MAP_POPULATE): the pictures of a window at
// scale 2 are 14 MB each, and faulting their pages in one by one costs the watcher tens of
// milliseconds a picture, taken from the program it is timing on a small machine.
class Pixels {
  public:
    Pixels() = default;
    explicit Pixels(std::size_t count) : count_(count) {
        if (count == 0) return;
        void* m = ::mmap(nullptr, count * sizeof(std::uint32_t), PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
        if (m == MAP_FAILED) {
            std::fprintf(stderr, "vz_peer_watch: out of memory for a picture\n");
            std::exit(1);
        }
        // The program is started by fork: these pages stay out of its copy, so writing them
        // afterwards costs no copy-on-write fault a page.
        ::madvise(m, count * sizeof(std::uint32_t), MADV_DONTFORK);
        data_ = static_cast<std::uint32_t*>(m);
    }
    Pixels(Pixels&& o) noexcept { *this = std::move(o); }
    Pixels& operator=(Pixels&& o) noexcept {
        std::swap(data_, o.data_);
        std::swap(count_, o.count_);
        return *this;
    }
    ~Pixels() {
        if (data_) ::munmap(data_, count_ * sizeof(std::uint32_t));
    }
    std::uint32_t* data() const { return data_; }
    std::size_t capacity() const { return count_; }

  private:
    std::uint32_t* data_ = nullptr;
    std::size_t count_ = 0;
};

struct Picture {
    double at_ms = 0;
    int w = 0, h = 0;
    Pixels pixels;
    std::size_t size() const { return static_cast<std::size_t>(w) * static_cast<std::size_t>(h); }
    bool Same(const Picture& o) const {
        return w == o.w && h == o.h &&
               std::memcmp(pixels.data(), o.pixels.data(), size() * sizeof(std::uint32_t)) == 0;
    }
};

long ProcField(pid_t pid, const char* field) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::strlen(field));
    return -1;
}

using vz::bench::CpuTicks;

pid_t WindowPid(Display* d, Window w) {
    static const Atom pid_atom = XInternAtom(d, "_NET_WM_PID", False);
    Atom type = None;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    pid_t pid = -1;
    if (XGetWindowProperty(d, w, pid_atom, 0, 1, False, XA_CARDINAL, &type, &format, &n, &after,
                           &data) == Success &&
        data && n == 1 && format == 32)
        pid = static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data));
    if (data) XFree(data);
    return pid;
}

// The program's largest viewable top-level window (its main window), or None.
Window FindWindow(Display* d, pid_t pid) {
    Window root_ret = 0, parent = 0, *kids = nullptr;
    unsigned n = 0;
    if (!XQueryTree(d, DefaultRootWindow(d), &root_ret, &parent, &kids, &n)) return None;
    Window best = None;
    long best_area = 0;
    for (unsigned i = 0; i < n; ++i) {
        XWindowAttributes a;
        if (!XGetWindowAttributes(d, kids[i], &a) || a.map_state != IsViewable) continue;
        if (a.width < 64 || a.height < 64 || WindowPid(d, kids[i]) != pid) continue;
        if (static_cast<long>(a.width) * a.height > best_area) {
            best = kids[i];
            best_area = static_cast<long>(a.width) * a.height;
        }
    }
    if (kids) XFree(kids);
    return best;
}

// The pixels of an X image, 0x00RRGGBB.
void CopyPixels(const XImage* img, int w, int h, Picture& out) {
    out.w = w;
    out.h = h;
    if (out.pixels.capacity() < out.size()) out.pixels = Pixels(out.size());
    for (int y = 0; y < h; ++y) {
        std::uint32_t* line = out.pixels.data() + static_cast<std::size_t>(y) * w;
        if (img->bits_per_pixel == 32) {
            std::memcpy(line, img->data + static_cast<std::size_t>(y) * img->bytes_per_line,
                        static_cast<std::size_t>(w) * 4);
            for (int x = 0; x < w; ++x) line[x] &= 0xFFFFFFu;
        } else {
            for (int x = 0; x < w; ++x)
                line[x] = static_cast<std::uint32_t>(XGetPixel(const_cast<XImage*>(img), x, y)) &
                          0xFFFFFFu;
        }
    }
}

#ifdef VZ_WATCH_SHM
int attach_error = 0;
int NoteAttachError(Display*, XErrorEvent* e) {
    attach_error = e->error_code;
    return 0;
}
#endif

// Takes pictures of a window. Through shared memory where the X server offers it, so the
// server writes each picture straight into ours: read over the socket, a picture costs the
// server, the kernel and the watcher a copy each, and the picture of a window drawn at scale 2
// is 14 MB (through shared memory, a few milliseconds a picture). The memory is made ready
// before the program starts, as large as the screen and with every page touched on both
// ends: made when the window appears, its first picture cost the watcher and the server a
// page fault a page, hundreds of milliseconds on a small virtual machine, right when the
// program draws its first frame.
class Grabber {
  public:
    explicit Grabber(Display* d) : d_(d) {
#ifdef VZ_WATCH_SHM
        if (XShmQueryExtension(d) == True) Prepare();
#endif
    }
    Grabber(const Grabber&) = delete;
    Grabber& operator=(const Grabber&) = delete;
    ~Grabber() {
#ifdef VZ_WATCH_SHM
        Release();
#endif
    }

    bool Grab(Window w, Picture& out) {
        XWindowAttributes a;
        if (!XGetWindowAttributes(d_, w, &a) || a.map_state != IsViewable) return false;
#ifdef VZ_WATCH_SHM
        if (XImage* img = ShmImage(a); img && XShmGetImage(d_, w, img, 0, 0, AllPlanes)) {
            CopyPixels(img, a.width, a.height, out);
            return true;
        }
#endif
        XImage* img = XGetImage(d_, w, 0, 0, static_cast<unsigned>(a.width),
                                static_cast<unsigned>(a.height), AllPlanes, ZPixmap);
        if (!img) return false;
        CopyPixels(img, a.width, a.height, out);
        XDestroyImage(img);
        return true;
    }

  private:
    Display* d_;
#ifdef VZ_WATCH_SHM
    XShmSegmentInfo info_{};
    std::size_t bytes_ = 0;  // the segment's size; 0 without one
    XImage* img_ = nullptr;  // the last window's image header over the segment
    Visual* visual_ = nullptr;
    int depth_ = 0;

    // A segment as large as the root window, attached by the server and touched by a picture
    // of the root; none when the server refuses the memory, as a server on another machine does.
    void Prepare() {
        XWindowAttributes root;
        if (!XGetWindowAttributes(d_, DefaultRootWindow(d_), &root)) return;
        XImage* probe = XShmCreateImage(d_, root.visual, static_cast<unsigned>(root.depth), ZPixmap,
                                        nullptr, &info_, static_cast<unsigned>(root.width),
                                        static_cast<unsigned>(root.height));
        if (!probe) return;
        const std::size_t bytes = static_cast<std::size_t>(probe->bytes_per_line) *
                                  static_cast<std::size_t>(probe->height);
        info_.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
        info_.shmaddr =
            info_.shmid < 0 ? nullptr : static_cast<char*>(shmat(info_.shmid, nullptr, 0));
        bool attached = false;
        if (info_.shmaddr && info_.shmaddr != reinterpret_cast<char*>(-1)) {
            std::memset(info_.shmaddr, 0, bytes);
            info_.readOnly = False;
            attach_error = 0;
            XErrorHandler before = XSetErrorHandler(NoteAttachError);
            attached = XShmAttach(d_, &info_) && (XSync(d_, False), attach_error == 0);
            XSetErrorHandler(before);
        }
        // Marked for removal now: it goes when both ends let go, even if we are killed.
        if (info_.shmid >= 0) shmctl(info_.shmid, IPC_RMID, nullptr);
        probe->data = info_.shmaddr;
        if (attached && XShmGetImage(d_, DefaultRootWindow(d_), probe, 0, 0, AllPlanes)) {
            bytes_ = bytes;
        } else {
            if (attached) XShmDetach(d_, &info_);
            if (info_.shmaddr && info_.shmaddr != reinterpret_cast<char*>(-1)) shmdt(info_.shmaddr);
            info_ = {};
        }
        probe->data = nullptr;
        XDestroyImage(probe);
    }

    // An image header of the window's size and kind over the segment, or nullptr.
    XImage* ShmImage(const XWindowAttributes& a) {
        if (bytes_ == 0) return nullptr;
        if (img_ && img_->width == a.width && img_->height == a.height && visual_ == a.visual &&
            depth_ == a.depth)
            return img_;
        DropImage();
        img_ =
            XShmCreateImage(d_, a.visual, static_cast<unsigned>(a.depth), ZPixmap, nullptr, &info_,
                            static_cast<unsigned>(a.width), static_cast<unsigned>(a.height));
        if (!img_) return nullptr;
        if (static_cast<std::size_t>(img_->bytes_per_line) *
                static_cast<std::size_t>(img_->height) >
            bytes_) {
            DropImage();  // larger than the screen: taken over the socket
            return nullptr;
        }
        img_->data = info_.shmaddr;
        visual_ = a.visual;
        depth_ = a.depth;
        return img_;
    }

    void DropImage() {
        if (!img_) return;
        img_->data = nullptr;
        XDestroyImage(img_);
        img_ = nullptr;
        visual_ = nullptr;
    }

    void Release() {
        DropImage();
        if (bytes_ == 0) return;
        XShmDetach(d_, &info_);
        shmdt(info_.shmaddr);
        info_ = {};
        bytes_ = 0;
    }
#endif
};

// Whether two pictures differ in fewer than 1 % of their pixels.
bool Close(const Picture& a, const Picture& b) {
    if (a.w != b.w || a.h != b.h) return false;
    std::size_t differ = 0;
    const std::uint32_t* pa = a.pixels.data();
    const std::uint32_t* pb = b.pixels.data();
    for (std::size_t i = 0; i < a.size(); ++i) differ += pa[i] != pb[i];
    return differ * 100 < a.size();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s IDLE_SECONDS PROGRAM [ARGS...]\n", argv[0]);
        return 64;
    }
    const int idle_s = std::atoi(argv[1]);
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "vz_peer_watch: no X display\n");
        return 1;
    }
    // Everything the pictures need is made before the clock starts: the shared segment and
    // a few pictures of the screen's size.
    std::size_t screen_pixels = 0;
    if (XWindowAttributes root; XGetWindowAttributes(d, DefaultRootWindow(d), &root))
        screen_pixels =
            static_cast<std::size_t>(root.width) * static_cast<std::size_t>(root.height);
    auto grabber = std::make_unique<Grabber>(d);
    std::vector<Pixels> spare;
    for (int i = 0; i < 4; ++i) spare.emplace_back(screen_pixels);
    const auto t0 = Clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        ::execvp(argv[2], argv + 2);
        _exit(127);
    }
    auto stop = [&] {
        ::kill(pid, SIGTERM);
        for (int i = 0; i < 200; ++i) {
            if (::waitpid(pid, nullptr, WNOHANG) == pid) return;
            ::usleep(10000);
        }
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    };

    Window w = None;
    double mapped_ms = -1;
    while (Ms(Clock::now() - t0) < 20000) {
        if ((w = FindWindow(d, pid)) != None) {
            mapped_ms = Ms(Clock::now() - t0);
            break;
        }
        if (::waitpid(pid, nullptr, WNOHANG) == pid) break;
        ::usleep(2000);
    }
    if (w == None) {
        std::fprintf(stderr, "vz_peer_watch: %s showed no window\n", argv[2]);
        stop();
        return 1;
    }
    // Every picture that differs from the one before, for three seconds after the mapping.
    std::vector<Picture> seen;
    {
        Picture cur;
        while (Ms(Clock::now() - t0) < mapped_ms + 3000) {
            const double at = Ms(Clock::now() - t0);
            if (cur.pixels.capacity() == 0 && !spare.empty()) {
                cur.pixels = std::move(spare.back());
                spare.pop_back();
            }
            if (grabber->Grab(w, cur) && (seen.empty() || !seen.back().Same(cur)) &&
                seen.size() < 150) {
                cur.at_ms = at;
                seen.push_back(std::move(cur));
                cur = Picture();
            }
            ::usleep(8000);
        }
        grabber.reset();
    }
    double frame_ms = -1;
    for (std::size_t i = 0; i < seen.size() && frame_ms < 0; ++i) {
        bool settled = true;
        for (std::size_t j = i; j < seen.size() && settled; ++j) settled = Close(seen[i], seen[j]);
        if (settled) frame_ms = seen[i].at_ms;
    }
    if (std::getenv("VZ_WATCH_VERBOSE"))
        for (const Picture& p : seen)
            std::fprintf(stderr, "  %.0f ms: %dx%d, %s the last\n", p.at_ms, p.w, p.h,
                         Close(p, seen.back()) ? "close to" : "unlike");
    double idle = -1;
    if (idle_s > 0) {
        const long before = CpuTicks(pid);
        ::sleep(static_cast<unsigned>(idle_s));
        const long after = CpuTicks(pid);
        idle = 100.0 * static_cast<double>(after - before) /
               static_cast<double>(::sysconf(_SC_CLK_TCK)) / idle_s;
    }
    const long peak_kb = ProcField(pid, "VmHWM:");
    stop();
    XCloseDisplay(d);
    std::printf("mapped_ms=%.0f frame_ms=%.0f peak_kb=%ld idle_pct=%.2f\n", mapped_ms, frame_ms,
                peak_kb, idle);
    return 0;
}
