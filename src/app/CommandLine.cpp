/*
 * Describes the program's options once and reads the command line twice. readCommandLine parses
 * without an application object and decides whether a window opens, whether a total runs and which
 * paths go to the lists. answerCommandLine parses again against the running QCoreApplication,
 * prints the help, the version or what is wrong, and ends the process. pathArgumentBytes picks out
 * the same path arguments as raw bytes, so names that are not valid UTF-8 keep their bytes.
 * absolutePaths resolves given paths against a working folder.
 */
#include "app/CommandLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace sundrask {

// readCommandLine and answerCommandLine each build their own parser through this, so both accept
// exactly the same options.
void describeCommandLine(QCommandLineParser& parser) {
    parser.setApplicationDescription(QStringLiteral(
        "Totals the playing time of a collection of MP3 files.\n\n"
        "MP3 files given are added to the files list, folders to the folders list. When\n"
        "Sundrask already runs, they go to its window, which comes to the front.\n\n"
        "With --total no window opens: the MP3 files, and those in the folders and all\n"
        "their sub-folders, are counted and the total printed. Exit status 0: every\n"
        "song measured; 1: some were not, or a path was left out; 2: nothing counted."));
    // Not addHelpOption(): its --help-all lists Qt's own options, which this program does not
    // take (the environment variables QT_QPA_PLATFORM and the like do the same).
    parser.addOption(QCommandLineOption({QStringLiteral("h"), QStringLiteral("help")},
                                        QStringLiteral("Displays this help.")));
    // Not addVersionOption(): its answer is the name and version only, and this one says the
    // licence too.
    parser.addOption(QCommandLineOption({QStringLiteral("v"), QStringLiteral("version")},
                                        QStringLiteral("Displays version information.")));
    parser.addOption(QCommandLineOption(
        QStringLiteral("total"),
        QStringLiteral("Print the total playing time of the files and folders and exit.")));
    parser.addOption(QCommandLineOption(
        QStringLiteral("json"), QStringLiteral("With --total: print one JSON object instead.")));
    parser.addOption(QCommandLineOption(QStringLiteral("quiet"),
                                        QStringLiteral("With --total: show no progress line.")));
    parser.addOption(QCommandLineOption(
        QStringLiteral("songs"), QStringLiteral("With --total: give each song's duration too.")));
    parser.addPositionalArgument(QStringLiteral("FILE|FOLDER"),
                                 QStringLiteral("MP3 files and folders to add."),
                                 QStringLiteral("[FILE|FOLDER...]"));
}

namespace {
// Whether the command line names --total as an option (before any "--"), so that what is wrong
// with it is answered as the total mode answers.
bool namesTotal(const QStringList& arguments) {
    // Slicing from min(1, size) skips the program's own name, and starts at 0 for an empty list so
    // the slice is never out of range. After "--" a "--total" is a path, not the option:
    // {"sundrask", "--", "--total"} gives false.
    for (const QString& argument : arguments.sliced(std::min<qsizetype>(1, arguments.size()))) {
        if (argument == QLatin1String("--"))
            return false;
        if (argument == QLatin1String("--total"))
            return true;
    }
    return false;
}
} // namespace

CommandLineRequest readCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    describeCommandLine(parser);
    CommandLineRequest request;
    // parse(), unlike process(), never exits; a failure is only kept in errorText().
    const bool parsed = parser.parse(arguments);
    if (!parsed || parser.isSet(QStringLiteral("help")) ||
        parser.isSet(QStringLiteral("version"))) {
        request.opensWindow = false;
        // Only an unreadable command line that names --total gets its error here, so
        // answerCommandLine ends it with status 2. Any other unreadable one is left for process()
        // to answer. "--total --help" parses, so the help is still shown.
        if (!parsed && namesTotal(arguments))
            request.totalUsageError = parser.errorText();
        return request;
    }
    const QStringList totalOnly{QStringLiteral("json"), QStringLiteral("quiet"),
                                QStringLiteral("songs")};
    if (parser.isSet(QStringLiteral("total"))) {
        request.opensWindow = false;
        request.total = true;
        // The order follows TotalOptions: json, quiet, songs.
        request.totalOptions = {parser.isSet(totalOnly[0]), parser.isSet(totalOnly[1]),
                                parser.isSet(totalOnly[2])};
        // "sundrask --total" alone ends up here and is answered with status 2.
        if (parser.positionalArguments().isEmpty())
            request.totalUsageError =
                QStringLiteral("--total needs at least one MP3 file or folder.");
        return request;
    }
    // --json, --quiet or --songs without --total opens no window; answerCommandLine then says they
    // go with --total and exits with 1.
    for (const QString& option : totalOnly)
        if (parser.isSet(option)) {
            request.opensWindow = false;
            return request;
        }
    // Empty positional arguments, such as "", are dropped.
    for (const QString& path : parser.positionalArguments())
        if (!path.isEmpty())
            request.paths.append(path);
    return request;
}

QList<QByteArray> pathArgumentBytes(const QList<QByteArray>& arguments) {
    QList<QByteArray> paths;
    bool optionsEnded = false;
    // As in namesTotal, the first argument is skipped. Empty arguments do not begin with "-", so
    // they are kept on both sides of "--". Example: {"prog", "-x", "a", "--", "-b", ""} gives
    // {"a", "-b", ""}.
    for (const QByteArray& argument : arguments.sliced(std::min<qsizetype>(1, arguments.size()))) {
        if (!optionsEnded && argument == "--")
            optionsEnded = true;
        else if (optionsEnded || !argument.startsWith('-') || argument == "-")
            paths.append(argument);
    }
    return paths;
}

QString helpText(const QCommandLineParser& parser, const QString& calledAs) {
    // Qt's usage line names the binary as it was started, which for an installed program is the
    // full path behind the launcher; the help names the program as users type it.
    QString help = parser.helpText();
    const QString usage = QStringLiteral("Usage: ");
    // The name is replaced only when the help begins with "Usage: ", then calledAs, then a space;
    // otherwise the help is returned as it is. Example: "Usage: /opt/x/sundrask [options]" becomes
    // "Usage: sundrask [options]".
    if (help.startsWith(usage + calledAs + u' '))
        help.replace(usage.size(), calledAs.size(), QLatin1String(ProgramName));
    return help;
}

QString versionText() {
    return QStringLiteral("Sundrask ") + programVersion() +
           QStringLiteral("\nCopyright 2026 Halvorn\n"
                          "License GPL-3.0-or-later: GNU GPL version 3 or later "
                          "<https://www.gnu.org/licenses/gpl.html>.\n"
                          "This is free software: you are free to change and redistribute it.\n"
                          "There is NO WARRANTY, to the extent permitted by law.\n");
}

void answerCommandLine(const CommandLineRequest& request) {
    // A usage error from readCommandLine is answered before any parse, with status 2.
    if (!request.totalUsageError.isEmpty()) {
        std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", ProgramName,
                     request.totalUsageError.toLocal8Bit().constData(), ProgramName);
        std::exit(2);
    }
    QCommandLineParser parser;
    describeCommandLine(parser);
    parser.process(*QCoreApplication::instance()); // answers errors, and exits
    // Once process() has returned, the command line was readable. Anything readable that is
    // neither help nor version must be a --total option used alone.
    const bool version = parser.isSet(QStringLiteral("version"));
    if (!version && !parser.isSet(QStringLiteral("help"))) {
        // What the parser takes but the window does not: an option of --total alone.
        std::fprintf(stderr, "%s: --json, --quiet and --songs go with --total.\n", ProgramName);
        std::exit(1);
    }
    const QString answer =
        version ? versionText() : helpText(parser, QCoreApplication::arguments().value(0));
    std::fputs(answer.toLocal8Bit().constData(), stdout);
    std::exit(0);
}

QStringList absolutePaths(const QStringList& paths, const QString& workingFolder) {
    QStringList absolute;
    // absoluteFilePath leaves an absolute path as it is, and cleanPath resolves "." and "..". With
    // working folder "/home/a", "../b/./c.mp3" becomes "/home/b/c.mp3".
    for (const QString& path : paths)
        absolute.append(QDir::cleanPath(QDir(workingFolder).absoluteFilePath(path)));
    return absolute;
}

QString programVersion() {
    // SUNDRASK_VERSION is a macro that must expand to a string literal.
    return QStringLiteral(SUNDRASK_VERSION);
}

} // namespace sundrask
