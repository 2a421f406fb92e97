#pragma once

#include <QStringList>

class QCommandLineParser;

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

// Prints the help, the version or what is wrong with the command line the usual way and ends
// the process (0 for the help and the version, 1 otherwise). Needs a QCoreApplication.
[[noreturn]] void answerCommandLine();

// Each path made absolute against `workingFolder` (the folder the start was made in), with "."
// and ".." resolved as a shell prints them and doubled "/" collapsed.
QStringList absolutePaths(const QStringList& paths, const QString& workingFolder);

// The program's version, as --version and the package give it.
QString programVersion();
