// SPDX-License-Identifier: MIT
// A Markdown memo of a given size for benchmarks: Japanese and ASCII text with headings, lists,
// quotes, emphasis, strike-through, code spans, fenced and indented code, URLs and wiki links.
#pragma once

#include <cstddef>
#include <string>

// UTF-8 text of at least Bytes bytes, ending with a line break; the same for the same Seed.
std::string MakeMarkdownSample(std::size_t bytes, unsigned seed = 1);
