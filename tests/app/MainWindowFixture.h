// SPDX-License-Identifier: MIT
// A main window started on a settings folder of its own, with scripted dialogs, and direct access
// to its files through separate SQLite connections.
#pragma once

#include "app/FMain.h"
#include "app/MemoEditor.h"
#include "app/TitleListBox.h"
#include "storage/MDocument.h"
#include "storage/MSchema.h"
#include "storage/MSettings.h"
#include "storage/MStores.h"
#include "support/ScriptedDialogs.h"

#include <QAction>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>

struct TSeedMemo
{
    QString Title;
    QString Content;
    bool ReadOnly = false;
};

class TMainWindowTest : public ::testing::Test
{
public:
    // The first column of the first row, or "<none>" when there is no row.
    static QString Query(const QString& file, const QString& sql);

protected:
    void SetUp() override
    {
        ASSERT_TRUE(Home.isValid());
        FOldHome = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", Home.path().toUtf8());
    }
    void TearDown() override
    {
        Window.reset();
        qputenv("XDG_CONFIG_HOME", FOldHome);
    }

    QString SettingsFolder() const { return Home.path() + QStringLiteral("/JQW/Velumora"); }
    QString SettingsFile() const { return SettingsFolder() + QStringLiteral("/settings.db"); }
    QString MemoFile() const { return SettingsFolder() + QStringLiteral("/memo.db"); }

    void Start()
    {
        Window = std::make_unique<TfrmMain>();
        Window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
    }
    void End() { Window.reset(); }

    // Replaces the editor's text as typing would: modified, and undoable.
    void TypeOver(const QString& text) const
    {
        Editor()->selectAll(true);
        Editor()->replaceSelectedText(text);
    }
    // A key pressed in the title list, and the switch it causes.
    void PressInList(Qt::Key key) const
    {
        QTest::keyClick(List(), key);
        QCoreApplication::processEvents();
    }

    TMemoEditor* Editor() const { return Window->findChild<TMemoEditor*>(QStringLiteral("edtMain")); }
    TTitleListBox* List() const { return Window->findChild<TTitleListBox*>(QStringLiteral("lsbTitle")); }
    QAction* Action(const char* name) const { return Window->findChild<QAction*>(QLatin1String(name)); }

    // Memos stored before the start, the first with the highest sort order (the top row). Texts
    // are bound as parameters, so any character may be stored.
    void Seed(const std::vector<TSeedMemo>& memos)
    {
        QDir().mkpath(SettingsFolder());
        TSqlConnection connection;
        OpenMemoStore(connection, MemoFile());
        int sortOrder = int(memos.size());
        for (const auto& memo : memos) {
            TSqlStatement document(connection, "INSERT INTO documents(title, sort_order, read_only) "
                                               "VALUES(:Title, :SortOrder, :ReadOnly);");
            document.Bind(":Title", memo.Title);
            document.Bind(":SortOrder", sortOrder--);
            document.Bind(":ReadOnly", memo.ReadOnly ? 1 : 0);
            document.Execute();
            TSqlStatement content(connection, "INSERT INTO contents(id, content) VALUES(last_insert_rowid(), :Content);");
            content.Bind(":Content", memo.Content);
            content.Execute();
        }
        CloseMemoStore(connection);
    }

    // Preferences stored before the start, as raw texts.
    void SeedSettings(const std::vector<std::pair<QString, QString>>& values)
    {
        QDir().mkpath(SettingsFolder());
        TSqlConnection connection;
        OpenSettingsStore(connection, SettingsFile());
        for (const auto& [key, value] : values) {
            TSqlStatement insert(connection, "INSERT INTO settings(key, value) VALUES(:Key, :Value);");
            insert.Bind(":Key", key);
            insert.Bind(":Value", value);
            insert.Execute();
        }
        CloseSettingsStore(connection);
    }

    // Runs statements on a file with a connection of the test's own.
    static void Exec(const QString& file, const QString& sql)
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.toUtf8().constData(), &db), SQLITE_OK);
        char* error = nullptr;
        const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error);
        EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "") << " in " << sql.toStdString();
        sqlite3_free(error);
        sqlite3_close(db);
    }

    QString Setting(const QString& key) const;
    // The titles of the list's rows, top to bottom.
    QStringList ListedTitles() const
    {
        QStringList titles;
        for (int row = 0; row < List()->Count(); ++row)
            titles.append(List()->Item(row));
        return titles;
    }
    // The stored titles, highest sort order first.
    QStringList StoredTitles() const
    {
        return Query(MemoFile(), QStringLiteral("SELECT group_concat(title, '|') FROM (SELECT title FROM documents "
                                                "ORDER BY sort_order DESC)"))
            .split(u'|');
    }
    // The stored text of a memo, read by length (U+0000 included); "<none>" without a row.
    QString StoredContent(int id) const;

    QTemporaryDir Home;
    TScriptedDialogs Script;
    std::unique_ptr<TfrmMain> Window;

private:
    QByteArray FOldHome;
};

inline QString TMainWindowTest::Query(const QString& file, const QString& sql)
{
    {
        sqlite3* db = nullptr;
        QString result = QStringLiteral("<none>");
        if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            sqlite3_close(db);
            return QStringLiteral("<no file>");
        }
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &statement, nullptr) == SQLITE_OK
            && sqlite3_step(statement) == SQLITE_ROW)
            result = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        sqlite3_finalize(statement);
        sqlite3_close(db);
        return result;
    }
}

inline QString TMainWindowTest::Setting(const QString& key) const
{
    return Query(SettingsFile(), QStringLiteral("SELECT value FROM settings WHERE key = '%1'").arg(key));
}

inline QString TMainWindowTest::StoredContent(int id) const
{
    sqlite3* db = nullptr;
    QString result = QStringLiteral("<none>");
    if (sqlite3_open_v2(MemoFile().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT content FROM contents WHERE id = ?", -1, &statement, nullptr) == SQLITE_OK
            && sqlite3_bind_int(statement, 1, id) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW) {
            // A plain copy: QString::fromUtf16 would drop a leading U+FEFF.
            const auto* text = static_cast<const QChar*>(sqlite3_column_text16(statement, 0));
            result = QString(text, sqlite3_column_bytes16(statement, 0) / 2);
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return result;
}
