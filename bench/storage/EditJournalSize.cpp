// SPDX-License-Identifier: MIT
// The size of the edit journal after 10,000 keys typed into a memo of 1 KB and of 10 MB: nine keys
// of ten insert a character (one in three of them Japanese, three bytes in UTF-8), the tenth is a
// backspace. The journal holds the memo's stored text once, then one record per key.
// usage: edit-journal-size [KEYS]
#include "storage/MEditJournal.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUuid>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    const int keys = argc > 1 ? std::atoi(argv[1]) : 10000;
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    std::printf("%-8s %8s %14s %14s %12s\n", "memo", "keys", "journal bytes", "of which text", "bytes/key");
    for (const qsizetype size : {qsizetype(1) << 10, qsizetype(10) << 20}) {
        const QByteArray base(size, 'x');
        {
            TEditJournal journal(dir.path(), QUuid::createUuid());
            journal.Begin(1, base);
            qint64 caret = size / 2;
            qint64 last = 1; // the length of the character before the caret
            for (int i = 0; i < keys; ++i) {
                if (i % 10 == 9) {
                    journal.Remove(1, caret - last, last);
                    caret -= last;
                    last = 1;
                } else {
                    last = i % 3 == 0 ? 3 : 1;
                    journal.Insert(1, caret, last == 3 ? QByteArrayView("\xE3\x81\x82", 3) : QByteArrayView("a", 1));
                    caret += last;
                }
            }
        }
        const qint64 bytes = QFileInfo(dir.filePath(TEditJournal::FileName(1))).size();
        std::printf("%-8s %8d %14lld %14lld %12.1f\n", size < (1 << 20) ? "1 KB" : "10 MB", keys,
                    static_cast<long long>(bytes), static_cast<long long>(size),
                    double(bytes - size) / keys);
        QFile::remove(dir.filePath(TEditJournal::FileName(1)));
    }
    return 0;
}
