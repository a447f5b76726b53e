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
#include <optional>
#include <vector>

struct TAskedQuestion
{
    QString Kind; // "message", "beep", "input", "folder", "files", "save", "font", "colour", "modal"
    QString Text; // for an input box: its caption, prompt and initial text, on three lines
    TMsgDlgType Type = TMsgDlgType::mtCustom;
    QString Initial; // the folder, font family or colour the dialog started with
    TMsgDlgButtons Buttons = 0; // for a message box: its buttons
};

class TScriptedDialogs : public TDialogs
{
public:
    TScriptedDialogs() { FPrevious = SetDialogs(this); }
    ~TScriptedDialogs() override { SetDialogs(FPrevious); }

    std::vector<TAskedQuestion> Asked;
    std::deque<TModalResult> MessageAnswers;
    std::deque<QString> FolderAnswers; // empty text: the dialog is cancelled
    std::deque<std::optional<QString>> InputAnswers; // nullopt: the input box is cancelled
    // Each form shown modally is shown (not modally), handed to the next script and then closed
    // with the script's answer.
    std::deque<std::function<TModalResult(QDialog&)>> ModalScripts;
    std::deque<QStringList> FileAnswers; // no files: the dialog is cancelled
    QStringList FileFilters;             // the filter of each file dialog shown
    std::deque<QString> SaveFileAnswers; // empty text: the save dialog is cancelled
    // Modal forms: the results given, in order. A form asked with no answer left is rejected and
    // fails the test. OnModal, when set, runs first (to look at the window then).
    std::deque<int> ModalAnswers;
    std::function<void(QDialog*)> OnModal;
    // Runs when a message box is asked, before its answer is taken (to change the world meanwhile).
    std::function<void(const QString&)> OnMessage;
    std::deque<std::optional<QFont>> FontAnswers; // nullopt: the dialog is cancelled
    std::deque<QColor> ColorAnswers;   // an invalid colour: the dialog is cancelled

    // Message boxes with only OK need no scripted answer.
    TModalResult MessageDlg(QWidget*, const QString& text, TMsgDlgType type, TMsgDlgButtons buttons) override
    {
        Asked.push_back({QStringLiteral("message"), text, type, QString(), buttons});
        if (OnMessage)
            OnMessage(text);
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
    void MessageBeep(TMsgDlgType type) override { Asked.push_back({QStringLiteral("beep"), QString(), type, QString()}); }
    bool InputQuery(QWidget*, const QString& caption, const QString& prompt, QString& value) override
    {
        Asked.push_back({QStringLiteral("input"), caption + QLatin1Char('\n') + prompt + QLatin1Char('\n') + value,
                         TMsgDlgType::mtCustom, QString()});
        if (InputAnswers.empty()) {
            ADD_FAILURE() << "unexpected input box: " << prompt.toStdString();
            return false;
        }
        const std::optional<QString> answer = InputAnswers.front();
        InputAnswers.pop_front();
        if (answer)
            value = *answer;
        return answer.has_value();
    }
    bool SelectDirectory(QWidget*, const QString& caption, QString& directory) override
    {
        Asked.push_back({QStringLiteral("folder"), caption, TMsgDlgType::mtCustom, directory});
        if (FolderAnswers.empty() || FolderAnswers.front().isEmpty()) {
            if (!FolderAnswers.empty())
                FolderAnswers.pop_front();
            return false;
        }
        directory = FolderAnswers.front();
        FolderAnswers.pop_front();
        return true;
    }
    bool OpenFiles(QWidget*, const QString& caption, const QString& filter, QStringList& files) override
    {
        Asked.push_back({QStringLiteral("files"), caption, TMsgDlgType::mtCustom, QString()});
        FileFilters.append(filter);
        if (FileAnswers.empty()) {
            ADD_FAILURE() << "unexpected file dialog: " << caption.toStdString();
            return false;
        }
        files = FileAnswers.front();
        FileAnswers.pop_front();
        return !files.isEmpty();
    }
    bool SaveFile(QWidget*, const QString& caption, const QString& filter, QString& file) override
    {
        Asked.push_back({QStringLiteral("save"), caption, TMsgDlgType::mtCustom, file});
        FileFilters.append(filter);
        if (SaveFileAnswers.empty()) {
            ADD_FAILURE() << "unexpected save dialog: " << caption.toStdString();
            return false;
        }
        const QString answer = SaveFileAnswers.front();
        SaveFileAnswers.pop_front();
        if (answer.isEmpty())
            return false;
        file = answer;
        return true;
    }
    bool ChooseFont(QWidget*, QFont& font) override
    {
        Asked.push_back({QStringLiteral("font"), QString(), TMsgDlgType::mtCustom, font.family()});
        if (FontAnswers.empty()) {
            ADD_FAILURE() << "unexpected font dialog";
            return false;
        }
        const std::optional<QFont> answer = FontAnswers.front();
        FontAnswers.pop_front();
        if (!answer)
            return false;
        font = *answer;
        return true;
    }
    bool ChooseColor(QWidget*, QColor& color) override
    {
        Asked.push_back({QStringLiteral("colour"), QString(), TMsgDlgType::mtCustom, color.name()});
        if (ColorAnswers.empty()) {
            ADD_FAILURE() << "unexpected colour dialog";
            return false;
        }
        const QColor answer = ColorAnswers.front();
        ColorAnswers.pop_front();
        if (!answer.isValid())
            return false;
        color = answer;
        return true;
    }

    // Recorded with the text of the form's label "lblWord" when it has one, else its caption.
    // OnModal runs first; then the next of ModalScripts answers (the form is shown, not modally,
    // while its script runs), else the next of ModalAnswers.
    int ShowModal(QDialog& dialog) override
    {
        const auto* word = dialog.findChild<QLabel*>(QStringLiteral("lblWord"));
        Asked.push_back({QStringLiteral("modal"), word ? word->text() : dialog.windowTitle(), TMsgDlgType::mtCustom, QString()});
        if (OnModal)
            OnModal(&dialog);
        if (!ModalScripts.empty()) {
            const auto script = std::move(ModalScripts.front());
            ModalScripts.pop_front();
            dialog.show();
            const int answer = script(dialog) == TModalResult::mrOk ? QDialog::Accepted : QDialog::Rejected;
            dialog.done(answer);
            return answer;
        }
        if (ModalAnswers.empty()) {
            ADD_FAILURE() << "unexpected modal form: " << dialog.objectName().toStdString() << " "
                          << dialog.windowTitle().toStdString();
            return QDialog::Rejected;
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
