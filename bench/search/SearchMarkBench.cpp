// SPDX-License-Identifier: MIT
// Marking every match in a generated memo of mixed Japanese and ASCII, in the real editor: the
// engine over each line and the marks added as a Find adds them, then a search through every line
// that finds nothing (the worst case of the search a Find makes after marking), and a whole Find as
// the main window makes it from the start of the text: the marks, then the search up to the first
// match.
// Prints the median of several runs for each pattern.
//
// usage: search-mark-bench [BYTES] [RUNS] [NAME]   (run with QT_QPA_PLATFORM=offscreen)
//   NAME  runs only the case of that name, for a profile of one pattern (e.g. "regex \\d+")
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
#include <ctime>
#include <string>
#include <vector>

namespace {

// What MarkAllMatches does for a Find: every match of the engine marked.
void MarkAll(TMemoEditor& editor, TSynEditSearchCustom& engine, const QUuid& id)
{
    editor.ClearIndicators(id, true, -1);
    editor.MarkAll(engine, id);
}

// CPU time of this thread in milliseconds: on a shared machine it moves less than the wall clock.
double CpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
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
    const std::string only = argc > 3 ? argv[3] : "";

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
        if (!only.empty() && only != c.Name)
            continue;
        c.Engine->SetOptions({});
        c.Engine->SetPattern(c.Pattern);
        std::vector<double> mark;
        std::vector<double> find;
        std::vector<double> markCpu;
        std::vector<double> findCpu;
        std::vector<double> wholeCpu;
        int marks = 0;
        for (int run = 0; run < runs; ++run) {
            c.Engine->SetPattern(c.Pattern);
            QElapsedTimer timer;
            timer.start();
            double cpu = CpuMs();
            MarkAll(editor, *c.Engine, id);
            mark.push_back(double(timer.nsecsElapsed()) / 1e6);
            markCpu.push_back(CpuMs() - cpu);
            if (run == 0)
                marks = int(editor.IndicatorRanges(id).size());
            // The search of a Find that finds nothing: every line once, from the caret at the
            // start (no selection, no scrolling).
            editor.SetSearchEngine(c.Engine);
            editor.SetSelStart(0);
            timer.restart();
            cpu = CpuMs();
            editor.SearchReplace(QString::fromUtf16(c.Pattern) + QStringLiteral("#absent#"), QString(),
                                 TSynSearchOptions{});
            find.push_back(double(timer.nsecsElapsed()) / 1e6);
            findCpu.push_back(CpuMs() - cpu);
            QCoreApplication::processEvents();
            // A whole Find from the start of the text, as TfrmMain::Find makes it.
            editor.SetSelStart(0);
            c.Engine->SetPattern(c.Pattern);
            cpu = CpuMs();
            MarkAll(editor, *c.Engine, id);
            editor.SearchReplace(QString::fromUtf16(c.Pattern), QString(), TSynSearchOptions{});
            wholeCpu.push_back(CpuMs() - cpu);
            QCoreApplication::processEvents();
        }
        std::printf("%-18s %7d marks  mark all %7.1f ms (cpu %7.1f)  search finding nothing %7.1f ms (cpu %7.1f)"
                    "  whole find from the start cpu %7.1f ms\n",
                    c.Name, marks, Median(mark), Median(markCpu), Median(find), Median(findCpu), Median(wholeCpu));
    }
    return 0;
}
