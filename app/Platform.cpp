// SPDX-License-Identifier: MIT
#include "app/Platform.h"

#include <QApplication>
#include <QSocketNotifier>

#ifdef _WIN32
#include <windows.h>
#else
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace {
std::function<void()> EndRequested;
}

void PlayMessageSound(TMessageSound sound)
{
#ifdef _WIN32
    ::MessageBeep(Sound == TMessageSound::Error ? MB_ICONERROR : MB_OK);
#else
    (void)sound;
    QApplication::beep();
#endif
}

#ifdef _WIN32

namespace {
BOOL WINAPI ConsoleHandler(DWORD)
{
    QMetaObject::invokeMethod(qApp, [] { if (EndRequested) EndRequested(); }, Qt::QueuedConnection);
    return TRUE;
}
} // namespace

void InstallEndRequestHandler(std::function<void()> OnEnd)
{
    EndRequested = std::move(OnEnd);
    ::SetConsoleCtrlHandler(ConsoleHandler, TRUE);
}

#else

namespace {

// The signal handler only writes one byte into a socket; the event loop reads it and ends the
// program the ordinary way, so the end sequence runs on the user-interface thread.
int SignalSockets[2] = {-1, -1};

void OnSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(SignalSockets[0], &byte, 1);
}

} // namespace

void InstallEndRequestHandler(std::function<void()> onEnd)
{
    EndRequested = std::move(onEnd);
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, SignalSockets) != 0)
        return;
    auto* notifier = new QSocketNotifier(SignalSockets[1], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, qApp, [] {
        char byte = 0;
        [[maybe_unused]] const auto got = ::read(SignalSockets[1], &byte, 1);
        if (EndRequested)
            EndRequested();
    });
    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signal, &action, nullptr);
}

#endif
