// SPDX-License-Identifier: MIT
#include "storage/FileSync.h"

#include <QFile>

#ifdef _WIN32
#include <windows.h>
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

bool SyncFileData(QFile& file)
{
    // handle() gives -1 when the file is not open, so there is nothing to sync and the result is
    // false.
    const int fd = file.handle();
    if (fd < 0)
        return false;
#ifdef _WIN32
    return FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(fd))) != 0;
#elif defined(__APPLE__)
    // On Apple systems fsync can leave data in the drive's cache; F_FULLFSYNC also flushes that
    // cache, and plain fsync is tried when it fails.
    return fcntl(fd, F_FULLFSYNC) == 0 || fsync(fd) == 0;
#else
    return fdatasync(fd) == 0;
#endif
}

bool SyncFolder(const QString& folder)
{
#ifdef _WIN32
    Q_UNUSED(folder);
    return true;
#else
    // O_DIRECTORY makes the open fail for a path that is not a folder.
    const int fd = open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = fsync(fd) == 0;
    close(fd);
    return synced;
#endif
}
