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
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "proc_stat.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

struct Picture {
    double at_ms = 0;
    int w = 0, h = 0;
    std::vector<std::uint32_t> pixels;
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
    out.pixels.resize(static_cast<std::size_t>(w) * h);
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
// is 14 MB (through shared memory, a few milliseconds a picture).
class Grabber {
  public:
    explicit Grabber(Display* d) : d_(d) {
#ifdef VZ_WATCH_SHM
        shm_ = XShmQueryExtension(d) == True;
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
        if (shm_ && Prepare(a) && XShmGetImage(d_, w, img_, 0, 0, AllPlanes)) {
            CopyPixels(img_, a.width, a.height, out);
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
    bool shm_ = false;
    XShmSegmentInfo info_{};
    XImage* img_ = nullptr;
    Visual* visual_ = nullptr;
    int depth_ = 0;

    // A shared image of the window's size and kind; false (and no more tries) when the server
    // refuses the memory, as a server on another machine does.
    bool Prepare(const XWindowAttributes& a) {
        if (img_ && img_->width == a.width && img_->height == a.height && visual_ == a.visual &&
            depth_ == a.depth)
            return true;
        Release();
        img_ =
            XShmCreateImage(d_, a.visual, static_cast<unsigned>(a.depth), ZPixmap, nullptr, &info_,
                            static_cast<unsigned>(a.width), static_cast<unsigned>(a.height));
        if (img_) {
            info_.shmid = shmget(IPC_PRIVATE,
                                 static_cast<std::size_t>(img_->bytes_per_line) *
                                     static_cast<std::size_t>(img_->height),
                                 IPC_CREAT | 0600);
            info_.shmaddr = img_->data =
                info_.shmid < 0 ? nullptr : static_cast<char*>(shmat(info_.shmid, nullptr, 0));
        }
        if (img_ && info_.shmaddr && info_.shmaddr != reinterpret_cast<char*>(-1)) {
            info_.readOnly = False;
            attach_error = 0;
            XErrorHandler before = XSetErrorHandler(NoteAttachError);
            const Bool attached = XShmAttach(d_, &info_);
            XSync(d_, False);
            XSetErrorHandler(before);
            // Marked for removal now: it goes when both ends let go, even if we are killed.
            shmctl(info_.shmid, IPC_RMID, nullptr);
            if (attached && attach_error == 0) {
                visual_ = a.visual;
                depth_ = a.depth;
                return true;
            }
        }
        Release();
        shm_ = false;
        return false;
    }

    void Release() {
        if (!img_) return;
        if (visual_) XShmDetach(d_, &info_);
        if (info_.shmaddr && info_.shmaddr != reinterpret_cast<char*>(-1)) shmdt(info_.shmaddr);
        if (info_.shmid >= 0 && !visual_) shmctl(info_.shmid, IPC_RMID, nullptr);
        img_->data = nullptr;
        XDestroyImage(img_);
        img_ = nullptr;
        visual_ = nullptr;
        info_ = {};
    }
#endif
};

// Whether two pictures differ in fewer than 1 % of their pixels.
bool Close(const Picture& a, const Picture& b) {
    if (a.w != b.w || a.h != b.h) return false;
    std::size_t differ = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i) differ += a.pixels[i] != b.pixels[i];
    return differ * 100 < a.pixels.size();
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
        Grabber grabber(d);
        while (Ms(Clock::now() - t0) < mapped_ms + 3000) {
            const double at = Ms(Clock::now() - t0);
            if (grabber.Grab(w, cur) && (seen.empty() || seen.back().pixels != cur.pixels) &&
                seen.size() < 150) {
                cur.at_ms = at;
                seen.push_back(cur);
            }
            ::usleep(8000);
        }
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
