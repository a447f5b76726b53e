// SPDX-License-Identifier: MIT
#include "app/CommandLine.h"

#include <QCommandLineParser>

#include <cstdio>

namespace {

// Options QGuiApplication and QApplication take out of the arguments themselves.
constexpr const char* QtOptionsWithValue[] = {
    "platform", "platformpluginpath", "platformtheme", "plugin", "qmljsdebugger", "qwindowgeometry",
    "qwindowicon", "qwindowtitle", "session", "display", "geometry", "title", "name", "icon", "style",
    "stylesheet", "visual",
};
// Qt options that take no value. They are registered so the parser accepts them rather than
// refusing them as unknown, and they are left for QApplication to act on.
constexpr const char* QtFlags[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

// The usage text. Both --help and every refusal show it, so a refused command line also prints how
// to use the program.
QByteArray HelpText()
{
    return QByteArrayLiteral(
        "使い方: velumora [オプション]\n"
        "ヴェルモラ (Velumora): 使い捨てのメモのためのノートです。メモは memo.db に、設定は\n"
        "settings.db に保存され、変更はすべて自動で書き戻されます。\n"
        "\n"
        "オプション:\n"
        "  -h, --help     この説明を表示して終了します。\n"
        "  -v, --version  バージョンを表示して終了します。\n"
        "\n"
        "設定フォルダー: $XDG_CONFIG_HOME/JQW/Velumora (既定は ~/.config/JQW/Velumora)\n");
}

// A refusal exits with status 2 and goes to standard error. It prints "velumora: " and the reason,
// then a blank line, then the usage text.
TCommandLineAnswer Refused(const QString& reason)
{
    return {2, "velumora: " + reason.toUtf8() + "\n\n" + HelpText(), true};
}

} // namespace

std::optional<TCommandLineAnswer> AnswerCommandLine(const QStringList& arguments)
{
    QCommandLineParser parser;
    // Qt's own options are written with one dash, as in "-platform xcb". Parsing a single-dash
    // word as a long option keeps "-platform" from being split into letters such as -p, -l and so
    // on.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help"), QStringLiteral("?")});
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    parser.addOption(help);
    parser.addOption(version);
    // Options that take a value are declared with a value name, so that in "-style fusion" the
    // word "fusion" is taken as the option's value and is not refused as an extra argument.
    for (const char* name : QtOptionsWithValue)
        parser.addOption(QCommandLineOption(QString::fromLatin1(name), QString(), QStringLiteral("value")));
    for (const char* name : QtFlags)
        parser.addOption(QCommandLineOption(QString::fromLatin1(name)));

    // Parsing fails on an unknown option or a missing value. For example, "--foo" is refused with
    // the first unknown name, "foo", and "-style" with no value falls through to the parser's own
    // error text.
    if (!parser.parse(arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        if (!unknown.isEmpty())
            return Refused(QStringLiteral("不明なオプションです: %1").arg(unknown.first()));
        return Refused(QStringLiteral("オプションの使い方が正しくありません (%1)").arg(parser.errorText()));
    }
    // Help is checked before version, so "-h -v" prints the help text.
    if (parser.isSet(help))
        return TCommandLineAnswer{0, HelpText(), false};
    if (parser.isSet(version))
        return TCommandLineAnswer{0, QByteArrayLiteral("velumora " VELUMORA_VERSION "\n"), false};
    // The parser treats the first argument as the program's name. So "velumora notes.txt" is
    // refused, and only the first extra argument is named.
    if (!parser.positionalArguments().isEmpty())
        return Refused(QStringLiteral("余分な引数です: %1").arg(parser.positionalArguments().first()));
    return std::nullopt;
}

std::optional<int> RunCommandLine(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const std::optional<TCommandLineAnswer> answer = AnswerCommandLine(arguments);
    if (!answer)
        return std::nullopt;
    // Help and version go to standard output; refusals go to standard error.
    std::FILE* stream = answer->ToStandardError ? stderr : stdout;
    const bool written = std::fwrite(answer->Text.constData(), 1, std::size_t(answer->Text.size()), stream)
                             == std::size_t(answer->Text.size())
                         && std::fflush(stream) == 0;
    // When the text cannot be written in full or flushed, an answer that would exit 0 exits 1
    // instead. A refusal keeps its status 2 either way.
    return written || answer->ExitCode != 0 ? answer->ExitCode : 1;
}
