// SPDX-License-Identifier: MIT
// The layout of an edit journal file, shared by its writer (MEditJournal) and its reader
// (MJournalRecovery). Numbers are unsigned LEB128 unless a width is given; fixed widths are
// little-endian.
//
//   header     "VLMEDIT1", store id (16 bytes, RFC 4122), memo id (8), base length (8),
//              base hash (32, BLAKE2b-256), CRC-32 of the 72 bytes before it (4)
//   base       the memo's stored text the records start from (base length bytes), its CRC-32 (4)
//   records    one after another, each: kind (1 byte), sequence number, then
//                insert      position, length, the inserted bytes
//                remove      position, length
//                checkpoint  text length, text hash (32): the text after the records up to this
//                            sequence number was stored in memo.db
//              and the CRC-32 of the record's bytes before it (4)
//
// Positions and lengths count bytes of the memo's UTF-8 text. A record whose CRC does not hold,
// or that the file ends inside, ends the journal: what follows it is never used.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QCryptographicHash>

#include <cstdint>

namespace JournalFormat {

inline constexpr char Magic[8] = {'V', 'L', 'M', 'E', 'D', 'I', 'T', '1'};
inline constexpr int HashBytes = 32;
inline constexpr int HeaderBytes = 8 + 16 + 8 + 8 + HashBytes + 4;

enum TRecordKind : std::uint8_t { rkInsert = 1, rkRemove = 2, rkCheckpoint = 3 };

// The hash that ties a journal to the text it starts from.
inline QByteArray TextHash(QByteArrayView text)
{
    return QCryptographicHash::hash(text, QCryptographicHash::Blake2b_256);
}

std::uint32_t Crc32(QByteArrayView bytes);

inline void AppendFixed(QByteArray& out, std::uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.append(char((value >> (8 * i)) & 0xFF));
}

inline void AppendNumber(QByteArray& out, std::uint64_t value)
{
    do {
        std::uint8_t byte = value & 0x7F;
        value >>= 7;
        if (value)
            byte |= 0x80;
        out.append(char(byte));
    } while (value);
}

// Reads a fixed-width or LEB128 number at Pos of Bytes, moving Pos past it. False, Pos unchanged,
// when Bytes ends first or a LEB128 number is longer than 64 bits.
bool ReadFixed(QByteArrayView bytes, qsizetype& pos, int width, std::uint64_t& value);
bool ReadNumber(QByteArrayView bytes, qsizetype& pos, std::uint64_t& value);

} // namespace JournalFormat
