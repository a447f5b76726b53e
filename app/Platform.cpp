// SPDX-License-Identifier: MIT
#include "app/Platform.h"

#include <QApplication>
#include <QFile>
#include <QSocketNotifier>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace {
std::function<void()> EndRequested;
}

void PlayMessageSound(TMessageSound sound)
{
#ifdef _WIN32
    ::MessageBeep(sound == TMessageSound::Error ? MB_ICONERROR : MB_OK);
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

#ifdef _WIN32

TExclusiveFileLock::TExclusiveFileLock(const QString& path)
{
    const HANDLE file = ::CreateFileW(reinterpret_cast<const wchar_t*>(path.utf16()), GENERIC_READ | GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    OVERLAPPED whole = {};
    if (::LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &whole)) {
        FHandle = file;
        FState = TState::Held;
        return;
    }
    FState = ::GetLastError() == ERROR_LOCK_VIOLATION ? TState::HeldElsewhere : TState::Unavailable;
    ::CloseHandle(file);
}

TExclusiveFileLock::~TExclusiveFileLock()
{
    if (!FHandle)
        return;
    OVERLAPPED whole = {};
    ::UnlockFileEx(FHandle, 0, 1, 0, &whole);
    ::CloseHandle(FHandle);
}

#else

TExclusiveFileLock::TExclusiveFileLock(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    int file = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (file < 0) // a folder the user may read but not write: an existing file still takes a lock
        file = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return;
    int result;
    do
        result = ::flock(file, LOCK_EX | LOCK_NB);
    while (result != 0 && errno == EINTR);
    if (result == 0) {
        FHandle = file;
        FState = TState::Held;
        return;
    }
    FState = errno == EWOULDBLOCK ? TState::HeldElsewhere : TState::Unavailable;
    ::close(file);
}

TExclusiveFileLock::~TExclusiveFileLock()
{
    if (FHandle < 0)
        return;
    ::flock(FHandle, LOCK_UN);
    ::close(FHandle);
}

#endif
