#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class QCommandLineParser;

namespace sundrask {

// The name users start the program by, as the help's usage line gives it.
inline constexpr auto ProgramName = "sundrask";

// The program's command line: sundrask [FILE|FOLDER]..., sundrask --total [--json] [--quiet]
// [--songs] FILE|FOLDER..., --help, --version.
void describeCommandLine(QCommandLineParser& parser);

// How --total writes its result.
struct TotalOptions {
    bool json = false;  // one JSON object instead of the three lines and the reports
    bool quiet = false; // no progress line
    bool songs = false; // every song's duration too
};

struct CommandLineRequest {
    // False for --help, --version, --total and a command line that cannot be read: those are
    // answered without a window (answerCommandLine, or the total mode).
    bool opensWindow = true;
    QStringList paths; // as given, empty arguments left out
    // --total: count the paths and print the total; `paths` is not used, the total mode takes
    // every path argument as its bytes (pathArgumentBytes).
    bool total = false;
    TotalOptions totalOptions;
    // What is wrong with a command line that names --total (the total mode's usage errors end
    // with status 2, not 1); empty when nothing is.
    QString totalUsageError;
};

// Reads the arguments (the program's own name first). Needs no application object.
CommandLineRequest readCommandLine(const QStringList& arguments);

// The help, its usage line naming the program "sundrask" however it was started (`calledAs`,
// the first argument).
QString helpText(const QCommandLineParser& parser, const QString& calledAs);

// What --version answers: the program's name and version, then its licence.
QString versionText();

// Prints the help, the version or what is wrong with the command line the usual way and ends
// the process (0 for the help and the version, 1 otherwise, 2 for a command line naming
// --total). Needs a QCoreApplication.
[[noreturn]] void answerCommandLine(const CommandLineRequest& request);

// The path arguments as the bytes the program was given (the program's own name first in
// `arguments`), every one kept, empty ones too: those after "--", and before it those that do
// not begin with "-" or are "-" alone. The same arguments, in the same order, as the parser's
// positional ones, but a name that is not valid UTF-8 keeps its bytes.
QList<QByteArray> pathArgumentBytes(const QList<QByteArray>& arguments);

// Each path made absolute against `workingFolder` (the folder the start was made in), with "."
// and ".." resolved as a shell prints them and doubled "/" collapsed.
QStringList absolutePaths(const QStringList& paths, const QString& workingFolder);

// The program's version, as --version and the package give it.
QString programVersion();

} // namespace sundrask
