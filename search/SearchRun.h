// SPDX-License-Identifier: MIT
// The bounds of one run of a search over a whole text: a find with its marks, a replace, the
// search of a file or of every memo. A run has a budget of processor time for all of its work,
// after which it stops with the match-limit message, and a flag that cancels it. The line loops
// look at both before each line, and the regular-expression engine looks at them inside a line
// that takes long, so that neither a pattern slow on every line nor one slow on a single line
// can hold a run past its bounds.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <stdexcept>

// A run was cancelled; nothing is to be shown for it.
class ESearchCancelled : public std::runtime_error
{
public:
    ESearchCancelled() : std::runtime_error("search cancelled") {}
};

class TSearchRun
{
public:
    using TDuration = std::chrono::nanoseconds;
    static constexpr TDuration Unlimited = TDuration::max();

    // The budget of a run over a text of Bytes bytes: BaseBudget, and BudgetPerMegabyte more for
    // each megabyte, so that a large memo is searched to its end by any ordinary pattern.
    static TDuration BudgetFor(std::size_t bytes);
    static TDuration BaseBudget;
    static TDuration BudgetPerMegabyte;

    explicit TSearchRun(TDuration budget = Unlimited) : FBudget(budget) {}
    // A run cancelled by the flag Cancel (not owned) as well as by Cancel().
    TSearchRun(TDuration budget, const std::atomic<bool>* cancel) : FBudget(budget), FCancelFlag(cancel) {}
    TSearchRun(const TSearchRun&) = delete;
    TSearchRun& operator=(const TSearchRun&) = delete;

    // Work on the run happens between Begin and End on one thread at a time; the processor time
    // of that thread in between counts against the budget. A run may be worked on from several
    // threads one after another.
    void Begin() noexcept;
    void End() noexcept;

    // Whether the work may go on: false once the run is cancelled or its budget is spent. Cheap
    // enough to be called for every line and from inside a match; the clock is read now and then.
    bool Continue() noexcept;
    // Throws ESearchCancelled or ESearchLimitError when the work may not go on.
    void Check();
    // Throws what Check throws when the run was stopped already (after Continue gave false).
    void ThrowIfStopped() const;

    // Cancels the run from any thread.
    void Cancel() noexcept { FCancel.store(true, std::memory_order_relaxed); }
    bool Cancelled() const noexcept
    {
        return FCancel.load(std::memory_order_relaxed) || (FCancelFlag && FCancelFlag->load(std::memory_order_relaxed));
    }

    // The part of the work done, from 0 to 1000, for a progress display on another thread.
    void SetProgress(std::size_t done, std::size_t total) noexcept;
    int Progress() const noexcept { return FProgress.load(std::memory_order_relaxed); }

    // The processor time the run has used so far, its current piece of work included.
    TDuration Spent() const noexcept;

private:
    enum class TStop : std::uint8_t { None, Cancelled, OutOfBudget };
    bool Look() noexcept;

    TDuration FBudget;
    TDuration FSpent{0};           // by the pieces of work that ended
    TDuration FPieceStart{0};      // the working thread's processor time at Begin
    bool FWorking = false;
    unsigned FCallsSinceLook = 0;
    std::chrono::steady_clock::time_point FLastLook;
    TStop FStop = TStop::None;
    std::atomic<bool> FCancel{false};
    const std::atomic<bool>* FCancelFlag = nullptr;
    std::atomic<int> FProgress{0};
};

// Attaches Run to the calling thread's work for the lifetime of the scope.
class TSearchRunPiece
{
public:
    explicit TSearchRunPiece(TSearchRun& run) noexcept : FRun(run) { FRun.Begin(); }
    ~TSearchRunPiece() { FRun.End(); }
    TSearchRunPiece(const TSearchRunPiece&) = delete;
    TSearchRunPiece& operator=(const TSearchRunPiece&) = delete;

private:
    TSearchRun& FRun;
};
