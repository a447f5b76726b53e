// SPDX-License-Identifier: MIT
#include "text/CheckCCode.h"

#include "text/CodePageTable.h"
#include "text/IcuConverter.h"
#include "text/LineBreakWriter.h"
#include "text/MemoryAdvice.h"
#include "text/Utf8Scan.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <limits>
#include <memory>
#include <string>

namespace {

// The ICU converter for ISO-2022-JP: beside the escape sequences of the detector it takes JIS X
// 0201 katakana (ESC ( I, SO/SI) and JIS X 0212 (ESC $ ( D), as Windows code page 50220 does.
constexpr char Iso2022JpConverter[] = "ISO_2022,locale=ja,version=3";

// The pair test: what the pair of a first byte x (8E, A1-DF or E0-EF) and the byte y after it makes of
// the result r.
std::int32_t PairResult(std::uint8_t x, std::uint8_t y, std::int32_t r)
{
    using namespace CodePage;
    if (x == 0x8E) {
        if ((y >= 0x40 && y <= 0x7E) || (y >= 0x80 && y <= 0xA0))
            return ShiftJis;
        if (y >= 0xA1 && y <= 0xDF)
            return ShiftJisOrEucJp;
        if (y >= 0xE0 && y <= 0xFC)
            return ShiftJis;
        return r;
    }
    if (x <= 0xDF) { // A1-DF
        if (y <= 0x9F)
            return ShiftJis;
        if (y >= 0xA1 && y <= 0xDF)
            return ShiftJisOrEucJp;
        if (y >= 0xE0 && y <= 0xFE)
            return EucJp;
        return r; // A0, FF
    }
    // E0-EF
    if ((y >= 0x40 && y <= 0x7E) || (y >= 0x80 && y <= 0xA0))
        return ShiftJis;
    if (y >= 0xA1 && y <= 0xFC)
        return ShiftJisOrEucJp;
    if (y == 0xFD || y == 0xFE)
        return EucJp;
    return r;
}

bool IsContinuation(std::uint8_t b)
{
    return b >= 0x80 && b <= 0xBF;
}

// The UTF-8 test over a buffer judged 2, 932 or 20932: the first byte of 80 or more at positions
// 0 to length - 5 decides alone, with the two bytes after it.
bool StartsLikeUtf8(const std::uint8_t* buffer, std::int32_t length)
{
    for (std::int32_t i = 0; i <= length - 5; ++i) {
        const std::uint8_t x = buffer[i];
        if (x < 0x80)
            continue;
        if (x == 0xE0)
            return buffer[i + 1] >= 0xA0 && buffer[i + 1] <= 0xBF && IsContinuation(buffer[i + 2]);
        if (x >= 0xE1 && x <= 0xEF)
            return IsContinuation(buffer[i + 1]) && IsContinuation(buffer[i + 2]);
        return false;
    }
    return false;
}

// bytes without the byte-order mark at their start, if they have it.
std::span<const std::uint8_t> SkipMark(std::span<const std::uint8_t> bytes, std::initializer_list<std::uint8_t> mark)
{
    if (bytes.size() >= mark.size() && std::equal(mark.begin(), mark.end(), bytes.begin()))
        return bytes.subspan(mark.size());
    return bytes;
}

// Result 2: the Japanese code page that fits all of bytes better; EUC-JP when they fit both
// equally, because real Shift_JIS text almost always holds lead bytes 81-9F, which EUC-JP rejects.
std::int32_t ShiftJisOrEucJpByFit(std::span<const std::uint8_t> bytes)
{
    const std::size_t eucMisfits =
        TCodePageTable::Get(CodePage::EucJp).CountMisfits(bytes, std::numeric_limits<std::size_t>::max());
    if (eucMisfits == 0)
        return CodePage::EucJp;
    const std::size_t shiftJisMisfits = TCodePageTable::Get(CodePage::ShiftJis).CountMisfits(bytes, eucMisfits - 1);
    return shiftJisMisfits < eucMisfits ? CodePage::ShiftJis : CodePage::EucJp;
}

void DecodeStrict(const char* converterName, std::span<const std::uint8_t> bytes, TLineBreakWriter& writer,
                  TInputRelease* release)
{
    const TConverter converter = OpenConverter(converterName, TInvalidBytes::Fail);
    DecodeWithConverter(converter.get(), bytes, writer, release);
}

struct TFreeDeleter
{
    void operator()(std::uint8_t* p) const { std::free(p); }
};
using TByteBuffer = std::unique_ptr<std::uint8_t, TFreeDeleter>;

QString FileMessage(const char* format, const QString& path, const QString& systemMessage)
{
    return QString::fromUtf8(format).arg(QDir::toNativeSeparators(path), systemMessage);
}

// DecodeAs; release, when given, is told of the bytes passed as the decoding goes on.
QString Decode(std::span<const std::uint8_t> bytes, std::int32_t codePage, TInputRelease* release)
{
    using namespace CodePage;
    std::span<const std::uint8_t> body = bytes;
    // At most one unit per byte, and room for a lone line break every eight bytes.
    qsizetype expectedUnits = qsizetype(bytes.size()) + qsizetype(bytes.size() / 8) + 2;
    switch (codePage) {
    case Utf16Le:
        body = SkipMark(body, {0xFF, 0xFE});
        expectedUnits /= 2;
        break;
    case Utf16Be:
        body = SkipMark(body, {0xFE, 0xFF});
        expectedUnits /= 2;
        break;
    case Utf8Bom:
    case Utf8:
        body = SkipMark(body, {0xEF, 0xBB, 0xBF});
        break;
    case ShiftJis:
    case EucJp:
    case Windows1252:
    case Iso2022Jp:
        break;
    default:
        throw std::invalid_argument("not a decoder: " + std::to_string(codePage));
    }

    TLineBreakWriter writer(expectedUnits);
    switch (codePage) {
    case Utf16Le:
        DecodeStrict("UTF-16LE", body.first(body.size() & ~std::size_t(1)), writer, release);
        break;
    case Utf16Be:
        DecodeStrict("UTF-16BE", body.first(body.size() & ~std::size_t(1)), writer, release);
        break;
    case Utf8Bom:
    case Utf8:
        DecodeUtf8(body, writer, release);
        break;
    case Iso2022Jp: {
        const TConverter converter = OpenConverter(Iso2022JpConverter, TInvalidBytes::Substitute);
        DecodeWithConverter(converter.get(), body, writer, release);
        break;
    }
    default:
        TCodePageTable::Get(codePage).Decode(body, writer, release);
        break;
    }
    if (!body.empty() && writer.Size() == 0)
        throw ETextFileError(QString::fromUtf8(InvalidSequenceMessage));
    return writer.Finish();
}

// DecodeText; release as for Decode.
QString DetectAndDecode(std::span<const std::uint8_t> bytes, TInputRelease* release)
{
    const auto window = std::int32_t(std::min<std::size_t>(bytes.size(), DetectionWindow));
    const std::int32_t decoder = ChooseDecoder(bytes, DetectCodePage(bytes.data(), window));
    if (decoder == CodePage::NotText)
        return QString();
    return Decode(bytes, decoder, release);
}

} // namespace

ETextFileError::ETextFileError(const QString& message)
    : std::runtime_error(message.toStdString())
{
}

QString ETextFileError::Message() const
{
    return QString::fromUtf8(what());
}

std::int32_t DetectCodePage(const std::uint8_t* buffer, std::int32_t length)
{
    using namespace CodePage;
    if (length <= 0)
        return NotText;
    if (length >= 3 && buffer[0] == 0xFF && buffer[1] == 0xFE)
        return Utf16Le;
    if (length >= 3 && buffer[0] == 0xFE && buffer[1] == 0xFF)
        return Utf16Be;
    if (length >= 4 && buffer[0] == 0xEF && buffer[1] == 0xBB && buffer[2] == 0xBF)
        return Utf8Bom;

    // Every unit starts below length - 2, so the two bytes after its first byte are in the buffer.
    std::int32_t r = Windows1252;
    std::int32_t i = 0;
    while ((r == Windows1252 || r == ShiftJisOrEucJp) && i < length - 2) {
        const std::uint8_t x = buffer[i];
        if (x == 0x1B) {
            if (buffer[i + 1] != 0x24)
                i += 2;
            else if (buffer[i + 2] == 0x42 || buffer[i + 2] == 0x40)
                r = Iso2022Jp;
            else
                i += 3;
        } else if (x <= 0x07 || x == 0xFF) {
            r = NotText;
        } else if (x <= 0x80 || x == 0xA0) {
            ++i;
        } else if (x <= 0x9F && x != 0x8E) {
            r = ShiftJis;
        } else if (x >= 0xF0) {
            r = EucJp;
        } else {
            r = PairResult(x, buffer[i + 1], r);
            i += 2;
        }
    }
    if ((r == ShiftJisOrEucJp || r == ShiftJis || r == EucJp) && StartsLikeUtf8(buffer, length))
        r = Utf8;
    return r;
}

std::int32_t ChooseDecoder(std::span<const std::uint8_t> bytes, std::int32_t detected)
{
    using namespace CodePage;
    switch (detected) {
    case NotText:
    case Utf16Le:
    case Utf16Be:
    case Iso2022Jp:
        return detected;
    case Utf8Bom:
    case Utf8:
        return Utf8;
    case Windows1252:
    case ShiftJisOrEucJp:
    case ShiftJis:
    case EucJp:
        // The detector never takes two-byte UTF-8 sequences as evidence and sees only the first
        // window; legacy Japanese and Windows-1252 text is practically never valid UTF-8.
        if (IsUtf8WithNonAscii(bytes))
            return Utf8;
        return detected == ShiftJisOrEucJp ? ShiftJisOrEucJpByFit(bytes) : detected;
    default:
        throw std::invalid_argument("not a detection result: " + std::to_string(detected));
    }
}

QString DecodeAs(std::span<const std::uint8_t> bytes, std::int32_t codePage)
{
    return Decode(bytes, codePage, nullptr);
}

QString DecodeText(std::span<const std::uint8_t> bytes)
{
    return DetectAndDecode(bytes, nullptr);
}

QString LoadTextFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw ETextFileError(FileMessage("ファイル \"%1\" を開けません。%2", path, file.errorString()));

    // One read for a regular file; files of unknown size (pipes, devices) are read until their end.
    std::size_t capacity = std::size_t(std::max<qint64>(file.size(), 0)) + 1;
    std::size_t size = 0;
    TByteBuffer bytes(static_cast<std::uint8_t*>(std::malloc(capacity)));
    AdviseLargeBuffer(bytes.get(), capacity);
    for (;;) {
        if (!bytes)
            throw std::bad_alloc();
        if (size == capacity) {
            capacity = std::max<std::size_t>(capacity * 2, 64 * 1024);
            auto* grown = static_cast<std::uint8_t*>(std::realloc(bytes.get(), capacity));
            if (!grown)
                throw std::bad_alloc();
            (void)bytes.release();
            bytes.reset(grown);
        }
        const qint64 n = file.read(reinterpret_cast<char*>(bytes.get()) + size, qint64(capacity - size));
        if (n < 0)
            throw ETextFileError(FileMessage("ファイル \"%1\" を読み込めません。%2", path, file.errorString()));
        if (n == 0)
            break;
        size += std::size_t(n);
    }
    // The bytes are read no more once decoded: their memory can go to the text as it grows.
    TInputRelease release(bytes.get(), bytes.get() + size);
    return DetectAndDecode({bytes.get(), size}, &release);
}
