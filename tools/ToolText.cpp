// SPDX-License-Identifier: MIT
// detect and load: the character-code detection and the text file loading of the core library.
#include "Tool.h"

#include "text/CheckCCode.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

bool WriteAll(const char* data, std::size_t size)
{
    return std::fwrite(data, 1, size, stdout) == size && std::fflush(stdout) == 0;
}

} // namespace

int RunDetect(std::span<char* const> args)
{
    if (args.size() != 1) {
        std::fputs("usage: velumora-tool detect FILE\n", stderr);
        return 2;
    }
    QFile file(QFile::decodeName(args[0]));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "%s: %s\n", args[0], qPrintable(file.errorString()));
        return 1;
    }
    std::uint8_t window[DetectionWindow];
    const qint64 n = file.read(reinterpret_cast<char*>(window), DetectionWindow);
    if (n < 0) {
        std::fprintf(stderr, "%s: %s\n", args[0], qPrintable(file.errorString()));
        return 1;
    }
    std::printf("%d\n", int(DetectCodePage(window, std::int32_t(n))));
    return std::fflush(stdout) == 0 ? 0 : 1;
}

int RunLoad(std::span<char* const> args)
{
    if (args.size() != 1) {
        std::fputs("usage: velumora-tool load FILE\n", stderr);
        return 2;
    }
    QByteArray utf8;
    try {
        utf8 = LoadTextFile(QFile::decodeName(args[0])).toUtf8();
    } catch (const ETextFileError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    if (!WriteAll(utf8.constData(), std::size_t(utf8.size()))) {
        std::fprintf(stderr, "load: %s\n", std::strerror(errno));
        return 1;
    }
    return 0;
}
