// SPDX-License-Identifier: MIT
#include "text/MemoryAdvice.h"

#include <algorithm>
#include <cstdint>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace {

constexpr std::uintptr_t HugePage = std::uintptr_t(2) << 20;
// Below this the page faults cost too little to matter.
constexpr std::size_t LargeBuffer = std::size_t(8) << 20;

} // namespace

void AdviseLargeBuffer(void* data, std::size_t size)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (size < LargeBuffer)
        return;
    // Only whole huge pages inside the buffer: the advice must not reach memory of other owners.
    const auto begin = (reinterpret_cast<std::uintptr_t>(data) + HugePage - 1) & ~(HugePage - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(data) + size) & ~(HugePage - 1);
    if (begin < end)
        (void)madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE); // a hint only
#else
    (void)data;
    (void)size;
#endif
}

TInputRelease::TInputRelease(const std::uint8_t* begin, const std::uint8_t* end)
    : FReleased(reinterpret_cast<const std::uint8_t*>((reinterpret_cast<std::uintptr_t>(begin) + HugePage - 1) &
                                                      ~(HugePage - 1)))
    , FEnd(end)
{
}

void TInputRelease::Release(const std::uint8_t* p)
{
    // Whole huge pages only, so that each one comes back whole for the text to take.
    const auto upTo = reinterpret_cast<const std::uint8_t*>(reinterpret_cast<std::uintptr_t>(std::min(p, FEnd)) &
                                                            ~(HugePage - 1));
    if (upTo <= FReleased)
        return;
#if defined(__linux__) && defined(MADV_DONTNEED)
    (void)madvise(const_cast<std::uint8_t*>(FReleased), std::size_t(upTo - FReleased), MADV_DONTNEED); // a hint only
#endif
    FReleased = upTo;
}
