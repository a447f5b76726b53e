// SPDX-License-Identifier: MIT
#include "storage/StorageErrors.h"

#include <sqlite3.h>

#include <QDir>
#include <QFileInfo>

namespace {

// Which of the program's files failed: its settings file or a memo file.
QString FileKind(const QString& dataBase)
{
    return QFileInfo(dataBase).fileName() == QLatin1String("settings.db") ? QStringLiteral("設定ファイル")
                                                                            : QStringLiteral("メモファイル");
}

// "「…」" with the file in the platform's form, or nothing without a file.
QString Quoted(const QString& dataBase)
{
    return dataBase.isEmpty() ? QString() : QStringLiteral("「%1」").arg(QDir::toNativeSeparators(dataBase));
}

} // namespace

QString DescribeStorageError(const EDatabaseError& error)
{
    // The program's own failures (a missing folder, a memo not found) are worded where raised.
    if (error.DataBase().isEmpty() && error.SqliteMessage().isEmpty())
        return error.Message();
    const QString kind = FileKind(error.DataBase());
    const QString file = kind + Quoted(error.DataBase());
    QString text;
    switch (error.PrimaryCode()) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        text = QStringLiteral("%1は、ほかのプログラムが使用中のため、読み書きできません。").arg(file);
        break;
    case SQLITE_READONLY:
    case SQLITE_PERM:
        text = QStringLiteral("%1は読み取り専用のため、変更を保存できません。").arg(file);
        break;
    case SQLITE_FULL:
        text = QStringLiteral("ディスクがいっぱいのため、%1に書き込めません。").arg(file);
        break;
    case SQLITE_NOTADB:
        text = QStringLiteral("ファイル%1は、ヴェルモラの%2ではありません（データベースの形式ではありません）。")
                   .arg(Quoted(error.DataBase()), kind);
        break;
    case SQLITE_CORRUPT:
        text = QStringLiteral("%1は壊れているため、読み書きできません。").arg(file);
        break;
    case SQLITE_CANTOPEN:
        text = QStringLiteral("%1を開けません。ファイルかフォルダーがないか、アクセスが許可されていません。").arg(file);
        break;
    default:
        text = QStringLiteral("%1を読み書きできませんでした。").arg(file);
        break;
    }
    if (!error.SqliteMessage().isEmpty())
        text += QStringLiteral("\n詳細: %1").arg(error.SqliteMessage());
    return text;
}
