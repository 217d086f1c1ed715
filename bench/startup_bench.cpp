// Start-up, memory and idle cost of the real program, measured from outside:
//   vz_startup_bench PROGRAM PROGRAM_FOLDER
// Headless: exec to exit of a start-up run to idle, and its peak memory.
// Window (only when a display is set): exec to the first complete frame, peak memory, and the
// processor time it uses over five idle seconds.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "proc_stat.h"

namespace {

using Clock = std::chrono::steady_clock;

// Turns a steady-clock span into fractional milliseconds, so a span of 1,500,000 ns gives 1.5.
double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// The child sends its standard error into the pipe and its standard output to /dev/null, and the
// parent keeps only the read end in stderr_fd. execv does no PATH search, so PROGRAM must be a
// path; a failed exec exits with 127. With report set, the child alone gets VZ_REPORT_FIRST_FRAME,
// and the window runs then watch its error output for "vz-first-frame".
pid_t Spawn(const std::vector<std::string>& args, int* stderr_fd, bool report) {
    int fds[2];
    if (::pipe(fds) != 0) return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fds[1], 2);
        ::close(fds[0]);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        if (report) ::setenv("VZ_REPORT_FIRST_FRAME", "1", 1);
        std::vector<char*> argv;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        _exit(127);
    }
    ::close(fds[1]);
    *stderr_fd = fds[0];
    return pid;
}

// VmHWM is the process's peak resident size in kB, read from its /proc status; the result is -1
// when the line is absent.
long PeakKb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

using vz::bench::CpuTicks;

// Sorts a copy and takes v[size/2]: the fifth of nine headless runs, or the third of five window
// runs.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s PROGRAM PROGRAM_FOLDER\n", argv[0]);
        return 64;
    }
    const std::string program = argv[1], folder = argv[2];

    std::vector<double> runs;
    long peak = 0;
    for (int i = 0; i < 9; ++i) {
        const auto t0 = Clock::now();
        int err = -1;
        const pid_t pid =
            Spawn({program, "--headless", "--program-folder", folder, "/nointro"}, &err, false);
        int status = 0;
        rusage use{};
        ::wait4(pid, &status, 0, &use);
        runs.push_back(Ms(Clock::now() - t0));
        // The reported memory is the highest of the nine runs, while the time is their median.
        peak = std::max(peak, use.ru_maxrss);
        ::close(err);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::fprintf(stderr, "headless run failed\n");
            return 1;
        }
    }
    std::printf("headless exec to exit (start-up run to idle): median %.1f ms, peak %ld KB\n",
                Median(runs), peak);

    if (!std::getenv("DISPLAY")) {
        std::printf("window: skipped (no display)\n");
        return 0;
    }
    runs.clear();
    for (int i = 0; i < 5; ++i) {
        const auto t0 = Clock::now();
        int err = -1;
        const pid_t pid = Spawn({program, "--program-folder", folder, "/nointro"}, &err, true);
        std::string seen;
        bool ok = false;
        // A run gives up after 10 s. poll waits at most 100 ms, so the deadline is checked that
        // often. A read of zero or less means the child closed its error output.
        while (Ms(Clock::now() - t0) < 10000) {
            pollfd p{err, POLLIN, 0};
            if (::poll(&p, 1, 100) > 0) {
                char buf[256];
                const ssize_t n = ::read(err, buf, sizeof buf);
                if (n <= 0) break;
                seen.append(buf, static_cast<std::size_t>(n));
                // Reads are collected before searching because the marker may arrive split across
                // two reads.
                if (seen.find("vz-first-frame") != std::string::npos) {
                    ok = true;
                    break;
                }
            }
        }
        runs.push_back(Ms(Clock::now() - t0));
        // Only the first window run measures idle cost, after half a second of settling. For
        // example, 25 ticks at 100 ticks per second over 5 s give 100 * 25 / 100 / 5 = 5 %.
        if (i == 0 && ok) {
            ::usleep(500 * 1000);
            const long before = CpuTicks(pid);
            ::sleep(5);
            const long after = CpuTicks(pid);
            const double share = 100.0 * (after - before) / ::sysconf(_SC_CLK_TCK) / 5.0;
            std::printf("window idle: %.2f %% of a core over 5 s\n", share);
        }
        // The peak is read before kill and waitpid, because reaping the child removes its /proc
        // entry.
        const long kb = PeakKb(pid);
        ::kill(pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
        ::close(err);
        if (!ok) {
            std::fprintf(stderr, "window never reported its first frame\n");
            return 1;
        }
        if (i == 0) std::printf("window peak memory: %ld KB\n", kb);
    }
    std::printf("window exec to first complete frame: median %.1f ms\n", Median(runs));
    return 0;
}
