// SPDX-License-Identifier: MIT
// replace: the search engines over a UTF-8 file, line by line as the editor holds it.
//
// The file's LF and CR LF line ends become the editor's line breaks: a text with n line breaks
// has n + 1 lines, the last one empty when the file ends with a line break. A UTF-8 byte order
// mark at the start is not part of the text.
//
//   replace [--regex] [--match-case] [--whole-word] [--] PATTERN REPLACEMENT FILE
//     writes the text after replacing every match once, as a replace run answered with
//     "すべてはい(&A)" at its first question does, as UTF-8 with CR LF line ends.
//
// An invalid pattern prints the engine's message on standard error and exits with status 2;
// a pattern stopped by the match limit, or by the budget of processor time for the whole text,
// exits with status 1.
#include "Tool.h"

#include "SearchArgs.h"

#include <QFile>
#include <QString>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

bool ReadUtf8(const char* path, QString& text)
{
    QFile file(QFile::decodeName(path));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "%s: %s\n", path, qPrintable(file.errorString()));
        return false;
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        std::fprintf(stderr, "%s: %s\n", path, qPrintable(file.errorString()));
        return false;
    }
    // The file's byte order mark is no text; a U+FEFF after it is, and QString::fromUtf8 would
    // drop it as a second mark.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    text = QStringDecoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom).decode(bytes);
    return true;
}

std::u16string_view ViewOf(const QString& text)
{
    return {reinterpret_cast<const char16_t*>(text.utf16()), std::size_t(text.size())};
}

std::u16string Utf16Of(const char* utf8) { return QString::fromUtf8(utf8).toStdU16String(); }

// Calls Visit(line, number) for each line of Text, LF or CR LF ending a line.
template <typename F> void ForEachLine(std::u16string_view text, F&& visit)
{
    std::size_t start = 0;
    std::size_t number = 1;
    for (;;) {
        const std::size_t lf = text.find(u'\n', start);
        std::size_t end = lf == std::u16string_view::npos ? text.size() : lf;
        if (lf != std::u16string_view::npos && end > start && text[end - 1] == u'\r')
            --end;
        visit(text.substr(start, end - start), number);
        if (lf == std::u16string_view::npos)
            break;
        start = lf + 1;
        ++number;
    }
}

} // namespace

int RunReplace(std::span<char* const> args)
{
    TSearchArgs parsed;
    if (!ParseSearchArgs(args, 3, parsed)) {
        std::fputs("usage: velumora-tool replace [--regex] [--match-case] [--whole-word] [--] PATTERN REPLACEMENT FILE\n",
                   stderr);
        return 2;
    }
    QString text;
    if (!ReadUtf8(parsed.Positional[2], text))
        return 1;
    auto engine = MakeSearchEngine(parsed, parsed.Positional[0]);
    TSearchRun run(TSearchRun::BudgetFor(std::size_t(text.size())));
    engine->SetRun(&run);
    const TSearchRunPiece piece(run);
    const std::u16string replacement = Utf16Of(parsed.Positional[1]);
    std::u16string result;
    result.reserve(std::size_t(text.size()) + std::size_t(text.size()) / 8);
    try {
        ForEachLine(ViewOf(text), [&](std::u16string_view line, std::size_t number) {
            if (number > 1)
                result += u"\r\n";
            run.Check();
            // Every match of the line as it was before the run, each replaced once.
            const int n = engine->FindAll(line);
            std::size_t copied = 0;
            for (int i = 0; i < n; ++i) {
                const std::size_t at = std::size_t(engine->Results(i) - 1);
                result.append(line.substr(copied, at - copied));
                result += engine->Replace(line, i, replacement);
                copied = at + std::size_t(engine->Lengths(i));
            }
            result.append(line.substr(copied));
        });
    } catch (const ESearchError& e) {
        return SearchFailed(e);
    }
    text.clear();
    const QByteArray bytes = QStringView(result.data(), qsizetype(result.size())).toUtf8();
    if (std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stdout) != std::size_t(bytes.size()) ||
        std::fflush(stdout) != 0) {
        std::fprintf(stderr, "replace: %s\n", std::strerror(errno));
        return 1;
    }
    return 0;
}
