// Start-up of the game against a bare Qt window, measured from outside the programs.
//
//   bench_startup [--runs N] [--warmup N] GAME BARE
//
// Needs an X server of its own in DISPLAY (bench/bench_startup.sh starts an Xvfb). For
// each run the program is started by fork and exec; the time runs from just before the
// fork to the first frame the program draws into a window it has mapped. The frame is
// seen through the X DAMAGE extension: every top-level window the program creates gets a
// damage object at once, and the first damage report on a mapped window is the frame.
// Qt's xcb windows get no damage from being mapped (a window whose first paint was held
// back 300 ms showed its first damage 300 ms after the map), so the first report is the
// program's own first flush to the screen. At that moment VmRSS and VmHWM are read from
// /proc/PID/status, with the CPU time of all its threads so far, then the program is
// killed. The two programs take turns (A B, then B A), so drift in the machine's speed
// falls on both, and the medians are compared as ratios: game / bare.
#include "bench_support.h"

#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using bench::Median;
using bench::ProcessCpuMs;

double NowMs()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// ---------------------------------------------------------------- the DAMAGE extension
// libxcb-damage's header is not always installed, so the two requests we need are sent raw.

struct Damage {
    xcb_connection_t* c = nullptr;
    uint8_t major = 0;
    uint8_t firstEvent = 0;

    bool Init(xcb_connection_t* connection)
    {
        c = connection;
        const char name[] = "DAMAGE";
        xcb_query_extension_reply_t* ext =
            xcb_query_extension_reply(c, xcb_query_extension(c, sizeof name - 1, name), nullptr);
        if (!ext || !ext->present) {
            free(ext);
            return false;
        }
        major = ext->major_opcode;
        firstEvent = ext->first_event;
        free(ext);
        // QueryVersion (minor 0) must come first; the reply is 32 bytes.
        uint32_t req[3] = {0, 1, 1};
        reinterpret_cast<uint8_t*>(req)[1] = 0;
        unsigned seq = Send(req, sizeof req, false);
        xcb_generic_error_t* error = nullptr;
        void* reply = xcb_wait_for_reply(c, seq, &error);
        const bool ok = reply && !error;
        free(reply);
        free(error);
        return ok;
    }

    // Create (minor 1): damage id, drawable, level NonEmpty (one report when the region
    // of a fresh damage object stops being empty).
    void Create(xcb_window_t window)
    {
        uint32_t req[4];
        req[0] = 0;
        req[1] = xcb_generate_id(c);
        req[2] = window;
        req[3] = 3;  // XDamageReportNonEmpty, then three bytes of padding
        reinterpret_cast<uint8_t*>(req)[1] = 1;
        Send(req, sizeof req, true);
    }

    unsigned Send(uint32_t* words, size_t bytes, bool isVoid)
    {
        // xcb fills in the major opcode and the length; byte 1 carries our minor opcode.
        iovec parts[3];
        parts[2].iov_base = words;
        parts[2].iov_len = bytes;
        xcb_protocol_request_t request = {1, nullptr, major, uint8_t(isVoid ? 1 : 0)};
        return xcb_send_request(c, isVoid ? 0 : XCB_REQUEST_CHECKED, parts + 2, &request);
    }
};

// ---------------------------------------------------------------- one run

struct Sample {
    double mapMs = 0;    // first mapped window
    double frameMs = 0;  // first frame drawn into it
    double cpuMs = 0;    // on-CPU time of all its threads by then
    long rssKb = 0;
    long hwmKb = 0;
};

long StatusField(pid_t pid, const char* field)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    const size_t n = strlen(field);
    while (std::getline(in, line))
        if (line.compare(0, n, field) == 0 && line.size() > n && line[n] == ':') return atol(line.c_str() + n + 1);
    return -1;
}

bool RunOnce(xcb_connection_t* c, Damage& damage, const std::string& program, Sample& out)
{
    std::set<xcb_window_t> created, mapped;
    bool seenMap = false;
    const double t0 = NowMs();
    const pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, 1);
            dup2(null, 2);
        }
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    bool done = false, failed = false;
    const int fd = xcb_get_file_descriptor(c);
    while (!done) {
        xcb_generic_event_t* event;
        while (!done && (event = xcb_poll_for_event(c))) {
            const uint8_t type = event->response_type & 0x7f;
            if (type == XCB_CREATE_NOTIFY) {
                auto* e = reinterpret_cast<xcb_create_notify_event_t*>(event);
                if (!e->override_redirect) {
                    created.insert(e->window);
                    damage.Create(e->window);
                    xcb_flush(c);
                }
            } else if (type == XCB_MAP_NOTIFY) {
                auto* e = reinterpret_cast<xcb_map_notify_event_t*>(event);
                if (created.count(e->window)) {
                    mapped.insert(e->window);
                    if (!seenMap) out.mapMs = NowMs() - t0;
                    seenMap = true;
                }
            } else if (type == damage.firstEvent) {
                const double t = NowMs() - t0;
                // drawable at byte 4 of the DamageNotify event
                uint32_t drawable;
                memcpy(&drawable, reinterpret_cast<uint8_t*>(event) + 4, 4);
                if (mapped.count(drawable)) {
                    out.frameMs = t;
                    out.rssKb = StatusField(pid, "VmRSS");
                    out.hwmKb = StatusField(pid, "VmHWM");
                    out.cpuMs = ProcessCpuMs(pid);
                    done = true;
                }
            }
            free(event);
        }
        if (done) break;
        if (xcb_connection_has_error(c)) {
            failed = true;
            break;
        }
        int status;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            fprintf(stderr, "%s ended before it showed a frame\n", program.c_str());
            return false;
        }
        if (NowMs() - t0 > 30000) {
            fprintf(stderr, "%s showed no frame within 30 s\n", program.c_str());
            failed = true;
            break;
        }
        pollfd p = {fd, POLLIN, 0};
        poll(&p, 1, 20);
    }
    kill(pid, SIGKILL);
    int status;
    waitpid(pid, &status, 0);
    // Let the server tidy up the killed client's windows before the next run.
    free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    while (xcb_generic_event_t* event = xcb_poll_for_event(c)) free(event);
    return !failed;
}

struct Series {
    std::vector<double> map, frame, cpu, rss, hwm;
    void Add(const Sample& s)
    {
        cpu.push_back(s.cpuMs);
        map.push_back(s.mapMs);
        frame.push_back(s.frameMs);
        rss.push_back(double(s.rssKb));
        hwm.push_back(double(s.hwmKb));
    }
};

}  // namespace

int main(int argc, char** argv)
{
    int runs = 9, warmup = 2;
    std::vector<std::string> programs;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--runs" && i + 1 < argc)
            runs = std::max(1, atoi(argv[++i]));
        else if (a == "--warmup" && i + 1 < argc)
            warmup = std::max(0, atoi(argv[++i]));
        else
            programs.push_back(a);
    }
    if (programs.size() != 2) {
        fprintf(stderr, "usage: %s [--runs N] [--warmup N] GAME BARE\n", argv[0]);
        return 2;
    }
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(c)) {
        fprintf(stderr, "cannot open the display %s\n", getenv("DISPLAY") ? getenv("DISPLAY") : "(unset)");
        return 2;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber; ++i) xcb_screen_next(&it);
    const xcb_window_t root = it.data->root;
    Damage damage;
    if (!damage.Init(c)) {
        fprintf(stderr, "the X server has no DAMAGE extension\n");
        return 2;
    }
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));

    Series series[2];
    for (int round = 0; round < warmup + runs; ++round) {
        for (int k = 0; k < 2; ++k) {
            const int which = (round % 2 == 0) ? k : 1 - k;
            Sample s;
            if (!RunOnce(c, damage, programs[size_t(which)], s)) return 1;
            if (round >= warmup) series[which].Add(s);
        }
    }

    const char* names[2] = {"jogak", "bare window"};
    printf("start-up on %s, %d runs each after %d warm-up rounds, interleaved; medians\n",
           getenv("DISPLAY") ? getenv("DISPLAY") : "?", runs, warmup);
    printf("%-12s %12s %14s %10s %10s %10s\n", "program", "mapped (ms)", "1st frame (ms)", "CPU (ms)", "VmRSS (MB)",
           "VmHWM (MB)");
    double m[2][5];
    for (int i = 0; i < 2; ++i) {
        m[i][0] = Median(series[i].map);
        m[i][1] = Median(series[i].frame);
        m[i][2] = Median(series[i].rss) / 1024.0;
        m[i][3] = Median(series[i].hwm) / 1024.0;
        m[i][4] = Median(series[i].cpu);
        printf("%-12s %12.1f %14.1f %10.1f %10.1f %10.1f\n", names[i], m[i][0], m[i][1], m[i][4], m[i][2], m[i][3]);
    }
    const double timeRatio = m[0][1] / m[1][1];
    const double rssRatio = m[0][2] / m[1][2];
    const double hwmRatio = m[0][3] / m[1][3];
    printf("%-12s %12.2f %14.2f %10.2f %10.2f %10.2f\n", "ratio", m[0][0] / m[1][0], timeRatio, m[0][4] / m[1][4],
           rssRatio, hwmRatio);
    printf("first frame: jogak / bare = %.2f (target <= 1.30) %s\n", timeRatio, timeRatio <= 1.3 ? "ok" : "MISSED");
    printf("memory (VmHWM): jogak / bare = %.2f (target <= 1.50) %s\n", hwmRatio, hwmRatio <= 1.5 ? "ok" : "MISSED");
    printf("memory (VmRSS): jogak / bare = %.2f (target <= 1.50) %s\n", rssRatio, rssRatio <= 1.5 ? "ok" : "MISSED");
    printf("all first-frame samples (ms):\n");
    for (int i = 0; i < 2; ++i) {
        printf("  %-12s", names[i]);
        for (double v : series[i].frame) printf(" %.1f", v);
        printf("\n");
    }
    xcb_disconnect(c);
    return 0;
}
