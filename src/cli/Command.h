#pragma once

#include <QStringList>
#include <QTextStream>

namespace cli {

// Exit statuses shared by every command.
enum ExitStatus { Success = 0, Failure = 1, UsageError = 2 };

struct Streams {
    QTextStream& out;
    QTextStream& err;
};

struct Command {
    QString name;
    QString usage;   // one line: arguments
    QString summary; // one line: what it does
    bool needsGui;   // needs fonts and painting (run offscreen)
    int (*run)(const QStringList& args, Streams& io);
};

const std::vector<Command>& commands();

int runVin(const QStringList& args, Streams& io);
int runPrint(const QStringList& args, Streams& io);
int runDemo(const QStringList& args, Streams& io);
int runImport(const QStringList& args, Streams& io);
int runCopyDatabase(const QStringList& args, Streams& io);
int runStale(const QStringList& args, Streams& io);

inline const QString printUsage =
    QStringLiteral("[--stock S | --vin V | --not-printed | --stale] [--car | --truck | --both] "
                   "[--column left|center|right] [--printer NAME]");

inline const QString importUsage = QStringLiteral("[--variant N] [--file PATH]");

inline const QString copyDatabaseUsage = QStringLiteral("--from FILE");

} // namespace cli
