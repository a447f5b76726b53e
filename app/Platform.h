// SPDX-License-Identifier: MIT
// The few operations that differ between Windows and other systems.
#pragma once

#include <QString>

#include <functional>

enum class TMessageSound { Default, Error };

// The system's message sound (Windows: MessageBeep with MB_OK or MB_ICONERROR).
void PlayMessageSound(TMessageSound sound);

// Calls OnEnd on the event loop when the process is asked to end by the system: SIGTERM, SIGINT or
// SIGHUP on Unix (a terminal closed, a logout, kill), a console close or shutdown on Windows.
// Call once, after the QApplication exists.
void InstallEndRequestHandler(std::function<void()> onEnd);

// An exclusive lock on a file, taken when made and held until destroyed. The system drops it when
// the process ends in any way, a kill included, so a crashed program never leaves it behind
// (flock on Unix, LockFileEx on Windows). The file is created when missing and left in place.
class TExclusiveFileLock
{
public:
    enum class TState { Held, HeldElsewhere, Unavailable };

    // Tries once and never waits.
    explicit TExclusiveFileLock(const QString& path);
    ~TExclusiveFileLock();
    TExclusiveFileLock(const TExclusiveFileLock&) = delete;
    TExclusiveFileLock& operator=(const TExclusiveFileLock&) = delete;

    // Held: this object has the lock. HeldElsewhere: another process (or another lock object)
    // has it. Unavailable: the file could not be opened or locked for another reason.
    TState State() const { return FState; }

private:
    TState FState = TState::Unavailable;
#ifdef _WIN32
    void* FHandle = nullptr;
#else
    int FHandle = -1;
#endif
};

// Prepares the allocator for the buffers of a large memo (the text read from the store, and the
// editor's text and style buffers). Call once, first thing in main.
void PrepareLargeBuffers();
