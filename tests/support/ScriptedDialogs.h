// SPDX-License-Identifier: MIT
// Dialogs answered by script: each question is recorded, and answered from a queue filled by the
// test. A question the test did not expect fails the test and is answered with Cancel.
#pragma once

#include "app/Dialogs.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>

#include <deque>
#include <functional>
#include <vector>

struct TAskedQuestion
{
    QString Kind; // "message", "beep", "input", "folder", "files", "font", "colour", "modal"
    QString Text;
    TMsgDlgType Type = TMsgDlgType::mtCustom;
};

class TScriptedDialogs : public TDialogs
{
public:
    TScriptedDialogs() { FPrevious = SetDialogs(this); }
    ~TScriptedDialogs() override { SetDialogs(FPrevious); }

    std::vector<TAskedQuestion> Asked;
    std::deque<TModalResult> MessageAnswers;
    std::deque<QString> FolderAnswers; // empty text: the dialog is cancelled
    // Modal forms: the results given, in order. A form asked with no answer left gets its cancel
    // result (2) and fails the test. OnModal, when set, runs first (to look at the window then).
    std::deque<int> ModalAnswers;
    std::function<void(QDialog*)> OnModal;

    // Message boxes with only OK need no scripted answer.
    TModalResult MessageDlg(QWidget*, const QString& text, TMsgDlgType type, TMsgDlgButtons buttons) override
    {
        Asked.push_back({QStringLiteral("message"), text, type});
        if (buttons == mbOK)
            return TModalResult::mrOk;
        if (MessageAnswers.empty()) {
            ADD_FAILURE() << "unexpected question: " << text.toStdString();
            return TModalResult::mrCancel;
        }
        const TModalResult answer = MessageAnswers.front();
        MessageAnswers.pop_front();
        return answer;
    }
    void MessageBeep(TMsgDlgType type) override { Asked.push_back({QStringLiteral("beep"), QString(), type}); }
    bool InputQuery(QWidget*, const QString&, const QString& prompt, QString&) override
    {
        ADD_FAILURE() << "unexpected input box: " << prompt.toStdString();
        return false;
    }
    bool SelectDirectory(QWidget*, const QString& caption, QString& directory) override
    {
        Asked.push_back({QStringLiteral("folder"), caption});
        if (FolderAnswers.empty() || FolderAnswers.front().isEmpty()) {
            if (!FolderAnswers.empty())
                FolderAnswers.pop_front();
            return false;
        }
        directory = FolderAnswers.front();
        FolderAnswers.pop_front();
        return true;
    }
    bool OpenFiles(QWidget*, const QString& caption, const QString&, QStringList&) override
    {
        ADD_FAILURE() << "unexpected file dialog: " << caption.toStdString();
        return false;
    }
    bool ChooseFont(QWidget*, QFont&) override
    {
        ADD_FAILURE() << "unexpected font dialog";
        return false;
    }
    bool ChooseColor(QWidget*, QColor&) override
    {
        ADD_FAILURE() << "unexpected colour dialog";
        return false;
    }

    // Recorded with the text of the form's label "lblWord" when it has one, else its caption.
    int ShowModal(QDialog* dialog) override
    {
        const auto* word = dialog->findChild<QLabel*>(QStringLiteral("lblWord"));
        Asked.push_back({QStringLiteral("modal"), word ? word->text() : dialog->windowTitle()});
        if (OnModal)
            OnModal(dialog);
        if (ModalAnswers.empty()) {
            ADD_FAILURE() << "unexpected modal form: " << dialog->objectName().toStdString();
            return 2;
        }
        const int answer = ModalAnswers.front();
        ModalAnswers.pop_front();
        return answer;
    }

    // The texts of the modal forms shown so far.
    QStringList Modals() const
    {
        QStringList texts;
        for (const auto& q : Asked)
            if (q.Kind == QLatin1String("modal"))
                texts.append(q.Text);
        return texts;
    }

    // The texts of the message boxes of a kind shown so far.
    QStringList Messages(TMsgDlgType type) const
    {
        QStringList texts;
        for (const auto& q : Asked)
            if (q.Kind == QLatin1String("message") && q.Type == type)
                texts.append(q.Text);
        return texts;
    }

private:
    TDialogs* FPrevious = nullptr;
};
