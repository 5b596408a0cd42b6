#pragma once

#include <QCommandLineParser>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <functional>
#include <memory>
#include <optional>
#include <span>

namespace brisola::praticacli {

// Exit statuses of every subcommand.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFault = 1; // as each subcommand says
inline constexpr int kExitUsage = 2; // wrong usage (and, for ricalcola, a job that cannot be read)

// Where a subcommand writes: its results and its messages.
// And, for the subcommands that lay out text, what makes that possible: the
// program starts its QGuiApplication there, once the arguments are known to
// be right, so that a wrong usage never meets the platform's start-up.
struct Streams {
    QTextStream &out;
    QTextStream &err;
    std::function<void()> beforePainting = {};
};

// One subcommand: its name, one line for the program's help, and its
// function, given the arguments after its name.
struct Subcommand {
    const char *name;
    const char *summary;
    int (*run)(const QStringList &args, Streams &io);
};

// The subcommands, in the order the help lists them.
std::span<const Subcommand> subcommands();
const Subcommand *findSubcommand(const QString &name);

// The whole command line, args[0] being the program's name.
int run(const QStringList &args, Streams &io);

int runRicalcola(const QStringList &args, Streams &io);
int runPdf(const QStringList &args, Streams &io);
int runScheda(const QStringList &args, Streams &io);
int runDaCsv(const QStringList &args, Streams &io);
int runIncentivi(const QStringList &args, Streams &io);

// For the subcommands: wrong usage, told on the error stream as
// "brisola-pratica SOTTOCOMANDO: what" with the hint to the help; gives 2.
int usageError(Streams &io, const QString &subcommand, const QString &what);

// Parses a subcommand's arguments (without the program's and the
// subcommand's names) with the options already added to the parser, and -h,
// --help. Gives an exit status when the subcommand is done: 0 after printing
// `help`, 2 after telling a wrong usage in Italian; nothing to go on.
std::optional<int> parseArguments(QCommandLineParser &parser, const QStringList &args, Streams &io,
    const QString &subcommand, const QString &help);

// The option --riferimento FILE of the subcommands that read the reference file.
QCommandLineOption referenceOption();

// Sets the reference file every read uses: the one named by --riferimento, or
// the one the program would use (the working directory, the application data
// folders, beside the executable). Gives 2 when the named file does not exist.
std::optional<int> chooseReferenceFile(
    const QCommandLineParser &parser, Streams &io, const QString &subcommand);

} // namespace brisola::praticacli
