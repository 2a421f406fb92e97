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
    parser.addVersionOption();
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

void answerCommandLine() {
    QCommandLineParser parser;
    describeCommandLine(parser);
    parser.process(*QCoreApplication::instance()); // answers --version and errors, and exits
    std::fputs(helpText(parser, QCoreApplication::arguments().value(0)).toLocal8Bit().constData(),
               stdout);
    std::exit(parser.isSet(QStringLiteral("help")) ? 0 : 1);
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
