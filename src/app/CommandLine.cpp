#include "app/CommandLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>

#include <cstdio>
#include <cstdlib>

namespace sundrask {

void describeCommandLine(QCommandLineParser& parser) {
    parser.setApplicationDescription(QStringLiteral(
        "Totals the playing time of a collection of MP3 files.\n\n"
        "MP3 files given are added to the files list, folders to the folders list. When\n"
        "Sundrask already runs, they go to its window, which comes to the front."));
    // Not addHelpOption(): its --help-all lists Qt's own options, which this program does not
    // take (the environment variables QT_QPA_PLATFORM and the like do the same).
    parser.addOption(QCommandLineOption({QStringLiteral("h"), QStringLiteral("help")},
                                        QStringLiteral("Displays this help.")));
    // Not addVersionOption(): its answer is the name and version only, and this one says the
    // licence too.
    parser.addOption(QCommandLineOption({QStringLiteral("v"), QStringLiteral("version")},
                                        QStringLiteral("Displays version information.")));
    parser.addPositionalArgument(QStringLiteral("FILE|FOLDER"),
                                 QStringLiteral("MP3 files and folders to add."),
                                 QStringLiteral("[FILE|FOLDER...]"));
}

CommandLineRequest readCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    describeCommandLine(parser);
    CommandLineRequest request;
    if (!parser.parse(arguments) || parser.isSet(QStringLiteral("help")) ||
        parser.isSet(QStringLiteral("version"))) {
        request.opensWindow = false;
        return request;
    }
    for (const QString& path : parser.positionalArguments())
        if (!path.isEmpty())
            request.paths.append(path);
    return request;
}

QString helpText(const QCommandLineParser& parser, const QString& calledAs) {
    // Qt's usage line names the binary as it was started, which for an installed program is the
    // full path behind the launcher; the help names the program as users type it.
    QString help = parser.helpText();
    const QString usage = QStringLiteral("Usage: ");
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

void answerCommandLine() {
    QCommandLineParser parser;
    describeCommandLine(parser);
    parser.process(*QCoreApplication::instance()); // answers errors, and exits
    const bool version = parser.isSet(QStringLiteral("version"));
    const QString answer =
        version ? versionText() : helpText(parser, QCoreApplication::arguments().value(0));
    std::fputs(answer.toLocal8Bit().constData(), stdout);
    std::exit(version || parser.isSet(QStringLiteral("help")) ? 0 : 1);
}

QStringList absolutePaths(const QStringList& paths, const QString& workingFolder) {
    QStringList absolute;
    for (const QString& path : paths)
        absolute.append(QDir::cleanPath(QDir(workingFolder).absoluteFilePath(path)));
    return absolute;
}

QString programVersion() {
    return QStringLiteral(SUNDRASK_VERSION);
}

} // namespace sundrask
