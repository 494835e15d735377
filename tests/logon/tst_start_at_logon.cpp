/*
 * Checks that one click on Command8 registers the program to start at logon and that the next
 * takes the registration away. The table tests call the text builders in logon directly, which
 * pins the escaping without touching a disk. The others go through Registering, which starts the
 * form on the fixture's Startup folder; they click, then compare the caption, the files there and
 * the messages gathered in the services. The caption carries the state from click to click, so the
 * order of clicks matters. Windows expects a batch file, other systems a desktop entry.
 */
#include "app_fixture.h"
#include "logon/start_files.h"

#include <QDir>
#include <QFile>
#include <QTest>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

// Returns a null array when the file cannot be opened and a non-null empty one when it holds
// nothing. QByteArray's == takes the two as equal, so isNull() has to be asked to tell them apart.
QByteArray bytesOf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = file.readAll();
    return bytes.isNull() ? QByteArray("") : bytes;
}

// The caption names what the next click will do, not what has been done: kAdd means unregistered,
// kErase means registered.
const QString kAdd = QStringLiteral("Add to Startup");
const QString kErase = QStringLiteral("Erase Startup");

// Windows has no desktop entries, and its Startup folder is there before the program looks.
#ifdef Q_OS_WIN
constexpr bool kDesktopEntry = false;
#else
// True also stands for a Startup folder that does not exist until the first registration makes it;
// the first check of the add-and-erase test relies on that.
constexpr bool kDesktopEntry = true;
#endif

struct Registering {
    AppFixture app;
    Registering() {
#ifdef Q_OS_WIN
        // The shell reports a Startup folder that is there; the program makes none.
        QDir().mkpath(folder());
#endif
        app.start();
    }
    Form1& f() {
        return app.f();
    }
    QString folder() const {
        return app.services.startup;
    }
    QString batch() const {
        return folder() + QStringLiteral("/Dayloom.bat");
    }
    QString entry() const {
        return folder() + QStringLiteral("/Dayloom.desktop");
    }
    // Takes in hidden entries and subfolders, so a leftover of any kind shows up in a comparison.
    // A folder that does not exist lists as empty too; a test that cares must check for the folder
    // itself.
    QStringList listing() const {
        return QDir(folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }
    // QVERIFY returns from this helper alone: a failed open is recorded as a failure, but the
    // calling test runs on.
    void writeStale(const QString& path) const {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("stale and longer than the fresh content would ever be, surely\r\n");
    }
    // The fixture's folder is a plain temporary path such as /tmp/tst_start_at_logon-AbCdEf or
    // C:\users\u\Temp\tst_start_at_logon-AbCdEf, written with the system's separators.
    QByteArray expectedBatch() const {
        const QByteArray folder =
            QDir::toNativeSeparators(app.services.applicationFolder()).toLatin1();
        return folder.left(2) + "\r\ncd\\\r\ncd " + folder.mid(3) + "\r\ndayloom\r\n";
    }
    QByteArray expectedEntry() const {
        // The paths go in unescaped, which holds as long as the temporary folder's name needs no
        // quotes. The line feed before Path= is also where the data folder test inserts its
        // arguments.
        return "[Desktop Entry]\nType=Application\nName=Dayloom\nExec=" +
               app.services.executablePath().toUtf8() +
               "\nPath=" + app.services.applicationFolder().toUtf8() + "\n";
    }
};

// The tooltip expected by default, also before a registration and after an erase; kOffTip is
// expected just while a registration stands and its switch is off.
const QString kOnTip = QStringLiteral("Program will start minimized on windows startup");
const QString kOffTip =
    QStringLiteral("Windows has switched this off: Task Manager > Startup apps");

#ifdef Q_OS_WIN
// Task Manager's switch for the batch file, as Explorer keeps it in the user's registry; the
// value there before is put back when the test ends.
class StartupSwitch {
public:
    // RegCreateKeyExW opens the key or makes it where it is missing, so the test also runs for a
    // user whose Explorer has not created it yet.
    StartupSwitch() {
        RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr,
                        &key_, nullptr);
        // Goes in as the room in saved_ and comes back as the number of bytes read, which the
        // destructor needs to write the same length again.
        DWORD size = sizeof saved_;
        had_ = RegQueryValueExW(key_, kName, nullptr, nullptr, saved_, &size) == ERROR_SUCCESS;
        savedSize_ = size;
    }
    // Runs on every way out of the test function, including the early return of a failed QVERIFY
    // or QCOMPARE. A value that was not there before is deleted rather than written back empty.
    ~StartupSwitch() {
        if (had_)
            RegSetValueExW(key_, kName, 0, REG_BINARY, saved_, savedSize_);
        else
            RegDeleteValueW(key_, kName);
        RegCloseKey(key_);
    }
    // No bytes: no value at all.
    bool set(const QByteArray& bytes) {
        // Deleting a value that is not there reports an error, so the query that follows counts
        // "already absent" as success.
        if (bytes.isEmpty())
            return RegDeleteValueW(key_, kName) == ERROR_SUCCESS ||
                   RegQueryValueExW(key_, kName, nullptr, nullptr, nullptr, nullptr) !=
                       ERROR_SUCCESS;
        return RegSetValueExW(key_, kName, 0, REG_BINARY,
                              reinterpret_cast<const BYTE*>(bytes.constData()),
                              DWORD(bytes.size())) == ERROR_SUCCESS;
    }

private:
    static constexpr const wchar_t* kKey =
        L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\StartupFolder";
    // Explorer files the switch under the name of the file in the Startup folder, so this must
    // match the name batch() uses.
    static constexpr const wchar_t* kName = L"Dayloom.bat";
    HKEY key_ = nullptr;
    BYTE saved_[256] = {};
    DWORD savedSize_ = 0;
    bool had_ = false;
};
#endif

} // namespace

class StartAtLogon : public QObject {
    Q_OBJECT
private slots:
    // Each row gives the whole file. The folder is cut by position: two characters for the first
    // line, one dropped, the rest after "cd ". D:\Tools\Planner thus becomes "D:" and "cd
    // Tools\Planner", with "cd\" between them to start from the root.
    void theBatchFileChangesToTheFolderAndRunsTheProgram_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("exe");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("a folder on a drive")
            << "D:\\Tools\\Planner"
            << "planner" << QByteArray("D:\r\ncd\\\r\ncd Tools\\Planner\r\nplanner\r\n");
        // Nothing is left after the third character, so the line is "cd" with its blank still
        // behind it.
        QTest::newRow("the root of a drive")
            << "D:\\"
            << "planner" << QByteArray("D:\r\ncd\\\r\ncd \r\nplanner\r\n");
        // The cut does not look for a drive: the two backslashes make the first line, the "s" of
        // server is dropped and "erver\share\apps" remains.
        QTest::newRow("a network path")
            << "\\\\server\\share\\apps"
            << "planner" << QByteArray("\\\\\r\ncd\\\r\ncd erver\\share\\apps\r\nplanner\r\n");
        QTest::newRow("blanks need no quotes in cd")
            << "C:\\Program Files\\Day Planner"
            << "planner"
            << QByteArray("C:\r\ncd\\\r\ncd Program Files\\Day Planner\r\nplanner\r\n");
        // Unlike the argument of cd, a command is split at a blank by the command interpreter, so
        // here the blank alone calls for quotes.
        QTest::newRow("a blank in the program's name")
            << "C:\\Apps"
            << "day planner" << QByteArray("C:\r\ncd\\\r\ncd Apps\r\n\"day planner\"\r\n");
        QTest::newRow("an ampersand and parentheses")
            << "C:\\Tom & Jerry (old)"
            << "planner" << QByteArray("C:\r\ncd\\\r\ncd \"Tom & Jerry (old)\"\r\nplanner\r\n");
        // In a batch file a single percent sign begins a variable or a parameter, even between
        // quotes, hence the doubling. The sign also brings the quotes: neither text here holds a
        // blank.
        QTest::newRow("percent signs are doubled")
            << "C:\\100%\\x"
            << "50%off" << QByteArray("C:\r\ncd\\\r\ncd \"100%%\\x\"\r\n\"50%%off\"\r\n");
        QTest::newRow("pipes, carets and angle brackets")
            << "C:\\a|b^c<d>e"
            << "p^q" << QByteArray("C:\r\ncd\\\r\ncd \"a|b^c<d>e\"\r\n\"p^q\"\r\n");
        // A quote inside the quoted text is doubled. The cut takes "/h", drops the "o" and leaves
        // me/u/say "hi", which ends in three quotes: two for its own and one that closes.
        QTest::newRow("a quote, possible elsewhere")
            << "/home/u/say \"hi\""
            << "dayloom" << QByteArray("/h\r\ncd\\\r\ncd \"me/u/say \"\"hi\"\"\"\r\ndayloom\r\n");
        QTest::newRow("a folder elsewhere is cut the same way")
            << "/opt/dayloom"
            << "dayloom" << QByteArray("/o\r\ncd\\\r\ncd t/dayloom\r\ndayloom\r\n");
    }
    void theBatchFileChangesToTheFolderAndRunsTheProgram() {
        QFETCH(QString, folder);
        QFETCH(QString, exe);
        QFETCH(QByteArray, bytes);
        QCOMPARE(logon::batchFileText(folder, exe).toLatin1(), bytes);
    }

    // Counted by line with its CR LF: 4 for "D:", 5 for "cd\", 18 for "cd Tools\Planner" and 9 for
    // "planner" make 36. The count is in characters, each of which is one byte in Latin-1.
    void theExampleIsThirtySixBytes() {
        QCOMPARE(
            logon::batchFileText(QStringLiteral("D:\\Tools\\Planner"), QStringLiteral("planner"))
                .size(),
            36);
    }

    // Two layers of escaping meet in an Exec value: the quoting of an argument, then the escaping
    // that applies to every string value. The expected texts are what the file holds after both.
    void theDesktopEntryQuotesItsProgramAsTheDesktopReadsIt_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("exec");
        QTest::newRow("plain") << "/opt/dayloom/dayloom"
                               << "/opt/dayloom/dayloom";
        QTest::newRow("a blank") << "/opt/day loom/dayloom"
                                 << "\"/opt/day loom/dayloom\"";
        // A lone percent sign would begin a field code, so it is doubled; by itself it does not
        // call for quotes.
        QTest::newRow("percent") << "/opt/100%/dayloom"
                                 << "/opt/100%%/dayloom";
        QTest::newRow("percent inside quotes") << "/opt/1 0%/d"
                                               << "\"/opt/1 0%%/d\"";
        // The quoting puts a backslash before the dollar sign and the string value doubles that
        // backslash, so two stand in the file. The backtick and the double quote go the same way.
        QTest::newRow("dollar") << "/opt/a$b/d"
                                << "\"/opt/a\\\\$b/d\"";
        QTest::newRow("backtick") << "/opt/a`b/d"
                                  << "\"/opt/a\\\\`b/d\"";
        QTest::newRow("double quote") << "/opt/a\"b/d"
                                      << "\"/opt/a\\\\\"b/d\"";
        // One backslash becomes two by the quoting and four by the string value.
        QTest::newRow("backslash") << "/opt/a\\b/d"
                                   << "\"/opt/a\\\\\\\\b/d\"";
        QTest::newRow("single quote") << "/opt/it's/d"
                                      << "\"/opt/it's/d\"";
        QTest::newRow("reserved signs") << "/o/a;b&c|d*e?f#g~h(i)j<k>l"
                                        << "\"/o/a;b&c|d*e?f#g~h(i)j<k>l\"";
        // A tab calls for quotes but gets no backslash from the quoting; the string value then
        // writes it as one backslash and a "t". The line break below works alike.
        QTest::newRow("tab") << "/o/a\tb"
                             << "\"/o/a\\tb\"";
        QTest::newRow("line break") << "/o/a\nb"
                                    << "\"/o/a\\nb\"";
        QTest::newRow("not reserved") << "/o/a=b,c+d@e!f"
                                      << "/o/a=b,c+d@e!f";
        QTest::newRow("beyond ASCII")
            << QString::fromUtf8("/home/jörg/日記/d") << QString::fromUtf8("/home/jörg/日記/d");
    }
    void theDesktopEntryQuotesItsProgramAsTheDesktopReadsIt() {
        QFETCH(QString, path);
        QFETCH(QString, exec);
        QCOMPARE(logon::desktopExecValue(path), exec);
    }

    void aStringValueEscapesWhatTheDesktopWouldUnescape() {
        // A leading blank becomes \s because a reader would drop it; the blank between "e" and "f"
        // is in no such danger and stays.
        QCOMPARE(logon::desktopStringValue(QStringLiteral(" a\\b\tc\rd\ne f")),
                 QStringLiteral("\\sa\\\\b\\tc\\rd\\ne f"));
    }

    // The folder's listing after each click: on Windows the batch file, elsewhere the desktop
    // entry alone; an erase also takes a batch file an earlier version left there.
    void addWritesTheRegistrationAloneAndEraseRemovesIt() {
        Registering r;
        // Elsewhere than on Windows the folder must be missing at this point, so the click below
        // also proves that the program makes it.
        QCOMPARE(QFileInfo::exists(r.folder()), !kDesktopEntry);
        r.f().Command8.click();
        QCOMPARE(r.f().Command8.caption(), kErase);
#ifdef Q_OS_WIN
        QCOMPARE(r.listing(), QStringList{QStringLiteral("Dayloom.bat")});
        QCOMPARE(bytesOf(r.batch()), r.expectedBatch());
#else
        QCOMPARE(r.listing(), QStringList{QStringLiteral("Dayloom.desktop")});
        QCOMPARE(bytesOf(r.entry()), r.expectedEntry());
        r.writeStale(r.batch());
#endif
        QVERIFY(r.app.services.messages.empty());
        r.f().Command8.click();
        QCOMPARE(r.f().Command8.caption(), kAdd);
        QCOMPARE(r.listing(), QStringList());
        // The empty listing above would pass for a missing folder as well; this shows that the
        // erase took the files and left the folder.
        QVERIFY(QFileInfo(r.folder()).isDir());
        QVERIFY(r.app.services.messages.empty());
    }

    // A data folder named on the command line is kept by the start at logon, quoted as the
    // desktop reads it.
    void theEntryKeepsTheNamedDataFolder() {
        Registering r;
        // Set after the program has started, so the entry can carry these arguments only if they
        // are read at the click.
        r.app.services.arguments = {QStringLiteral("--data-folder"),
                                    QStringLiteral("/home/ann/Sync/My planner")};
        r.f().Command8.click();
#ifdef Q_OS_WIN
        // The batch file's four lines are fixed: it names no argument, and no entry is made.
        QCOMPARE(bytesOf(r.batch()), r.expectedBatch());
        QCOMPARE(r.listing(), QStringList{QStringLiteral("Dayloom.bat")});
#else
        QByteArray expected = r.expectedEntry();
        expected.replace("\nPath=", " --data-folder \"/home/ann/Sync/My planner\"\nPath=");
        QCOMPARE(bytesOf(r.entry()), expected);
#endif
    }

    void theCaptionAloneDecides() {
        Registering r;
        // Files deleted by hand under "Erase Startup": nothing to delete, nothing said.
        r.f().Command8.setCaption(kErase);
        // Elsewhere than on Windows not even the folder exists yet, so the erase has to accept
        // that quietly too.
        r.f().Command8.click();
        QCOMPARE(r.f().Command8.caption(), kAdd);
        QVERIFY(r.app.services.messages.empty());
        // Stale files under "Add to Startup" are replaced by a fresh registration; elsewhere
        // than on Windows a batch file of an earlier version goes.
        QDir().mkpath(r.folder());
        // Both kinds of file are laid down on both systems. On Windows just the batch file is
        // compared afterwards, as the stale desktop entry is no concern of the program there.
        for (const QString& path : {r.batch(), r.entry()})
            r.writeStale(path);
        r.f().Command8.click();
        QCOMPARE(r.f().Command8.caption(), kErase);
#ifdef Q_OS_WIN
        QCOMPARE(bytesOf(r.batch()), r.expectedBatch());
#else
        QCOMPARE(r.listing(), QStringList{QStringLiteral("Dayloom.desktop")});
        QCOMPARE(bytesOf(r.entry()), r.expectedEntry());
#endif
    }

    void theStartupFolderIsAskedForOnEveryClick() {
        Registering r;
        const QString first = r.folder();
        r.f().Command8.click();
        // The caption still says "Erase Startup", so the next click is an erase that looks in a
        // folder without a registration.
        r.app.services.startup = first + QStringLiteral("-moved");
#ifdef Q_OS_WIN
        QDir().mkpath(r.folder());
#endif
        r.f().Command8.click();
        // The erase looked in the new folder; the files of the first stay.
        QCOMPARE(r.f().Command8.caption(), kAdd);
        QCOMPARE(QDir(first).entryList(QDir::Files).size(), 1);
        // The third click is an add again and must land in the moved folder.
        r.f().Command8.click();
        QCOMPARE(r.listing().size(), 1);
    }

    void noStartupFolderWritesAndDeletesNothing() {
        Registering r;
        r.app.services.startup.clear();
        const QStringList before = QDir(r.app.services.applicationFolder()).entryList();
        r.f().Command8.click();
        QCOMPARE(r.f().Command8.caption(), kAdd);
        QCOMPARE(r.app.services.messages.size(), size_t(1));
        QCOMPARE(r.app.services.messages[0].title, QStringLiteral("Error"));
        QCOMPARE(QDir(r.app.services.applicationFolder()).entryList(), before);
        // With an empty folder name, folder + "/Dayloom.bat" would point at the root of the disk;
        // this catches a path built that way.
        QVERIFY(!QFileInfo::exists(QStringLiteral("/Dayloom.bat")));
        r.f().Command8.setCaption(kErase);
        r.f().Command8.click();
        QCOMPARE(r.f().Command8.caption(), kAdd);
        // Still the one message from the add: erasing without a folder is quiet and just turns the
        // caption back.
        QCOMPARE(r.app.services.messages.size(), size_t(1));
    }

    // A file where the folder should be, or a folder where a file should be.
    void aFolderThatCannotBeWrittenLeavesNoHalfRegistration_data() {
        QTest::addColumn<QString>("blocked");
        // An empty name stands for the folder itself; any other is the file to be blocked inside
        // it.
        QTest::newRow("the folder is a file") << "";
#ifdef Q_OS_WIN
        QTest::newRow("the batch file is a folder") << "Dayloom.bat";
#else
        QTest::newRow("the desktop entry is a folder") << "Dayloom.desktop";
#endif
    }
    void aFolderThatCannotBeWrittenLeavesNoHalfRegistration() {
        QFETCH(QString, blocked);
        Registering r;
        if (blocked.isEmpty()) {
            // Clears the way for a file of the same name. Where the folder was not made yet this
            // fails, and the result is ignored for that reason.
            QDir().rmdir(r.folder());
            QFile file(r.folder());
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else {
            QVERIFY(QDir().mkpath(r.folder() + QLatin1Char('/') + blocked));
        }
        r.f().Command8.click();
        QCOMPARE(r.f().Command8.caption(), kAdd);
        QCOMPARE(r.app.services.messages.size(), size_t(1));
        QCOMPARE(r.app.services.messages[0].title, QStringLiteral("Error"));
        QVERIFY(r.app.services.messages[0].text.contains(QDir::toNativeSeparators(r.folder())));
        // Asks for a plain file rather than for existence, because the folder that blocks the way
        // is still at one of these paths.
        for (const QString& path : {r.batch(), r.entry()})
            QVERIFY(!QFileInfo(path).isFile());
    }

    // Task Manager's switch, as Explorer keeps it: only the first byte's lowest bit tells it off.
    // The tooltip follows it at start and after each click; the caption alone stays the
    // program's.
    void aRegistrationSwitchedOffInTaskManagerSaysSoInTheTooltip_data() {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("off");
        // Both tails have 11 bytes, so every value with its first byte has 12. The rows for "off"
        // use a tail that is not zero, those for "on" a zero one.
        const QByteArray zeros(11, '\0');
        const QByteArray when = QByteArray::fromHex("0000001779bd0117d9d101");
        QTest::newRow("no value") << QByteArray() << false;
        QTest::newRow("on") << QByteArray("\x02") + zeros << false;
        QTest::newRow("on, the other form") << QByteArray("\x06") + zeros << false;
        // 3 and 7 are odd, so their lowest bit is set; 2 and 6 above are even. The second bit is
        // set in all four and must not decide.
        QTest::newRow("off") << QByteArray("\x03") + when << true;
        QTest::newRow("off, the other form") << QByteArray("\x07") + when << true;
    }
    void aRegistrationSwitchedOffInTaskManagerSaysSoInTheTooltip() {
        QFETCH(QByteArray, value);
        QFETCH(bool, off);
#ifdef Q_OS_WIN
        // Declared before Registering and so destroyed after it: the user's own value comes back
        // once the program under test is gone.
        StartupSwitch taskManager;
        QVERIFY(taskManager.set(value));
#else
        // No desktop here keeps a switch beside the entry: the tooltip never changes.
        off = false;
#endif
        Registering r;
        // Holds for the "off" rows too: before the first click nothing is registered, so the
        // switch has nothing to say.
        QCOMPARE(r.f().Command8.toolTip(), kOnTip);
        r.f().Command8.click();
        QCOMPARE(r.f().Command8.caption(), kErase);
        QCOMPARE(r.f().Command8.toolTip(), off ? kOffTip : kOnTip);
        // A fresh start shows that the tooltip is worked out at loading as well, not just in the
        // click.
        Form1& again = r.app.restart();
        QCOMPARE(again.Command8.caption(), kErase);
        QCOMPARE(again.Command8.toolTip(), off ? kOffTip : kOnTip);
        // Erased, the program no longer counts on the entry: nothing is said of the switch.
        again.Command8.click();
        QCOMPARE(again.Command8.caption(), kAdd);
        QCOMPARE(again.Command8.toolTip(), kOnTip);
    }

    void theRegistrationIsKeptInTheSettings() {
        Registering r;
        r.f().Command8.click();
        Form1& again = r.app.restart();
        QCOMPARE(again.Command8.caption(), kErase);
        // A registered program comes up with its main form hidden and form2 in its place.
        QVERIFY(!again.visible());
        QVERIFY(again.form2().visible());
    }
};

// Runs on a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(StartAtLogon)
#include "tst_start_at_logon.moc"
