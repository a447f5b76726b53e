// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>

// Asks the system to back a large buffer that is about to be filled with huge pages, where it
// offers them: filling a buffer of hundreds of megabytes then takes a few hundred page faults
// instead of tens of thousands. Only a hint: when the system declines, nothing changes but speed.
void AdviseLargeBuffer(void* data, std::size_t size);

// Gives the memory of the input bytes that a decoder has passed back to the system while the
// decoding goes on, so that the text being written takes over those pages instead of new ones:
// the peak memory of decoding a large file then stays near the larger of file and text rather
// than their sum. Only for a buffer that its owner reads no more; released bytes read as zeros.
class TInputRelease
{
public:
    TInputRelease(const std::uint8_t* begin, const std::uint8_t* end);

    // The decoder has passed all bytes before p and reads none of them again.
    void Passed(const std::uint8_t* p)
    {
        if (p - FReleased >= Step)
            Release(p);
    }

private:
    static constexpr std::ptrdiff_t Step = std::ptrdiff_t(8) << 20;

    void Release(const std::uint8_t* p);

    const std::uint8_t* FReleased; // released up to here
    const std::uint8_t* FEnd;
};
