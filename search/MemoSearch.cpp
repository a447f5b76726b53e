// SPDX-License-Identifier: MIT
#include "search/MemoSearch.h"

#include "search/Utf8Line.h"
#include "storage/MMemoReader.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace {

bool Cancelled(const std::atomic<bool>* cancel)
{
    // A null flag means the caller cannot cancel, so the scan simply runs on.
    return cancel && cancel->load(std::memory_order_relaxed);
}

// The number of line breaks in Text, CR LF counting once: every LF, and every CR that no LF follows.
int CountLineBreaks(std::string_view text)
{
    // Every LF is counted first; the loop then adds each CR that ends the text or has no LF after
    // it, so "a\r\nb\rc" gives 1 + 1 = 2.
    int breaks = int(std::count(text.begin(), text.end(), '\n'));
    for (const char* at = text.data(), *end = text.data() + text.size();
         (at = static_cast<const char*>(std::memchr(at, '\r', size_t(end - at)))) != nullptr; ++at)
        if (at + 1 == end || at[1] != '\n')
            ++breaks;
    return breaks;
}

bool IsBreak(char c)
{
    return c == '\n' || c == '\r';
}

// A byte order mark at the start of a memo is text, but QString::fromUtf8 drops it.
QString Decode(std::string_view bytes)
{
    // Keeping the mark as U+FEFF makes the decoded text hold it, so the first line's columns count
    // it.
    if (bytes.starts_with("\xEF\xBB\xBF"))
        return QChar(0xFEFF) + QString::fromUtf8(bytes.data() + 3, qsizetype(bytes.size()) - 3);
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

// How a line that the matcher did not finish ends the scan.
TScanEnd Unfinished(const std::atomic<bool>* cancel)
{
    // A matcher that stopped because the flag was set reports Cancelled; one that stopped by
    // itself (its match limit) reports Abandoned.
    return Cancelled(cancel) ? TScanEnd::Cancelled : TScanEnd::Abandoned;
}

} // namespace

TScanEnd SearchText(TLineMatcher& matcher, QStringView text, const TLineSink& sink, const std::atomic<bool>* cancel)
{
    matcher.WatchCancel(cancel);
    TLineMatches matches;
    int line = 1;
    qsizetype start = 0;
    const qsizetype size = text.size();
    // Each break advances Line even when the line it ends is empty, so line numbers stay those of
    // the editor although empty lines are never matched.
    while (start <= size) {
        qsizetype end = start;
        while (end < size && text[end] != u'\r' && text[end] != u'\n')
            ++end;
        if (end > start) {
            const QStringView lineText = text.mid(start, end - start);
            const bool complete = matcher.FindAll(lineText, matches);
            // Matches of a line the matcher gave up on still reach the sink before the scan ends.
            if (!matches.empty())
                sink(line, lineText, matches);
            if (!complete)
                return Unfinished(cancel);
        }
        if (end == size)
            break;
        start = end + ((text[end] == u'\r' && end + 1 < size && text[end + 1] == u'\n') ? 2 : 1);
        ++line;
        if (Cancelled(cancel))
            return TScanEnd::Cancelled;
    }
    return TScanEnd::Done;
}

TScanEnd SearchUtf8(TLineMatcher& matcher, std::string_view text, const TLineSink& sink, const std::atomic<bool>* cancel)
{
    const QByteArray required = matcher.RequiredUtf8();
    // With no required bytes every line must be searched, so the whole text is decoded and scanned
    // as UTF-16.
    if (required.isEmpty())
        return SearchText(matcher, Decode(text), sink, cancel);
    matcher.WatchCancel(cancel);

    const std::string_view needle(required.constData(), size_t(required.size()));
    TLineMatches matches;
    int line = 1;
    size_t counted = 0; // line is the number of the line that starts at Counted
    size_t from = 0;
    for (;;) {
        // Only places that hold the needle are looked at, so a line without it is never decoded.
        const size_t at = FindBytes(text, needle, from);
        if (at == std::string_view::npos)
            return TScanEnd::Done;
        size_t lineStart = at;
        // The walk back stops at Counted, a known line start, so no byte before the last searched
        // line is read again.
        while (lineStart > counted && !IsBreak(text[lineStart - 1]))
            --lineStart;
        size_t lineEnd = at + needle.size();
        while (lineEnd < text.size() && !IsBreak(text[lineEnd]))
            ++lineEnd;
        // Breaks are counted only between the last counted line start and this one, so over the
        // whole scan each byte is counted once and line numbers match SearchText's.
        line += CountLineBreaks(text.substr(counted, lineStart - counted));
        counted = lineStart;

        const QString lineText = Decode(text.substr(lineStart, lineEnd - lineStart));
        const bool complete = matcher.FindAll(lineText, matches);
        if (!matches.empty())
            sink(line, lineText, matches);
        if (!complete)
            return Unfinished(cancel);
        if (Cancelled(cancel))
            return TScanEnd::Cancelled;
        // The next search begins after this line, so a line holding the needle many times is
        // decoded and matched once.
        from = lineEnd;
    }
}

TSearchAllSummary SearchAllMemos(const TSearchAllRequest& request, TLineMatcher& matcher, TMemoReader& reader,
                                 const std::atomic<bool>& cancel, const std::function<void(TMemoHits&&)>& found)
{
    TSearchAllSummary summary;
    const int rowCount = int(request.Ids.size());
    std::unordered_map<int, int> rowOfId;
    rowOfId.reserve(size_t(rowCount));
    // For an Id listed twice, emplace keeps the first row.
    for (int row = 0; row < rowCount; ++row)
        rowOfId.emplace(request.Ids[size_t(row)], row);

    auto collect = [&](TMemoHits& hits) {
        // Every matching line is counted, but only the first LineCap of them are kept with their
        // text.
        return [&](int line, QStringView text, const TLineMatches& matches) {
            hits.MatchCount += int(matches.size());
            ++hits.LineCount;
            if (int(hits.Lines.size()) < request.LineCap)
                hits.Lines.push_back({line, text.toString(), matches});
        };
    };
    auto deliver = [&](TMemoHits& hits) {
        // Memos without a matching line are not sent and add nothing to the summary.
        if (hits.LineCount == 0)
            return;
        summary.MatchCount += hits.MatchCount;
        ++summary.MemoCount;
        found(std::move(hits));
    };

    // The titles first: a title's hits are kept until its memo's text has been searched.
    matcher.WatchCancel(&cancel);
    std::vector<TMemoHits> titleHits{size_t(rowCount)};
    std::vector<bool> searched(size_t(rowCount), false);
    for (int row = 0; row < rowCount; ++row) {
        TMemoHits& hits = titleHits[size_t(row)];
        hits.Row = row;
        hits.Id = request.Ids[size_t(row)];
        const QString& title = request.Titles[size_t(row)];
        hits.Title = title;
        if (title.isEmpty())
            continue;
        TLineMatches matches;
        const bool complete = matcher.FindAll(title, matches);
        if (!matches.empty())
            collect(hits)(0, title, matches);
        if (!complete) {
            // A title the matcher gave up on ends the run before any memo is sent.
            summary.End = Unfinished(&cancel);
            return summary;
        }
    }

    auto searchMemo = [&](int row, auto&& search) {
        // The row is marked searched before its text is scanned; its hits are sent only when the
        // scan finishes, so a cancelled or abandoned memo is never sent in part.
        TMemoHits hits = std::move(titleHits[size_t(row)]);
        searched[size_t(row)] = true;
        const TScanEnd end = search(collect(hits));
        if (end == TScanEnd::Done)
            deliver(hits);
        return end;
    };

    // The current memo as the editor holds it.
    if (const auto it = rowOfId.find(request.EditingId); it != rowOfId.end()) {
        // The current memo is searched in the editor's text, and being marked searched, its stored
        // copy is skipped below.
        summary.End = searchMemo(it->second, [&](const TLineSink& sink) {
            return SearchText(matcher, request.EditingText, sink, &cancel);
        });
        if (summary.End != TScanEnd::Done)
            return summary;
    }

    // Every other memo in its stored text, newest first, which is how the list usually begins.
    reader.ForEachContent(TMemoReader::TOrder::IdDescending, [&](int id, std::string_view text) {
        // Returning false stops ForEachContent from reading further memos.
        if (cancel.load(std::memory_order_relaxed)) {
            summary.End = TScanEnd::Cancelled;
            return false;
        }
        const auto it = rowOfId.find(id);
        // Returning true goes on to the next memo: this one is not in the list, or was already
        // searched as the current memo.
        if (it == rowOfId.end() || searched[size_t(it->second)])
            return true;
        summary.End = searchMemo(it->second, [&](const TLineSink& sink) { return SearchUtf8(matcher, text, sink, &cancel); });
        return summary.End == TScanEnd::Done;
    });
    // A run that did not finish returns without sending the titles still held.
    if (summary.End != TScanEnd::Done)
        return summary;

    // Memos whose text could not be read still show their titles' hits.
    for (int row = 0; row < rowCount; ++row)
        if (!searched[size_t(row)])
            deliver(titleHits[size_t(row)]);
    return summary;
}
