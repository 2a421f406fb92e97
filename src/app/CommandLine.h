#pragma once

#include <QString>
#include <QStringList>

class QCommandLineParser;

namespace sundrask {

// The name users start the program by, as the help's usage line gives it.
inline constexpr auto ProgramName = "sundrask";

// The program's command line: sundrask [FILE|FOLDER]..., --help, --version.
void describeCommandLine(QCommandLineParser& parser);

struct CommandLineRequest {
    // False for --help, --version and a command line that cannot be read: those are answered
    // by answerCommandLine, and no window opens.
    bool opensWindow = true;
    QStringList paths; // as given, empty arguments left out
};

// Reads the arguments (the program's own name first). Needs no application object.
CommandLineRequest readCommandLine(const QStringList& arguments);

// The help, its usage line naming the program "sundrask" however it was started (`calledAs`,
// the first argument).
QString helpText(const QCommandLineParser& parser, const QString& calledAs);

// What --version answers: the program's name and version, then its licence.
QString versionText();

// Prints the help, the version or what is wrong with the command line the usual way and ends
// the process (0 for the help and the version, 1 otherwise). Needs a QCoreApplication.
[[noreturn]] void answerCommandLine();

// Each path made absolute against `workingFolder` (the folder the start was made in), with "."
// and ".." resolved as a shell prints them and doubled "/" collapsed.
QStringList absolutePaths(const QStringList& paths, const QString& workingFolder);

// The program's version, as --version and the package give it.
QString programVersion();

} // namespace sundrask
