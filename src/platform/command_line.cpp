/*
 * Decides from the arguments whether the program starts or ends at once with a status. A temporary
 * core application serves the parser and is gone on return, which leaves room for the real one, as
 * Qt allows one at a time. The checks run in a fixed order: malformed arguments, then the data
 * folder, then help, then version. The folder comes before help so that help can name it, and so a
 * folder that is refused ends with status 2 even when help is asked for.
 */
#include "platform/command_line.h"

#include "app/program_name.h"
#include "io/text_file.h"
#include "platform/qt_services.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

namespace platform {
namespace {

// The options every Qt program with widgets reads for itself, with or without a value; they are
// accepted here and taken off the command line by QApplication.
void acceptQtOptions(QCommandLineParser& parser) {
    // The parser must know which options take a value. Were platform listed without one, the
    // "offscreen" of "-platform offscreen" would count as a positional argument and end the
    // program with status 2.
    const char* const withValue[] = {"platform",    "platformpluginpath", "platformtheme",
                                     "plugin",      "qmljsdebugger",      "qwindowgeometry",
                                     "qwindowicon", "qwindowtitle",       "session",
                                     "display",     "geometry",           "style",
                                     "stylesheet"};
    const char* const withoutValue[] = {"reverse", "widgetcount"};
    for (const char* name : withValue) {
        QCommandLineOption option(QString::fromLatin1(name), QString(), QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    for (const char* name : withoutValue) {
        QCommandLineOption option(QString::fromLatin1(name));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
}

void print(std::FILE* stream, const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

} // namespace

std::optional<int> handleCommandLine(int argc, char** argv, QString& dataFolder) {
    // The usual start has nothing to read and pays nothing for it.
    if (argc <= 1)
        return std::nullopt;
    // QCoreApplication keeps a reference to the count it is given, so count is declared before
    // core and outlives it.
    int count = argc;
    const QCoreApplication core(count, argv);

    QCommandLineParser parser;
    // Qt's options are single words after one dash, as in -platform offscreen.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(
        app::kProgramName +
        QStringLiteral(", a day planner: a month calendar with notes, today's schedule,\n"
                       "a weekly repeating schedule and a countdown to the next activity."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Shows this help and the data folder."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Shows the version."));
    const QCommandLineOption folder(
        QStringLiteral("data-folder"),
        QStringLiteral("Keeps the notes, schedules and settings in <dir>, made when "
                       "missing, instead of the usual data folder."),
        QStringLiteral("dir"));
    parser.addOption(help);
    parser.addOption(version);
    parser.addOption(folder);
    acceptQtOptions(parser);

    // parse() only reports failure, where process() would print and exit by itself; the status
    // stays with the caller. A stray word parses well but is refused too: "notes" gives
    // "Unexpected argument 'notes'."
    const bool known = parser.parse(QCoreApplication::arguments());
    if (!known || !parser.positionalArguments().isEmpty()) {
        const QString error = known ? QStringLiteral("Unexpected argument '%1'.")
                                          .arg(parser.positionalArguments().constFirst())
                                    : parser.errorText();
        print(stderr, QFileInfo(QCoreApplication::applicationFilePath()).fileName() +
                          QStringLiteral(": ") + error + QLatin1Char('\n') + parser.helpText());
        return 2;
    }
    if (parser.isSet(folder)) {
        // When the option is given more than once, value() returns the last one.
        const QString dir = parser.value(folder);
        // An empty DIR stays empty and is refused below; made absolute, it would turn into the
        // working folder. From /home/work, "../notes" becomes /home/notes.
        const QString path =
            dir.isEmpty() ? QString() : QDir::cleanPath(QDir().absoluteFilePath(dir));
        // QFileInfo follows links, so a link to a folder passes as a folder. A link whose target
        // is missing does not "exist", hence the separate isSymLink() test that refuses it. A
        // plain file exists without being a folder and is refused as well. makeFolder() stands
        // last in the condition, so it is reached only when nothing has the name.
        const QFileInfo info(path);
        // Help and version make nothing; a start makes the folder it is told to use.
        const bool made =
            info.isDir() || (!path.isEmpty() && !info.exists() && !info.isSymLink() &&
                             (parser.isSet(help) || parser.isSet(version) || io::makeFolder(path)));
        if (!made) {
            print(stderr, QFileInfo(QCoreApplication::applicationFilePath()).fileName() +
                              QStringLiteral(": the data folder '%1' is not a folder and cannot "
                                             "be made one.\n")
                                  .arg(QDir::toNativeSeparators(path.isEmpty() ? dir : path)));
            return 2;
        }
        // Written only once the folder is accepted; without the option the caller's value stays as
        // it was.
        dataFolder = path;
    }
    // Tested before version, so help wins when both are given. The usual folder is looked up only
    // when dataFolder is still empty.
    if (parser.isSet(help)) {
        print(stdout, parser.helpText() + QStringLiteral("\nData folder: ") +
                          QDir::toNativeSeparators(
                              dataFolder.isEmpty()
                                  ? chooseDataFolder(QCoreApplication::applicationDirPath()).folder
                                  : dataFolder) +
                          QLatin1Char('\n'));
        return 0;
    }
    if (parser.isSet(version)) {
        print(stdout,
              QCoreApplication::applicationName() + QStringLiteral(" " DAYLOOM_VERSION "\n"));
        return 0;
    }
    return std::nullopt;
}

} // namespace platform
