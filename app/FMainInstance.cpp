// SPDX-License-Identifier: MIT
// One running program per memo folder. The first start on a folder holds a lock on a small file in
// it and listens on a local socket named after the folder; a later start on the same folder asks
// that program to show its window, and ends.
#include "app/FMain.h"

#include "app/Platform.h"
#include "app/UCommon.h"
#include "storage/MMySettings.h"
#include "storage/MSettings.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

namespace {

const QString LockFileName = QStringLiteral("memo.lock");
const QByteArray ShowRequest = QByteArrayLiteral("show\n");
const QByteArray ShowReply = QByteArrayLiteral("shown\n");
// How long a later start keeps trying to reach the program that holds the lock (which may have
// taken it a moment ago and not be listening yet), and then waits for its reply.
constexpr int ConnectPatienceMs = 5000;
constexpr int ReplyPatienceMs = 5000;

// The socket name: the same for every start on one folder, however the folder was written.
QString InstanceServerName(const QString& canonicalFolder)
{
    const QByteArray key = (QDir::homePath() + QLatin1Char('\n') + canonicalFolder).toUtf8();
    return QStringLiteral("velumora-")
        + QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(24));
}

// Asks the program listening on ServerName to show its window. True when it took the request.
bool AskRunningProgramToShow(const QString& serverName, int patienceMs)
{
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        QLocalSocket socket;
        socket.connectToServer(serverName);
        if (socket.waitForConnected(1000)) {
            socket.write(ShowRequest);
            socket.waitForBytesWritten(1000);
            // The reply says the window was raised; a program busy with a long write-back answers
            // late, and has the request all the same.
            socket.waitForReadyRead(ReplyPatienceMs);
            return true;
        }
        if (clock.elapsed() >= patienceMs)
            return false;
        QThread::msleep(100);
    }
}

} // namespace

// Takes the memo folder named by the preferences (the settings folder when none is stored) for
// this program. When a running program holds it, that one is asked to show itself and
// EStartHandedOver is thrown. A folder that is missing is left to the opening of the memo store.
void TfrmMain::ClaimMemoFolder(const QString& settingsFolder)
{
    QString folder = TMySettings::MemoFolder();
    if (folder.isEmpty())
        folder = settingsFolder;
    const QFileInfo info(folder);
    if (!info.isDir() || info.canonicalFilePath() == FClaimedMemoFolder)
        return;
    ReleaseMemoFolder();
    const QString canonical = info.canonicalFilePath();
    const QString serverName = InstanceServerName(canonical);
    auto lock = std::make_unique<TExclusiveFileLock>(JoinPath(canonical, LockFileName));
    switch (lock->State()) {
    case TExclusiveFileLock::TState::HeldElsewhere:
        HandOverTo(serverName, canonical);
        break;
    case TExclusiveFileLock::TState::Unavailable:
        // No lock in a folder that cannot hold one: the socket alone tells whether one runs.
        if (AskRunningProgramToShow(serverName, 0))
            throw EStartHandedOver();
        break;
    case TExclusiveFileLock::TState::Held:
        break;
    }
    FMemoFolderLock = std::move(lock);
    FClaimedMemoFolder = canonical;
    ListenForLaterStarts(serverName);
}

// Ends this start in favour of the program that holds the memo folder.
void TfrmMain::HandOverTo(const QString& serverName, const QString& folder)
{
    if (AskRunningProgramToShow(serverName, ConnectPatienceMs))
        throw EStartHandedOver();
    ShowInfoMessage(QStringLiteral("メモフォルダー「%1」は、すでに起動しているヴェルモラが使用中です。\n"
                                   "そのウィンドウを使ってください。")
                        .arg(QDir::toNativeSeparators(folder)));
    throw EStartAborted();
}

// Listens for later starts on the same memo folder. The lock is held (or cannot exist), so a
// socket left by a program that was killed is stale and is removed first.
void TfrmMain::ListenForLaterStarts(const QString& serverName)
{
    auto* server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(serverName)) {
        QLocalServer::removeServer(serverName);
        // Without the socket a later start on this folder finds the lock held and says so rather
        // than handing over; this program works on all the same.
        if (!server->listen(serverName))
            qWarning("No local socket %s for later starts: %s", qPrintable(serverName), qPrintable(server->errorString()));
    }
    connect(server, &QLocalServer::newConnection, this, [this, server] {
        while (QLocalSocket* socket = server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                if (!socket->canReadLine())
                    return;
                socket->readAll();
                ShowForLaterStart();
                socket->write(ShowReply);
                socket->flush();
                socket->disconnectFromServer();
            });
        }
    });
    FInstanceServer = server;
}

// Brings the window to the front: restored when minimised, raised and made active. While the
// start sequence runs the window is not shown yet and comes up on its own; at the end it stays.
void TfrmMain::ShowForLaterStart()
{
    if (FEnded || !isVisible())
        return;
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
}

void TfrmMain::ReleaseMemoFolder()
{
    delete FInstanceServer; // closes the socket and removes its name
    FInstanceServer = nullptr;
    FMemoFolderLock.reset();
    FClaimedMemoFolder.clear();
}
