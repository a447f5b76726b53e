// SPDX-License-Identifier: MIT
#include "search/SearchRun.h"

#include "search/SynEditSearchCustom.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <time.h>
#endif

namespace {

using namespace std::chrono_literals;

// The processor time the calling thread has used.
TSearchRun::TDuration ThreadProcessorTime() noexcept
{
#ifdef _WIN32
    FILETIME creation, exit, kernel, user;
    if (!GetThreadTimes(GetCurrentThread(), &creation, &exit, &kernel, &user))
        return TSearchRun::TDuration(0);
    const auto ticks = [](const FILETIME& t) { return (std::uint64_t(t.dwHighDateTime) << 32) | t.dwLowDateTime; };
    return TSearchRun::TDuration((ticks(kernel) + ticks(user)) * 100);
#else
    timespec now{};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now) != 0)
        return TSearchRun::TDuration(0);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
#endif
}

// Continue counts its calls and reads the clock once the count reaches this; a line counts more
// than a step inside a match, since lines come far less often.
constexpr unsigned CallsPerLook = 1024;
constexpr auto LookInterval = 5ms;

} // namespace

TSearchRun::TDuration TSearchRun::BaseBudget = 2s;
TSearchRun::TDuration TSearchRun::BudgetPerMegabyte = 50ms;

TSearchRun::TDuration TSearchRun::BudgetFor(std::size_t bytes)
{
    return BaseBudget + BudgetPerMegabyte * std::int64_t(bytes >> 20);
}

void TSearchRun::Begin() noexcept
{
    FPieceStart = ThreadProcessorTime();
    FWorking = true;
    FCallsSinceLook = 0;
    FLastLook = std::chrono::steady_clock::now();
}

void TSearchRun::End() noexcept
{
    if (!FWorking)
        return;
    FSpent += ThreadProcessorTime() - FPieceStart;
    FWorking = false;
}

TSearchRun::TDuration TSearchRun::Spent() const noexcept
{
    return FWorking ? FSpent + (ThreadProcessorTime() - FPieceStart) : FSpent;
}

bool TSearchRun::Continue() noexcept
{
    if (FStop != TStop::None)
        return false;
    if (Cancelled()) {
        FStop = TStop::Cancelled;
        return false;
    }
    if (++FCallsSinceLook < CallsPerLook)
        return true;
    return Look();
}

bool TSearchRun::Look() noexcept
{
    FCallsSinceLook = 0;
    if (FBudget == Unlimited)
        return true;
    // Reading the processor time may cost microseconds: it is read at most every few milliseconds.
    const auto now = std::chrono::steady_clock::now();
    if (now - FLastLook < LookInterval)
        return true;
    FLastLook = now;
    if (Spent() > FBudget) {
        FStop = TStop::OutOfBudget;
        return false;
    }
    return true;
}

void TSearchRun::Check()
{
    // A line counts as many steps: the clock is read every few dozen lines.
    FCallsSinceLook += 15;
    if (!Continue())
        ThrowIfStopped();
}

void TSearchRun::ThrowIfStopped() const
{
    switch (FStop) {
    case TStop::None:
        return;
    case TStop::Cancelled:
        throw ESearchCancelled();
    case TStop::OutOfBudget:
        throw ESearchLimitError();
    }
}

void TSearchRun::SetProgress(std::size_t done, std::size_t total) noexcept
{
    const int value = total == 0 ? 1000 : int(std::uint64_t(done) * 1000 / total);
    FProgress.store(value, std::memory_order_relaxed);
}
