// SPDX-License-Identifier: MIT
// A matcher for tests of the searching around the engines: an exact literal, non-overlapping,
// which gives up on any line containing "GIVE UP", as an engine at its match limit does.
#pragma once

#include "search/MemoSearch.h"

class TLiteralMatcher : public TLineMatcher
{
public:
    explicit TLiteralMatcher(QString literal, bool withRequiredBytes = true)
        : FLiteral(std::move(literal)), FWithRequiredBytes(withRequiredBytes)
    {
    }

    bool FindAll(QStringView line, TLineMatches& matches) override
    {
        matches.clear();
        for (qsizetype at = line.indexOf(FLiteral); at >= 0; at = line.indexOf(FLiteral, at + FLiteral.size()))
            matches.push_back({int(at) + 1, int(at + FLiteral.size()) + 1});
        return !line.contains(u"GIVE UP");
    }
    QByteArray RequiredUtf8() const override { return FWithRequiredBytes ? FLiteral.toUtf8() : QByteArray(); }

private:
    QString FLiteral;
    bool FWithRequiredBytes;
};
