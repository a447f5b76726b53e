// SPDX-License-Identifier: MIT
// Searching many memos: lines as the editor divides them, stored UTF-8 searched like decoded
// text, the read-only reader, and the search across all memos with its order, the current memo's
// pending text, titles, the line cap and cancellation.
#include "search/LineMatcher.h"
#include "search/LiteralMatcher.h"
#include "search/MemoSearch.h"
#include "search/SynEditRegexSearch.h"
#include "search/SynEditSearch.h"
#include "storage/MMemoReader.h"
#include "storage/StorageFixture.h"
#include "text/Bytes.h"

#include <QFile>
#include <QRegularExpression>

#include <chrono>
#include <map>
#include <thread>

#include <gmock/gmock.h>

using namespace Qt::StringLiterals;

namespace {

// TFoundLine is one line a scan reports. The defaulted == lets whole vectors be compared with
// EXPECT_EQ, and PrintTo shows a failing line as "line:text[start-end ...]".
struct TFoundLine
{
    int Line;
    QString Text;
    TLineMatches Matches;
    friend bool operator==(const TFoundLine&, const TFoundLine&) = default;
    friend void PrintTo(const TFoundLine& f, std::ostream* os)
    {
        *os << f.Line << ":" << f.Text.toStdString() << "[";
        for (const auto& m : f.Matches)
            *os << m.CharStart << "-" << m.CharEnd << " ";
        *os << "]";
    }
};

// Lines collects everything one scan reports, passing no cancel flag. Taking the scan as a
// function pointer lets the same cases run through both the text path and the UTF-8 path.
std::vector<TFoundLine> Lines(TScanEnd (*scan)(TLineMatcher&, QStringView, const TLineSink&, const std::atomic<bool>*),
                              TLineMatcher& matcher, const QString& text)
{
    std::vector<TFoundLine> found;
    scan(matcher, text, [&](int line, QStringView lineText, const TLineMatches& matches) {
        found.push_back({line, lineText.toString(), matches});
    }, nullptr);
    return found;
}

// ScanText gives SearchText the shape that Lines expects.
TScanEnd ScanText(TLineMatcher& m, QStringView text, const TLineSink& sink, const std::atomic<bool>* cancel)
{
    return SearchText(m, text, sink, cancel);
}

// ScanUtf8 encodes the text as it would be stored and searches those bytes. The utf8 array lives
// until SearchUtf8 returns, so the string_view stays valid.
TScanEnd ScanUtf8(TLineMatcher& m, QStringView text, const TLineSink& sink, const std::atomic<bool>* cancel)
{
    const QByteArray utf8 = text.toUtf8();
    return SearchUtf8(m, std::string_view(utf8.constData(), size_t(utf8.size())), sink, cancel);
}

struct TLineCase
{
    const char* Name;
    QString Literal;
    QString Text;
    std::vector<TFoundLine> Expected;
};

const TLineCase LineCases[] = {
    {"nominal: CR LF lines numbered from 1", u"メモ"_s, u"あ\r\nメモです\r\n\r\nまたメモメモ"_s,
     {{2, u"メモです"_s, {{1, 3}}}, {4, u"またメモメモ"_s, {{3, 5}, {5, 7}}}}},
    {"nominal: LF and lone CR end lines as in the editor", u"x"_s, u"x\ny\rx\r\n\nx"_s,
     {{1, u"x"_s, {{1, 2}}}, {3, u"x"_s, {{1, 2}}}, {5, u"x"_s, {{1, 2}}}}},
    {"edge: CR CR LF is two breaks", u"z"_s, u"a\r\r\nz"_s, {{3, u"z"_s, {{1, 2}}}}},
    {"edge: a match on the last line without a break", u"end"_s, u"a\r\nthe end"_s, {{2, u"the end"_s, {{5, 8}}}}},
    {"edge: text ending in a break has an empty last line", u"a"_s, u"a\r\n"_s, {{1, u"a"_s, {{1, 2}}}}},
    {"edge: no match", u"q"_s, u"abc\r\ndef"_s, {}},
    {"edge: empty text", u"q"_s, QString(), {}},
    {"robustness: a leading byte order mark is a character of the first line", u"a"_s, u"\uFEFFa"_s, {{1, u"\uFEFFa"_s, {{2, 3}}}}},
    {"robustness: surrogate pairs count two columns", u"b"_s, u"😀b\n😀😀b"_s,
     {{1, u"😀b"_s, {{3, 4}}}, {2, u"😀😀b"_s, {{5, 6}}}}},
    {"robustness: many matches in one long line", u"ab"_s, QString(u"ab"_s).repeated(3), {{1, u"ababab"_s, {{1, 3}, {3, 5}, {5, 7}}}}},
};

class LineSearch : public ::testing::TestWithParam<TLineCase>
{
};

// All three runs must give identical lines. The first decodes text directly. The second searches
// the stored bytes with the literal as required bytes. The third passes no required bytes, so
// every line is decoded.
TEST_P(LineSearch, TextAndStoredUtf8GiveTheSameLines)
{
    const TLineCase& c = GetParam();
    TLiteralMatcher matcher(c.Literal);
    EXPECT_EQ(Lines(ScanText, matcher, c.Text), c.Expected);
    EXPECT_EQ(Lines(ScanUtf8, matcher, c.Text), c.Expected) << "through the required bytes";
    TLiteralMatcher unfiltered(c.Literal, false);
    EXPECT_EQ(Lines(ScanUtf8, unfiltered, c.Text), c.Expected) << "decoding the whole text";
}

INSTANTIATE_TEST_SUITE_P(Cases, LineSearch, ::testing::ValuesIn(LineCases),
                         [](const auto& info) { return TestName(info.param.Name); });

// The matcher returns false on the GIVE UP line. That line's matches are still reported along with
// the line before it, but the last line is not reached, and the scan ends as Abandoned.
TEST(LineSearchStops, AtAnAbandonedLineAndWhenCancelled)
{
    TLiteralMatcher matcher(u"x"_s);
    std::vector<TFoundLine> found;
    const QString text = u"x\r\nGIVE UP x\r\nx"_s;
    EXPECT_EQ(SearchText(matcher, text, [&](int line, QStringView t, const TLineMatches& m) { found.push_back({line, t.toString(), m}); }),
              TScanEnd::Abandoned);
    EXPECT_EQ(found.size(), 2u) << "the lines before and the abandoned line's matches are reported";

    // cancel is set before the scan starts. Some lines may still be reported before it is checked,
    // so the test asks only for fewer lines than the text holds.
    std::atomic<bool> cancel{true};
    const QString many = QString(u"x\n"_s).repeated(20000);
    int lines = 0;
    EXPECT_EQ(SearchText(matcher, many, [&](int, QStringView, const TLineMatches&) { ++lines; }, &cancel), TScanEnd::Cancelled);
    EXPECT_LT(lines, 20000);
}

// Regression: cancel was looked at every 4096 lines, so a hostile pattern kept the search of all
// memos working on the old text for seconds after the next keystroke. A line that runs into the
// match limit tells whether cancel is seen inside its matching: the search then ends as cancelled,
// not as abandoned at the limit. How long the stop took is recorded (it is not a bound).
TEST(LineSearchStops, CancelIsSeenInsideAHostileLine)
{
    // Each line is 26 'a' followed by '!'. Because "$" cannot follow the '!', "(a+)+$" backtracks
    // through very many splits of the a's on every line.
    const QString hostile = QString(26, u'a') + u"!"_s;
    const QString text = (hostile + u"\r\n"_s).repeated(50);
    // The same check runs on the text path and on the stored UTF-8 path.
    for (const bool stored : {false, true}) {
        auto matcher = CreateLineMatcher(u"(a+)+$"_s, {}, true);
        std::atomic<bool> started{false};
        std::atomic<bool> cancel{false};
        std::chrono::steady_clock::time_point cancelledAt;
        // The canceller waits until the search is about to start, sleeps 5 ms so that matching is
        // under way, and notes the time before setting cancel.
        std::jthread canceller([&] {
            while (!started)
                std::this_thread::yield();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            cancelledAt = std::chrono::steady_clock::now();
            cancel = true;
        });
        started = true;
        const QByteArray utf8 = text.toUtf8();
        const TScanEnd end = stored ? SearchUtf8(*matcher, std::string_view(utf8.constData(), size_t(utf8.size())), [](int, QStringView, const TLineMatches&) {}, &cancel)
                                    : SearchText(*matcher, text, [](int, QStringView, const TLineMatches&) {}, &cancel);
        const auto stopped = std::chrono::steady_clock::now();
        // Joining before cancelledAt is read ensures the canceller's write is complete and visible
        // to this thread.
        canceller.join();
        // A result of Abandoned here would mean cancel went unseen until the match limit was
        // reached.
        EXPECT_EQ(end, TScanEnd::Cancelled) << (stored ? "stored" : "text");
        // The stop time goes into the test's recorded properties; nothing asserts on it.
        RecordProperty(stored ? "stored_stop_after_cancel_ms" : "text_stop_after_cancel_ms",
                       int(std::chrono::duration_cast<std::chrono::milliseconds>(stopped - cancelledAt).count()));
    }
}

class MemoStoreSearch : public StorageFixture
{
protected:
    // Add saves a memo through TDocument and returns its id. The tests then read it back from
    // File().
    int Add(const QString& title, const QString& text)
    {
        TDocument document;
        document.SetTitle(title);
        document.SetContent(text);
        document.Save();
        return document.Id();
    }
    QString File() const { return Dir.filePath(QStringLiteral("memo.db")); }
    // Ids and Titles are parallel: the title at each position belongs to the memo id at the same
    // position.
    TSearchAllRequest Request(std::vector<int> ids, std::vector<QString> titles) const
    {
        TSearchAllRequest request;
        request.File = File();
        request.Ids = std::move(ids);
        request.Titles = std::move(titles);
        return request;
    }

    // Runs a search; the memos found, sorted by row as the panel lists them.
    std::vector<TMemoHits> Run(const TSearchAllRequest& request, TLineMatcher& matcher, TSearchAllSummary* summary = nullptr,
                               const std::atomic<bool>* cancel = nullptr)
    {
        TMemoReader reader(File());
        std::atomic<bool> never{false};
        std::vector<TMemoHits> found;
        const TSearchAllSummary s = SearchAllMemos(request, matcher, reader, cancel ? *cancel : never,
                                                   [&](TMemoHits&& hits) { found.push_back(std::move(hits)); });
        if (summary)
            *summary = s;
        std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.Row < b.Row; });
        return found;
    }
};

// The reader must refuse three files: a missing one, which must not be created; one that is not a
// database; and a database that has documents but no contents table.
TEST_F(MemoStoreSearch, ReaderRefusesWhatIsNotAMemoStore)
{
    const QString missing = Dir.filePath(QStringLiteral("missing.db"));
    EXPECT_THROW(TMemoReader{missing}, EDatabaseError);
    EXPECT_FALSE(QFile::exists(missing)) << "opening for reading must not create the file";

    const QString text = Dir.filePath(QStringLiteral("text.db"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4096, 'x'));
    file.close();
    EXPECT_THROW(TMemoReader{text}, EDatabaseError);

    const QString other = Dir.filePath(QStringLiteral("other.db"));
    {
        TSqlConnection connection;
        connection.SetDataBase(other);
        connection.Connect();
        connection.ExecSQL(QStringLiteral("CREATE TABLE documents(id INTEGER PRIMARY KEY);"));
    }
    EXPECT_THROW(TMemoReader{other}, EDatabaseError) << "contents is missing";
}

// 600 memos are saved in one transaction. The documents row of the eleventh is then deleted, and
// the reader must skip that memo, since it lists only memos with a row in both tables.
TEST_F(MemoStoreSearch, ReaderListsMemosWithBothRowsInIdOrderAcrossBatches)
{
    std::vector<int> ids;
    TDataBaseCommon::Transaction([&] {
        for (int i = 0; i < 600; ++i)
            ids.push_back(Add(QStringLiteral("m%1").arg(i), QStringLiteral("text %1").arg(i)));
    });
    Memo.ExecSQL(QStringLiteral("DELETE FROM documents WHERE id = %1;").arg(ids[10]));
    TMemoReader reader(File());
    std::vector<int> seen;
    reader.ForEachContent(TMemoReader::TOrder::IdAscending, [&](int id, std::string_view text) {
        seen.push_back(id);
        // Text N was saved under the Nth id in a row, so id minus the first id recovers N. This
        // relies on the loop's ids being consecutive.
        EXPECT_EQ(QString::fromUtf8(text.data(), qsizetype(text.size())), QStringLiteral("text %1").arg(id - ids[0]));
        return true;
    });
    std::vector<int> expected = ids;
    expected.erase(expected.begin() + 10);
    EXPECT_EQ(seen, expected);

    std::vector<int> descending;
    // Returning false from the visitor after 300 ids ends the descending pass, which starts at the
    // highest id.
    reader.ForEachContent(TMemoReader::TOrder::IdDescending, [&](int id, std::string_view) {
        descending.push_back(id);
        return descending.size() < 300;
    });
    EXPECT_EQ(descending.size(), 300u) << "Visit returning false stops the pass";
    EXPECT_EQ(descending.front(), ids.back());
}

// The reader opens the same file while a separate read-only connection tries a DELETE; the count
// then shows the row is still there.
TEST_F(MemoStoreSearch, ReaderCannotWrite)
{
    Add(u"a"_s, u"b"_s);
    TMemoReader reader(File());
    TSqlConnection connection;
    connection.SetDataBase(File());
    connection.ConnectReadOnly();
    EXPECT_THROW(connection.ExecSQL(QStringLiteral("DELETE FROM contents;")), EDatabaseError);
    EXPECT_EQ(Scalar(Memo, "SELECT COUNT(*) FROM contents;"), u"1"_s);
}

// notListed also contains the word but is not in Ids, so it is never searched. found[0] is current
// because current is first in Ids, so Row follows the request's order.
TEST_F(MemoStoreSearch, ListsMemosInListOrderWithTitlesAndPendingText)
{
    const int first = Add(u"買い物"_s, u"牛乳\r\n卵と牛乳"_s);
    const int second = Add(u"牛乳の記録"_s, u"なし"_s);
    const int current = Add(u"日記"_s, u"牛乳を飲んだ"_s); // stored text has a match the editor removed
    const int notListed = Add(u"外"_s, u"牛乳"_s);
    (void)notListed;

    TSearchAllRequest request;
    request.File = File();
    request.Ids = {current, second, first};
    request.Titles = {u"日記"_s, u"牛乳の記録"_s, u"買い物"_s};
    request.EditingId = current;
    request.EditingText = u"水を飲んだ\r\n今日も牛乳"_s;
    TLiteralMatcher matcher(u"牛乳"_s);
    TSearchAllSummary summary;
    const auto found = Run(request, matcher, &summary);

    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0].Id, current);
    ASSERT_EQ(found[0].Lines.size(), 1u);
    EXPECT_EQ(found[0].Lines[0].Line, 2) << "the editor's text, not the stored one";
    EXPECT_EQ(found[1].Id, second);
    EXPECT_EQ(found[1].Lines[0].Line, 0) << "a title's match is line 0";
    EXPECT_EQ(found[1].LineCount, 1);
    EXPECT_EQ(found[2].Id, first);
    EXPECT_EQ(found[2].Lines.size(), 2u);
    EXPECT_EQ(found[2].Title, u"買い物"_s);
    // The four matches are 1 in current's editing text, 1 in second's title and 2 in first's text.
    EXPECT_EQ(summary.MatchCount, 4);
    EXPECT_EQ(summary.MemoCount, 3);
    EXPECT_EQ(summary.End, TScanEnd::Done);
}

// All 30 lines match, but LineCap keeps only 5 in Lines; LineCount and MatchCount still count all
// 30. The empty line after the final break adds nothing.
TEST_F(MemoStoreSearch, KeepsAtMostTheLineCapButCountsEveryLine)
{
    const int id = Add(u"t"_s, QString(u"hit\r\n"_s).repeated(30));
    TSearchAllRequest request = Request({id}, {u"t"_s});
    request.LineCap = 5;
    TLiteralMatcher matcher(u"hit"_s);
    const auto found = Run(request, matcher);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].Lines.size(), 5u);
    EXPECT_EQ(found[0].LineCount, 30);
    EXPECT_EQ(found[0].MatchCount, 30);
}

// The reader is opened before the content changes through another connection, yet the search finds
// the new words; the reader is not held to the text present when it opened.
TEST_F(MemoStoreSearch, SeesTextChangedByAnotherConnection)
{
    const int id = Add(u"t"_s, u"old"_s);
    TMemoReader reader(File());
    Memo.ExecSQL(QStringLiteral("UPDATE contents SET content = 'new words' WHERE id = %1;").arg(id));
    TLiteralMatcher matcher(u"new"_s);
    std::atomic<bool> never{false};
    int found = 0;
    SearchAllMemos(Request({id}, {u"t"_s}), matcher, reader, never, [&](TMemoHits&&) { ++found; });
    EXPECT_EQ(found, 1);
}

// Memo 25 of 50 contains GIVE UP, so the search is abandoned before every memo is reported. With
// cancel set before the start, nothing is reported at all.
TEST_F(MemoStoreSearch, StopsWhenCancelledOrAbandoned)
{
    std::vector<int> ids;
    std::vector<QString> titles;
    TDataBaseCommon::Transaction([&] {
        for (int i = 0; i < 50; ++i) {
            ids.push_back(Add(u"t"_s, i == 25 ? u"x GIVE UP"_s : u"x"_s));
            titles.push_back(u"t"_s);
        }
    });
    const TSearchAllRequest request = Request(ids, titles);
    TLiteralMatcher matcher(u"x"_s);
    TSearchAllSummary summary;
    const auto abandoned = Run(request, matcher, &summary);
    EXPECT_EQ(summary.End, TScanEnd::Abandoned);
    EXPECT_LT(abandoned.size(), 50u);

    std::atomic<bool> cancel{true};
    const auto cancelled = Run(request, matcher, &summary, &cancel);
    EXPECT_EQ(summary.End, TScanEnd::Cancelled);
    EXPECT_TRUE(cancelled.empty());
}

} // namespace

// The search across all memos, with the real engines and the bytes they require, gives exactly
// what each engine finds searching each memo's lines by itself.
namespace {

using TLineMap = std::map<std::pair<int, int>, TLineMatches>; // (memo id, line) -> matches

struct TEngineCase
{
    const char* Name;
    QString Pattern;
    TSynSearchOptions Options;
    bool Regex = false;
};

// The texts mix CR LF, lone CR and LF breaks, a byte order mark, fullwidth letters, Greek sigma
// forms, sharp s and emoji surrogate pairs, where folding and columns can go wrong.
const QString EngineTexts[] = {
    u"定例会議の議事録\r\n会議 です\r\n次の会議は金曜"_s,
    u"東K と 東k と 東Ｋ\r\nKelvin kelvin KELVIN"_s,
    u"ＡＢＣ ａｂｃ Abc\rΣίσυφος ΣΊΣΥΦΟΣ ς\n2024-01-02 memo MEMO Memo"_s,
    u"\uFEFF会議で memo\r\n\r\n# 見出し\r\n# 会議"_s,
    u"STRAßE straße 東京都 東京"_s,
    u"😀会議😀 会議_議題 会議-議題"_s,
};

const TEngineCase EngineCases[] = {
    {"plain: two kanji inside longer runs", u"会議"_s, {}},
    {"plain: whole word around Japanese and punctuation", u"会議"_s, {ssoWholeWord}},
    {"plain: Kelvin sign folds to k after a kanji", u"東k"_s, {}},
    {"plain: Kelvin sign kept apart with match case", u"東K"_s, {ssoMatchCase}},
    {"plain: ASCII without required bytes", u"kelvin"_s, {}},
    {"plain: fullwidth letters fold", u"ａｂｃ"_s, {}},
    {"plain: Greek capital sigma folds, final sigma does not", u"σ"_s, {}},
    {"plain: sharp s", u"straße"_s, {}},
    {"plain: digits and punctuation are required bytes", u"2024-01"_s, {}},
    {"plain: match case", u"Memo"_s, {ssoMatchCase}},
    {"plain: a byte order mark at the start of a memo", u"\uFEFF会議"_s, {}},
    {"plain: a surrogate pair", u"😀会"_s, {}},
    {"regex: word characters after two kanji", u"会議\\w*"_s, {}, true},
    {"regex: word boundaries know every script", u"\\b会議\\b"_s, {}, true},
    {"regex: caseless fullwidth", u"ＡＢＣ"_s, {}, true},
    {"regex: start of a line", u"^#"_s, {}, true},
    {"regex: digits", u"\\d{4}-\\d{2}"_s, {}, true},
    {"regex: match case", u"MEMO"_s, {ssoMatchCase}, true},
    {"regex: a quantifier after the literal start", u"会議?_議題"_s, {}, true},
    {"regex: alternatives", u"議題|東京"_s, {}, true},
    {"regex: a literal start then a class", u"東[京K]"_s, {}, true},
};

class EngineAcrossMemos : public StorageFixture, public ::testing::WithParamInterface<TEngineCase>
{
};

// The expected result comes from running the engine directly on each memo's lines. The actual
// result comes from SearchAllMemos with the matcher built for the same pattern and options.
TEST_P(EngineAcrossMemos, MatchesADirectSearchOfEachMemo)
{
    const TEngineCase& c = GetParam();
    TSearchAllRequest request;
    request.File = Dir.filePath(QStringLiteral("memo.db"));
    request.LineCap = 1000;
    std::map<int, QString> texts;
    for (const QString& text : EngineTexts) {
        TDocument document;
        document.SetTitle(u"t"_s);
        document.SetContent(text);
        document.Save();
        texts[document.Id()] = text;
        request.Ids.push_back(document.Id());
        request.Titles.push_back(u"t"_s);
    }
    // One memo is searched as the editor holds it, the others as stored.
    request.EditingId = request.Ids[1];
    request.EditingText = texts[request.EditingId];

    std::unique_ptr<TSynEditSearchCustom> engine;
    if (c.Regex)
        engine = std::make_unique<TSynEditRegexSearch>();
    else
        engine = std::make_unique<TSynEditSearch>();
    engine->SetOptions(c.Options);
    // QString's UTF-16 data is passed as char16_t units, the form SetPattern takes.
    engine->SetPattern(std::u16string_view(reinterpret_cast<const char16_t*>(c.Pattern.utf16()), size_t(c.Pattern.size())));
    TLineMap direct;
    for (const auto& [id, text] : texts) {
        // CR LF comes first in the alternation, so each pair splits once, not twice. Line numbers
        // are i + 1, 1-based as the search reports them.
        const QStringList lines = text.split(QRegularExpression(u"\r\n|\r|\n"_s));
        for (int i = 0; i < lines.size(); ++i) {
            const QString& line = lines[i];
            // Empty lines get no direct search, so the comparison assumes no case matches an empty
            // line.
            if (line.isEmpty())
                continue;
            // Results(m) is the 1-based start and Lengths(m) the length in UTF-16 units, so each
            // pair has the same start-end form as TLineMatches.
            const int count = engine->FindAll(std::u16string_view(reinterpret_cast<const char16_t*>(line.utf16()), size_t(line.size())));
            for (int m = 0; m < count; ++m)
                direct[{id, i + 1}].push_back({engine->Results(m), engine->Results(m) + engine->Lengths(m)});
        }
    }

    auto matcher = CreateLineMatcher(c.Pattern, c.Options, c.Regex);
    TMemoReader reader(request.File);
    std::atomic<bool> never{false};
    TLineMap across;
    SearchAllMemos(request, *matcher, reader, never, [&](TMemoHits&& hits) {
        for (const TLineHit& line : hits.Lines)
            if (line.Line > 0)
                across[{hits.Id, line.Line}] = line.Matches;
    });
    // A case that matches nothing would make the equality below pass trivially.
    EXPECT_FALSE(direct.empty()) << "every case finds something";
    EXPECT_EQ(across, direct);
}

INSTANTIATE_TEST_SUITE_P(Cases, EngineAcrossMemos, ::testing::ValuesIn(EngineCases),
                         [](const auto& info) { return TestName(info.param.Name); });

struct TRequiredCase
{
    const char* Name;
    QString Pattern;
    TSynSearchOptions Options;
    QString Required;
};

// The result is the longest run, in UTF-8 bytes, of characters that match only themselves. For
// "ab会議c12", "ab" and "c" fold and drop out; "会議" is 6 bytes against 2 for "12", so it wins. 'k'
// drops out because the Kelvin sign folds to it. In "a\nb" the break splits "a" from "b"; the runs
// are equal, and the first is kept.
const TRequiredCase RequiredCases[] = {
    {"kanji are their own", u"会議"_s, {}, u"会議"_s},
    {"the longest run in bytes wins", u"ab会議c12"_s, {}, u"会議"_s},
    {"letters that fold are not required", u"memo"_s, {}, QString()},
    {"k is what the Kelvin sign folds to", u"東k"_s, {}, u"東"_s},
    {"with match case the whole pattern", u"Memo 会議"_s, {ssoMatchCase}, u"Memo 会議"_s},
    {"a line break never is", u"a\nb"_s, {ssoMatchCase}, u"a"_s},
};

TEST(RequiredBytes, AreCharactersThatMatchOnlyThemselves)
{
    for (const TRequiredCase& c : RequiredCases)
        EXPECT_EQ(QString::fromUtf8(RequiredBytesOfPlainPattern(c.Pattern, c.Options)), c.Required) << c.Name;
}

// A quantifier applies to the character before it, so "会議?", "会議*x" and "会議{2}" keep only "会". An
// alternation or an inline (?i) gives nothing. Leading cased letters give nothing, and a cased
// letter ends the run, so "会議a" keeps "会議".
TEST(RequiredBytes, OfARegularExpressionAreItsLiteralStartWithoutCase)
{
    const std::pair<QString, QString> cases[] = {
        {u"会議\\w+"_s, u"会議"_s},       {u"会議?"_s, u"会"_s},  {u"会議*x"_s, u"会"_s},
        {u"会議{2}"_s, u"会"_s},           {u"会議|x"_s, QString()}, {u"(?i)会議"_s, QString()},
        {u"2024-\\d"_s, u"2024"_s},       {u"ab会議"_s, QString()}, {u"会議a"_s, u"会議"_s},
    };
    for (const auto& [pattern, required] : cases)
        EXPECT_EQ(QString::fromUtf8(RequiredBytesOfRegularExpression(pattern)), required) << pattern.toStdString();
}

} // namespace
