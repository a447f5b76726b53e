// SPDX-License-Identifier: MIT
#include "MarkdownSample.h"

#include <iterator>
#include <random>
#include <string_view>

namespace {

// Word pools; each pick is uniform over a pool's entries.
constexpr std::string_view JapaneseWords[] = {
    "今日は", "メモ", "会議の議事録", "東京", "プロジェクト", "確認する", "ことが", "できます", "予定",
    "資料", "改善", "検索", "置換", "設定", "日本語", "文字コード", "テスト", "結果", "次回", "担当"};
constexpr std::string_view AsciiWords[] = {"the",  "memo",    "note", "build", "test",  "value", "release",
                                           "with", "snake_case", "API", "42",    "v1.2", "TODO",  "and"};
constexpr std::string_view Punctuation[] = {"、", "。", " ", " ", ", ", ". ", "（注）", "!"};

class TWriter
{
public:
    TWriter(unsigned seed) : FRandom(seed) {}

    // Uniform over 0 to n-1; n must not be zero, since n - 1 would wrap around to the largest
    // size_t.
    std::size_t Pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(FRandom); }
    // Pick(100) gives 0 to 99, so Chance(60) is true for 60 of the 100 values.
    bool Chance(int percent) { return Pick(100) < std::size_t(percent); }

    std::string Word()
    {
        // Japanese words come 60 times in 100, ASCII words the rest.
        return Chance(60) ? std::string(JapaneseWords[Pick(std::size(JapaneseWords))])
                          : std::string(AsciiWords[Pick(std::size(AsciiWords))]);
    }

    // Left + Middle + Right, built by appending (operator+ on temporaries trips a false warning
    // of GCC 12).
    static std::string Wrap(std::string_view left, const std::string& middle, std::string_view right)
    {
        std::string s(left);
        s += middle;
        s += right;
        return s;
    }

    std::string Inline()
    {
        // Each of cases 0 to 6 comes with chance 1/12; the other 5/12 give a plain word.
        switch (Pick(12)) {
        case 0: return Wrap("**", Word(), "**");
        case 1: return Wrap("*", Word(), "*");
        case 2: return Wrap(" _", Word(), "_ ");
        case 3: return Wrap("`", Word(), "()`");
        case 4: return Wrap("~~", Word(), "~~");
        // Puts an underscore and parentheses in the URL path: Pick(100) = 7 gives ".../page_(7) ".
        case 5: return Wrap(" https://example.com/", Word(), "/page_(" + std::to_string(Pick(100)) + ") ");
        case 6: return Wrap("[[", Word(), "]]");
        default: return Word();
        }
    }

    std::string Sentence()
    {
        std::string s;
        // 3 to 14 pieces, each followed by a punctuation pick.
        for (std::size_t n = 3 + Pick(12); n > 0; --n) {
            s += Chance(20) ? Inline() : Word();
            s += Punctuation[Pick(std::size(Punctuation))];
        }
        return s;
    }

    void Block(std::string& out)
    {
        // Of 20 values, two give lists (cases 3 and 4) and the twelve unnamed ones give
        // paragraphs.
        switch (Pick(20)) {
        case 0: out += "# " + Sentence() + "\n\n"; break;
        case 1: out += "## " + Word() + " " + Word() + "\n\n"; break;
        case 2: out += Word() + "\n---\n\n"; break;
        case 3:
        case 4:
            for (std::size_t n = 2 + Pick(5); n > 0; --n)
                out += (Chance(50) ? "- " : std::to_string(1 + Pick(9)) + ". ") + Sentence() + "\n";
            out += "\n";
            break;
        case 5: out += "> " + Sentence() + "\n> " + Sentence() + "\n\n"; break;
        case 6: {
            const bool backticks = Chance(50);
            // The fence kind is chosen once, so the closing fence matches the opening one.
            out += backticks ? "```cpp\n" : "~~~~\n";
            for (std::size_t n = 2 + Pick(8); n > 0; --n)
                out += "    auto " + Word() + " = " + std::to_string(Pick(1000)) + "; // " + Word() + "\n";
            out += backticks ? "```\n\n" : "~~~~\n\n";
            break;
        }
        case 7: out += "    indented " + Word() + "\n\tcode " + Word() + "\n\n"; break;
        default:
            for (std::size_t n = 1 + Pick(4); n > 0; --n)
                out += Sentence() + "\n";
            out += "\n";
            break;
        }
    }

private:
    // One generator serves every pick, so the seed fixes the whole order of choices.
    std::mt19937 FRandom;
};

} // namespace

std::string MakeMarkdownSample(std::size_t bytes, unsigned seed)
{
    TWriter writer(seed);
    std::string out;
    // The extra 4096 covers the last block, which may run past bytes.
    out.reserve(bytes + 4096);
    // Stops after the first block that reaches bytes; every block ends in "\n", so the text ends
    // with a break, and bytes = 0 gives an empty string.
    while (out.size() < bytes)
        writer.Block(out);
    return out;
}
