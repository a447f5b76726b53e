// SPDX-License-Identifier: MIT
// Reordering memos by dragging a title: the drop marker, the drop rules, the sort orders written
// and what a failure leaves. The drag is driven with drag events sent to the list, between the
// list's own start and end of a row drag.
#include "MainWindowFixture.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>

namespace {

class TReorderTest : public TMainWindowTest
{
protected:
    // Seven memos M0 to M6, top to bottom, with the sort orders 70, 60, ..., 10 (gaps included).
    void StartWithSeven()
    {
        std::vector<TSeedMemo> memos;
        for (int i = 0; i < 7; ++i)
            memos.push_back({QStringLiteral("M%1").arg(i), QStringLiteral("text %1").arg(i)});
        Seed(memos);
        Exec(MemoFile(), QStringLiteral("UPDATE documents SET sort_order = sort_order * 10;"));
        Start();
    }
    void SelectRow(int row) const
    {
        List()->SetItemIndex(row);
        List()->Click();
        QCoreApplication::processEvents();
    }

    QPoint RowCentre(int row) const { return List()->ItemRect(row).center(); }
    QPoint BelowTheRows() const { return QPoint(10, List()->ItemRect(List()->Count() - 1).bottom() + 30); }

    // The list becomes the drag's target, as when the cursor enters it.
    void Enter(const QPoint& at)
    {
        QDragEnterEvent enter(at, Qt::MoveAction, &FData, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(List()->viewport(), &enter);
    }
    void DragOver(const QPoint& at)
    {
        QDragMoveEvent move(at, Qt::MoveAction, &FData, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(List()->viewport(), &move);
    }
    void Drop(const QPoint& at)
    {
        QDropEvent drop(QPointF(at), Qt::MoveAction, &FData, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(List()->viewport(), &drop);
    }
    void Leave()
    {
        QDragLeaveEvent leave;
        QApplication::sendEvent(List()->viewport(), &leave);
    }
    // Drags the selected row over the given rows and drops it on the last point.
    void DragAndDrop(std::initializer_list<QPoint> path)
    {
        List()->BeginRowDrag();
        Enter(RowCentre(List()->ItemIndex()));
        for (const QPoint& at : path)
            DragOver(at);
        Drop(*(path.end() - 1));
        List()->EndRowDrag();
        QCoreApplication::processEvents();
    }

    bool MarkerShown() const { return !List()->DropLine().isEmpty(); }

    std::string ListedTitleLine() const { return ListedTitles().join(u' ').toStdString(); }
    // "title:sort order" of every stored memo, highest sort order first.
    std::string StoredOrder() const
    {
        return Query(MemoFile(), QStringLiteral("SELECT group_concat(title || ':' || sort_order, ' ') FROM "
                                                "(SELECT title, sort_order FROM documents ORDER BY sort_order DESC)")).toStdString();
    }
    std::string RecordOrder() const
    {
        QStringList parts;
        for (const auto& record : Window->DocumentList())
            parts.append(QStringLiteral("%1:%2").arg(record->Title()).arg(record->SortOrder()));
        return parts.join(u' ').toStdString();
    }

    QMimeData FData;

    void SetUp() override
    {
        TMainWindowTest::SetUp();
        FData.setData(TTitleListBox::RowMimeType, "0");
    }
};

} // namespace

TEST_F(TReorderTest, DroppingRowFiveOnRowTwoRenumbersRowsTwoToFiveFromTheLowestSortOrder)
{
    StartWithSeven();
    SelectRow(5);
    TDocument* dragged = Window->EditingDocument();
    TypeOver(QStringLiteral("pending"));
    DragAndDrop({RowCentre(4), RowCentre(3), RowCentre(2)});

    const std::string expected = ("M0:70 M1:60 M5:23 M2:22 M3:21 M4:20 M6:10");
    EXPECT_EQ(StoredOrder(), expected);
    EXPECT_EQ(RecordOrder(), expected);
    EXPECT_EQ(ListedTitleLine(), "M0 M1 M5 M2 M3 M4 M6");
    EXPECT_EQ(List()->ItemIndex(), 2);
    EXPECT_EQ(Window->EditingDocument(), dragged);
    // No switch and no write-back: the edits stay pending in the editor.
    EXPECT_TRUE(Editor()->Modified());
    EXPECT_EQ(StoredContent(dragged->Id()), QStringLiteral("text 5"));
    EXPECT_FALSE(MarkerShown());

    // A reload gives the same order.
    End();
    Start();
    EXPECT_EQ(ListedTitleLine(), "M0 M1 M5 M2 M3 M4 M6");
}

TEST_F(TReorderTest, DroppingARowDownwardsPlacesItAfterTheDropRow)
{
    StartWithSeven();
    SelectRow(1);
    DragAndDrop({RowCentre(4)});
    const std::string expected = ("M0:70 M2:33 M3:32 M4:31 M1:30 M5:20 M6:10");
    EXPECT_EQ(StoredOrder(), expected);
    EXPECT_EQ(RecordOrder(), expected);
    EXPECT_EQ(List()->ItemIndex(), 4);
    EXPECT_EQ(Window->EditingDocument()->Title(), QStringLiteral("M1"));
}

TEST_F(TReorderTest, DropsOnTheDraggedRowOrBelowTheRowsMoveNothing)
{
    StartWithSeven();
    const std::string before = StoredOrder();
    for (const bool below : {false, true}) {
        SCOPED_TRACE(below ? "below the last row" : "on itself");
        SelectRow(3);
        DragAndDrop({RowCentre(1), below ? BelowTheRows() : RowCentre(3)});
        EXPECT_EQ(StoredOrder(), before);
        EXPECT_EQ(RecordOrder(), before);
        EXPECT_EQ(List()->ItemIndex(), 3);
        EXPECT_FALSE(MarkerShown());
    }
}

TEST_F(TReorderTest, TheMarkerFollowsTheCursorAndIsGoneAfterALeaveOrACancel)
{
    StartWithSeven();
    SelectRow(3);
    List()->BeginRowDrag();
    Enter(RowCentre(3));

    struct TStep
    {
        const char* Name;
        int Row;
        bool AtTop; // the top edge of the row, else its bottom edge
    };
    const TStep steps[] = {
        {"a row above the dragged one: its top edge", 1, true},
        {"the dragged row: its bottom edge", 3, false},
        {"a row below: its bottom edge", 5, false},
    };
    for (const TStep& step : steps) {
        SCOPED_TRACE(step.Name);
        DragOver(RowCentre(step.Row));
        ASSERT_TRUE(MarkerShown());
        const QRect row = List()->ItemRect(step.Row);
        const QRect expected = step.AtTop ? QRect(0, row.top(), List()->viewport()->width(), 2)
                                          : QRect(0, row.bottom() - 1, List()->viewport()->width(), 2);
        EXPECT_EQ(List()->DropLine(), expected);
    }
    DragOver(BelowTheRows());
    EXPECT_FALSE(MarkerShown());
    DragOver(RowCentre(2));
    EXPECT_TRUE(MarkerShown());
    Leave();
    EXPECT_FALSE(MarkerShown());
    Enter(RowCentre(2));
    DragOver(RowCentre(2));
    // A cancelled drag (Esc): no drop, only the end.
    List()->EndRowDrag();
    EXPECT_FALSE(MarkerShown());
    EXPECT_EQ(ListedTitleLine(), "M0 M1 M2 M3 M4 M5 M6");
}

TEST_F(TReorderTest, DragsFromElsewhereAreRefused)
{
    StartWithSeven();
    SelectRow(3);
    // Not started by the list: another program's drag with the same data.
    QDragEnterEvent enter(RowCentre(1), Qt::MoveAction, &FData, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(List()->viewport(), &enter);
    EXPECT_FALSE(enter.isAccepted());
    QDragMoveEvent move(RowCentre(1), Qt::MoveAction, &FData, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(List()->viewport(), &move);
    EXPECT_FALSE(MarkerShown());
    QDropEvent drop(QPointF(RowCentre(1)), Qt::MoveAction, &FData, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(List()->viewport(), &drop);
    QCoreApplication::processEvents();
    EXPECT_EQ(ListedTitleLine(), "M0 M1 M2 M3 M4 M5 M6");
}

// Regression: a failed reorder left the row and the record moved, and the sort orders changed in
// memory, while the file kept the old order.
TEST_F(TReorderTest, AFailedReorderPutsRowsRecordsAndSortOrdersBack)
{
    StartWithSeven();
    const std::string before = StoredOrder();
    Exec(MemoFile(), QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON documents WHEN NEW.title = 'M2' "
                                    "BEGIN SELECT RAISE(ABORT, 'refused'); END;"));
    SelectRow(5);
    DragAndDrop({RowCentre(1)});

    EXPECT_EQ(Script.Messages(TMsgDlgType::mtError).size(), 1);
    EXPECT_EQ(StoredOrder(), before);
    EXPECT_EQ(RecordOrder(), before);
    EXPECT_EQ(ListedTitleLine(), "M0 M1 M2 M3 M4 M5 M6");
    EXPECT_EQ(List()->ItemIndex(), 5);
    EXPECT_EQ(Window->EditingDocument()->Title(), QStringLiteral("M5"));
    EXPECT_FALSE(MarkerShown());
}
