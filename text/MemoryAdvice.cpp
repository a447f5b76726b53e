// SPDX-License-Identifier: MIT
#include "text/MemoryAdvice.h"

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
