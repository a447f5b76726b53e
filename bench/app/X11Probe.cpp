// SPDX-License-Identifier: MIT
// x11probe: watches a desktop program on an X display from outside, as a user would see it.
//
//   x11probe start -- PROGRAM [ARGS...]
//       starts PROGRAM and prints, in seconds from the start, when its window was mapped, when the
//       window first showed nearly all the ink it shows once the program is idle (the first paint
//       of the text), when it became idle (no CPU for 300 ms), its CPU time and peak memory. The
//       program is left running; its process and window ids are printed.
//   x11probe idle PID
//       prints the seconds until PID is idle, its CPU time so far and its peak memory.
//   x11probe click PID WINDOW X Y
//       clicks X, Y of WINDOW; prints the seconds until the window shows another picture (a twentieth
//       of its pixels changed) and until PID is idle.
//   x11probe type PID WINDOW TEXT
//       types TEXT into WINDOW key by key ("\n" is Return), waiting after each key until the window
//       shows it; prints the slowest and the median key-to-screen latency and the seconds from the
//       last key until PID is idle.
// The window is read through shared memory (MIT-SHM) where the X server offers it: a read over the
// connection takes about 16 ms for the program's window on Xvfb, and would be counted in each
// latency and each paint time.
// Every line of output is "name=value" pairs, for scripts.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>

#include <sys/ipc.h>
#include <sys/shm.h>

#include <fcntl.h>
#include <unistd.h>
#include <sys/wait.h>
#include <csignal>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

void Sleep(int milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// CPU time of the whole process in clock ticks (user + system), or -1 once it is gone.
long CpuTicks(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return -1;
    // The command name may hold spaces: fields are counted after its closing parenthesis.
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string field;
    long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14)
            utime = std::stol(field);
        if (i == 15)
            stime = std::stol(field);
    }
    return utime + stime;
}

double CpuSeconds(pid_t pid)
{
    return double(CpuTicks(pid)) / double(sysconf(_SC_CLK_TCK));
}

long PeakKiB(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

// Polls PID's CPU time until it has not grown for QuietMs; returns when it last grew.
Clock::time_point WaitIdle(pid_t pid, Clock::time_point since, int quietMs = 300)
{
    long last = CpuTicks(pid);
    Clock::time_point lastChange = since;
    for (;;) {
        Sleep(20);
        const long now = CpuTicks(pid);
        const Clock::time_point t = Clock::now();
        if (now < 0)
            return lastChange;
        if (now != last) {
            last = now;
            lastChange = t;
        } else if (Seconds(lastChange, t) * 1000 >= quietMs) {
            return lastChange;
        }
    }
}

class TDisplay
{
public:
    TDisplay() : FDisplay(XOpenDisplay(nullptr))
    {
        if (!FDisplay) {
            std::fputs("x11probe: cannot open the display\n", stderr);
            std::exit(2);
        }
        // A window may be resized or unmapped between two requests about it: the second then
        // fails (BadMatch, BadWindow), which Xlib would answer by ending the probe. A failed
        // request returns nothing instead: an ink sample of -1, never taken for the first paint.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    }
    ~TDisplay()
    {
        ReleaseShared();
        XCloseDisplay(FDisplay);
    }
    Display* operator*() const { return FDisplay; }

    // The viewable client window of PID, from the window manager's client list or the root's
    // children.
    std::optional<Window> WindowOf(pid_t pid) const
    {
        for (const Window w : Clients())
            if (PidOf(w) == pid && Viewable(w))
                return w;
        return std::nullopt;
    }

    // The number of pixels darker than the middle grey: text, mostly. Pixels, when given, gets
    // the window's pixels as 0xRRGGBB.
    long Ink(Window w, std::vector<std::uint32_t>* pixels = nullptr)
    {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(FDisplay, w, &attributes) || attributes.map_state != IsViewable)
            return -1;
        XImage* image = Grab(w, attributes);
        if (!image)
            return -1;
        long ink = 0;
        if (pixels)
            pixels->resize(std::size_t(image->width) * std::size_t(image->height));
        const bool direct = image->bits_per_pixel == 32 && image->byte_order == LSBFirst;
        std::size_t i = 0;
        for (int y = 0; y < image->height; ++y)
            for (int x = 0; x < image->width; ++x, ++i) {
                const unsigned long p =
                    direct ? *reinterpret_cast<const std::uint32_t*>(image->data + y * image->bytes_per_line + x * 4)
                           : XGetPixel(image, x, y);
                const unsigned r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
                if (r * 30 + g * 59 + b * 11 < 128 * 100)
                    ++ink;
                if (pixels)
                    (*pixels)[i] = std::uint32_t(p & 0xFFFFFF);
            }
        if (image != FShared)
            XDestroyImage(image);
        return ink;
    }

    // A click of the first mouse button at X, Y of window W.
    void Click(Window w, int x, int y) const
    {
        Window child = 0;
        int rootX = 0, rootY = 0;
        XTranslateCoordinates(FDisplay, w, DefaultRootWindow(FDisplay), x, y, &rootX, &rootY, &child);
        XTestFakeMotionEvent(FDisplay, -1, rootX, rootY, CurrentTime);
        XTestFakeButtonEvent(FDisplay, 1, True, CurrentTime);
        XTestFakeButtonEvent(FDisplay, 1, False, CurrentTime);
        XFlush(FDisplay);
    }

    void Key(const char* keysymName) const
    {
        const KeyCode code = XKeysymToKeycode(FDisplay, XStringToKeysym(keysymName));
        XTestFakeKeyEvent(FDisplay, code, True, CurrentTime);
        XTestFakeKeyEvent(FDisplay, code, False, CurrentTime);
        XFlush(FDisplay);
    }

private:
    // The window's pixels: through shared memory where the server offers it, so that a poll costs
    // about a millisecond rather than the tens a copy over the connection takes for a large window
    // (which would be counted in every key-to-screen latency).
    XImage* Grab(Window w, const XWindowAttributes& attributes)
    {
        if (FSharedUsable && (!FShared || FShared->width != attributes.width || FShared->height != attributes.height)) {
            ReleaseShared();
            FSharedUsable = XShmQueryExtension(FDisplay) && AttachShared(attributes);
        }
        if (FSharedUsable && XShmGetImage(FDisplay, w, FShared, 0, 0, AllPlanes))
            return FShared;
        return XGetImage(FDisplay, w, 0, 0, unsigned(attributes.width), unsigned(attributes.height), AllPlanes,
                         ZPixmap);
    }
    bool AttachShared(const XWindowAttributes& attributes)
    {
        FShared = XShmCreateImage(FDisplay, attributes.visual, unsigned(attributes.depth), ZPixmap, nullptr, &FSegment,
                                  unsigned(attributes.width), unsigned(attributes.height));
        if (!FShared)
            return false;
        FSegment.shmid = shmget(IPC_PRIVATE, std::size_t(FShared->bytes_per_line) * std::size_t(FShared->height),
                                IPC_CREAT | 0600);
        if (FSegment.shmid < 0) {
            XDestroyImage(FShared);
            FShared = nullptr;
            return false;
        }
        FSegment.shmaddr = FShared->data = static_cast<char*>(shmat(FSegment.shmid, nullptr, 0));
        FSegment.readOnly = False;
        const bool attached = FSegment.shmaddr != reinterpret_cast<char*>(-1) && XShmAttach(FDisplay, &FSegment);
        XSync(FDisplay, False);
        shmctl(FSegment.shmid, IPC_RMID, nullptr); // gone once both sides detach
        if (!attached) {
            if (FSegment.shmaddr != reinterpret_cast<char*>(-1))
                shmdt(FSegment.shmaddr);
            FShared->data = nullptr;
            XDestroyImage(FShared);
            FShared = nullptr;
            return false;
        }
        return true;
    }
    void ReleaseShared()
    {
        if (!FShared)
            return;
        XShmDetach(FDisplay, &FSegment);
        XSync(FDisplay, False);
        shmdt(FSegment.shmaddr);
        FShared->data = nullptr;
        XDestroyImage(FShared);
        FShared = nullptr;
    }

    XImage* FShared = nullptr;
    XShmSegmentInfo FSegment{};
    bool FSharedUsable = true;

    std::vector<Window> Clients() const
    {
        std::vector<Window> result;
        Atom type;
        int format;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        const Atom list = XInternAtom(FDisplay, "_NET_CLIENT_LIST", False);
        if (XGetWindowProperty(FDisplay, DefaultRootWindow(FDisplay), list, 0, 4096, False, XA_WINDOW, &type, &format,
                               &count, &after, &data) == Success && data) {
            const auto* windows = reinterpret_cast<const Window*>(data);
            result.assign(windows, windows + count);
            XFree(data);
        }
        if (result.empty()) {
            Window root, parent, *children = nullptr;
            unsigned n = 0;
            if (XQueryTree(FDisplay, DefaultRootWindow(FDisplay), &root, &parent, &children, &n) && children) {
                result.assign(children, children + n);
                XFree(children);
            }
        }
        return result;
    }

    pid_t PidOf(Window w) const
    {
        Atom type;
        int format;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        const Atom atom = XInternAtom(FDisplay, "_NET_WM_PID", False);
        pid_t pid = -1;
        if (XGetWindowProperty(FDisplay, w, atom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) ==
                Success && data) {
            if (count == 1)
                pid = pid_t(*reinterpret_cast<const unsigned long*>(data));
            XFree(data);
        }
        return pid;
    }

    bool Viewable(Window w) const
    {
        XWindowAttributes attributes;
        return XGetWindowAttributes(FDisplay, w, &attributes) && attributes.map_state == IsViewable;
    }

    Display* FDisplay;
};

constexpr double PaintWindowSeconds = 5;

int Start(char** argv)
{
    const Clock::time_point start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        // The program outlives the probe: it must not hold the probe's output open.
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        setsid();
        execvp(argv[0], argv);
        std::perror(argv[0]);
        _exit(127);
    }
    TDisplay display;
    std::optional<Window> window;
    while (!(window = display.WindowOf(pid))) {
        if (waitpid(pid, nullptr, WNOHANG) == pid || Seconds(start, Clock::now()) > 300) {
            std::fputs("x11probe: no window\n", stderr);
            return 1;
        }
        Sleep(5);
    }
    const Clock::time_point mapped = Clock::now();

    // Ink samples until the program is idle; the first paint is the first sample with nearly the
    // ink of the last one.
    std::vector<std::pair<Clock::time_point, long>> samples;
    long lastCpu = CpuTicks(pid);
    Clock::time_point lastChange = mapped;
    for (;;) {
        // The first paint is looked for in the first seconds only, so as not to load the machine.
        if (Seconds(mapped, Clock::now()) < PaintWindowSeconds)
            samples.emplace_back(Clock::now(), display.Ink(*window));
        Sleep(10);
        const long cpu = CpuTicks(pid);
        const Clock::time_point t = Clock::now();
        if (cpu != lastCpu) {
            lastCpu = cpu;
            lastChange = t;
        } else if (Seconds(lastChange, t) >= 0.3) {
            break;
        }
    }
    const long finalInk = display.Ink(*window);
    // Not painted within the first seconds: counted as painted when idle.
    Clock::time_point paint = lastChange;
    for (const auto& [t, ink] : samples)
        if (ink >= finalInk * 9 / 10) {
            paint = t;
            break;
        }
    std::printf("pid=%d window=%lu mapped=%.3f paint=%.3f idle=%.3f cpu=%.2f peak_mib=%.1f\n", int(pid),
                static_cast<unsigned long>(*window), Seconds(start, mapped), Seconds(start, paint),
                Seconds(start, lastChange), CpuSeconds(pid), double(PeakKiB(pid)) / 1024);
    return 0;
}

int Idle(pid_t pid)
{
    const Clock::time_point start = Clock::now();
    const Clock::time_point idle = WaitIdle(pid, start);
    std::printf("idle=%.3f cpu=%.2f peak_mib=%.1f\n", Seconds(start, idle), CpuSeconds(pid),
                double(PeakKiB(pid)) / 1024);
    return 0;
}

long ChangedPixels(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b)
{
    if (a.size() != b.size())
        return long(std::max(a.size(), b.size()));
    long changed = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        changed += a[i] != b[i];
    return changed;
}

const char* KeysymOf(char c)
{
    static char letter[2];
    switch (c) {
    case '\n': return "Return";
    case ' ': return "space";
    case '`': return "grave";
    case '-': return "minus";
    case '.': return "period";
    default: letter[0] = c, letter[1] = 0; return letter;
    }
}

int Type(pid_t pid, Window window, const std::string& text)
{
    TDisplay display;
    // A changed caret alone is a thin line; a typed character moves more pixels than that.
    constexpr long CaretPixels = 60;
    std::vector<double> latencies;
    std::vector<std::uint32_t> before, after;
    for (const char c : text) {
        display.Ink(window, &before);
        const Clock::time_point sent = Clock::now();
        display.Key(KeysymOf(c));
        for (;;) {
            display.Ink(window, &after);
            if (ChangedPixels(before, after) > CaretPixels || Seconds(sent, Clock::now()) > 5)
                break;
            Sleep(3);
        }
        latencies.push_back(Seconds(sent, Clock::now()));
        Sleep(20);
    }
    const Clock::time_point lastKey = Clock::now();
    const Clock::time_point idle = WaitIdle(pid, lastKey);
    std::vector<double> sorted = latencies;
    std::sort(sorted.begin(), sorted.end());
    std::printf("keys=%zu max_key_ms=%.0f median_key_ms=%.0f idle_after_last_key=%.3f cpu=%.2f peak_mib=%.1f\n",
                sorted.size(), sorted.back() * 1000, sorted[sorted.size() / 2] * 1000,
                std::max(0.0, Seconds(lastKey, idle)), CpuSeconds(pid), double(PeakKiB(pid)) / 1024);
    return 0;
}

// Clicks X, Y of WINDOW and waits until the window shows another picture: a twentieth of its
// pixels changed (a moved selection in a list is far less; another text in an editor far more).
int ClickAndWait(pid_t pid, Window window, int x, int y)
{
    TDisplay display;
    std::vector<std::uint32_t> before, after;
    display.Ink(window, &before);
    const Clock::time_point clicked = Clock::now();
    display.Click(window, x, y);
    Clock::time_point shown = clicked;
    for (;;) {
        display.Ink(window, &after);
        shown = Clock::now();
        if (ChangedPixels(before, after) > long(before.size() / 20) || Seconds(clicked, shown) > 60)
            break;
        Sleep(2);
    }
    const Clock::time_point idle = WaitIdle(pid, shown);
    std::printf("shown=%.3f idle=%.3f cpu=%.2f peak_mib=%.1f\n", Seconds(clicked, shown),
                std::max(0.0, Seconds(clicked, idle)), CpuSeconds(pid), double(PeakKiB(pid)) / 1024);
    return 0;
}

int Usage()
{
    std::fputs("usage: x11probe start -- PROGRAM [ARGS...] | idle PID | type PID WINDOW TEXT"
               " | click PID WINDOW X Y\n",
               stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 4 && std::strcmp(argv[1], "start") == 0 && std::strcmp(argv[2], "--") == 0)
        return Start(argv + 3);
    if (argc == 3 && std::strcmp(argv[1], "idle") == 0)
        return Idle(pid_t(std::atoi(argv[2])));
    if (argc == 5 && std::strcmp(argv[1], "type") == 0)
        return Type(pid_t(std::atoi(argv[2])), Window(std::strtoul(argv[3], nullptr, 10)), argv[4]);
    if (argc == 6 && std::strcmp(argv[1], "click") == 0)
        return ClickAndWait(pid_t(std::atoi(argv[2])), Window(std::strtoul(argv[3], nullptr, 10)), std::atoi(argv[4]),
                            std::atoi(argv[5]));
    return Usage();
}
