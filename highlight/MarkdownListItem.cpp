// SPDX-License-Identifier: MIT
#include "highlight/MarkdownListItem.h"

namespace {

constexpr qsizetype MaxNumberDigits = 9;

bool IsBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

// Three or more of one of "-", "*", "_" and nothing else but blanks: a thematic break, not a list.
bool IsThematicBreak(QStringView line)
{
    QChar mark;
    int count = 0;
    for (const QChar c : line) {
        if (IsBlank(c))
            continue;
        if (mark.isNull() && (c == u'-' || c == u'*' || c == u'_'))
            mark = c;
        if (c != mark)
            return false;
        ++count;
    }
    return count >= 3;
}

// The number after Digits, as wide as Digits when they begin with a zero ("09" gives "10", "007"
// gives "008").
QString NextNumber(QStringView digits)
{
    const QString next = QString::number(digits.toLongLong() + 1);
    return digits.startsWith(u'0') ? next.rightJustified(digits.size(), u'0') : next;
}

} // namespace

TListContinuation ContinueListItem(QStringView line)
{
    qsizetype pos = 0;
    while (pos < line.size() && IsBlank(line[pos]))
        ++pos;
    const QStringView indentation = line.first(pos);

    QString marker;
    if (pos < line.size() && (line[pos] == u'-' || line[pos] == u'*' || line[pos] == u'+')) {
        marker = line[pos];
        ++pos;
    } else {
        const qsizetype digitsStart = pos;
        while (pos < line.size() && line[pos] >= u'0' && line[pos] <= u'9')
            ++pos;
        const qsizetype digits = pos - digitsStart;
        if (digits == 0 || digits > MaxNumberDigits || pos == line.size() || line[pos] != u'.')
            return {};
        marker = NextNumber(line.sliced(digitsStart, digits)) + u'.';
        ++pos;
    }
    const qsizetype blanksStart = pos;
    while (pos < line.size() && line[pos] == u' ')
        ++pos;
    if (pos == blanksStart || IsThematicBreak(line))
        return {};
    QString prefix = indentation.toString() + marker + line.sliced(blanksStart, pos - blanksStart).toString();

    // A task box, followed by a blank or by the end of the line.
    const QStringView rest = line.sliced(pos);
    if (rest.size() >= 3 && rest[0] == u'[' && (rest[1] == u' ' || rest[1] == u'x' || rest[1] == u'X') && rest[2] == u']'
        && (rest.size() == 3 || rest[3] == u' ')) {
        pos += 3;
        const qsizetype boxBlanks = pos;
        while (pos < line.size() && line[pos] == u' ')
            ++pos;
        prefix += QStringLiteral("[ ]");
        prefix += pos > boxBlanks ? line.sliced(boxBlanks, pos - boxBlanks).toString() : QStringLiteral(" ");
    }

    for (qsizetype i = pos; i < line.size(); ++i)
        if (!IsBlank(line[i]))
            return {TListContinuation::lcContinue, prefix};
    return {TListContinuation::lcEnd, QString()};
}
