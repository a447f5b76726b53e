// SPDX-License-Identifier: MIT
// Searching many memos: the lines of one text, the stored texts of a whole memo store, and the
// search across all memos that the window runs off its own thread.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <atomic>
#include <functional>
#include <string_view>
#include <vector>

// One match in a line: 1-based UTF-16 columns, CharEnd after the last character, as the find marks.
struct TLineMatch
{
    int CharStart = 0;
    int CharEnd = 0;
    friend bool operator==(const TLineMatch&, const TLineMatch&) = default;
};
using TLineMatches = std::vector<TLineMatch>;

// Finds the matches of one pattern in one line at a time, with the engine and options of find.
// One matcher serves one thread.
class TLineMatcher
{
public:
    virtual ~TLineMatcher() = default;
    // Replaces Matches with the matches of Line, left to right. Returns false when the engine gave
    // up on the line (the match limit of a regular expression); Matches is then incomplete.
    virtual bool FindAll(QStringView line, TLineMatches& matches) = 0;
    // UTF-8 bytes that every line with a match contains; empty when nothing is known. Lines
    // without them are not searched at all.
    virtual QByteArray RequiredUtf8() const { return {}; }
    // The flag (not owned; null for none) that, once true, stops FindAll inside a line's matching
    // too: it then returns false.
    virtual void WatchCancel(const std::atomic<bool>* cancel) { (void)cancel; }
};

enum class TScanEnd { Done, Abandoned, Cancelled };

// Called for each line with matches: its 1-based number, its text and its matches.
using TLineSink = std::function<void(int line, QStringView text, const TLineMatches& matches)>;

// Searches Text line by line, as the editor divides it (CR LF, CR and LF end a line). Empty lines
// are not searched. Cancel, when given, is looked at before each line and by the matcher inside
// a line's matching.
TScanEnd SearchText(TLineMatcher& matcher, QStringView text, const TLineSink& sink,
                    const std::atomic<bool>* cancel = nullptr);
// The same over stored UTF-8 text: only lines that hold the matcher's required bytes are
// converted and searched; the results are those of SearchText on the decoded text.
TScanEnd SearchUtf8(TLineMatcher& matcher, std::string_view text, const TLineSink& sink,
                    const std::atomic<bool>* cancel = nullptr);

// A memo's lines with matches. Line 0 stands for the title.
struct TLineHit
{
    int Line = 0;
    QString Text;
    TLineMatches Matches;
};

// The matches of one memo: every line counted, at most the line cap kept.
struct TMemoHits
{
    int Row = -1; // the memo's place in the title list
    int Id = -1;
    QString Title;
    int MatchCount = 0;
    int LineCount = 0; // lines with matches, the title included
    std::vector<TLineHit> Lines;
};

// One search across all memos, as the window asks for it: the memos in the title list's order,
// and the current memo's text with its edits not yet written back.
struct TSearchAllRequest
{
    QString File; // memo.db
    std::vector<int> Ids;
    std::vector<QString> Titles;
    int EditingId = -1;
    QString EditingText;
    int LineCap = 20;
};

struct TSearchAllSummary
{
    int MatchCount = 0;
    int MemoCount = 0;
    TScanEnd End = TScanEnd::Done;
};

class TMemoReader;

// Runs Request with Matcher over Reader: every title, the current memo in the text given, and
// every other memo of the list in its stored text (memos of the store that the list does not hold
// are left out). Each memo with matches goes to Found as soon as it is complete, in the store's
// order; its Row gives its place in the list. Stops soon after Cancel becomes true. Throws
// EDatabaseError when reading fails.
TSearchAllSummary SearchAllMemos(const TSearchAllRequest& request, TLineMatcher& matcher, TMemoReader& reader,
                                 const std::atomic<bool>& cancel, const std::function<void(TMemoHits&&)>& found);
