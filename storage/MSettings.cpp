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
    wchar_t path[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path)))
        return QString();
    return QString::fromWCharArray(path);
#else
    const QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!configHome.isEmpty())
        return configHome;
    QString home = qEnvironmentVariable("HOME");
    if (home.isEmpty())
        home = QDir::homePath(); // the user database's home, else the root
    return JoinPath(home, QStringLiteral(".config"));
#endif
}

// Integer text as the store writes it: an optional minus sign and decimal digits, nothing else
// (no plus sign, no blanks, no other bases). Values outside the 32-bit range do not convert.
std::optional<int> IntegerFromText(const QString& text)
{
    qsizetype pos = 0;
    const bool negative = !text.isEmpty() && text.front() == u'-';
    if (negative)
        ++pos;
    if (pos == text.size())
        return std::nullopt;
    // Accumulate as a negative number, whose range includes the smallest int.
    constexpr long long min = std::numeric_limits<int>::min();
    long long value = 0;
    for (; pos < text.size(); ++pos) {
        const char16_t c = text.at(pos).unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 - (c - u'0');
        if (value < min)
            return std::nullopt;
    }
    if (!negative) {
        if (-value > std::numeric_limits<int>::max())
            return std::nullopt;
        return static_cast<int>(-value);
    }
    return static_cast<int>(value);
}

// Boolean text: a number is true when it is not zero, the way a float conversion reads it: blanks
// around it, an optional sign, digits with at most one decimal point, an optional exponent ("1",
// "-1", "+1", " 1", "2.5", "0.0", "1e3"). Otherwise "true" or "false" in any letter case. Anything
// else does not convert.
std::optional<bool> BooleanFromText(const QString& text)
{
    qsizetype pos = 0;
    while (pos < text.size() && (text.at(pos) == u' ' || text.at(pos) == u'\t'))
        ++pos;
    if (pos < text.size() && (text.at(pos) == u'-' || text.at(pos) == u'+'))
        ++pos;
    bool seenDigit = false;
    bool seenPoint = false;
    bool nonZero = false;
    for (; pos < text.size(); ++pos) {
        const char16_t c = text.at(pos).unicode();
        if (c >= u'0' && c <= u'9') {
            seenDigit = true;
            nonZero = nonZero || c != u'0';
        } else if (c == u'.' && !seenPoint) {
            seenPoint = true;
        } else {
            break;
        }
    }
    if (seenDigit && pos < text.size() && (text.at(pos) == u'e' || text.at(pos) == u'E')) {
        qsizetype exponent = pos + 1;
        if (exponent < text.size() && (text.at(exponent) == u'-' || text.at(exponent) == u'+'))
            ++exponent;
        const qsizetype digits = exponent;
        while (exponent < text.size() && text.at(exponent) >= u'0' && text.at(exponent) <= u'9')
            ++exponent;
        if (exponent > digits)
            pos = exponent;
    }
    while (pos < text.size() && (text.at(pos) == u' ' || text.at(pos) == u'\t'))
        ++pos;
    if (seenDigit && pos == text.size())
        return nonZero;
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    return std::nullopt;
}

QString BooleanText(bool value)
{
    return value ? QStringLiteral("-1") : QStringLiteral("0");
}

TSqlConnection& OpenConnection(TSqlConnection* connection)
{
    if (!connection || !connection->Connected())
        throw EDatabaseError(QStringLiteral("The settings database is not open."));
    return *connection;
}

} // namespace

QString TSettings::GetSettingsDirectory(const QString& vendor, const QString& application)
{
    return RoamingAppDataFolder() + DirectorySeparator + vendor + DirectorySeparator + application;
}

QString TSettings::GetSqlForCreateTable()
{
    return QStringLiteral(
        "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY, value TEXT NOT NULL, created_at "
        "TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP, updated_at TIMESTAMP NOT NULL DEFAULT "
        "CURRENT_TIMESTAMP);");
}

QString TSettings::ReadStringOn(TSqlConnection* connection, const QString& key, const QString& defaultValue)
{
    TSqlStatement query(OpenConnection(connection), "SELECT value FROM settings WHERE key = :Key;");
    query.Bind(":Key", key);
    return query.Step() ? query.ColumnText(0) : defaultValue;
}

void TSettings::WriteStringOn(TSqlConnection* connection, const QString& key, const QString& value)
{
    // An absent key reads as the empty text, so writing the empty text to it stores nothing.
    if (ReadStringOn(connection, key, QString()) == value)
        return;
    TSqlStatement upsert(OpenConnection(connection),
                         "INSERT INTO settings (key, value) values (:Key, :Value) ON CONFLICT(key) DO UPDATE "
                         "SET value = :Value, updated_at = CURRENT_TIMESTAMP");
    upsert.Bind(":Key", key);
    upsert.Bind(":Value", value);
    upsert.Execute();
}

QString TSettings::ReadString(const QString& key, const QString& defaultValue)
{
    return ReadStringOn(SettingsConnection, key, defaultValue);
}

int TSettings::ReadInteger(const QString& key, int defaultValue)
{
    return IntegerFromText(ReadString(key, QString::number(defaultValue))).value_or(defaultValue);
}

bool TSettings::ReadBoolean(const QString& key, bool defaultValue)
{
    return BooleanFromText(ReadString(key, BooleanText(defaultValue))).value_or(defaultValue);
}

void TSettings::WriteString(const QString& key, const QString& value)
{
    WriteStringOn(SettingsConnection, key, value);
}

void TSettings::WriteInteger(const QString& key, int value)
{
    WriteString(key, QString::number(value));
}

void TSettings::WriteBoolean(const QString& key, bool value)
{
    WriteString(key, BooleanText(value));
}

QString JoinPath(const QString& folder, const QString& fileName)
{
    if (folder.isEmpty())
        return fileName;
    const QChar last = folder.back();
    if (last == u'\\' || last == u'/' || last == u':')
        return folder + fileName;
    return folder + DirectorySeparator + fileName;
}
