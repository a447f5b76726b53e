// SPDX-License-Identifier: MIT
// markdown-sample BYTES FILE [SEED]: writes a Markdown memo of at least BYTES bytes to FILE; other
// seeds give other memos of the same kind.
#include "MarkdownSample.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

int main(int argc, char** argv)
{
    if (argc != 3 && argc != 4) {
        std::fputs("usage: markdown-sample BYTES FILE [SEED]\n", stderr);
        return 2;
    }
    const unsigned seed = argc == 4 ? unsigned(std::strtoul(argv[3], nullptr, 10)) : 1;
    const std::string text = MakeMarkdownSample(std::strtoull(argv[1], nullptr, 10), seed);
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(argv[2], "wb"), std::fclose);
    if (!file || std::fwrite(text.data(), 1, text.size(), file.get()) != text.size()) {
        std::perror(argv[2]);
        return 1;
    }
    return 0;
}
