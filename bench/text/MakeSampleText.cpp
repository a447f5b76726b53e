// SPDX-License-Identifier: MIT
// Writes pseudo-random Japanese memo text in UTF-8 to standard output: lines of kanji, hiragana,
// katakana, full-width punctuation, ASCII words and digits, each ended by LF. Every character is in
// JIS X 0208, so the text converts to Shift_JIS and EUC-JP without loss. The same size gives the
// same text.
// Usage: text-sample BYTES
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Splits UTF-8 into one string per code point, taking the length from the lead byte alone: 0xF0
// and up gives 4 bytes, 0xE0 up 3, 0xC0 up 2, anything else 1; continuation bytes are not checked,
// so the inputs must be well-formed, as these literals are.
std::vector<std::string> Characters(std::string_view utf8)
{
    std::vector<std::string> result;
    for (std::size_t i = 0; i < utf8.size();) {
        std::size_t length = 1;
        const auto lead = static_cast<unsigned char>(utf8[i]);
        if (lead >= 0xF0)
            length = 4;
        else if (lead >= 0xE0)
            length = 3;
        else if (lead >= 0xC0)
            length = 2;
        result.emplace_back(utf8.substr(i, length));
        i += length;
    }
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: text-sample BYTES\n", stderr);
        return 2;
    }
    // A non-numeric or empty argument parses as 0, so the loop never runs, nothing is written and
    // the program exits 0.
    const std::size_t target = std::strtoull(argv[1], nullptr, 10);
    const auto kanji = Characters("日本語文字列会議資料作成確認予定変更連絡事項検討結果報告書類整理"
                                  "東京大阪名古屋京都駅前店舗営業時間休日出勤電話番号住所氏名年月日"
                                  "新旧大小高低長短前後左右上下内外入出開閉始終朝昼夕夜今昨明週末季節"
                                  "春夏秋冬雨雪晴曇風気温度湿天候予報道路交通機関電車地下鉄乗換案内図"
                                  "買物食材野菜果物肉魚米麦茶酒料理献立注文配送受取支払金額税込合計");
    const auto hiragana = Characters("あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめも"
                                     "やゆよらりるれろわをんがぎぐげござじずぜぞだでどばびぶべぼぱぴぷぺぽっゃゅょ");
    const auto katakana = Characters("アイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモ"
                                     "ヤユヨラリルレロワヲンガギグゲゴザジズゼゾダデドバビブベボパピプペポッャュョー");
    const auto punctuation = Characters("、。「」・（）！？");
    const std::vector<std::string> words = {"memo", "TODO", "Qt", "SQLite", "http://example.com/", "v1.2", "OK",
                                            "- ", "# ", "* ", "2024-06-01", "10:30"};

    // The loop stops only on the byte count, so the output for a smaller size is always a prefix
    // of the output for a larger one.
    std::mt19937 random(42);
    std::string line;
    std::string out;
    out.reserve(1 << 20);
    std::size_t written = 0;
    while (written < target) {
        line.clear();
        // Length counts pieces, not bytes: 8 to 67 of them, each one code point, a word or a
        // number.
        const unsigned length = 8 + random() % 60;
        for (unsigned i = 0; i < length; ++i) {
            // Kind 0 to 99 splits the pieces as 30% kanji, 45% hiragana, 10% katakana, 7%
            // punctuation, 5% ASCII words and 3% numbers from 0 to 999.
            const unsigned kind = random() % 100;
            if (kind < 30)
                line += kanji[random() % kanji.size()];
            else if (kind < 75)
                line += hiragana[random() % hiragana.size()];
            else if (kind < 85)
                line += katakana[random() % katakana.size()];
            else if (kind < 92)
                line += punctuation[random() % punctuation.size()];
            else if (kind < 97)
                line += words[random() % words.size()];
            else
                line += std::to_string(random() % 1000);
        }
        line += '\n';
        out += line;
        // Written counts bytes including the LF, and only whole lines are added, so the output may
        // pass BYTES by up to one line; with BYTES 10 the first line alone, at least 8 pieces plus
        // LF, can end the run.
        written += line.size();
        // Output goes out in blocks of about 1 MiB, and once more after the final line, so the
        // buffer never grows much past its reserved size.
        if (out.size() >= (1 << 20) || written >= target) {
            if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size())
                return 1;
            out.clear();
        }
    }
    // A failing flush of the last buffered bytes also gives exit status 1.
    return std::fflush(stdout) == 0 ? 0 : 1;
}
