// SPDX-License-Identifier: MIT
#include "storage/MSettings.h"

#include <QDir>

#include <limits>
#include <optional>

#ifdef _WIN32
#include <windows.h>

#include <shlobj.h>
#endif

TSqlConnection* SettingsConnection = nullptr;

namespace {

#ifdef _WIN32
constexpr QChar DirectorySeparator = u'\\';
#else
constexpr QChar DirectorySeparator = u'/';
#endif

// The user's roaming application-data folder: on Windows the folder of CSIDL_APPDATA (the empty
// text when the shell cannot tell it), elsewhere $XDG_CONFIG_HOME or, when that is unset or
// empty, $HOME/.config.
QString RoamingAppDataFolder()
{
#ifdef _WIN32
    wchar_t Path[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, Path)))
        return QString();
    return QString::fromWCharArray(Path);
#else
    const QString ConfigHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!ConfigHome.isEmpty())
        return ConfigHome;
    QString Home = qEnvironmentVariable("HOME");
    if (Home.isEmpty())
        Home = QDir::homePath(); // the user database's home, else the root
    return JoinPath(Home, QStringLiteral(".config"));
#endif
}

// Integer text as the store writes it: an optional minus sign and decimal digits, nothing else
// (no plus sign, no blanks, no other bases). Values outside the 32-bit range do not convert.
std::optional<int> IntegerFromText(const QString& Text)
{
    qsizetype Pos = 0;
    const bool Negative = !Text.isEmpty() && Text.front() == u'-';
    if (Negative)
        ++Pos;
    if (Pos == Text.size())
        return std::nullopt;
    // Accumulate as a negative number, whose range includes the smallest int.
    constexpr long long Min = std::numeric_limits<int>::min();
    long long Value = 0;
    for (; Pos < Text.size(); ++Pos) {
        const char16_t C = Text.at(Pos).unicode();
        if (C < u'0' || C > u'9')
            return std::nullopt;
        Value = Value * 10 - (C - u'0');
        if (Value < Min)
            return std::nullopt;
    }
    if (!Negative) {
        if (-Value > std::numeric_limits<int>::max())
            return std::nullopt;
        return static_cast<int>(-Value);
    }
    return static_cast<int>(Value);
}

// Boolean text: a number (an optional minus sign, digits and at most one decimal point, such as
// "1", "-1", "2.5" or "0.0") is true when it is not zero; otherwise "true" or "false" in any
// letter case. Anything else does not convert.
std::optional<bool> BooleanFromText(const QString& Text)
{
    qsizetype Pos = (!Text.isEmpty() && Text.front() == u'-') ? 1 : 0;
    bool SeenDigit = false;
    bool SeenPoint = false;
    bool NonZero = false;
    bool IsNumber = Pos < Text.size();
    for (; IsNumber && Pos < Text.size(); ++Pos) {
        const char16_t C = Text.at(Pos).unicode();
        if (C >= u'0' && C <= u'9') {
            SeenDigit = true;
            NonZero = NonZero || C != u'0';
        } else if (C == u'.' && !SeenPoint) {
            SeenPoint = true;
        } else {
            IsNumber = false;
        }
    }
    if (IsNumber && SeenDigit)
        return NonZero;
    if (Text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (Text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    return std::nullopt;
}

QString BooleanText(bool Value)
{
    return Value ? QStringLiteral("-1") : QStringLiteral("0");
}

TSqlConnection& OpenConnection(TSqlConnection* Connection)
{
    if (!Connection || !Connection->Connected())
        throw EDatabaseError(QStringLiteral("The settings database is not open."));
    return *Connection;
}

} // namespace

QString TSettings::GetSettingsDirectory(const QString& Vendor, const QString& Application)
{
    return RoamingAppDataFolder() + DirectorySeparator + Vendor + DirectorySeparator + Application;
}

QString TSettings::GetSqlForCreateTable()
{
    return QStringLiteral(
        "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY, value TEXT NOT NULL, created_at "
        "TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP, updated_at TIMESTAMP NOT NULL DEFAULT "
        "CURRENT_TIMESTAMP);");
}

QString TSettings::ReadStringOn(TSqlConnection* Connection, const QString& Key, const QString& Default)
{
    TSqlStatement Query(OpenConnection(Connection), "SELECT value FROM settings WHERE key = :Key;");
    Query.Bind(":Key", Key);
    return Query.Step() ? Query.ColumnText(0) : Default;
}

void TSettings::WriteStringOn(TSqlConnection* Connection, const QString& Key, const QString& Value)
{
    // An absent key reads as the empty text, so writing the empty text to it stores nothing.
    if (ReadStringOn(Connection, Key, QString()) == Value)
        return;
    TSqlStatement Upsert(OpenConnection(Connection),
                         "INSERT INTO settings (key, value) values (:Key, :Value) ON CONFLICT(key) DO UPDATE "
                         "SET value = :Value, updated_at = CURRENT_TIMESTAMP");
    Upsert.Bind(":Key", Key);
    Upsert.Bind(":Value", Value);
    Upsert.Execute();
}

QString TSettings::ReadString(const QString& Key, const QString& Default)
{
    return ReadStringOn(SettingsConnection, Key, Default);
}

int TSettings::ReadInteger(const QString& Key, int Default)
{
    return IntegerFromText(ReadString(Key, QString::number(Default))).value_or(Default);
}

bool TSettings::ReadBoolean(const QString& Key, bool Default)
{
    return BooleanFromText(ReadString(Key, BooleanText(Default))).value_or(Default);
}

void TSettings::WriteString(const QString& Key, const QString& Value)
{
    WriteStringOn(SettingsConnection, Key, Value);
}

void TSettings::WriteInteger(const QString& Key, int Value)
{
    WriteString(Key, QString::number(Value));
}

void TSettings::WriteBoolean(const QString& Key, bool Value)
{
    WriteString(Key, BooleanText(Value));
}

QString JoinPath(const QString& Folder, const QString& FileName)
{
    if (Folder.isEmpty())
        return FileName;
    const QChar Last = Folder.back();
    if (Last == u'\\' || Last == u'/' || Last == u':')
        return Folder + FileName;
    return Folder + DirectorySeparator + FileName;
}
