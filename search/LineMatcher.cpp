// SPDX-License-Identifier: MIT
#include "search/LineMatcher.h"

#include "search/SynEditRegexSearch.h"
#include "search/SynEditSearch.h"

#include <QChar>

#include <bitset>
#include <optional>

namespace {

std::u16string_view View(QStringView text)
{
    return {reinterpret_cast<const char16_t*>(text.utf16()), size_t(text.size())};
}

// The BMP characters that the plain engine's lower case makes of some other character: a text
// character matches such a pattern character without being it.
const std::bitset<0x10000>& LowerCaseTargets()
{
    static const std::bitset<0x10000> targets = [] {
        std::bitset<0x10000> set;
        for (char32_t c = 0; c < 0x10000; ++c) {
            if (c >= 0xD800 && c <= 0xDFFF)
                continue;
            const char32_t lower = QChar::toLower(c);
            if (lower != c && lower <= 0xFFFF)
                set.set(lower);
        }
        return set;
    }();
    return targets;
}

// Whether the plain engine matches pattern character C only with C itself.
bool MatchesOnlyItself(char16_t c, bool matchCase)
{
    // U+FFFD also stands for bytes that are not UTF-8, which the stored text may hold.
    if (QChar::isSurrogate(c) || c == u'\r' || c == u'\n' || c == 0xFFFD)
        return false;
    if (matchCase)
        return true;
    return QChar::toLower(char32_t(c)) == c && !LowerCaseTargets().test(c);
}

class TEngineMatcher : public TLineMatcher
{
public:
    TEngineMatcher(std::unique_ptr<TSynEditSearchCustom> engine, QByteArray required)
        : FEngine(std::move(engine)), FRequired(std::move(required))
    {
    }

    bool FindAll(QStringView line, TLineMatches& matches) override
    {
        matches.clear();
        int count = 0;
        try {
            count = FEngine->FindAll(View(line));
        } catch (const ESearchLimitError&) {
            return false;
        } catch (const ESearchCancelled&) {
            return false;
        }
        matches.reserve(size_t(count));
        for (int i = 0; i < count; ++i)
            matches.push_back({FEngine->Results(i), FEngine->Results(i) + FEngine->Lengths(i)});
        return true;
    }
    QByteArray RequiredUtf8() const override { return FRequired; }
    void WatchCancel(const std::atomic<bool>* cancel) override
    {
        if (FRun && FCancel == cancel)
            return;
        FEngine->SetRun(nullptr);
        FRun.reset();
        FCancel = cancel;
        if (cancel)
            FEngine->SetRun(&FRun.emplace(TSearchRun::Unlimited, cancel));
    }

private:
    std::unique_ptr<TSynEditSearchCustom> FEngine;
    QByteArray FRequired;
    // The run that lets the engine look at the cancel flag while it matches.
    std::optional<TSearchRun> FRun;
    const std::atomic<bool>* FCancel = nullptr;
};

// Characters that have no other case in any rule: kana, CJK ideographs and ASCII digits.
bool WithoutCase(char16_t c)
{
    return (c >= u'0' && c <= u'9') || (c >= 0x3041 && c <= 0x30FF && c != 0x30FB) || (c >= 0x3400 && c <= 0x4DBF) ||
           (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF);
}

} // namespace

QByteArray RequiredBytesOfRegularExpression(QStringView pattern)
{
    if (pattern.contains(u'|'))
        return {};
    qsizetype run = 0;
    while (run < pattern.size() && WithoutCase(pattern[run].unicode()))
        ++run;
    // A quantifier after the run may make its last character optional.
    if (run < pattern.size() && QStringView(u"*?{+").contains(pattern[run]))
        --run;
    return run > 0 ? pattern.first(run).toUtf8() : QByteArray();
}

QByteArray RequiredBytesOfPlainPattern(QStringView pattern, TSynSearchOptions options)
{
    const bool matchCase = options.Contains(ssoMatchCase);
    qsizetype bestStart = 0;
    qsizetype bestLength = 0;
    for (qsizetype i = 0; i < pattern.size();) {
        qsizetype end = i;
        while (end < pattern.size() && MatchesOnlyItself(pattern[end].unicode(), matchCase))
            ++end;
        // A run is measured in UTF-8 bytes, so one kanji outweighs two ASCII digits.
        if (end > i && pattern.mid(i, end - i).toUtf8().size() > pattern.mid(bestStart, bestLength).toUtf8().size()) {
            bestStart = i;
            bestLength = end - i;
        }
        i = end + 1;
    }
    return pattern.mid(bestStart, bestLength).toUtf8();
}

std::unique_ptr<TLineMatcher> CreateLineMatcher(const QString& pattern, TSynSearchOptions options, bool regularExpression)
{
    std::unique_ptr<TSynEditSearchCustom> engine;
    if (regularExpression)
        engine = std::make_unique<TSynEditRegexSearch>();
    else
        engine = std::make_unique<TSynEditSearch>();
    engine->SetOptions(options);
    engine->SetPattern(View(pattern));
    // A regular expression is compiled at its first use: an invalid one is reported now.
    engine->FindAll(std::u16string_view());
    QByteArray required = regularExpression ? RequiredBytesOfRegularExpression(pattern) : RequiredBytesOfPlainPattern(pattern, options);
    return std::make_unique<TEngineMatcher>(std::move(engine), std::move(required));
}
