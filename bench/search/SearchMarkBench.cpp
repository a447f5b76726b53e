// SPDX-License-Identifier: MIT
// Marking every match in a generated memo of mixed Japanese and ASCII, in the real editor: the
// engine over each line and the marks added as a Find adds them, then the search from the caret.
// Prints the median of several runs for each pattern.
//
// usage: search-mark-bench [BYTES] [RUNS]   (run with QT_QPA_PLATFORM=offscreen)
#include "MarkdownSample.h"
#include "app/FMain.h"
#include "app/MemoEditor.h"
#include "search/SynEditRegexSearch.h"
#include "search/SynEditSearch.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// What MarkAllMatches does for a Find: every line through the engine, a mark per match.
int MarkAll(TMemoEditor& editor, TSynEditSearchCustom& engine, const QUuid& id)
{
    int marks = 0;
    editor.ClearIndicators(id, true, -1);
    editor.ForEachLine([&](int index, std::u16string_view line) {
        if (line.empty())
            return;
        const int n = engine.FindAll(line);
        for (int i = 0; i < n; ++i)
            editor.AddIndicator(index + 1, {id, engine.Results(i), engine.Results(i) + engine.Lengths(i)}, true);
        marks += n;
    });
    return marks;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const std::size_t bytes = argc > 1 ? std::size_t(std::atoll(argv[1])) : 8u << 20;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 5;

    TMemoEditor editor(nullptr);
    editor.resize(900, 700);
    editor.show();
    const std::string sample = MakeMarkdownSample(bytes);
    editor.SetText(QString::fromUtf8(sample.data(), qsizetype(sample.size())).replace(u'\n', QStringLiteral("\r\n")));
    QCoreApplication::processEvents();
    std::printf("memo: %.1f MB, %d lines\n", double(sample.size()) / 1048576, editor.LineCount());

    const QUuid id = TfrmMain::FindMarkId;
    editor.RegisterIndicatorSpec(id, {TSynIndicatorStyle::sisRoundedFilledRectangle, QColor(0, 0, 0, 0),
                                      QColor(255, 120, 138, 77)});
    TSynEditSearch plain;
    TSynEditRegexSearch regex;
    struct TCase { const char* Name; TSynEditSearchCustom* Engine; const char16_t* Pattern; };
    const TCase cases[] = {
        {"plain memo", &plain, u"memo"},
        {"plain 検索", &plain, u"検索"},
        {"regex \\d+", &regex, u"\\d+"},
        {"regex snake_\\w+", &regex, u"snake_\\w+"},
    };
    for (const TCase& c : cases) {
        c.Engine->SetOptions({});
        c.Engine->SetPattern(c.Pattern);
        std::vector<double> mark;
        std::vector<double> find;
        int marks = 0;
        for (int run = 0; run < runs; ++run) {
            QElapsedTimer timer;
            timer.start();
            marks = MarkAll(editor, *c.Engine, id);
            mark.push_back(double(timer.nsecsElapsed()) / 1e6);
            // The search of a Find that goes through the whole text: Shift+F3 from the end to
            // the last match, then for a text absent from the memo (every line once).
            editor.SetSearchEngine(c.Engine);
            editor.SetSelStart(1 << 30);
            timer.restart();
            editor.SearchReplace(QString::fromUtf16(c.Pattern), QString(), TSynSearchOptions{ssoBackwards});
            editor.SetSelStart(0);
            editor.SearchReplace(QStringLiteral("zq#absent#qz"), QString(), TSynSearchOptions{});
            find.push_back(double(timer.nsecsElapsed()) / 1e6);
            QCoreApplication::processEvents();
        }
        std::printf("%-18s %7d marks  mark all %8.1f ms  search over all lines %7.1f ms\n", c.Name, marks, Median(mark),
                    Median(find));
    }
    return 0;
}
