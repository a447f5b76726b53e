// SPDX-License-Identifier: MIT
// The main window is destroyed before the program ends, which runs its end sequence; so do a close
// by the system (SIGTERM, SIGINT, SIGHUP) and the end of the desktop session.
#include "app/Program.h"

#include "app/CommandLine.h"
#include "app/FMain.h"
#include "app/FMemo.h"
#include "app/Platform.h"
#include "app/ProgramIcon.h"
#include "app/UCommon.h"
#include "settings/FSettings.h"

#include <QApplication>
#include <QSessionManager>

#include <memory>
#include <optional>

int RunProgram(int argc, char** argv)
{
    if (const std::optional<int> status = RunCommandLine(argc, argv))
        return *status;
    PrepareLargeBuffers();
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("JQW"));
    QApplication::setApplicationName(QStringLiteral("Velumora"));
    QGuiApplication::setDesktopFileName(QStringLiteral("velumora"));
    QApplication::setWindowIcon(ProgramIcon());

    std::unique_ptr<TfrmMain> frmMain;
    try {
        frmMain = std::make_unique<TfrmMain>();
    } catch (const EStartHandedOver&) {
        return 0;
    } catch (const EStartAborted&) {
        return 1;
    } catch (const std::exception& e) {
        ShowErrorMessage(ErrorMessageOf(e));
        return 1;
    }
    auto frmSettings = std::make_unique<TfrmSettings>(frmMain.get());
    frmMain->SetSettingsDialog(frmSettings.get());
    auto frmMemo = std::make_unique<TfrmMemo>(frmMain.get());

    InstallEndRequestHandler([] { QCoreApplication::quit(); });
    QObject::connect(&app, &QGuiApplication::commitDataRequest, frmMain.get(),
                     [&frmMain](QSessionManager&) { frmMain->SaveForSessionEnd(); });

    frmMain->show();
    const int result = QApplication::exec();
    frmMemo.reset();
    frmSettings.reset();
    frmMain.reset();
    return result;
}
