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
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#endif

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>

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

// A memo of megabytes is read into one buffer and copied into the editor's text and style
// buffers, each of its size. Fresh memory reaches the process one 4 KiB page at a time, and each
// page fault costs: for a 10 MB memo, tens of milliseconds before its first screen is shown. Here
// the allocator takes buffers of up to 32 MiB from its heap instead of separate mappings, and keeps
// what is freed, and the first 96 MiB of that heap are marked for huge pages (2 MiB per fault),
// where the system offers them. Nothing is touched here: memory becomes resident only as it is used.
void PrepareLargeBuffers()
{
#if defined(__linux__) && defined(__GLIBC__) && defined(MADV_HUGEPAGE)
    constexpr std::size_t Piece = std::size_t(24) << 20; // below the largest heap threshold, 32 MiB
    constexpr int Pieces = 4;
    constexpr std::uintptr_t HugePage = std::uintptr_t(2) << 20;
    if (mallopt(M_MMAP_THRESHOLD, 32 << 20) == 0 || mallopt(M_TRIM_THRESHOLD, int(Piece * Pieces * 2)) == 0)
        return;
    // The pieces come from the top of the heap one after the other; freed, they join its top again.
    std::array<void*, Pieces> pieces{};
    for (void*& piece : pieces)
        piece = std::malloc(Piece);
    std::uintptr_t low = UINTPTR_MAX, high = 0;
    for (void* piece : pieces) {
        if (piece) {
            low = std::min(low, reinterpret_cast<std::uintptr_t>(piece));
            high = std::max(high, reinterpret_cast<std::uintptr_t>(piece) + Piece);
        }
    }
    const std::uintptr_t begin = (low + HugePage - 1) & ~(HugePage - 1);
    const std::uintptr_t end = high & ~(HugePage - 1);
    // Only a range the pieces cover together, so the advice reaches no memory of other owners.
    if (begin < end && end - begin <= Piece * Pieces)
        (void)madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE); // a hint only
    for (void* piece : pieces)
        std::free(piece);
#endif
}
