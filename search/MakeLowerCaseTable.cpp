// SPDX-License-Identifier: MIT
// Writes the table of SimpleLower (search/SimpleLower.h) from Qt's QChar::toLower, so that the
// search engines fold case exactly as Qt does without loading Qt at run time.
//
// usage: make-lower-case-table OUTPUT
#include <QChar>

#include <cstdint>
#include <cstdio>
#include <map>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: make-lower-case-table OUTPUT\n", stderr);
        return 2;
    }
    // End is one past the last Unicode code point, so the table covers all 0x110000 / 128 = 8704
    // blocks and a lookup needs no range check below it.
    constexpr char32_t End = 0x110000;
    constexpr unsigned BlockBits = 7;
    constexpr unsigned BlockSize = 1u << BlockBits;
    std::vector<std::vector<std::int32_t>> blocks;
    std::map<std::vector<std::int32_t>, unsigned> known;
    std::vector<unsigned> index;
    for (char32_t start = 0; start < End; start += BlockSize) {
        std::vector<std::int32_t> block(BlockSize);
        for (unsigned k = 0; k < BlockSize; ++k) {
            const char32_t c = start + k;
            // Each entry holds the difference to the lower case rather than the lower case itself,
            // so a block without case is all zeros and identical blocks can share one row; 'A'
            // (0x41) lowering to 0x61 stores 32.
            block[k] = std::int32_t(QChar::toLower(c)) - std::int32_t(c);
        }
        // Identical blocks are kept once: emplace finds an earlier equal block or adds this one
        // under the next number, and Index records which row each block of code points uses.
        const auto [at, added] = known.emplace(block, unsigned(blocks.size()));
        if (added)
            blocks.push_back(block);
        index.push_back(at->second);
    }
    // The index is written as std::uint8_t, so more than 256 distinct blocks could not be
    // numbered.
    if (blocks.size() > 256) {
        std::fprintf(stderr, "make-lower-case-table: %zu blocks do not fit one byte of index\n", blocks.size());
        return 1;
    }
    std::FILE* out = std::fopen(argv[1], "w");
    if (!out) {
        std::perror(argv[1]);
        return 1;
    }
    std::fprintf(out, "// Made by make-lower-case-table from QChar::toLower of Qt %s.\n", qVersion());
    std::fprintf(out, "const std::uint8_t LowerCaseBlockOf[%zu] = {", index.size());
    for (std::size_t i = 0; i < index.size(); ++i)
        std::fprintf(out, "%s%u,", i % 32 == 0 ? "\n" : "", index[i]);
    std::fprintf(out, "\n};\nconst std::int32_t LowerCaseDelta[%zu][%u] = {\n", blocks.size(), BlockSize);
    for (const auto& block : blocks) {
        std::fputs("{", out);
        for (unsigned k = 0; k < BlockSize; ++k)
            std::fprintf(out, "%d,", block[k]);
        std::fputs("},\n", out);
    }
    std::fputs("};\n", out);
    // A failure that shows only when the buffered output is flushed at fclose still gives exit
    // status 1.
    return std::fclose(out) == 0 ? 0 : 1;
}
