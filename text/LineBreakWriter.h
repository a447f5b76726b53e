// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

// Collects decoded UTF-16 text into one QString and makes its line breaks uniform on the way:
// CR LF, a lone CR and a lone LF each become CR LF (LF then CR is two breaks), and Finish() ends a
// last line that has no break with CR LF. The text is built in place, without a copy per line.
//
// Two ways to write: Append() takes decoded pieces and finds the breaks itself, remembering a CR
// at the end of a piece; a decoder that sees the breaks in its own input writes units through a
// cursor instead (Reserve / Commit) and puts CR LF for each break itself.
class TLineBreakWriter
{
public:
    // expectedUnits: a guess of the final length; the text grows past it when needed.
    explicit TLineBreakWriter(qsizetype expectedUnits);

    void Append(const char16_t* units, qsizetype count);

    // Returns the cursor, with room for at least `count` units before Limit().
    char16_t* Reserve(qsizetype count);
    // Room for `count` units from `cursor` (a cursor into this writer); returns the possibly moved
    // cursor.
    char16_t* Reserve(char16_t* cursor, qsizetype count);
    char16_t* Limit() const { return FLimit; }
    // Ends writing through a cursor: the text now ends at `cursor`.
    void Commit(char16_t* cursor) { FOut = cursor; }

    // Number of units written so far.
    qsizetype Size() const { return FOut - Begin(); }

    // Ends the last line and hands over the text. The writer is empty afterwards.
    QString Finish();

private:
    char16_t* Begin() const { return reinterpret_cast<char16_t*>(const_cast<QChar*>(FText.constData())); }
    void Grow(qsizetype count);

    QString FText;
    char16_t* FOut = nullptr;
    char16_t* FLimit = nullptr;
    bool FAfterCR = false; // the last unit appended was a CR, so a leading LF belongs to its break
};
