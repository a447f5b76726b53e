// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>

// Asks the system to back a large buffer that is about to be filled with huge pages, where it
// offers them: filling a buffer of hundreds of megabytes then takes a few hundred page faults
// instead of tens of thousands. Only a hint: when the system declines, nothing changes but speed.
void AdviseLargeBuffer(void* data, std::size_t size);
