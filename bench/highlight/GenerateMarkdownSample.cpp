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
    const std::string text = MakeMarkdownSample(std::strtoull(argv[1], nullptr, 10));
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(argv[2], "wb"), std::fclose);
    if (!file || std::fwrite(text.data(), 1, text.size(), file.get()) != text.size()) {
        std::perror(argv[2]);
        return 1;
    }
    return 0;
}
