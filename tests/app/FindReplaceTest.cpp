// SPDX-License-Identifier: MIT
// Find and replace in the main window: the wrap-around, the marks, the questions of each replace
// pass with the answers given by script, the caret afterwards and the messages.
#include "MainWindowFixture.h"

#include "app/SearchProgress.h"
#include "search/SearchRun.h"

#include "search/FFindDialog.h"
#include "search/FReplaceConfirmDialog.h"
#include "search/FReplaceDialog.h"
#include "search/SynEditRegexSearch.h"
#include "search/SynEditSearch.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace {

constexpr int Yes = TfrmReplaceConfirmDialog::mrYes;
constexpr int No = TfrmReplaceConfirmDialog::mrNo;
constexpr int Cancel = TfrmReplaceConfirmDialog::mrCancel;
constexpr int All = TfrmReplaceConfirmDialog::mrYesToAll;

const QString NotFound = QStringLiteral("見つかりませんでした。");

struct TFindSettings
{
    bool WholeWord = false;
    bool MatchCase = false;
    bool Regex = false;
    bool Up = false;
};

class TFindReplaceTest : public TMainWindowTest
{
protected:
    void StartWith(const QString& text, bool readOnly = false)
    {
        Seed({{QStringLiteral("memo"), text, readOnly}});
        Start();
    }
    TfrmFindDialog* FindDialog() const { return Window->findChild<TfrmFindDialog*>(); }
    TfrmReplaceDialog* ReplaceDialog() const { return Window->findChild<TfrmReplaceDialog*>(); }

    // Types into the find dialog and presses "次を検索(&F)".
    void FindFromDialog(const QString& text, TFindSettings settings = {})
    {
        Action("actFind")->trigger();
        TfrmFindDialog* dialog = FindDialog();
        dialog->edtFind->setText(text);
        dialog->ckbMatchWholeWord->setChecked(settings.WholeWord);
        dialog->ckbMatchCase->setChecked(settings.MatchCase);
        dialog->ckbRegularExpression->setChecked(settings.Regex);
        (settings.Up ? dialog->rdbUp : dialog->rdbDown)->setChecked(true);
        dialog->btnNext->click();
    }
    // Fills the replace dialog, queues the answers and presses "実行(&E)".
    void ReplaceFromDialog(const QString& find, const QString& with, std::initializer_list<int> answers,
                           TFindSettings settings = {})
    {
        Action("actReplace")->trigger();
        TfrmReplaceDialog* dialog = ReplaceDialog();
        dialog->edtFind->setText(find);
        dialog->edtReplace->setText(with);
        dialog->ckbMatchWholeWord->setChecked(settings.WholeWord);
        dialog->ckbMatchCase->setChecked(settings.MatchCase);
        dialog->ckbRegularExpression->setChecked(settings.Regex);
        Script.ModalAnswers.assign(answers.begin(), answers.end());
        dialog->btnExecute->click();
    }
    std::vector<TSynIndicatorRange> Marks() const { return Editor()->IndicatorRanges(TfrmMain::FindMarkId); }
    int Infos() const { return int(Script.Messages(TMsgDlgType::mtInformation).size()); }
    int Errors() const { return int(Script.Messages(TMsgDlgType::mtError).size()); }
};

TEST_F(TFindReplaceTest, FindWrapsAroundAndSaysWhenNothingMatches)
{
    StartWith(QStringLiteral("one two\r\nthree two"));
    // Forward from the start: the first match, caret at its end.
    FindFromDialog(QStringLiteral("two"));
    EXPECT_EQ(Editor()->SelText(), QStringLiteral("two"));
    EXPECT_EQ(Editor()->SelStart(), 4);
    Action("actFindNext")->trigger();
    EXPECT_EQ(Editor()->SelStart(), 9 + 6);
    // Past the last match F3 wraps to the first, with no message.
    Action("actFindNext")->trigger();
    EXPECT_EQ(Editor()->SelStart(), 4);
    EXPECT_EQ(Infos(), 0);
    // Shift+F3 with the caret at the start wraps to the last match of the text.
    Editor()->SetSelStart(0);
    Action("actFindPrevious")->trigger();
    EXPECT_EQ(Editor()->SelStart(), 15);
    EXPECT_EQ(Editor()->SelText(), QStringLiteral("two"));
    EXPECT_EQ(Infos(), 0);
}

TEST_F(TFindReplaceTest, OneMatchWithTheCaretAfterItIsFoundAgain)
{
    StartWith(QStringLiteral("abc xyz"));
    FindFromDialog(QStringLiteral("abc"));
    ASSERT_EQ(Editor()->SelStart(), 0);
    Action("actFindNext")->trigger();
    EXPECT_EQ(Editor()->SelStart(), 0);
    EXPECT_EQ(Editor()->SelText(), QStringLiteral("abc"));
    EXPECT_EQ(Infos(), 0);
}

TEST_F(TFindReplaceTest, NoMatchShowsOneMessageAndPutsTheCaretBack)
{
    StartWith(QStringLiteral("hello world"));
    Editor()->setSelection(0, 6, 0, 9);
    FindFromDialog(QStringLiteral("absent"));
    EXPECT_EQ(Script.Messages(TMsgDlgType::mtInformation), QStringList{NotFound});
    EXPECT_EQ(Editor()->SelStart(), 6);
    EXPECT_FALSE(Editor()->SelAvail());
}

TEST_F(TFindReplaceTest, FindNextBeforeAnySearchDoesNothingAndUsesTheLastSearchedText)
{
    StartWith(QStringLiteral("cat dog cat"));
    Action("actFindNext")->trigger();
    EXPECT_FALSE(Editor()->SelAvail());
    EXPECT_TRUE(Script.Asked.empty());
    FindFromDialog(QStringLiteral("cat"));
    // Typing in the dialog without pressing "次を検索(&F)" changes nothing for F3.
    FindDialog()->edtFind->setText(QStringLiteral("dog"));
    Action("actFindNext")->trigger();
    EXPECT_EQ(Editor()->SelText(), QStringLiteral("cat"));
    EXPECT_EQ(Editor()->SelStart(), 8);
}

TEST_F(TFindReplaceTest, SelStartCountsUtf16UnitsAndLineBreaksAsTwo)
{
    StartWith(QStringLiteral("𠮷\r\nab"));
    FindFromDialog(QStringLiteral("b"));
    EXPECT_EQ(Editor()->SelStart(), 5);
    Editor()->SetSelStart(2);
    EXPECT_EQ(Editor()->SelStart(), 2);
    int line = -1;
    int index = -1;
    Editor()->getCursorPosition(&line, &index);
    EXPECT_EQ(line, 0);
    EXPECT_EQ(index, 1); // the caret stands after the surrogate pair
}

TEST_F(TFindReplaceTest, MarksEveryMatchAndCtrlF3RemovesThem)
{
    StartWith(QStringLiteral("aaa\r\naaaa\r\n\r\nxaax"));
    FindFromDialog(QStringLiteral("aa"));
    const std::vector<TSynIndicatorRange> expected{{1, 1, 3}, {2, 1, 3}, {2, 3, 5}, {4, 2, 4}};
    EXPECT_EQ(Marks(), expected);
    Action("actRemoveFindMark")->trigger();
    EXPECT_TRUE(Marks().empty());
    Action("actFindNext")->trigger();
    EXPECT_EQ(Marks(), expected);
}

TEST_F(TFindReplaceTest, WholeWordAndCaseAndRegularExpressionFromTheDialog)
{
    StartWith(QStringLiteral("Cat cats 猫 cat"));
    FindFromDialog(QStringLiteral("cat"), {.WholeWord = true});
    EXPECT_EQ(Marks(), (std::vector<TSynIndicatorRange>{{1, 1, 4}, {1, 12, 15}}));
    FindFromDialog(QStringLiteral("cat"), {.WholeWord = true, .MatchCase = true});
    EXPECT_EQ(Marks(), (std::vector<TSynIndicatorRange>{{1, 12, 15}}));
    FindFromDialog(QStringLiteral("\\w+"), {.Regex = true});
    EXPECT_EQ(Marks().size(), 4u);
}

TEST_F(TFindReplaceTest, RegularExpressionBoxGreysWholeWordWithoutUncheckingIt)
{
    StartWith(QStringLiteral("x"));
    Action("actFind")->trigger();
    for (QDialog* dialog : {static_cast<QDialog*>(FindDialog()), static_cast<QDialog*>(ReplaceDialog())}) {
        auto* wholeWord = dialog->findChild<QCheckBox*>(QStringLiteral("ckbMatchWholeWord"));
        auto* regex = dialog->findChild<QCheckBox*>(QStringLiteral("ckbRegularExpression"));
        wholeWord->setChecked(true);
        regex->click();
        EXPECT_FALSE(wholeWord->isEnabled());
        EXPECT_TRUE(wholeWord->isChecked());
        regex->click();
        EXPECT_TRUE(wholeWord->isEnabled());
        EXPECT_TRUE(wholeWord->isChecked());
    }
}

TEST_F(TFindReplaceTest, EmptyMatchesStepOnAndNeverHang)
{
    StartWith(QStringLiteral("ab\r\n\r\ncd"));
    FindFromDialog(QStringLiteral("^"), {.Regex = true});
    // Empty lines get no marks; empty marks are not drawn.
    EXPECT_TRUE(Marks().empty());
    const int first = Editor()->SelStart();
    Action("actFindNext")->trigger();
    const int second = Editor()->SelStart();
    EXPECT_NE(first, second);
    Action("actFindNext")->trigger();
    Action("actFindNext")->trigger();
    EXPECT_EQ(Infos(), 0);
}

TEST_F(TFindReplaceTest, InvalidPatternAndHostilePatternShowTheEngineMessage)
{
    StartWith(QStringLiteral("abc\r\n") + QString(5000, u'a') + QStringLiteral("b"));
    FindFromDialog(QStringLiteral("(abc"), {.Regex = true});
    ASSERT_EQ(Errors(), 1);
    EXPECT_TRUE(Script.Messages(TMsgDlgType::mtError)[0].startsWith(QStringLiteral("オフセット 4 で正規表現にエラーがあります: ")));
    FindFromDialog(QStringLiteral("(a+)+$"), {.Regex = true});
    ASSERT_EQ(Errors(), 2);
    EXPECT_TRUE(Marks().empty());
}

struct TReplaceCase
{
    const char* Name;
    QString Text;
    int Caret;
    QString Find;
    QString With;
    TFindSettings Settings;
    std::vector<int> Answers;
    QString Expected;
    QStringList Words; // the matched text of each question, in order
    int CaretAfter;    // -1: not checked
    int InfoMessages;
};

const QString A3 = QStringLiteral("a a a");

// clang-format off
const TReplaceCase ReplaceCases[] = {
    {"yes_three_times", A3, 0, "a", "b", {}, {Yes, Yes, Yes}, "b b b", {"a", "a", "a"}, 0, 0},
    {"no_to_all_asks_again_until_cancel", A3, 0, "a", "b", {}, {No, No, No, No, No, No, Cancel}, A3,
     {"a", "a", "a", "a", "a", "a", "a"}, 0, 0},
    {"one_before_one_after_caret", "a x a", 2, "a", "b", {}, {Yes, Yes}, "b x b", {"a", "a"}, -1, 0},
    {"single_after_caret_answered_no_twice", "x a", 0, "a", "b", {}, {No, No}, "x a", {"a", "a"}, -1, 0},
    {"single_before_caret_answered_no_once", "a x", 2, "a", "b", {}, {No}, "a x", {"a"}, -1, 0},
    {"yes_to_all_in_the_middle_replaces_everything", "a a a a", 4, "a", "b", {}, {All}, "b b b b", {"a"}, -1, 0},
    {"cancel_first_changes_nothing", A3, 0, "a", "b", {}, {Cancel}, A3, {"a"}, 0, 0},
    {"not_found_one_message", A3, 1, "z", "b", {}, {}, A3, {}, 1, 1},
    {"regex_groups", "12-34", 0, "(\\d+)-(\\d+)", "$2-$1", {.Regex = true}, {All}, "34-12", {"12-34"}, -1, 0},
    {"regex_line_break", "x-y", 0, "-", "\\n", {.Regex = true}, {Yes}, "x\r\ny", {"-"}, -1, 0},
    {"plain_group_reference_literal", "12-34", 0, "12-34", "$2-$1", {}, {Yes}, "$2-$1", {"12-34"}, -1, 0},
    {"question_shows_the_text_as_written", "Ab ab", 0, "ab", "x", {}, {Yes, Yes}, "x x", {"Ab", "ab"}, -1, 0},
    {"whole_word", "cat cats", 0, "cat", "dog", {.WholeWord = true}, {Yes}, "dog cats", {"cat"}, -1, 0},
    {"empty_replacement_deletes", A3, 0, "a ", "", {}, {All}, "a", {"a "}, -1, 0},
    // Mended: each match is replaced once; what the run inserted is not matched again.
    {"regression_yes_to_all_does_not_replace_inserted_text", "a a", 0, "a", "aa", {}, {All}, "aa aa", {"a"}, -1, 0},
    {"regression_yes_to_all_group_once", "1", 0, "(\\d+)", "[$1]", {.Regex = true}, {All}, "[1]", {"1"}, -1, 0},
    {"regression_yes_to_all_after_no", "a a a", 0, "a", "aa", {}, {No, All}, "aa aa aa", {"a", "a"}, -1, 0},
    {"regression_yes_passes_do_not_ask_about_inserted_text", "a a", 0, "a", "aa", {}, {Yes, Yes}, "aa aa", {"a", "a"}, -1, 0},
    {"regression_caret_prefixes_every_line_once", "a\r\n\r\nb", 0, "^", "> ", {.Regex = true}, {All}, "> a\r\n> \r\n> b", {""}, -1, 0},
    {"regression_star_empty_matches", "axb", 0, "x*", "-", {.Regex = true}, {All}, "-a--b-", {""}, -1, 0},
};
// clang-format on

} // namespace

// The table runs in one test body so each case starts a fresh window.
TEST_F(TFindReplaceTest, ReplaceRuns)
{
    for (const TReplaceCase& c : ReplaceCases) {
        SCOPED_TRACE(c.Name);
        Window.reset();
        QFile::remove(MemoFile());
        Script.Asked.clear();
        StartWith(c.Text);
        Editor()->SetSelStart(c.Caret);
        Action("actReplace")->trigger();
        TfrmReplaceDialog* dialog = ReplaceDialog();
        dialog->edtFind->setText(c.Find);
        dialog->edtReplace->setText(c.With);
        dialog->ckbMatchWholeWord->setChecked(c.Settings.WholeWord);
        dialog->ckbRegularExpression->setChecked(c.Settings.Regex);
        Script.ModalAnswers.assign(c.Answers.begin(), c.Answers.end());
        dialog->btnExecute->click();
        EXPECT_EQ(Editor()->Text(), c.Expected);
        EXPECT_EQ(Script.Modals(), c.Words);
        EXPECT_TRUE(Script.ModalAnswers.empty()) << Script.ModalAnswers.size() << " answers left";
        EXPECT_EQ(Infos(), c.InfoMessages);
        if (c.CaretAfter >= 0) {
            EXPECT_EQ(Editor()->SelStart(), c.CaretAfter);
        }
        EXPECT_FALSE(dialog->isVisible());
    }
}

TEST_F(TFindReplaceTest, CancelLeavesTheMatchSelected)
{
    StartWith(QStringLiteral("x a a"));
    ReplaceFromDialog(QStringLiteral("a"), QStringLiteral("b"), {Cancel});
    EXPECT_EQ(Editor()->SelText(), QStringLiteral("a"));
    EXPECT_EQ(Editor()->SelStart(), 2);
}

TEST_F(TFindReplaceTest, ReplaceRemovesTheMarksAndKeepsTheFindState)
{
    StartWith(QStringLiteral("a b a"));
    FindFromDialog(QStringLiteral("b"));
    ASSERT_FALSE(Marks().empty());
    ReplaceFromDialog(QStringLiteral("a"), QStringLiteral("c"), {All});
    EXPECT_TRUE(Marks().empty());
    Editor()->SetSelStart(0);
    Action("actFindNext")->trigger();
    EXPECT_EQ(Editor()->SelText(), QStringLiteral("b"));
}

TEST_F(TFindReplaceTest, OneRunIsOneUndoStep)
{
    StartWith(QStringLiteral("a a a\r\na"));
    ReplaceFromDialog(QStringLiteral("a"), QStringLiteral("b"), {Yes, No, Yes, All});
    ASSERT_EQ(Editor()->Text(), QStringLiteral("b b b\r\nb"));
    Editor()->Undo();
    EXPECT_EQ(Editor()->Text(), QStringLiteral("a a a\r\na"));
}

// Mended: a read-only memo is not changed by a replace.
TEST_F(TFindReplaceTest, RegressionReadOnlyMemoRefusesReplace)
{
    StartWith(QStringLiteral("a a"), true);
    ReplaceFromDialog(QStringLiteral("a"), QStringLiteral("b"), {});
    EXPECT_EQ(Editor()->Text(), QStringLiteral("a a"));
    EXPECT_EQ(Script.Messages(TMsgDlgType::mtInformation), QStringList{QStringLiteral("読み取り専用のメモは置換できません。")});
    EXPECT_TRUE(Script.Modals().isEmpty());
}

// Mended: a pattern stopped by the match limit takes the run back and says why.
TEST_F(TFindReplaceTest, RegressionHostilePatternLeavesTheTextUnchanged)
{
    const QString text = QStringLiteral("a\r\n") + QString(5000, u'a') + QStringLiteral("b");
    StartWith(text);
    ReplaceFromDialog(QStringLiteral("(a+)+$"), QStringLiteral("x"), {All}, {.Regex = true});
    EXPECT_EQ(Editor()->Text(), text);
    EXPECT_EQ(Errors(), 1);
}

TEST_F(TFindReplaceTest, EmptySearchTextOnlyClosesTheDialog)
{
    StartWith(QStringLiteral("a"));
    ReplaceFromDialog(QString(), QStringLiteral("b"), {});
    EXPECT_FALSE(ReplaceDialog()->isVisible());
    EXPECT_TRUE(Script.Asked.empty());
    EXPECT_EQ(Editor()->Text(), QStringLiteral("a"));
}

// Marking looks for a plain pattern on the editor's bytes and runs a regular expression on them
// when it suits UTF-8: the marks must be those the engine finds on each line, around surrogate
// pairs, letters whose lower case is ASCII, separators beyond ASCII, adjacent matches and every
// kind of line end.
TEST_F(TFindReplaceTest, MarksAreWhatTheEngineFindsOnEachLine)
{
    const QString text = QString::fromUtf8("MeMo xmemo memomemo \xC2\xA7memo\xC2\xB0 memo\xC2\xB6\r\n"
                                           "\xE2\x84\xAA" "elvin kelvin k \xC5\xBF s\rmemo\nmemo\r\n"
                                           "\xF0\xA0\xAE\xB7memo\xF0\xA0\xAE\xB7\xE6\xA4\x9C\xE7\xB4\xA2\xE6\xA4\x9C\xE7\xB4\xA2 42\r\n"
                                           "\r\n"
                                           "\xE3\x81\x93\xE3\x81\xA8memo\xE3\x80\x82 \xCF\x83\xCE\xB1\xCF\x82 \xEF\xBC\x94\xEF\xBC\x92 memo");
    StartWith(text);
    struct TCase
    {
        const char* Pattern;
        TFindSettings Settings;
    } const cases[] = {
        {"memo", {}},
        {"MEMO", {.MatchCase = true}},
        {"memo", {.WholeWord = true}},
        {"kelvin", {}},
        {"k", {}},
        {"s", {.WholeWord = true}},
        {"\xE6\xA4\x9C\xE7\xB4\xA2", {}},
        {"\xCF\x83\xCE\xB1\xCF\x82", {}},
        {"\xC2\xA7memo", {}},
        {"memo\\b", {.Regex = true}},
        {"\\bmemo", {.MatchCase = true, .Regex = true}},
        {"k\\w*", {.Regex = true}},
        {"\\d+", {.Regex = true}},
        {"\\w+", {.Regex = true}},
        {"(?<=\xE6\xA4\x9C)\xE7\xB4\xA2", {.Regex = true}},
        {"^", {.Regex = true}},
    };
    for (const TCase& c : cases) {
        const QString pattern = QString::fromUtf8(c.Pattern);
        std::unique_ptr<TSynEditSearchCustom> engine;
        if (c.Settings.Regex)
            engine = std::make_unique<TSynEditRegexSearch>();
        else
            engine = std::make_unique<TSynEditSearch>();
        TSynSearchOptions options;
        if (c.Settings.MatchCase)
            options.Include(ssoMatchCase);
        if (c.Settings.WholeWord)
            options.Include(ssoWholeWord);
        engine->SetOptions(options);
        engine->SetPattern(pattern.toStdU16String());
        std::vector<TSynIndicatorRange> expected;
        Editor()->ForEachLine([&](int index, std::u16string_view line) {
            const int n = engine->FindAll(line);
            for (int i = 0; i < n; ++i)
                if (engine->Lengths(i) > 0)
                    expected.push_back({index + 1, engine->Results(i), engine->Results(i) + engine->Lengths(i)});
        });
        Editor()->SetSelStart(0);
        FindFromDialog(pattern, c.Settings);
        EXPECT_EQ(Marks(), expected) << c.Pattern;
    }
}

namespace {

// Lines of a hundred "a " each: a million matches of "a" in ten thousand lines.
QString MillionMatches()
{
    return (QStringLiteral("a ").repeated(100) + QStringLiteral("\r\n")).repeated(10000);
}

// Lines on which "(a+)+$" tries every way of splitting the a's: milliseconds of matching each,
// well under the match limit of one line.
QString SlowLines(int count)
{
    return (QString(18, u'a') + QStringLiteral("!\r\n")).repeated(count);
}

// Presses キャンセル in the progress dialog of a search as soon as it shows, once armed.
class TCancelWhenShown : public QObject
{
public:
    TCancelWhenShown() { qApp->installEventFilter(this); }
    ~TCancelWhenShown() override { qApp->removeEventFilter(this); }
    bool Armed = false;
    int Cancelled = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (Armed && event->type() == QEvent::Show && watched->objectName() == QLatin1String("dlgSearchProgress")) {
            Armed = false;
            QMetaObject::invokeMethod(this, [this, dialog = QPointer<QObject>(watched)] {
                if (auto* button = dialog ? dialog->findChild<QPushButton*>() : nullptr) {
                    button->click();
                    ++Cancelled;
                }
            }, Qt::QueuedConnection);
        }
        return false;
    }
};

// Restores the budget and the progress dialog's delay that a test changed.
struct TSearchSettingsGuard
{
    ~TSearchSettingsGuard()
    {
        TSearchRun::BaseBudget = Budget;
        TSearchProgress::ShowDelay = Delay;
    }
    TSearchRun::TDuration Budget = TSearchRun::BaseBudget;
    int Delay = TSearchProgress::ShowDelay;
};

const QString LimitMessage = QString::fromUtf8(ESearchLimitError().what());

} // namespace

// A million replacements after "すべてはい(&A)" are one change of the editor: the text is every
// match replaced once, and one undo takes the whole run back.
TEST_F(TFindReplaceTest, AMillionReplacementsAreOneUndoStep)
{
    const QString text = MillionMatches();
    StartWith(text);
    ReplaceFromDialog(QStringLiteral("a"), QStringLiteral("bb"), {Yes, All});
    QString expected = text;
    expected.replace(u'a', QStringLiteral("bb"));
    EXPECT_EQ(Editor()->Text(), expected);
    EXPECT_EQ(Script.Modals().size(), 2);
    EXPECT_EQ(Infos() + Errors(), 0);
    Editor()->Undo();
    EXPECT_EQ(Editor()->Text(), text);
}

// Cancel in the progress dialog of the pass after "すべてはい(&A)" leaves the text as it was
// before the run, the replacement answered "はい(&Y)" included, and says nothing.
TEST_F(TFindReplaceTest, CancellingAMillionReplacementsLeavesTheTextUnchanged)
{
    const TSearchSettingsGuard restore;
    const QString text = MillionMatches();
    StartWith(text);
    TCancelWhenShown canceller;
    Script.OnModal = [&](QDialog*) {
        if (Script.ModalAnswers.size() == 1) {
            // The last question, answered "すべてはい(&A)": the pass that follows shows its dialog at once.
            TSearchProgress::ShowDelay = 0;
            canceller.Armed = true;
        }
    };
    ReplaceFromDialog(QStringLiteral("a"), QStringLiteral("bb"), {Yes, All});
    EXPECT_EQ(canceller.Cancelled, 1);
    EXPECT_EQ(Editor()->Text(), text);
    EXPECT_TRUE(Script.Messages(TMsgDlgType::mtError).isEmpty());
    EXPECT_EQ(Infos(), 0);
    for (QWidget* window : QApplication::topLevelWidgets())
        EXPECT_FALSE(window->objectName() == QLatin1String("dlgSearchProgress") && window->isVisible());
}

// Regression: a pattern slow on every line but under the limit of each held the window for
// minutes. The run's budget stops a find, its marks and a replace with the limit's message;
// nothing is marked or changed, and a replacement already answered "はい(&Y)" is taken back.
TEST_F(TFindReplaceTest, RegressionTheRunsBudgetStopsAPatternSlowOnEveryLine)
{
    const TSearchSettingsGuard restore;
    TSearchRun::BaseBudget = std::chrono::milliseconds(200);
    const QString text = QStringLiteral("aa\r\n") + SlowLines(400);
    StartWith(text);
    FindFromDialog(QStringLiteral("(a+)+$"), {.Regex = true});
    EXPECT_EQ(Script.Messages(TMsgDlgType::mtError), QStringList{LimitMessage});
    EXPECT_TRUE(Marks().empty());
    ReplaceFromDialog(QStringLiteral("(a+)+$"), QStringLiteral("x"), {Yes}, {.Regex = true});
    EXPECT_EQ(Script.Messages(TMsgDlgType::mtError), QStringList({LimitMessage, LimitMessage}));
    EXPECT_EQ(Script.Modals(), QStringList{QStringLiteral("aa")});
    EXPECT_EQ(Editor()->Text(), text);
    EXPECT_EQ(Infos(), 0);
}

// Regression: a long find held the window: nothing was painted and no timer ran until it ended.
// Now its work runs beside the window, which goes on with its events.
TEST_F(TFindReplaceTest, RegressionTheWindowGoesOnDuringALongFind)
{
    const TSearchSettingsGuard restore;
    TSearchRun::BaseBudget = std::chrono::milliseconds(300);
    StartWith(SlowLines(400));
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(10);
    FindFromDialog(QStringLiteral("(a+)+$"), {.Regex = true});
    const int during = ticks;
    EXPECT_GT(during, 0);
    EXPECT_EQ(Errors(), 1);
}
