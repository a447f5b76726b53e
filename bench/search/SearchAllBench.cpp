// SPDX-License-Identifier: MIT
// The search across all memos in the real window (offscreen): the time from the last keystroke in
// the search field to the first result shown and to the complete result list, over a memo.db made
// by make_memos.py. The typing pause of the panel is part of both times, as the user feels it.
//
// Usage: search_all_bench MEMO_DB [RUNS] [WORD...]      (default 10 runs; words 会議 議事録)
// A word written re:PATTERN is searched as a regular expression.
#include "app/FMain.h"
#include "search/FSearchAll.h"
#include "search/SearchAllWorker.h"

#include <QAction>
#include <QCheckBox>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// One character typed into Field, as a keyboard delivers text that has no key of its own.
void Type(QWidget* field, const QString& text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(field, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(field, &release);
    }
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fputs("usage: search_all_bench MEMO_DB [RUNS] [WORD...]\n", stderr);
        return 2;
    }
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 10;
    QStringList words;
    for (int i = 3; i < argc; ++i)
        words << QString::fromLocal8Bit(argv[i]);
    if (words.isEmpty())
        words = {QStringLiteral("会議"), QStringLiteral("議事録")};

    const QString folder = home.path() + QStringLiteral("/JQW/Velumora");
    QDir().mkpath(folder);
    if (!QFile::copy(QString::fromLocal8Bit(argv[1]), folder + QStringLiteral("/memo.db"))) {
        std::fprintf(stderr, "cannot copy %s\n", argv[1]);
        return 1;
    }

    TfrmMain window;
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        std::fprintf(stderr, "the window was never shown\n");
        return 1;
    }
    window.findChild<QAction*>(QStringLiteral("actSearchAll"))->trigger();
    auto* panel = window.findChild<TfrmSearchAll*>(QStringLiteral("frmSearchAll"));
    auto* field = panel->findChild<QLineEdit*>(QStringLiteral("edtSearch"));
    auto* worker = window.findChild<TSearchAllWorker*>(QStringLiteral("SearchAllWorker"));

    auto* regexBox = panel->findChild<QCheckBox*>(QStringLiteral("ckbRegularExpression"));
    for (QString word : words) {
        const bool regex = word.startsWith(QStringLiteral("re:"));
        if (regex)
            word = word.mid(3);
        field->clear();
        regexBox->setChecked(regex);
        std::vector<double> first;
        std::vector<double> complete;
        int matches = 0;
        int memos = 0;
        for (int run = 0; run < runs; ++run) {
            field->clear();
            QTest::qWait(200);
            QElapsedTimer clock;
            double firstMs = -1;
            double completeMs = -1;
            const auto foundConnection = QObject::connect(worker, &TSearchAllWorker::Found, [&] {
                if (firstMs < 0)
                    firstMs = double(clock.nsecsElapsed()) / 1e6;
            });
            const auto finishedConnection = QObject::connect(worker, &TSearchAllWorker::Finished,
                                                             [&](int, const TSearchAllSummary& summary, const QString&) {
                completeMs = double(clock.nsecsElapsed()) / 1e6;
                matches = summary.MatchCount;
                memos = summary.MemoCount;
            });
            // Typed character by character; the clock starts at the last keystroke.
            Type(field, word.chopped(1));
            QTest::qWait(20);
            clock.start();
            Type(field, word.right(1));
            while (completeMs < 0)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
            // The results are painted after they arrive; that time belongs to the list too.
            QCoreApplication::processEvents();
            QObject::disconnect(foundConnection);
            QObject::disconnect(finishedConnection);
            first.push_back(firstMs);
            complete.push_back(completeMs);
        }
        std::printf("%s%s: %d matches in %d memos; last keystroke to first result %.1f ms, to complete list %.1f ms "
                    "(medians of %d runs)\n",
                    regex ? "regular expression " : "", word.toUtf8().constData(), matches, memos, Median(first), Median(complete), runs);
    }
    return 0;
}
