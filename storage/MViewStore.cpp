// SPDX-License-Identifier: MIT
#include "storage/MViewStore.h"

#include <QFile>

#include <sqlite3.h>

#include <algorithm>
#include <vector>

const QString TViewStore::FileName = QStringLiteral("view.db");

namespace {

// A lock held by another start of the program is waited for briefly: nothing here is worth a pause.
constexpr int ViewBusyTimeout = 250;

const QString ZoomKey = QStringLiteral("Zoom");

QString CreatedAtText(const QDateTime& createdAt)
{
    return createdAt.isValid() ? createdAt.toUTC().toString(Qt::ISODate) : QString();
}

} // namespace

TViewStore::~TViewStore()
{
    Close();
}

// Close runs before FMemoStore is replaced, so changes pending for the previous memo file are
// flushed under its own store name, not the new one.
bool TViewStore::Open(const QString& file, const QString& memoStore)
{
    Close();
    FMemoStore = memoStore;
    FConnection.SetDataBase(file);
    try {
        try {
            // Only a file that SQLite calls not a database or corrupt is set aside; any other
            // failure, such as a lock, is rethrown to the outer catch and the file is left as it
            // is.
            Connect();
        } catch (const EDatabaseError& e) {
            // A damaged file holds nothing worth more than a working one: it is set aside and
            // the store starts anew.
            if (e.PrimaryCode() != SQLITE_NOTADB && e.PrimaryCode() != SQLITE_CORRUPT)
                throw;
            // Connect may have left the handle open when table creation failed, so it is closed
            // before the file is renamed.
            Disconnect();
            const QString aside = file + QStringLiteral(".damaged");
            // Any earlier .damaged copy is removed first because QFile::rename does not overwrite
            // an existing file; only the latest damaged file is kept.
            QFile::remove(aside);
            // The bare throw rethrows the original SQLite error, which the outer catch turns into
            // false.
            if (!QFile::rename(file, aside))
                throw;
            Connect();
        }
        return true;
    } catch (const EDatabaseError&) {
        // The store is left unconnected, so every later call works from memory alone.
        Disconnect();
        return false;
    }
}

void TViewStore::Connect()
{
    FConnection.Connect();
    // This replaces the longer TSqlConnection::BusyTimeout set during opening, so a lock is waited
    // for only 250 ms.
    sqlite3_busy_timeout(FConnection.Handle(), ViewBusyTimeout);
    CreateTables();
}

void TViewStore::CreateTables()
{
    // IF NOT EXISTS keeps the rows of an existing file. Places are keyed by memo file and id, so
    // one view.db serves several memo files.
    FConnection.ExecSQL(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS places (store TEXT NOT NULL, id INTEGER NOT NULL, created_at TEXT NOT NULL, "
        "caret_line INTEGER NOT NULL, caret_column INTEGER NOT NULL, anchor_line INTEGER NOT NULL, "
        "anchor_column INTEGER NOT NULL, top_line INTEGER NOT NULL, top_sub_line INTEGER NOT NULL, "
        "PRIMARY KEY (store, id));"
        "CREATE TABLE IF NOT EXISTS view (key TEXT PRIMARY KEY, value TEXT NOT NULL);"));
}

void TViewStore::Close()
{
    // On an unconnected store nothing is written, and pending changes stay in memory.
    if (!FConnection.Connected())
        return;
    // A failed Flush is not reported here; its changes are lost with the connection.
    Flush();
    Disconnect();
}

void TViewStore::Disconnect()
{
    try {
        if (FConnection.Connected())
            FConnection.Disconnect();
    } catch (const EDatabaseError&) {
        // The handle is freed by the connection's destructor in any case.
    }
}

// Any read failure counts as no kept place.
std::optional<TViewStore::TKeptPlace> TViewStore::StoredPlace(int id)
{
    if (!FConnection.Connected())
        return std::nullopt;
    try {
        TSqlStatement query(FConnection,
                            "SELECT created_at, caret_line, caret_column, anchor_line, anchor_column, top_line, "
                            "top_sub_line FROM places WHERE store = :Store AND id = :Id;");
        query.Bind(":Store", FMemoStore);
        query.Bind(":Id", id);
        if (!query.Step())
            return std::nullopt;
        TKeptPlace kept;
        kept.CreatedAt = query.ColumnText(0);
        kept.Place = {query.ColumnInt(1), query.ColumnInt(2), query.ColumnInt(3),
                      query.ColumnInt(4), query.ColumnInt(5), query.ColumnInt(6)};
        return kept;
    } catch (const EDatabaseError&) {
        return std::nullopt;
    }
}

std::optional<TMemoPlace> TViewStore::Place(int id, const QDateTime& createdAt)
{
    std::optional<TKeptPlace> kept;
    // A pending entry wins over the stored row even when it is nullopt, so a dropped place is
    // hidden before Flush deletes it.
    if (const auto pending = FPendingPlaces.find(id); pending != FPendingPlaces.end())
        kept = pending->second;
    else
        kept = StoredPlace(id);
    // A differing creation time means the id now belongs to another memo, so the kept place is not
    // used.
    if (!kept || kept->CreatedAt != CreatedAtText(createdAt))
        return std::nullopt;
    return kept->Place;
}

void TViewStore::SetPlace(int id, const QDateTime& createdAt, const TMemoPlace& place)
{
    FPendingPlaces[id] = TKeptPlace{CreatedAtText(createdAt), place};
}

void TViewStore::DropPlace(int id)
{
    // A nullopt entry is recorded instead of erasing one, so that Flush deletes the stored row.
    FPendingPlaces[id] = std::nullopt;
}

void TViewStore::KeepPlacesOf(const std::unordered_set<int>& ids)
{
    // Pending places of memos not in Ids become drops.
    for (auto& [id, kept] : FPendingPlaces)
        if (!ids.contains(id))
            kept = std::nullopt;
    if (!FConnection.Connected())
        return;
    std::vector<int> gone;
    try {
        TSqlStatement query(FConnection, "SELECT id FROM places WHERE store = :Store;");
        query.Bind(":Store", FMemoStore);
        while (query.Step())
            if (const int id = query.ColumnInt(0); !ids.contains(id))
                gone.push_back(id);
    } catch (const EDatabaseError&) {
        // When the stored ids cannot be read, stored rows stay; only the pending entries above
        // were changed.
        return;
    }
    // The drops are added after the query has finished reading.
    for (const int id : gone)
        FPendingPlaces[id] = std::nullopt;
}

// A pending zoom wins over the stored one. A missing or unreadable value gives 0, and a stored
// "35" comes back as 20 after clamping.
int TViewStore::Zoom()
{
    int zoom = 0;
    if (FPendingZoom) {
        zoom = *FPendingZoom;
    } else if (FConnection.Connected()) {
        try {
            TSqlStatement query(FConnection, "SELECT value FROM view WHERE key = :Key;");
            query.Bind(":Key", ZoomKey);
            if (query.Step()) {
                bool ok = false;
                zoom = query.ColumnText(0).toInt(&ok);
                if (!ok)
                    zoom = 0;
            }
        } catch (const EDatabaseError&) {
            zoom = 0;
        }
    }
    return std::clamp(zoom, MinZoom, MaxZoom);
}

void TViewStore::SetZoom(int zoom)
{
    // SetZoom(-15) keeps -10.
    FPendingZoom = std::clamp(zoom, MinZoom, MaxZoom);
}

bool TViewStore::Flush()
{
    // With nothing pending this succeeds without touching the file, even when it is not open.
    if (!HasChanges())
        return true;
    if (!FConnection.Connected())
        return false;
    try {
        // IMMEDIATE takes the write lock at once, so a lock held elsewhere fails here, after 250
        // ms, before anything is written.
        FConnection.ExecSQL(QStringLiteral("BEGIN IMMEDIATE;"));
        try {
            TSqlStatement upsert(FConnection,
                                 "INSERT INTO places (store, id, created_at, caret_line, caret_column, anchor_line, "
                                 "anchor_column, top_line, top_sub_line) VALUES (:Store, :Id, :CreatedAt, :CaretLine, "
                                 ":CaretColumn, :AnchorLine, :AnchorColumn, :TopLine, :TopSubLine) "
                                 "ON CONFLICT (store, id) DO UPDATE SET created_at = excluded.created_at, "
                                 "caret_line = excluded.caret_line, caret_column = excluded.caret_column, "
                                 "anchor_line = excluded.anchor_line, anchor_column = excluded.anchor_column, "
                                 "top_line = excluded.top_line, top_sub_line = excluded.top_sub_line;");
            TSqlStatement drop(FConnection, "DELETE FROM places WHERE store = :Store AND id = :Id;");
            for (const auto& [id, kept] : FPendingPlaces) {
                // Each entry runs the upsert for a kept place or the delete for a dropped one; the
                // statements are prepared once and reused.
                TSqlStatement& statement = kept ? upsert : drop;
                // Reset is needed before each reuse; the bindings it keeps are all bound again
                // below.
                statement.Reset();
                statement.Bind(":Store", FMemoStore);
                statement.Bind(":Id", id);
                if (kept) {
                    const TMemoPlace& place = kept->Place;
                    statement.Bind(":CreatedAt", kept->CreatedAt);
                    statement.Bind(":CaretLine", place.CaretLine);
                    statement.Bind(":CaretColumn", place.CaretColumn);
                    statement.Bind(":AnchorLine", place.AnchorLine);
                    statement.Bind(":AnchorColumn", place.AnchorColumn);
                    statement.Bind(":TopLine", place.TopLine);
                    statement.Bind(":TopSubLine", place.TopSubLine);
                }
                statement.Execute();
            }
            if (FPendingZoom) {
                TSqlStatement zoom(FConnection, "INSERT INTO view (key, value) VALUES (:Key, :Value) "
                                                "ON CONFLICT (key) DO UPDATE SET value = excluded.value;");
                zoom.Bind(":Key", ZoomKey);
                zoom.Bind(":Value", QString::number(*FPendingZoom));
                zoom.Execute();
            }
            FConnection.ExecSQL(QStringLiteral("COMMIT;"));
        } catch (...) {
            try {
                FConnection.ExecSQL(QStringLiteral("ROLLBACK;"));
            } catch (const EDatabaseError&) {
                // SQLite has ended the transaction already after some failures.
            }
            throw;
        }
    } catch (const EDatabaseError&) {
        return false;
    }
    // Pending changes are cleared only after the commit succeeded, so a failed Flush tries them
    // all again next time.
    FPendingPlaces.clear();
    FPendingZoom.reset();
    return true;
}
