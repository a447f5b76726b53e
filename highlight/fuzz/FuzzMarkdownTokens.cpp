// SPDX-License-Identifier: MIT
// libFuzzer target of the Markdown tokenizer. Each byte becomes one UTF-16 unit (bytes 0xF0 to
// 0xFF stand for units that matter: lone surrogates, Unicode line breaks, Japanese letters, letters
// whose lower case is ASCII); lines end at LF and carry their state. Checks that the tokens tile
// each line, that the state is one the tokenizer can produce, and that equal text from an equal
// state gives equal tokens.
#include "highlight/SynMarkdownSyn.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

constexpr char16_t Specials[16] = {0xD800, 0xDBFF, 0xDC00, 0xDFFF, 0x2028, 0x2029, 0x0085, 0x000B,
                                   0x3042, 0x65E5, 0x212A, 0x0130, 0xFF3F, 0x00DF, 0xFEFF, 0xFFFD};

void Check(bool Condition)
{
    if (!Condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    static TSynMarkdownSyn Syn;
    std::vector<TToken> Tokens, Again;
    TRangeInfo State;
    std::u16string Line;
    for (std::size_t i = 0; i <= Size; ++i) {
        if (i < Size && Data[i] != '\n') {
            Line += Data[i] >= 0xF0 ? Specials[Data[i] - 0xF0] : char16_t(Data[i]);
            continue;
        }
        const TRangeInfo After = TokenizeLine(Syn, Line, State, Tokens);
        std::size_t Next = 0;
        for (const TToken& t : Tokens) {
            Check(t.Start == Next && t.Length > 0 && int(t.Kind) < int(TtkTokenKind::tkSpace));
            Next += t.Length;
        }
        Check(Next == Line.size());
        Check(After.State <= 2 && (After.State != 0 || After.Length == 0));
        Check(TokenizeLine(Syn, Line, State, Again) == After && Again == Tokens);
        State = After;
        Line.clear();
    }
    return 0;
}
