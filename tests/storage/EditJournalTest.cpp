// SPDX-License-Identifier: MIT
// The edit journal: what is written is read back and replayed onto the text it started from; a
// journal cut or damaged anywhere recovers the changes before the damage and nothing after; a
// stored text changed since is not replayed over; a write-back empties what it covered.
#include "storage/MEditJournal.h"
#include "storage/MJournalRecovery.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace {

using namespace std::chrono_literals;
using TKind = TJournalRecovery::TKind;

// An insertion of Bytes at Position. Positions are byte offsets into UTF-8 text, so a multi-byte
// character takes up 3 or 4 positions. For example, "あいう" ends at offset 9.
struct TInsert
{
    qint64 Position;
    QByteArray Bytes;
};
struct TRemove
{
    qint64 Position;
    qint64 Length;
};
using TEdit = std::variant<TInsert, TRemove>;

// Reference model for the journal. It applies the first count edits in order to a copy of text,
// and the default SIZE_MAX applies all of them. Because each edit's positions refer to the text
// left by the earlier edits, the order matters. Passing a smaller count gives the text expected
// from a journal that kept only its first records.
QByteArray Apply(QByteArray text, const std::vector<TEdit>& edits, std::size_t count = SIZE_MAX)
{
    for (std::size_t i = 0; i < edits.size() && i < count; ++i) {
        if (const auto* insert = std::get_if<TInsert>(&edits[i]))
            text.insert(insert->Position, insert->Bytes);
        else
            text.remove(std::get<TRemove>(edits[i]).Position, std::get<TRemove>(edits[i]).Length);
    }
    return text;
}

// Feeds the edits to the journal in the same order Apply uses, so replaying the journal and
// running Apply over the same base should give equal bytes.
void Record(TEditJournal& journal, int memoId, const std::vector<TEdit>& edits)
{
    for (const TEdit& edit : edits) {
        if (const auto* insert = std::get_if<TInsert>(&edit))
            journal.Insert(memoId, insert->Position, insert->Bytes);
        else
            journal.Remove(memoId, std::get<TRemove>(edit).Position, std::get<TRemove>(edit).Length);
    }
}

// Turns a UTF-16 literal into the UTF-8 bytes the journal and Apply work on, so non-ASCII cases
// exercise multi-byte characters.
QByteArray Utf8(const char16_t* text)
{
    return QString::fromUtf16(text).toUtf8();
}

// Each test gets its own temporary folder and a fresh random StoreId, so journal files and store
// identities never carry over between tests.
class EditJournalTest : public ::testing::Test
{
protected:
    // Without a valid temporary folder, every journal path below would be meaningless, so the test
    // stops here.
    void SetUp() override { ASSERT_TRUE(Dir.isValid()); }

    // Path of the journal file that TEditJournal uses for a memo inside the test folder.
    QString PathOf(int memoId) const { return Dir.filePath(TEditJournal::FileName(memoId)); }

    // Writes Edits of MemoId starting from Base through a journal of its own, and returns the file.
    QByteArray WriteJournal(int memoId, const QByteArray& base, const std::vector<TEdit>& edits)
    {
        {
            // The journal lives in an inner block so it is destroyed before the file is read. Sync
            // with the current sequence asks for every record written so far to reach the file.
            TEditJournal journal(Dir.path(), StoreId, 1h);
            journal.Begin(memoId, base);
            Record(journal, memoId, edits);
            journal.Sync(journal.Sequence(memoId));
        }
        // When the same memo id is written again in one test, the bytes read earlier stay in
        // memory, so later writes do not disturb them.
        QFile file(PathOf(memoId));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << "no journal file";
        return file.readAll();
    }

    // If the bytes do not parse as a journal (for example, a cut inside the header), this returns
    // Unusable with a placeholder text instead of calling PlanJournalRecovery. The storeId
    // parameter lets a test plan as if from another memo store.
    static TJournalRecovery Plan(const QByteArray& bytes, const std::optional<QByteArray>& stored,
                                 const QUuid& storeId)
    {
        const std::optional<TEditJournalFile> journal = ParseEditJournal(bytes);
        if (!journal)
            return {TKind::Unusable, "<no journal>"};
        return PlanJournalRecovery(*journal, storeId, stored);
    }
    // Plans as the fixture's own memo store.
    TJournalRecovery Plan(const QByteArray& bytes, const std::optional<QByteArray>& stored) const
    {
        return Plan(bytes, stored, StoreId);
    }

    QTemporaryDir Dir;
    // Passed both when writing and when planning, so journals match this store unless a test
    // supplies another id.
    const QUuid StoreId = QUuid::createUuid();
};

// A named replay case: the text the journal begins from and the edits typed onto it.
struct TReplayCase
{
    const char* Name;
    QByteArray Base;
    std::vector<TEdit> Edits;
};

TEST_F(EditJournalTest, ChangesAreReplayedOntoTheTextTheyStartedFrom)
{
    // Builds about 10 MB by repeating a line of multi-byte and ASCII text ending in CR LF.
    // Reserving first avoids growing the buffer repeatedly.
    QByteArray large;
    large.reserve(10 << 20);
    while (large.size() < (10 << 20))
        large += Utf8(u"日本語のメモの行と some ASCII text to fill the line\r\n");
    // The offset just after the first line break at or past the halfway point. The typing
    // therefore starts at a line start and never splits a multi-byte character.
    const qint64 middle = large.indexOf('\n', large.size() / 2) + 1;
    std::vector<TEdit> typing;
    // The loop types 300 letters at consecutive offsets, cycling a to z. It then removes 50 of
    // those letters, adds a line at the top, and removes 10 bytes at the original size minus 10.
    // Since the text has grown by 300 − 50 + 5 = 255 bytes by then, that removal ends 255 bytes
    // before the end.
    for (int i = 0; i < 300; ++i)
        typing.push_back(TInsert{middle + i, QByteArray(1, char('a' + i % 26))});
    typing.push_back(TRemove{middle + 100, 50});
    typing.push_back(TInsert{0, "top\r\n"});
    typing.push_back(TRemove{large.size() - 10, 10});

    const std::vector<TReplayCase> cases = {
        {"nominal: typing at the end", "memo", {TInsert{4, " one"}, TInsert{8, " two"}}},
        {"nominal: typing and backspace", "abc", {TInsert{3, "d"}, TInsert{4, "e"}, TRemove{4, 1}, TInsert{4, "f"}}},
        {"nominal: removal of a selection and a paste over it", "0123456789",
         {TRemove{2, 5}, TInsert{2, "pasted text"}}},
        {"nominal: an empty memo filled", "", {TInsert{0, "first line"}}},
        {"nominal: everything removed", "gone", {TRemove{0, 4}}},
        {"robustness: CR LF line breaks inserted and removed", "a\r\nb\r\n",
         {TInsert{3, "x\r\n"}, TRemove{0, 3}, TInsert{0, "\r\n\r\n"}}},
        {"robustness: NUL bytes in the text and in the changes", QByteArray("a\0b", 3),
         {TInsert{1, QByteArray("\0\0", 2)}, TRemove{0, 1}}},
        {"robustness: characters outside the BMP (surrogate pairs in UTF-16)", Utf8(u"𠮷野家"),
         {TInsert{4, Utf8(u"😀")}, TRemove{0, 4}, TInsert{0, Utf8(u"𩸽")}}},
        {"robustness: a 10 MB memo typed into in its middle", large, typing},
    };
    // For each case, the journal is planned against its own base as the stored text. It must be
    // replayed onto the stored text with one change per edit, no damage, and bytes equal to the
    // reference model.
    for (const TReplayCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QByteArray bytes = WriteJournal(7, c.Base, c.Edits);
        const TJournalRecovery plan = Plan(bytes, c.Base);
        EXPECT_EQ(plan.Kind, TKind::OntoStored);
        EXPECT_TRUE(plan.Text == Apply(c.Base, c.Edits)) << "replayed text differs";
        EXPECT_EQ(plan.Changes, int(c.Edits.size()));
        EXPECT_FALSE(plan.Damaged);
    }
}

// Counts are in characters, not bytes. Inserting "えお😀" (3 + 3 + 4 = 10 bytes) at the end of the
// 9-byte "あいう" counts 3. Removing the first 6 bytes, "あい", counts 2.
TEST_F(EditJournalTest, CountsCharactersInsertedAndRemoved)
{
    const QByteArray base = Utf8(u"あいう");
    const QByteArray bytes = WriteJournal(3, base, {TInsert{9, Utf8(u"えお😀")}, TRemove{0, 6}});
    const TJournalRecovery plan = Plan(bytes, base);
    EXPECT_EQ(plan.InsertedChars, 3);
    EXPECT_EQ(plan.RemovedChars, 2);
}

// A journal cut at any byte (a crash in the middle of a write) recovers exactly the changes whose
// records are whole: never a part of one, never anything after the cut.
TEST_F(EditJournalTest, AJournalCutAtEveryByteRecoversTheWholeRecordsBeforeTheCut)
{
    // The edits mix CR LF, a three-byte character and a NUL byte, so record boundaries fall next
    // to unusual bytes.
    const QByteArray base = Utf8(u"base text\r\n");
    const std::vector<TEdit> edits = {TInsert{0, "one "}, TRemove{2, 3}, TInsert{4, Utf8(u"二\r\n")},
                                      TInsert{0, QByteArray("\0", 1)}, TRemove{0, 2}};
    const QByteArray whole = WriteJournal(5, base, edits);
    // Record count at the previous cut. A longer prefix must never yield fewer records.
    std::size_t lastRecords = 0;
    // Every prefix length from the empty file to the whole file, inclusive.
    for (qsizetype cut = 0; cut <= whole.size(); ++cut) {
        SCOPED_TRACE("cut at byte " + std::to_string(cut));
        const QByteArray bytes = whole.first(cut);
        const std::optional<TEditJournalFile> journal = ParseEditJournal(bytes);
        if (!journal)
            continue; // cut inside the header: no journal
        ASSERT_GE(journal->Records.size(), lastRecords) << "a longer file gave fewer changes";
        lastRecords = journal->Records.size();
        const TJournalRecovery plan = PlanJournalRecovery(*journal, StoreId, base);
        // Only as many edits as whole records were recovered are applied.
        const QByteArray expected = Apply(base, edits, journal->Records.size());
        // A header with no whole record after it leaves nothing to recover.
        if (journal->Records.empty()) {
            EXPECT_EQ(plan.Kind, TKind::Nothing);
            continue;
        }
        EXPECT_EQ(plan.Kind, TKind::OntoStored);
        EXPECT_TRUE(plan.Text == expected);
        EXPECT_EQ(plan.Damaged, journal->Damaged);
    }
    // The uncut file must yield every edit.
    EXPECT_EQ(lastRecords, edits.size());

    // Every cut inside the last record gives the changes before it, marked damaged.
    const std::optional<TEditJournalFile> full = ParseEditJournal(whole);
    ASSERT_TRUE(full);
    // A fresh journal of the first four edits from the same base. Its length is where the last
    // record starts in whole, so the loop covers cuts strictly inside that record, not the
    // boundary itself.
    const QByteArray withoutLast = WriteJournal(5, base, std::vector<TEdit>(edits.begin(), edits.end() - 1));
    for (qsizetype cut = withoutLast.size() + 1; cut < whole.size(); ++cut) {
        const std::optional<TEditJournalFile> journal = ParseEditJournal(whole.first(cut));
        ASSERT_TRUE(journal);
        EXPECT_EQ(journal->Records.size(), edits.size() - 1) << "cut at byte " << cut;
        EXPECT_TRUE(journal->Damaged) << "cut at byte " << cut;
    }
}

TEST_F(EditJournalTest, ADamagedRecordEndsTheReplayThere)
{
    const QByteArray base = "0123456789";
    const std::vector<TEdit> edits = {TInsert{0, "a"}, TInsert{1, "b"}, TInsert{2, "c"}, TInsert{3, "d"}};
    QByteArray bytes = WriteJournal(2, base, edits);
    const QByteArray upToSecond = WriteJournal(2, base, {edits[0], edits[1]});
    // The third record: kind, sequence number, position, length, then its one inserted byte.
    const qsizetype inserted = upToSecond.size() + 4;
    // Confirms the computed offset really holds the third record's inserted byte before changing
    // it, so a layout change fails here rather than damaging some other byte.
    ASSERT_EQ(bytes[inserted], 'c');
    bytes[inserted] = 'C';
    const TJournalRecovery plan = Plan(bytes, base);
    EXPECT_EQ(plan.Kind, TKind::OntoStored);
    // The first two inserts give "ab" before the base. The damaged third record and the intact
    // fourth are both dropped, so replay stops at the damage instead of skipping over it.
    EXPECT_TRUE(plan.Text == "ab0123456789") << plan.Text.toStdString();
    EXPECT_EQ(plan.Changes, 2);
    EXPECT_TRUE(plan.Damaged);
}

TEST_F(EditJournalTest, AStoredTextChangedSinceIsNotReplayedOver)
{
    const QByteArray base = "the text the journal started from";
    const std::vector<TEdit> edits = {TInsert{0, "typed: "}};
    const QByteArray bytes = WriteJournal(4, base, edits);

    // The stored text no longer matches the journal's base. Instead, the edits are applied to the
    // journal's own base and offered as a new memo.
    const TJournalRecovery changed = Plan(bytes, QByteArray("another program wrote this"));
    EXPECT_EQ(changed.Kind, TKind::AsNewMemo);
    EXPECT_TRUE(changed.Text == "typed: the text the journal started from");

    // A memo that is no longer stored at all is also offered as a new memo, with the same replayed
    // text.
    const TJournalRecovery gone = Plan(bytes, std::nullopt);
    EXPECT_EQ(gone.Kind, TKind::AsNewMemo);
    EXPECT_TRUE(gone.Text == changed.Text);

    // The changes already stored by a write-back the journal did not hear of: nothing to recover.
    EXPECT_EQ(Plan(bytes, Apply(base, edits)).Kind, TKind::Nothing);
    // Typing undone: nothing lost.
    const QByteArray undone = WriteJournal(4, base, {TInsert{0, "x"}, TRemove{0, 1}});
    // An insert followed by its own removal leaves the base unchanged, so there is nothing to
    // recover.
    EXPECT_EQ(Plan(undone, base).Kind, TKind::Nothing);
}

TEST_F(EditJournalTest, AJournalOfAnotherMemoStoreIsIgnored)
{
    const QByteArray base = "same text in both folders";
    const QByteArray bytes = WriteJournal(1, base, {TInsert{0, "x"}});
    // The same bytes and stored text give Foreign under another store id and OntoStored under the
    // one that wrote them, so only the id decides.
    EXPECT_EQ(Plan(bytes, base, QUuid::createUuid()).Kind, TKind::Foreign);
    EXPECT_EQ(Plan(bytes, base, StoreId).Kind, TKind::OntoStored);
}

TEST_F(EditJournalTest, AWriteBackRemovesTheJournalOfWhatItStored)
{
    // Memo 1 starts from "text", gets "!" appended, and is synced so its file exists.
    TEditJournal journal(Dir.path(), StoreId, 1h);
    journal.Begin(1, "text");
    journal.Insert(1, 4, "!");
    journal.Sync(journal.Sequence(1));
    ASSERT_TRUE(QFile::exists(PathOf(1)));
    const std::uint64_t stored = journal.Sequence(1);
    // Tells the journal that the text as of sequence stored, "text!", has been written back. Once
    // that is synced, no record is left uncovered and the file is gone.
    journal.Committed(1, stored, "text!");
    journal.Sync(journal.Sequence(1));
    EXPECT_FALSE(QFile::exists(PathOf(1)));

    // Later changes start from the stored text.
    journal.Insert(1, 0, ">");
    journal.Sync(journal.Sequence(1));
    QFile file(PathOf(1));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The new file's base is the committed "text!", so the one later insert replays to ">text!".
    const TJournalRecovery plan = Plan(file.readAll(), QByteArray("text!"));
    EXPECT_EQ(plan.Kind, TKind::OntoStored);
    EXPECT_TRUE(plan.Text == ">text!");
}

// A write-back that commits after more typing (its text taken earlier) empties exactly the changes
// it covered: the later ones are replayed onto what it stored.
TEST_F(EditJournalTest, AWriteBackThatCommitsLateKeepsTheChangesAfterIt)
{
    // The write-back's text is taken after "d" was typed, but it commits only after two more
    // edits.
    TEditJournal journal(Dir.path(), StoreId, 1h);
    journal.Begin(1, "abc");
    journal.Insert(1, 3, "d");
    const std::uint64_t taken = journal.Sequence(1); // the write-back takes "abcd"
    journal.Insert(1, 4, "e");
    journal.Remove(1, 0, 1);
    // Committing at the earlier sequence covers only the "d" record. The insert of "e" and the
    // removal of the first byte stay in the journal.
    journal.Committed(1, taken, "abcd");
    journal.Sync(journal.Sequence(1));
    QFile file(PathOf(1));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();

    // "abcd" plus "e" gives "abcde", and removing byte 0 gives "bcde". Only the two uncovered
    // changes count.
    const TJournalRecovery afterCommit = Plan(bytes, QByteArray("abcd"));
    EXPECT_EQ(afterCommit.Kind, TKind::OntoStored);
    EXPECT_TRUE(afterCommit.Text == "bcde");
    EXPECT_EQ(afterCommit.Changes, 2);
    // Had the write-back not committed, the journal's start is still there.
    const TJournalRecovery beforeCommit = Plan(bytes, QByteArray("abc"));
    EXPECT_EQ(beforeCommit.Kind, TKind::OntoStored);
    EXPECT_TRUE(beforeCommit.Text == "bcde");
}

TEST_F(EditJournalTest, EndingTheJournalWritesWhatIsPendingAndDiscardRemovesAFile)
{
    {
        // Memo 1 gets an insert that is never synced explicitly. Memo 2 is begun, typed into and
        // then discarded before the journal is destroyed.
        TEditJournal journal(Dir.path(), StoreId, 1h);
        journal.Begin(1, "one");
        journal.Insert(1, 3, "1");
        journal.Begin(2, "two");
        journal.Insert(2, 3, "2");
        journal.Discard(2);
    }
    // Destroying the journal wrote memo 1's pending record, while memo 2's file was removed.
    EXPECT_TRUE(QFile::exists(PathOf(1)));
    EXPECT_FALSE(QFile::exists(PathOf(2)));
    // Lists the journal files in the folder as (memo id, path) pairs.
    const std::vector<std::pair<int, QString>> files = EditJournalFiles(Dir.path());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].first, 1);
    const std::optional<TEditJournalFile> journal = ReadEditJournal(files[0].second);
    ASSERT_TRUE(journal);
    EXPECT_EQ(journal->MemoId, 1);
    EXPECT_EQ(journal->StoreId, StoreId);
}

TEST_F(EditJournalTest, OnlyJournalFilesAreListed)
{
    // Empty files with journal-like and other names. Only the two with a plain integer id are
    // expected. The 11-digit id exceeds the int range, and the non-numeric, ".tmp" and "memo.db"
    // names do not qualify.
    for (const char* name : {"memo.edits.12", "memo.edits.-3", "memo.edits.x", "memo.edits.12.tmp", "memo.db",
                             "memo.edits.99999999999"})
        QFile(Dir.filePath(QLatin1String(name))).open(QIODevice::WriteOnly);
    const std::vector<std::pair<int, QString>> files = EditJournalFiles(Dir.path());
    ASSERT_EQ(files.size(), 2u);
    // The expected order is ascending by memo id, so -3 comes before 12.
    EXPECT_EQ(files[0].first, -3);
    EXPECT_EQ(files[1].first, 12);
    // Not a journal: nothing read from it.
    EXPECT_FALSE(ReadEditJournal(files[1].second));
}

} // namespace
