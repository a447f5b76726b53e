// SPDX-License-Identifier: MIT
// The visual styles of the program's windows, known by the names stored in settings.db:
// "Windows", the platform's own style as the program started with it, and the two built-in styles
// "Windows11 Modern Light" and "Windows11 Modern Dark" (Qt's Fusion style with a light or a dark
// palette and a small style sheet). Switching restyles every open window at once.
//
// The platform's style is taken as it is when the manager is first used; nothing may change the
// application's style, palette or style sheet but the manager.
#pragma once

#include <QString>
#include <QStringList>

#include <stdexcept>

// No style of the asked name exists. Message: "スタイル '<name>' が見つかりません".
class EStyleNotFound : public std::runtime_error
{
public:
    explicit EStyleNotFound(const QString& message) : std::runtime_error(message.toStdString()), FMessage(message) {}
    const QString& Message() const noexcept { return FMessage; }

private:
    QString FMessage;
};

class TStyleManager
{
public:
    TStyleManager() = delete;

    static const QString SystemStyleName;
    static const QString ModernLightStyleName;
    static const QString ModernDarkStyleName;

    // Every style's name, sorted.
    static QStringList StyleNames();
    // The name of the style in use; "Windows" until another is set.
    static QString ActiveStyleName();
    // Switches to the style whose name equals Name without regard to letter case; false when there
    // is none, after showing the error message box when ShowErrorDialog is true.
    static bool TrySetStyle(const QString& name, bool showErrorDialog);
    // As TrySetStyle; throws EStyleNotFound when there is no such style.
    static void SetStyle(const QString& name);
    // The text of the error for a missing style.
    static QString NotFoundMessage(const QString& name);
};
