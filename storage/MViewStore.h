// SPDX-License-Identifier: MIT
// What the program keeps of how memos were last seen: each memo's place (caret, selection, first
// line on screen) and the editor's zoom. They live in a file of their own, view.db in the settings
// folder, beside settings.db and memo.db, which are not touched.
#pragma once

#include "storage/SqliteDb.h"

#include <QDateTime>
#include <QString>

#include <map>
#include <optional>
#include <unordered_set>

// A place in a memo's text. Lines are 0-based; columns count UTF-16 code units from the start of
// the line. The anchor is the other end of the selection (the caret when nothing is selected).
struct TMemoPlace
{
    int CaretLine = 0;
    int CaretColumn = 0;
    int AnchorLine = 0;
    int AnchorColumn = 0;
    // The first line on screen: a line of the text and which of its wrapped rows.
    int TopLine = 0;
    int TopSubLine = 0;
    friend bool operator==(const TMemoPlace&, const TMemoPlace&) = default;
};

// The store of places and zoom. Places are kept per memo file (the memo file's path given to Open)
// and per memo: its id and its creation time, so that a place never reaches another memo that got
// the same id in a memo file made anew. Changes are kept in memory and written at Flush, in one
// transaction. Nothing here is the user's text: when view.db cannot be opened or written, the
// store goes on from memory for the rest of the run and no error is raised.
class TViewStore
{
public:
    // The file name in the settings folder.
    static const QString FileName;
    // The zoom range: points added to every font size of the editor.
    static constexpr int MinZoom = -10;
    static constexpr int MaxZoom = 20;

    TViewStore() = default;
    ~TViewStore();
    TViewStore(const TViewStore&) = delete;
    TViewStore& operator=(const TViewStore&) = delete;

    // Opens File (created with its tables when missing) for the memos of MemoStore. False when the
    // file cannot be used: the store then keeps everything in memory only.
    bool Open(const QString& file, const QString& memoStore);
    // Flushes and closes the file.
    void Close();
    bool IsOpen() const { return FConnection.Connected(); }

    // The place kept for a memo, if any.
    std::optional<TMemoPlace> Place(int id, const QDateTime& createdAt);
    void SetPlace(int id, const QDateTime& createdAt, const TMemoPlace& place);
    void DropPlace(int id);
    // Drops the places of the memos of this memo file whose ids are not in Ids (memos deleted
    // while the program did not run).
    void KeepPlacesOf(const std::unordered_set<int>& ids);

    // The zoom kept, within MinZoom to MaxZoom; 0 when none is kept.
    int Zoom();
    void SetZoom(int zoom);

    // Writes the changes made since the last successful Flush. False when they could not be
    // written; they are kept and tried again at the next Flush.
    bool Flush();
    bool HasChanges() const { return !FPendingPlaces.empty() || FPendingZoom.has_value(); }

private:
    struct TKeptPlace
    {
        QString CreatedAt;
        TMemoPlace Place;
    };
    void Connect();
    void CreateTables();
    std::optional<TKeptPlace> StoredPlace(int id);
    void Disconnect();

    TSqlConnection FConnection;
    QString FMemoStore;
    // Places set or dropped (nullopt) since the last Flush, by memo id.
    std::map<int, std::optional<TKeptPlace>> FPendingPlaces;
    std::optional<int> FPendingZoom;
};
