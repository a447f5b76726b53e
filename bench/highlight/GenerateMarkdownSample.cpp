// SPDX-License-Identifier: MIT
// markdown-sample BYTES FILE: writes a Markdown memo of at least BYTES bytes to FILE.
#include "MarkdownSample.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fputs("usage: markdown-sample BYTES FILE\n", stderr);
        return 2;
    }
    const std::string Text = MakeMarkdownSample(std::strtoull(argv[1], nullptr, 10));
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> File(std::fopen(argv[2], "wb"), std::fclose);
    if (!File || std::fwrite(Text.data(), 1, Text.size(), File.get()) != Text.size()) {
        std::perror(argv[2]);
        return 1;
    }
    return 0;
}
