// SPDX-License-Identifier: MIT
// detect and load: the character-code detection (printed as its number, then its name) and the text file loading of the core library.
#include "Tool.h"

#include "text/CheckCCode.h"

#include <QFile>
#include <QStringEncoder>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// UTF-16 units converted to UTF-8 per write: big writes from one buffer that stays in the cache,
// instead of a second copy of the whole text.
constexpr qsizetype WriteUnits = qsizetype(1) << 20;

bool WriteAll(const char* data, std::size_t size)
{
    return std::fwrite(data, 1, size, stdout) == size;
}

// Writes text to standard output as UTF-8.
bool WriteUtf8(QStringView text)
{
    QStringEncoder encoder(QStringEncoder::Utf8);
    std::vector<char> buffer(std::size_t(encoder.requiredSpace(std::min(text.size(), WriteUnits))));
    for (qsizetype at = 0; at < text.size(); at += WriteUnits) {
        const char* end = encoder.appendToBuffer(buffer.data(), text.mid(at, WriteUnits));
        if (!WriteAll(buffer.data(), std::size_t(end - buffer.data())))
            return false;
    }
    return std::fflush(stdout) == 0;
}

// The name printed after a result of DetectCodePage.
const char* CodePageName(std::int32_t codePage)
{
    switch (codePage) {
    case CodePage::NotText: return "binary";
    case CodePage::ShiftJisOrEucJp: return "Shift_JIS/EUC-JP";
    case CodePage::ShiftJis: return "Shift_JIS";
    case CodePage::Utf16Le: return "UTF-16LE";
    case CodePage::Utf16Be: return "UTF-16BE";
    case CodePage::Windows1252: return "Windows-1252";
    case CodePage::EucJp: return "EUC-JP";
    case CodePage::Iso2022Jp: return "ISO-2022-JP";
    case CodePage::Utf8Bom: return "UTF-8-BOM";
    case CodePage::Utf8: return "UTF-8";
    }
    return "unknown";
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
    const std::int32_t codePage = DetectCodePage(window, std::int32_t(n));
    std::printf("%d %s\n", int(codePage), CodePageName(codePage));
    return std::fflush(stdout) == 0 ? 0 : 1;
}

int RunLoad(std::span<char* const> args)
{
    if (args.size() != 1) {
        std::fputs("usage: velumora-tool load FILE\n", stderr);
        return 2;
    }
    QString text;
    try {
        text = LoadTextFile(QFile::decodeName(args[0]));
    } catch (const ETextFileError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    if (!WriteUtf8(text)) {
        std::fprintf(stderr, "load: %s\n", std::strerror(errno));
        return 1;
    }
    return 0;
}
