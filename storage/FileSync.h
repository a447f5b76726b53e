// SPDX-License-Identifier: MIT
// Making written data durable: the few calls that differ between Windows and other systems.
#pragma once

#include <QString>

class QFile;

// Waits until the data written to File (and its size) is on the disk: fdatasync, or
// FlushFileBuffers on Windows. False when the system reports a failure.
bool SyncFileData(QFile& file);

// Makes the creation, renaming or removal of files in Folder durable (fsync of the folder). Windows
// keeps folder entries durable itself: nothing to do there. False when the system reports a failure.
bool SyncFolder(const QString& folder);
