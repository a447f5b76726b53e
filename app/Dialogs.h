// SPDX-License-Identifier: MIT
// Every modal question the program asks goes through TDialogs: message boxes, input boxes and the
// file, folder, font and colour dialogs. The program installs TQtDialogs, which shows Qt dialogs;
// tests install a scripted one that answers by script and records what was asked.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>

class QWidget;

enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

enum TMsgDlgBtn : unsigned { mbYes = 1, mbNo = 2, mbOK = 4, mbCancel = 8 };
using TMsgDlgButtons = unsigned;

enum class TModalResult { mrNone, mrOk, mrCancel, mrYes, mrNo };

class TDialogs
{
public:
    virtual ~TDialogs() = default;

    // A modal message box with the given icon kind and buttons; returns the button chosen
    // (mrCancel when the box is closed without one).
    virtual TModalResult MessageDlg(QWidget* Parent, const QString& Text, TMsgDlgType Type,
                                    TMsgDlgButtons Buttons) = 0;
    // Plays the platform's message sound for a kind of message.
    virtual void MessageBeep(TMsgDlgType Type) = 0;
    // A one-line input box; Value holds the initial text and, on OK, the answer.
    virtual bool InputQuery(QWidget* Parent, const QString& Caption, const QString& Prompt,
                            QString& Value) = 0;
    // Folder choice; Directory holds the initial folder and, on OK, the chosen one.
    virtual bool SelectDirectory(QWidget* Parent, const QString& Caption, QString& Directory) = 0;
    // Choice of files to open; on OK Files holds full paths.
    virtual bool OpenFiles(QWidget* Parent, const QString& Caption, const QString& Filter,
                           QStringList& Files) = 0;
    virtual bool ChooseFont(QWidget* Parent, QFont& Font) = 0;
    virtual bool ChooseColor(QWidget* Parent, QColor& Color) = 0;
};

// The dialogs in use. Never null: TQtDialogs unless a test installed another.
TDialogs& Dialogs();
// Installs Dialogs (not owned; null restores the Qt dialogs). Returns the previous one.
TDialogs* SetDialogs(TDialogs* Dialogs);

// The real dialogs of Qt.
class TQtDialogs : public TDialogs
{
public:
    TModalResult MessageDlg(QWidget* Parent, const QString& Text, TMsgDlgType Type,
                            TMsgDlgButtons Buttons) override;
    void MessageBeep(TMsgDlgType Type) override;
    bool InputQuery(QWidget* Parent, const QString& Caption, const QString& Prompt,
                    QString& Value) override;
    bool SelectDirectory(QWidget* Parent, const QString& Caption, QString& Directory) override;
    bool OpenFiles(QWidget* Parent, const QString& Caption, const QString& Filter,
                   QStringList& Files) override;
    bool ChooseFont(QWidget* Parent, QFont& Font) override;
    bool ChooseColor(QWidget* Parent, QColor& Color) override;
};
