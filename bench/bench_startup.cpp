// Start-up of the game against a bare Qt window, measured from outside the programs.
//
//   bench_startup [--runs N] [--warmup N] [--then ctrl+LETTER [--idle MS]] [--signal NAME]
//                 [--timeout S] [--names FIRST,SECOND] GAME BARE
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
//
// With --then, the probe gives the main window the keyboard after its first frame, leaves
// the program alone for --idle milliseconds (500 unless told), forgets the damage so far,
// and types the key through XTEST: the time is taken at the next frame, and the time, CPU and
// VmHWM at the last frame before the screen stays still for 300 ms (the first answer to a
// window that grows is the server's own drawing of its new edge). Two builds of
// the game compared this way show what the first use of a command costs in each (ctrl+d: the
// tile size panel, ctrl+v: the whole picture).
//
// --signal ends the program with another signal than KILL, so that a program run under a
// profiler (a script that execs valgrind) writes its figures; --timeout gives such a slow
// start more than 30 seconds.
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
#include <cctype>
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

// ---------------------------------------------------------------- raw extension requests
// The headers of libxcb-damage and libxcb-xtest are not always installed, so the few requests
// we need are sent raw.

struct RawExtension {
    xcb_connection_t* c = nullptr;
    uint8_t major = 0;
    uint8_t firstEvent = 0;

    bool Find(xcb_connection_t* connection, const char* name)
    {
        c = connection;
        xcb_query_extension_reply_t* ext =
            xcb_query_extension_reply(c, xcb_query_extension(c, uint16_t(strlen(name)), name), nullptr);
        const bool present = ext && ext->present;
        if (present) {
            major = ext->major_opcode;
            firstEvent = ext->first_event;
        }
        free(ext);
        return present;
    }

    // `words` begins with the request's header word; byte 1 of it carries the minor opcode.
    unsigned Send(uint32_t* words, size_t bytes, uint8_t minor, bool isVoid)
    {
        // xcb fills in the major opcode and the length.
        reinterpret_cast<uint8_t*>(words)[1] = minor;
        iovec parts[3];
        parts[2].iov_base = words;
        parts[2].iov_len = bytes;
        xcb_protocol_request_t request = {1, nullptr, major, uint8_t(isVoid ? 1 : 0)};
        return xcb_send_request(c, isVoid ? 0 : XCB_REQUEST_CHECKED, parts + 2, &request);
    }
};

struct Damage : RawExtension {
    bool Init(xcb_connection_t* connection)
    {
        if (!Find(connection, "DAMAGE")) return false;
        // QueryVersion (minor 0) must come first; the reply is 32 bytes.
        uint32_t req[3] = {0, 1, 1};
        unsigned seq = Send(req, sizeof req, 0, false);
        xcb_generic_error_t* error = nullptr;
        void* reply = xcb_wait_for_reply(c, seq, &error);
        const bool ok = reply && !error;
        free(reply);
        free(error);
        return ok;
    }

    // Create (minor 1): damage id, drawable, level NonEmpty (one report when the region
    // of a fresh damage object stops being empty).
    uint32_t Create(xcb_window_t window)
    {
        const uint32_t id = xcb_generate_id(c);
        uint32_t req[4] = {0, id, window, 3};  // XDamageReportNonEmpty, then three bytes of padding
        Send(req, sizeof req, 1, true);
        return id;
    }

    // Subtract (minor 3) with no repair region: the damage object is empty again, so the next
    // drawing into its window is reported anew.
    void Clear(uint32_t damage)
    {
        uint32_t req[4] = {0, damage, 0, 0};
        Send(req, sizeof req, 3, true);
    }
};

// Key presses as if typed, through XTEST's FakeInput.
struct FakeKeys : RawExtension {
    bool Init(xcb_connection_t* connection) { return Find(connection, "XTEST"); }

    void Key(uint8_t keycode, bool press)
    {
        // FakeInput (minor 2): type, detail, time, root, 8 unused, root x and y, 7 unused, device.
        uint32_t req[9] = {};
        auto* bytes = reinterpret_cast<uint8_t*>(req);
        bytes[4] = press ? XCB_KEY_PRESS : XCB_KEY_RELEASE;
        bytes[5] = keycode;
        Send(req, sizeof req, 2, true);
    }
};

// The key that types `keysym`, or 0 when the keyboard has none.
uint8_t KeycodeOf(xcb_connection_t* c, uint32_t keysym)
{
    const xcb_setup_t* setup = xcb_get_setup(c);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    xcb_get_keyboard_mapping_reply_t* map =
        xcb_get_keyboard_mapping_reply(c, xcb_get_keyboard_mapping(c, setup->min_keycode, uint8_t(count)), nullptr);
    if (!map) return 0;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map);
    uint8_t found = 0;
    for (int k = 0; k < count && !found; ++k)
        for (int i = 0; i < map->keysyms_per_keycode; ++i)
            if (syms[k * map->keysyms_per_keycode + i] == keysym) {
                found = uint8_t(setup->min_keycode + k);
                break;
            }
    free(map);
    return found;
}

// ---------------------------------------------------------------- one run

struct Sample {
    double mapMs = 0;    // first mapped window
    double frameMs = 0;  // first frame drawn into it
    double cpuMs = 0;    // on-CPU time of all its threads by then
    long rssKb = 0;
    long hwmKb = 0;
    // With a key to press after the first frame: from the key to the first frame that answers
    // it, and to the last one before the screen stays still.
    double keyFrameMs = 0;
    double keySettledMs = 0;
    double keyCpuMs = 0;  // CPU time spent until the last one
    long keyHwmKb = 0;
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

// What happens after the first frame: a key pressed with Ctrl once the program has been left
// alone for a while, as a player would, and the signal that ends the program.
struct Plan {
    uint8_t control = 0, letter = 0;  // keycodes; none without a key to press
    int idleMs = 500;
    int quietMs = 300;  // the screen is still once nothing is drawn for this long
    int stopSignal = SIGKILL;
    int timeoutMs = 30000;
    bool PressesKey() const { return letter != 0; }
};

// Watches the windows a program makes and reports when it draws into a mapped one.
class Watch {
public:
    Watch(xcb_connection_t* c, Damage& damage, pid_t pid) : c_(c), damage_(damage), pid_(pid) {}

    // Handles the server's events until the program draws into a mapped window (true), or
    // until `untilMs` on the clock, or the program ends, or the connection fails (false).
    bool NextFrame(double untilMs, bool* ended = nullptr)
    {
        const int fd = xcb_get_file_descriptor(c_);
        for (;;) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(c_)) {
                const bool frame = Handle(event);
                free(event);
                if (frame) return true;
            }
            if (xcb_connection_has_error(c_)) return false;
            int status;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                if (ended) *ended = true;
                return false;
            }
            const double left = untilMs - NowMs();
            if (left <= 0) return false;
            pollfd p = {fd, POLLIN, 0};
            poll(&p, 1, std::min(20, int(left) + 1));
        }
    }

    // Forgets what has been drawn so far: only drawing from now on counts as a frame.
    void ClearDamage()
    {
        for (const auto& [window, id] : damages_) damage_.Clear(id);
        free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
        while (xcb_generic_event_t* event = xcb_poll_for_event(c_)) {
            if ((event->response_type & 0x7f) != damage_.firstEvent) Handle(event);
            free(event);
        }
    }

    // From now on every drawing is reported, not only the first since the damage was cleared.
    void ReportEveryFrame() { rearm_ = true; }
    xcb_window_t FirstMapped() const { return firstMapped_; }
    double MappedAt() const { return mappedAt_; }

private:
    bool Handle(xcb_generic_event_t* event)
    {
        const uint8_t type = event->response_type & 0x7f;
        if (type == XCB_CREATE_NOTIFY) {
            auto* e = reinterpret_cast<xcb_create_notify_event_t*>(event);
            if (!e->override_redirect) {
                damages_[e->window] = damage_.Create(e->window);
                xcb_flush(c_);
            }
        } else if (type == XCB_MAP_NOTIFY) {
            auto* e = reinterpret_cast<xcb_map_notify_event_t*>(event);
            if (damages_.count(e->window)) {
                mapped_.insert(e->window);
                if (!firstMapped_) {
                    firstMapped_ = e->window;
                    mappedAt_ = NowMs();
                }
            }
        } else if (type == damage_.firstEvent) {
            // drawable at byte 4 of the DamageNotify event
            uint32_t drawable;
            memcpy(&drawable, reinterpret_cast<uint8_t*>(event) + 4, 4);
            if (!mapped_.count(drawable)) return false;
            if (rearm_) {
                damage_.Clear(damages_[drawable]);
                xcb_flush(c_);
            }
            return true;
        }
        return false;
    }

    xcb_connection_t* c_;
    Damage& damage_;
    pid_t pid_;
    std::map<xcb_window_t, uint32_t> damages_;
    std::set<xcb_window_t> mapped_;
    xcb_window_t firstMapped_ = 0;
    double mappedAt_ = 0;
    bool rearm_ = false;
};

bool RunOnce(xcb_connection_t* c, Damage& damage, FakeKeys& keys, const Plan& plan, const std::string& program,
             Sample& out)
{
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
    Watch watch(c, damage, pid);
    bool ended = false, ok = watch.NextFrame(t0 + plan.timeoutMs, &ended);
    if (ok) {
        out.frameMs = NowMs() - t0;
        out.rssKb = StatusField(pid, "VmRSS");
        out.hwmKb = StatusField(pid, "VmHWM");
        out.cpuMs = ProcessCpuMs(pid);
        out.mapMs = watch.MappedAt() - t0;
    } else {
        fprintf(stderr, ended ? "%s ended before it showed a frame\n" : "%s showed no frame in time\n",
                program.c_str());
    }
    if (ok && plan.PressesKey()) {
        // The keyboard goes to the window, as a desktop gives it to a window that opens; what
        // the program does right after its first frame is over before the key comes.
        xcb_set_input_focus(c, XCB_INPUT_FOCUS_POINTER_ROOT, watch.FirstMapped(), XCB_CURRENT_TIME);
        xcb_flush(c);
        const double quietUntil = NowMs() + plan.idleMs;
        while (!ended && NowMs() < quietUntil) watch.NextFrame(quietUntil, &ended);
        watch.ReportEveryFrame();
        watch.ClearDamage();
        const double cpu = ProcessCpuMs(pid);
        const double pressed = NowMs();
        keys.Key(plan.control, true);
        keys.Key(plan.letter, true);
        keys.Key(plan.letter, false);
        keys.Key(plan.control, false);
        xcb_flush(c);
        ok = !ended && watch.NextFrame(pressed + plan.timeoutMs, &ended);
        if (ok) {
            // The first answer may be the server's own, such as the edge of a window that
            // grew; the program's drawing follows.
            out.keyFrameMs = NowMs() - pressed;
            do {
                out.keySettledMs = NowMs() - pressed;
                out.keyCpuMs = ProcessCpuMs(pid) - cpu;
                out.keyHwmKb = StatusField(pid, "VmHWM");
            } while (watch.NextFrame(NowMs() + plan.quietMs, &ended));
        } else {
            fprintf(stderr, "%s showed nothing for the key\n", program.c_str());
        }
    }
    kill(pid, plan.stopSignal);
    int status;
    waitpid(pid, &status, 0);
    // Let the server tidy up the ended client's windows before the next run.
    free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    while (xcb_generic_event_t* event = xcb_poll_for_event(c)) free(event);
    return ok;
}

struct Series {
    std::vector<double> map, frame, cpu, rss, hwm, keyFrame, keySettled, keyCpu, keyHwm;
    void Add(const Sample& s)
    {
        cpu.push_back(s.cpuMs);
        map.push_back(s.mapMs);
        frame.push_back(s.frameMs);
        rss.push_back(double(s.rssKb));
        hwm.push_back(double(s.hwmKb));
        keyFrame.push_back(s.keyFrameMs);
        keySettled.push_back(s.keySettledMs);
        keyCpu.push_back(s.keyCpuMs);
        keyHwm.push_back(double(s.keyHwmKb));
    }
};

int SignalNamed(const std::string& name)
{
    if (name == "TERM") return SIGTERM;
    if (name == "INT") return SIGINT;
    if (name == "KILL") return SIGKILL;
    return atoi(name.c_str());
}

void PrintSummary(const char* what, const Series* series, const char* const* names, bool ratioTargets,
                  const std::vector<double> Series::*time, const std::vector<double> Series::*cpu,
                  const std::vector<double> Series::*hwm)
{
    printf("%-14s %14s %10s %10s\n", what, "frame (ms)", "CPU (ms)", "VmHWM (MB)");
    double m[2][3];
    for (int i = 0; i < 2; ++i) {
        m[i][0] = Median(series[i].*time);
        m[i][1] = Median(series[i].*cpu);
        m[i][2] = Median(series[i].*hwm) / 1024.0;
        printf("%-14s %14.1f %10.1f %10.1f\n", names[i], m[i][0], m[i][1], m[i][2]);
    }
    const double timeRatio = m[0][0] / m[1][0], hwmRatio = m[0][2] / m[1][2];
    printf("%-14s %14.2f %10.2f %10.2f\n", "ratio", timeRatio, m[0][1] / m[1][1], hwmRatio);
    if (ratioTargets) {
        printf("first frame: %s / %s = %.2f (target <= 1.10) %s\n", names[0], names[1], timeRatio,
               timeRatio <= 1.1 ? "ok" : "MISSED");
        printf("memory (VmHWM): %s / %s = %.2f (target <= 1.20) %s\n", names[0], names[1], hwmRatio,
               hwmRatio <= 1.2 ? "ok" : "MISSED");
    }
}

}  // namespace

int main(int argc, char** argv)
{
    int runs = 9, warmup = 2;
    Plan plan;
    std::string key, namesGiven;
    std::vector<std::string> programs;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--runs" && i + 1 < argc)
            runs = std::max(1, atoi(argv[++i]));
        else if (a == "--warmup" && i + 1 < argc)
            warmup = std::max(0, atoi(argv[++i]));
        else if (a == "--then" && i + 1 < argc)
            key = argv[++i];
        else if (a == "--idle" && i + 1 < argc)
            plan.idleMs = std::max(0, atoi(argv[++i]));
        else if (a == "--signal" && i + 1 < argc)
            plan.stopSignal = SignalNamed(argv[++i]);
        else if (a == "--timeout" && i + 1 < argc)
            plan.timeoutMs = std::max(1000, atoi(argv[++i]) * 1000);
        else if (a == "--names" && i + 1 < argc)
            namesGiven = argv[++i];
        else
            programs.push_back(a);
    }
    const bool keyGood = key.empty() || (key.size() == 6 && key.compare(0, 5, "ctrl+") == 0 && islower(key[5]));
    if (programs.size() != 2 || !keyGood || plan.stopSignal <= 0) {
        fprintf(stderr,
                "usage: %s [--runs N] [--warmup N] [--then ctrl+LETTER [--idle MS]] [--signal KILL|TERM|INT]\n"
                "       [--timeout S] [--names FIRST,SECOND] GAME BARE\n",
                argv[0]);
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
    FakeKeys keys;
    if (!key.empty()) {
        if (!keys.Init(c)) {
            fprintf(stderr, "the X server has no XTEST extension\n");
            return 2;
        }
        plan.control = KeycodeOf(c, 0xffe3);  // Control_L
        plan.letter = KeycodeOf(c, uint32_t(key[5]));
        if (!plan.control || !plan.letter) {
            fprintf(stderr, "the keyboard has no key for %s\n", key.c_str());
            return 2;
        }
    }
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));

    Series series[2];
    for (int round = 0; round < warmup + runs; ++round) {
        for (int k = 0; k < 2; ++k) {
            const int which = (round % 2 == 0) ? k : 1 - k;
            Sample s;
            if (!RunOnce(c, damage, keys, plan, programs[size_t(which)], s)) return 1;
            if (round >= warmup) series[which].Add(s);
        }
    }

    std::string given[2] = {"jogak", "bare window"};
    const size_t comma = namesGiven.find(',');
    if (comma != std::string::npos) given[0] = namesGiven.substr(0, comma), given[1] = namesGiven.substr(comma + 1);
    const char* names[2] = {given[0].c_str(), given[1].c_str()};
    printf("start-up on %s%s%s, %d runs each after %d warm-up rounds, interleaved; medians\n",
           getenv("DISPLAY") ? getenv("DISPLAY") : "?", getenv("QT_SCALE_FACTOR") ? ", QT_SCALE_FACTOR=" : "",
           getenv("QT_SCALE_FACTOR") ? getenv("QT_SCALE_FACTOR") : "", runs, warmup);
    for (int i = 0; i < 2; ++i) printf("  %s: %s\n", names[i], programs[size_t(i)].c_str());
    printf("%-14s %12s %10s %10s\n", "program", "mapped (ms)", "VmRSS (MB)", "");
    for (int i = 0; i < 2; ++i)
        printf("%-14s %12.1f %10.1f\n", names[i], Median(series[i].map), Median(series[i].rss) / 1024.0);
    PrintSummary("first frame", series, names, key.empty(), &Series::frame, &Series::cpu, &Series::hwm);
    printf("all first-frame samples (ms):\n");
    for (int i = 0; i < 2; ++i) {
        printf("  %-12s", names[i]);
        for (double v : series[i].frame) printf(" %.1f", v);
        printf("\n");
    }
    if (!key.empty()) {
        printf(
            "%s pressed %d ms after the first frame: to the first frame that answers it, and to the last\n"
            "before the screen stays still for %d ms (CPU and VmHWM then):\n",
            key.c_str(), plan.idleMs, plan.quietMs);
        PrintSummary(key.c_str(), series, names, false, &Series::keySettled, &Series::keyCpu, &Series::keyHwm);
        printf("first answer (ms): %s %.1f, %s %.1f\n", names[0], Median(series[0].keyFrame), names[1],
               Median(series[1].keyFrame));
        printf("all samples, to the last frame (ms):\n");
        for (int i = 0; i < 2; ++i) {
            printf("  %-12s", names[i]);
            for (double v : series[i].keySettled) printf(" %.1f", v);
            printf("\n");
        }
    }
    xcb_disconnect(c);
    return 0;
}
