// SPDX-License-Identifier: MIT
// Makes a file or a folder unwritable for the length of a test, also when the tests run as root:
// the write permission bits are taken away, and where they do not stop the process (root) the
// file or folder is marked immutable. Everything is put back when the guard ends.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

class TWriteProtection
{
public:
    explicit TWriteProtection(const QString& path) : FPath(QFile::encodeName(path))
    {
        struct stat status {};
        if (stat(FPath.constData(), &status) != 0)
            return;
        FMode = status.st_mode & 07777;
        FIsFolder = S_ISDIR(status.st_mode);
        FChanged = chmod(FPath.constData(), FMode & ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
        if (!Holds())
            FImmutable = SetImmutable(true);
    }
    ~TWriteProtection()
    {
        if (FImmutable)
            SetImmutable(false);
        if (FChanged)
            chmod(FPath.constData(), FMode);
    }
    TWriteProtection(const TWriteProtection&) = delete;
    TWriteProtection& operator=(const TWriteProtection&) = delete;

    // Whether writing is really refused: a file cannot be opened for writing, a folder cannot
    // take a new file.
    bool Holds() const
    {
        if (!FIsFolder) {
            const int fd = open(FPath.constData(), O_WRONLY);
            if (fd < 0)
                return true;
            close(fd);
            return false;
        }
        const QByteArray probe = FPath + "/.write-probe";
        const int fd = open(probe.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (fd < 0)
            return true;
        close(fd);
        unlink(probe.constData());
        return false;
    }

private:
    bool SetImmutable(bool on) const
    {
        const int fd = open(FPath.constData(), O_RDONLY | O_NONBLOCK | (FIsFolder ? O_DIRECTORY : 0));
        if (fd < 0)
            return false;
        int flags = 0;
        bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (done) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            done = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        close(fd);
        return done;
    }

    QByteArray FPath;
    mode_t FMode = 0;
    bool FIsFolder = false;
    bool FChanged = false;
    bool FImmutable = false;
};
