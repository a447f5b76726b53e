// SPDX-License-Identifier: MIT
// libFuzzer target of the Markdown tokenizer. Each byte becomes one UTF-16 unit (bytes 0xF0 to
// 0xFF stand for units that matter: lone surrogates, Unicode line breaks, Japanese letters, letters
// whose lower case is ASCII); lines end at LF and carry their state. Checks that the tokens tile
// each line, that the state is one the tokenizer can produce, and that equal text from an equal
// state gives equal tokens.
#include "highlight/SynHighlighterMarkdown.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

constexpr char16_t Specials[16] = {0xD800, 0xDBFF, 0xDC00, 0xDFFF, 0x2028, 0x2029, 0x0085, 0x000B,
                                   0x3042, 0x65E5, 0x212A, 0x0130, 0xFF3F, 0x00DF, 0xFEFF, 0xFFFD};

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static TSynMarkdownSyn syn;
    std::vector<TToken> tokens, again;
    TRangeInfo state;
    std::u16string line;
    for (std::size_t i = 0; i <= size; ++i) {
        if (i < size && data[i] != '\n') {
            line += data[i] >= 0xF0 ? Specials[data[i] - 0xF0] : char16_t(data[i]);
            continue;
        }
        const TRangeInfo after = TokenizeLine(syn, line, state, tokens);
        std::size_t next = 0;
        for (const TToken& t : tokens) {
            Check(t.Start == next && t.Length > 0 && int(t.Kind) < int(TtkTokenKind::tkSpace));
            next += t.Length;
        }
        Check(next == line.size());
        Check(after.State <= 2 && (after.State != 0 || after.Length == 0));
        Check(TokenizeLine(syn, line, state, again) == after && again == tokens);
        state = after;
        line.clear();
    }
    return 0;
}
