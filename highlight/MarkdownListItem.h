// SPDX-License-Identifier: MIT
// What Enter at the end of a Markdown list item does: the next item starts with the same
// indentation and marker (a number one higher, a task box unticked), and Enter on an empty item
// ends the list. The items are those the highlighter colours as lists: blanks, then "-", "*", "+"
// or up to nine digits and ".", then a blank.
#pragma once

#include <QString>
#include <QStringView>

struct TListContinuation
{
    enum TKind {
        lcNone,     // not a list item: Enter is an ordinary line break
        lcContinue, // a line break, then Prefix
        lcEnd       // an empty item: its marker is taken away and no line break is added
    };
    TKind Kind = lcNone;
    // The start of the next item: indentation, marker, the blanks after it, and "[ ] " for a task.
    QString Prefix;
    friend bool operator==(const TListContinuation&, const TListContinuation&) = default;
};

// Line is the whole line, without its line break, with the caret at its end.
TListContinuation ContinueListItem(QStringView line);
