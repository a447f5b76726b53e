// SPDX-License-Identifier: MIT
// The search across all memos in the window: the current memo's pending text, choosing a result
// (the switch with its write-back, the selected match, the marks), cancellation by typing, changes
// made by another connection, and an invalid pattern shown under the field.
#include "MainWindowFixture.h"

#include "search/FSearchAll.h"
#include "search/SearchAllWorker.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QToolButton>

#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Waits for Condition by processing events. QSignalSpy::wait is not used: it runs a nested event
// loop, which returns at once in a test binary where an earlier test asked the application to quit.
bool WaitFor(const std::function<bool()>& condition, int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > milliseconds)
            return false;
        QTest::qWait(10);
    }
    return true;
}

class SearchAllTest : public TMainWindowTest
{
protected:
    TfrmSearchAll* Panel() const { return Window->findChild<TfrmSearchAll*>(u"frmSearchAll"_s); }
    QLineEdit* Field() const { return Panel()->findChild<QLineEdit*>(u"edtSearch"_s); }
    TSearchAllWorker* Worker() const { return Window->findChild<TSearchAllWorker*>(u"SearchAllWorker"_s); }

    // Opens the panel, types Text into its field and waits for the search to end; the titles
    // of the memos found, in the panel's order, each with its line numbers.
    QStringList Search(const QString& text)
    {
        Action("actSearchAll")->trigger();
        QSignalSpy finished(Worker(), &TSearchAllWorker::Finished);
        Field()->setText(text);
        EXPECT_TRUE(WaitFor([&] { return !finished.isEmpty(); }, 10000)) << "the search did not end";
        return Listed();
    }
    QStringList Listed() const
    {
        QStringList listed;
        TSearchAllModel* model = Panel()->Model();
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex index = model->index(row, 0);
            if (index.data(TSearchAllModel::KindRole).toInt() == int(TSearchAllModel::TKind::Memo))
                listed << index.data().toString();
            else
                listed.back() += u" "_s + index.data(TSearchAllModel::LineRole).toString();
        }
        return listed;
    }
    int MarkCount() const { return int(Editor()->IndicatorRanges(TfrmMain::FindMarkId).size()); }
};

TMemoHits Hits(int row, int lines)
{
    TMemoHits hits;
    hits.Row = row;
    hits.Id = row + 1;
    hits.Title = u"m%1"_s.arg(row);
    hits.LineCount = lines;
    hits.MatchCount = lines;
    for (int line = 1; line <= std::min(lines, 2); ++line)
        hits.Lines.push_back({line, u"x"_s, {{1, 2}}});
    return hits;
}

// Regression: each memo found was inserted by itself, before the rows already listed when the
// current memo came first, and every insertion walked every row's persistent index. Memos now go
// in by batches, each batch in as few runs as their places allow, the list ordered by place.
TEST(SearchAllModel, BatchesGoInOrderInFewRuns)
{
    struct TCase
    {
        const char* Name;
        std::vector<std::vector<int>> Batches; // the places of the memos of each batch, as delivered
        std::vector<int> Insertions;           // the runs of rows each batch was inserted in
    } const cases[] = {
        {"in_order", {{0, 1, 2}, {3, 4}}, {1, 1}},
        {"current_first_in_the_middle", {{5}, {4, 0, 1, 6}, {7, 2, 3}}, {1, 2, 2}},
        {"reversed", {{9, 8, 7, 6}}, {1}},
    };
    for (const TCase& c : cases) {
        TSearchAllModel model(nullptr);
        int insertions = 0;
        QObject::connect(&model, &QAbstractItemModel::rowsInserted, [&] { ++insertions; });
        std::vector<int> places;
        for (std::size_t b = 0; b < c.Batches.size(); ++b) {
            std::vector<TMemoHits> batch;
            for (const int place : c.Batches[b]) {
                // Memo 3 has more lines than are kept: a row says how many are left out.
                batch.push_back(Hits(place, place == 3 ? 5 : 1));
                places.push_back(place);
            }
            insertions = 0;
            model.Add(std::move(batch));
            EXPECT_EQ(insertions, c.Insertions[b]) << c.Name << " batch " << b;
        }
        std::sort(places.begin(), places.end());
        QStringList expected;
        for (const int place : places) {
            expected << u"m%1  (%2)"_s.arg(place).arg(place == 3 ? 5 : 1) << u"1"_s;
            if (place == 3)
                expected << u"2"_s << u"ほかに 3 行"_s;
        }
        QStringList listed;
        for (int row = 0; row < model.rowCount(); ++row) {
            const QModelIndex index = model.index(row, 0);
            const auto kind = TSearchAllModel::TKind(index.data(TSearchAllModel::KindRole).toInt());
            listed << (kind == TSearchAllModel::TKind::Line ? index.data(TSearchAllModel::LineRole).toString() : index.data().toString());
            EXPECT_EQ(model.MemoOfRow(row), int(std::lower_bound(places.begin(), places.end(), index.data(TSearchAllModel::IdRole).toInt() - 1) - places.begin()));
        }
        EXPECT_EQ(listed, expected) << c.Name;
    }
}

TEST_F(SearchAllTest, CommandSitsAfterReplaceWithItsShortcut)
{
    Start();
    QAction* action = Action("actSearchAll");
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->text(), u"すべてのメモを検索(&G)..."_s);
    EXPECT_EQ(action->property("category").toString(), u"検索"_s);
    EXPECT_EQ(action->shortcut(), QKeySequence(u"Ctrl+Shift+F"_s));
    const QList<QAction*> edit = Window->findChild<QMenu*>(u"mniEdit"_s)->actions();
    EXPECT_EQ(edit.indexOf(action), edit.indexOf(Action("actReplace")) + 1);
    EXPECT_NE(Window->findChild<QToolButton*>(u"tlbSearchAll"_s), nullptr);
}

TEST_F(SearchAllTest, PendingEditsOfTheCurrentMemoAreSearchedNotItsStoredText)
{
    Seed({{u"今日"_s, u"りんごを買う"_s}, {u"明日"_s, u"みかん\r\nりんご"_s}});
    Start();
    TypeOver(u"ぶどうを買う"_s); // the stored りんご is deleted, not yet written back
    EXPECT_EQ(Search(u"りんご"_s), QStringList{u"明日  (1) 2"_s});
    EXPECT_EQ(Search(u"ぶどう"_s), QStringList{u"今日  (1) 1"_s});
    EXPECT_EQ(StoredContent(1), u"りんごを買う"_s) << "searching writes nothing back";
    EXPECT_TRUE(Editor()->Modified());
}

TEST_F(SearchAllTest, TitlesAreSearchedAsLineZero)
{
    Seed({{u"会議の記録"_s, u"なし"_s}, {u"b"_s, u"定例会議"_s}});
    Start();
    EXPECT_EQ(Search(u"会議"_s), (QStringList{u"会議の記録  (1) 0"_s, u"b  (1) 1"_s}));
}

TEST_F(SearchAllTest, ChoosingAResultSwitchesWithWriteBackAndSelectsTheMatch)
{
    Seed({{u"first"_s, u"one"_s}, {u"second"_s, u"aaa\r\nxx 検索語 yy 検索語"_s}});
    Start();
    TypeOver(u"edited"_s);
    ASSERT_EQ(Search(u"検索語"_s), QStringList{u"second  (2) 2"_s});
    QTest::keyClick(Field(), Qt::Key_Return); // the first result
    EXPECT_EQ(Window->EditingDocument()->Title(), u"second"_s);
    EXPECT_EQ(List()->ItemIndex(), 1);
    EXPECT_EQ(StoredContent(1), u"edited"_s) << "the previous memo is written back by the switch";
    EXPECT_EQ(Editor()->SelStart(), 5 + 3);
    EXPECT_EQ(Editor()->SelLength(), 3);
    EXPECT_EQ(Editor()->selectedText(), u"検索語"_s);
    EXPECT_EQ(MarkCount(), 2) << "every match of the memo is marked";
}

TEST_F(SearchAllTest, AMemoChangedByAnotherConnectionIsFoundByItsNewText)
{
    Seed({{u"a"_s, u"x"_s}, {u"b"_s, u"古い本文"_s}});
    Start();
    EXPECT_EQ(Search(u"本文"_s), QStringList{u"b  (1) 1"_s});
    Exec(MemoFile(), u"UPDATE contents SET content = '差し替えた新しい文' WHERE id = 2;"_s);
    EXPECT_EQ(Search(u"新しい"_s), QStringList{u"b  (1) 1"_s});
    EXPECT_TRUE(Search(u"本文"_s).isEmpty());
}

TEST_F(SearchAllTest, TypingDuringALongSearchCancelsIt)
{
    Seed({{u"a"_s, u"x"_s}});
    // Enough stored text that a search runs for a while.
    const QString body = QString(u"あいうえお かきくけこ 12345 abcde\r\n"_s).repeated(200);
    QString sql = u"BEGIN;"_s;
    for (int i = 0; i < 1000; ++i)
        sql += u"INSERT INTO documents(title, sort_order) VALUES('m', 0); INSERT INTO contents(id, content) VALUES(last_insert_rowid(), '%1');"_s.arg(body);
    sql += u"COMMIT;"_s;
    Exec(MemoFile(), sql);
    Start();
    Action("actSearchAll")->trigger();

    QSignalSpy found(Worker(), &TSearchAllWorker::Found);
    QSignalSpy finished(Worker(), &TSearchAllWorker::Finished);
    Field()->setText(u"か"_s);
    QTRY_VERIFY_WITH_TIMEOUT(Worker()->Running(), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(found.count() > 0, 10000);
    const int first = Worker()->Current();
    const qsizetype foundBefore = found.count();
    Field()->setText(u"かき"_s); // another character while the first search runs
    EXPECT_FALSE(Worker()->Running()) << "the keystroke cancels at once";
    ASSERT_TRUE(WaitFor([&] { return !finished.isEmpty(); }, 30000));
    for (qsizetype i = foundBefore; i < found.count(); ++i)
        EXPECT_NE(found.at(i).at(0).toInt(), first) << "a cancelled search reports nothing more";
    for (const auto& call : finished)
        EXPECT_NE(call.at(0).toInt(), first) << "a cancelled search reports no end";
    EXPECT_GT(Worker()->Current(), first);
    EXPECT_EQ(Panel()->Model()->MemoCount(), 1000);
}

TEST_F(SearchAllTest, AnInvalidPatternIsShownUnderTheFieldWithoutAMessageBox)
{
    Seed({{u"a"_s, u"(x"_s}});
    Start();
    Action("actSearchAll")->trigger();
    Panel()->findChild<QCheckBox*>(u"ckbRegularExpression"_s)->setChecked(true);
    Field()->setText(u"(x"_s);
    auto* error = Panel()->findChild<QLabel*>(u"lblError"_s);
    QTRY_VERIFY_WITH_TIMEOUT(!error->text().isEmpty(), 5000);
    EXPECT_TRUE(error->text().startsWith(u"オフセット 2 で正規表現にエラーがあります"_s)) << error->text().toStdString();
    EXPECT_TRUE(Script.Asked.empty());
    EXPECT_EQ(Panel()->Model()->MemoCount(), 0);
}

TEST_F(SearchAllTest, AHostilePatternStopsWithANotice)
{
    Seed({{u"a"_s, QString(40, u'a') + u"!"_s}});
    Start();
    Action("actSearchAll")->trigger();
    Panel()->findChild<QCheckBox*>(u"ckbRegularExpression"_s)->setChecked(true);
    QSignalSpy finished(Worker(), &TSearchAllWorker::Finished);
    Field()->setText(u"(a+)+$"_s);
    ASSERT_TRUE(WaitFor([&] { return !finished.isEmpty(); }, 30000));
    EXPECT_EQ(finished.last().at(1).value<TSearchAllSummary>().End, TScanEnd::Abandoned);
    EXPECT_TRUE(Panel()->findChild<QLabel*>(u"lblSummary"_s)->text().contains(u"上限"_s));
    EXPECT_TRUE(Script.Asked.empty());
}

} // namespace
