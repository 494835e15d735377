/*
 * Runs the io functions on real files and checks the bytes, names, modes and links they leave on
 * disk. Tests that touch the disk work in a QTemporaryDir of their own. Setup and checks mostly go
 * through plain QFile and system calls, so the io code does not vouch for itself. A failure is
 * expected as an io::FileError and told apart by number: 53 for a missing file, 61 for a full
 * disk, 62 for reading past the end, 75 for a path that cannot be used and 76 for a missing
 * folder. Where a platform cannot set up a case, its checks are skipped or left out of the build.
 */
#include "full_disk.h"
#include "io/code_page.h"
#include "io/deferred_syncs.h"
#include "io/file_error.h"
#include "io/folder_names.h"
#include "io/number_text.h"
#include "io/text_file.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <memory>
#include <optional>
#include <thread>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif
// The address sanitizer reserves more address space than a bounded child has.
#if defined(__SANITIZE_ADDRESS__)
#define DAYLOOM_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang announces the sanitizer through __has_feature. The test is nested because a preprocessor
// without that macro could not parse a single condition that both asks for it and calls it.
#define DAYLOOM_ASAN 1
#endif
#endif

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

// Opened without text mode, so line ends reach the disk exactly as given, and closed on return, so
// the io code finds the bytes in place. A failing QVERIFY returns from this helper alone; the
// calling test is marked failed but goes on.
void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A file that cannot be opened reads as empty, just like an empty file. Where the difference
// matters, a test has to check separately that the file exists.
QByteArray readBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// QTest runs each private slot as a test. A slot ending in _data fills a table first, and the slot
// of the same name without the ending then runs once for each row. The class has no data members,
// so a test cannot hand state to the next one through it.
class TextFiles : public QObject {
    Q_OBJECT
private slots:
    void readsLinesByTheLineRules_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        // The final line end closes "b" and does not open a third, empty line.
        QTest::newRow("crlf") << QByteArray("a\r\nb\r\n") << QStringList{"a", "b"};
        QTest::newRow("last line unterminated") << QByteArray("a\r\nb") << QStringList{"a", "b"};
        QTest::newRow("lone cr ends a line") << QByteArray("a\rb") << QStringList{"a", "b"};
        QTest::newRow("lone lf is ordinary") << QByteArray("a\nb\r\n") << QStringList{"a\nb"};
        QTest::newRow("empty lines") << QByteArray("\r\n\r\nx") << QStringList{"", "", "x"};
        // No bytes means no lines at all, not one empty line, so atEnd() has to be true before the
        // first read.
        QTest::newRow("empty file") << QByteArray("") << QStringList{};
        // The first CR ends "a" by itself. The second CR and the LF then form one line end, which
        // closes an empty line.
        QTest::newRow("cr cr lf") << QByteArray("a\r\r\n") << QStringList{"a", ""};
    }
    void readsLinesByTheLineRules() {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        QTemporaryDir dir;
        const QString path = dir.filePath("f.txt");
        writeBytes(path, bytes);
        // The same bytes go three ways: read line by line from the file, split after decoding, and
        // read from memory. All three must agree, so that a caller may pick any of them.
        io::LineReader reader(path);
        QStringList got;
        while (!reader.atEnd())
            got << reader.readLine();
        QCOMPARE(got, lines);
        QCOMPARE(io::splitLines(io::decode(bytes)), lines);
        QCOMPARE(io::LineReader::fromBytes(bytes).readRemaining(), lines);
        // The loop above has used the reader up, and the two other checks do not touch it, so this
        // read is the first past the end. For the empty file it is also the first read of all.
        try {
            reader.readLine();
            QFAIL("reading past the end must fail");
        } catch (const io::FileError& e) {
            QCOMPARE(e.number(), 62);
            QCOMPARE(e.description(), QStringLiteral("Input past end of file"));
        }
    }

    void openingFailsWithTheNumberOfWhatIsMissing() {
        QTemporaryDir dir;
        // Gives 0 when the file opens, so a file that opens against expectation shows up as a
        // wrong number and not as an exception that was never thrown.
        const auto number = [](const QString& path) {
            try {
                io::LineReader r(path);
            } catch (const io::FileError& e) {
                return e.number();
            }
            return 0;
        };
        // A missing file in a folder that exists is 53, but once the folder itself is missing it
        // is 76. A folder standing where the file should be exists, yet cannot be opened as one,
        // and gives 75.
        QCOMPARE(number(dir.filePath("none.txt")), 53);
        QCOMPARE(number(dir.filePath("nofolder/none.txt")), 76);
        QDir(dir.path()).mkdir("folder");
        QCOMPARE(number(dir.filePath("folder")), 75);
    }

    // Under a one-byte code page every byte is a character of its own; under Japanese (932)
    // those of the one-byte range are, and a character of two bytes keeps both.
    void everyByteRoundTripsThroughTheCodePage() {
        const bool doubleByte = io::codePage() == 932;
        QByteArray all;
        // The counter is an int because a one-byte type could never reach 256 and end the loop.
        // Under 932 the condition leaves 128 bytes below 0x80 and 63 from 0xA1 to 0xDF, 191 in
        // all.
        for (int b = 0; b < 256; ++b)
            if (!doubleByte || b < 0x80 || (b >= 0xA1 && b <= 0xDF))
                all.append(char(b));
        if (doubleByte)
            all.append("\x93\xfa\x96\x7b"); // two characters of two bytes each
        const QString text = io::decode(all);
        // Under 932 the 191 single bytes and the 4 appended ones make 195 bytes but 193
        // characters, since each of the two pairs becomes one character. Hence the 2 taken off.
        QCOMPARE(text.size(), doubleByte ? all.size() - 2 : 256);
        QCOMPARE(io::encode(text), all);
        if (io::codePage() == 1252) {
            // Under a one-byte page the array holds each byte at the index of its own value, so
            // position 0x80 shows how byte 0x80 decodes: in 1252 it is the euro sign.
            QCOMPARE(text.at(0x80), QChar(0x20AC));
            QVERIFY(io::representable(QStringLiteral("caf\u00e9 \u20ac")));
            QVERIFY(!io::representable(QStringLiteral("\u4e2d")));
        }

        QTemporaryDir dir;
        // The text includes a zero character and a CR and LF apart from any line end, so the write
        // must neither stop at the zero nor translate or add line ends.
        io::writeFile(dir.filePath("all"), text);
        QCOMPARE(readBytes(dir.filePath("all")), all);
    }

    // What each code page holds exactly. A character the system would store as a look-alike
    // ("e" for "é" under 1251 or 932) is not held, and is written as '?', never as the other.
    void aCharacterIsHeldOnlyAsItIs_data() {
        QTest::addColumn<QString>("text");
        // The code pages that hold the text, parted by blanks. An empty entry means none of the
        // three does.
        QTest::addColumn<QString>("heldUnder");
        QTest::newRow("ASCII") << QStringLiteral("Day 12: ok?") << "1252 1251 932";
        QTest::newRow("accented") << QStringLiteral("caf\u00e9") << "1252";
        QTest::newRow("euro sign") << QStringLiteral("\u20ac") << "1252 1251";
        QTest::newRow("Cyrillic") << QStringLiteral("\u0436\u0451") << "1251 932";
        QTest::newRow("kanji") << QStringLiteral("\u65e5\u672c\u4e2d") << "932";
        QTest::newRow("half-width katakana") << QStringLiteral("\uff76") << "932";
        QTest::newRow("Devanagari") << QStringLiteral("\u0905") << "";
        // Half a pair is not a character, so no page can hold it. It is built from a QChar because
        // a string literal cannot spell a lone surrogate.
        QTest::newRow("half a surrogate pair") << QString(QChar(0xD83D)) << "";
    }
    void aCharacterIsHeldOnlyAsItIs() {
        QFETCH(QString, text);
        QFETCH(QString, heldUnder);
        const QString page = QString::number(io::codePage());
        if (!QStringList({"1252", "1251", "932"}).contains(page))
            QSKIP("a code page this table has no column for");
        // Whole entries are compared. An empty list splits into one empty string, which equals no
        // page number, so held comes out false.
        const bool held = heldUnder.split(QLatin1Char(' ')).contains(page);
        QCOMPARE(io::representable(text), held);
        // encode() gives bytes for text the page does not hold too; the loss shows only as '?'.
        // The ASCII row has a '?' of its own, but all three pages hold it, so it takes the
        // round-trip branch and cannot pass by accident.
        const QByteArray bytes = io::encode(text);
        if (held)
            QCOMPARE(io::decode(bytes), text);
        else
            QVERIFY(bytes.contains('?'));
    }

    void writeReplacesTheWholeFile() {
        QTemporaryDir dir;
        const QString path = dir.filePath("f.txt");
        // The old content is longer on purpose. Writing the five new bytes over its start without
        // cutting the file would leave "h longer old content" behind them.
        writeBytes(path, "a much longer old content\r\n");
        io::writeFile(path, QStringLiteral("new\r\n"));
        QCOMPARE(readBytes(path), QByteArray("new\r\n"));
    }

    // The files the start writes (while an io::DeferredSyncs is active) are whole whichever way
    // they are made: a new one (on Windows under its own name), one replaced, and none half
    // made where the disk is full or the name is taken by a folder.
    void theStartsFilesAreWholeOrNotThere_data() {
        // What stands at the path before the write. The second column is the error number expected
        // from it, with 0 for a write that succeeds.
        QTest::addColumn<QString>("found");
        QTest::addColumn<int>("error");
        QTest::newRow("nothing there") << "" << 0;
        QTest::newRow("an older file") << "file" << 0;
        QTest::newRow("a folder") << "folder" << 75;
        QTest::newRow("a full disk") << "full disk" << 61;
    }
    void theStartsFilesAreWholeOrNotThere() {
        QFETCH(QString, found);
        QFETCH(int, error);
        QTemporaryDir dir;
        QString folder = dir.filePath("data");
#ifdef Q_OS_WIN
        // The runner's small volume, named for this test alone (scripts/wine_run.sh).
        if (found == "full disk" && qEnvironmentVariableIsSet("DAYLOOM_SMALL_VOLUME"))
            folder = QDir::fromNativeSeparators(qEnvironmentVariable("DAYLOOM_SMALL_VOLUME")) +
                     "/start-files";
#endif
        QDir().mkpath(folder);
        std::unique_ptr<SmallFileSystem> disk;
        if (found == "full disk") {
            // Held outside this block so that it lives until the test ends. It is declared after
            // dir and is therefore destroyed before it, while the temporary folder still exists.
            disk = std::make_unique<SmallFileSystem>(folder);
            if (!disk->mounted())
                QSKIP("no small file system here: the runner mounts one for a test that asks");
            disk->fill();
        }
        const QString path = folder + "/data.dat";
        if (found == "file")
            writeBytes(path, "a much longer older content\r\n");
        else if (found == "folder")
            QDir().mkpath(path);
        // More than a full disk's last free bytes.
        const QString text = QString(20000, QLatin1Char('n')) + "\r\n";
        int number = 0;
        {
            // Lives in a block of its own, so that the deferral is over before the results are
            // looked at. The write's failure is caught inside it: finish() and then sync() run
            // after a refused write as well, and sync() must still report success.
            io::DeferredSyncs start;
            try {
                io::writeFile(path, text);
            } catch (const io::FileError& e) {
                number = e.number();
            }
            start.finish();
            QVERIFY(start.sync());
        }
        QCOMPARE(number, error);
        // Hidden entries are listed too, so a temporary file left by a failed write would be seen.
        // Any filler.bin is left out of the count, which makes an empty list the right answer for
        // the full disk.
        QStringList left =
            QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        left.removeAll("filler.bin");
        // In the folder row data.dat is the folder that was there before; the last check of this
        // test makes sure it is still one.
        QCOMPARE(left, found == "full disk" ? QStringList() : QStringList{"data.dat"});
        if (error == 0)
            QCOMPARE(readBytes(path), text.toLatin1());
        if (found == "folder")
            QVERIFY(QFileInfo(path).isDir());
    }

    void failedWritesLeaveNothingBehindAndSayWhy() {
        QTemporaryDir dir;
        writeBytes(dir.filePath("file"), "x");
        // Returns the number of the failure, or 0 when the write went through, so an unexpected
        // success fails the comparison.
        const auto number = [](const QString& path) {
            try {
                io::writeFile(path, QStringLiteral("y"));
            } catch (const io::FileError& e) {
                return e.number();
            }
            return 0;
        };
        // A file where a folder should be, and a folder where the file should be.
        QCOMPARE(number(dir.filePath("file/inside.txt")), 76);
        QDir(dir.path()).mkdir("folder");
        QCOMPARE(number(dir.filePath("folder")), 75);
        QCOMPARE(readBytes(dir.filePath("file")), QByteArray("x"));
        // removeFile() answers false for a folder and for a name that is not there, and true only
        // once a file was removed. A caller has to look at the result to know.
        QVERIFY(!io::removeFile(dir.filePath("folder")));
        QVERIFY(!io::removeFile(dir.filePath("missing")));
        QVERIFY(io::removeFile(dir.filePath("file")));
    }

    // The temporary files of saves are known by a name no file of the user's has, and those a
    // killed save left are removed once they are an hour old; anything else stays.
    void temporaryNames_data() {
        // Together the rows fix the pattern: at least one character, then ".dayloom-", then
        // exactly six ASCII letters or digits at the very end. The user's "x.backup" also has six
        // letters after its dot, which is why the fixed middle part is needed.
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("temporary");
        QTest::newRow("a note's") << "26-12-15.dayloom-a1B2c3" << true;
        QTest::newRow("today's schedule's") << "today.sch.dayloom-ZZZZZZ" << true;
        QTest::newRow("the user's backup") << "x.backup" << false;
        QTest::newRow("six letters after a dot") << "26-12-15.a1B2c3" << false;
        QTest::newRow("no name before") << ".dayloom-a1B2c3" << false;
        QTest::newRow("five after") << "a.dayloom-a1B2c" << false;
        QTest::newRow("more after") << "a.dayloom-a1B2c3.txt" << false;
        QTest::newRow("not a letter") << "a.dayloom-a1B2c-" << false;
        QTest::newRow("not ASCII") << QString("a.dayloom-a1B2c\u00e9") << false;
    }
    void temporaryNames() {
        QFETCH(QString, name);
        QFETCH(bool, temporary);
        QCOMPARE(io::isTemporaryName(name), temporary);
    }

    void temporaryFilesLeftBySavesAreRemoved() {
        QTemporaryDir dir;
        const QString d = dir.path() + QLatin1Char('/');
        // Two hours back, well past the one hour after which a temporary file counts as left
        // behind.
        const QDateTime old = QDateTime::currentDateTimeUtc().addSecs(-2 * 3600);
        // The age is set after the byte is written, since writing would make the file new again.
        // It is opened for reading and writing because opening for writing alone would empty it.
        const auto make = [&](const QString& name, bool aged) {
            writeBytes(d + name, "x");
            if (aged) {
                QFile file(d + name);
                QVERIFY(file.open(QIODevice::ReadWrite));
                QVERIFY(file.setFileTime(old, QFileDevice::FileModificationTime));
            }
        };
        make("26-12-15.dayloom-a1B2c3", true);
        make("today.sch.dayloom-q9Q9q9", false); // a save running now
        make("26-12-16.a1B2c3", true);
        make("x.backup", true);
        make("outside", true);
        // The name fits the pattern, as "folder" has six letters, so only its being a folder keeps
        // it.
        QVERIFY(QDir().mkpath(d + "26-12-17.dayloom-folder"));
#ifndef Q_OS_WIN
        // This name fits the pattern as well, and its target is two hours old, so a check that
        // followed the link would take it for a file left behind. Neither the link nor "outside"
        // may go.
        QVERIFY(QFile::link(d + "outside", d + "26-12-18.dayloom-linked"));
#endif
        // The folder's own temporary name: what a save makes is one of them.
        io::writeFile(d + "26-12-19", QStringLiteral("y"));

        QCOMPARE(io::removeLeftTemporaries(dir.path()), 1);
        QStringList left =
            QDir(dir.path())
                .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
        left.sort();
        QStringList expected = {"26-12-16.a1B2c3", "26-12-17.dayloom-folder",  "26-12-19",
                                "outside",         "today.sch.dayloom-q9Q9q9", "x.backup"};
#ifndef Q_OS_WIN
        // Index 2 puts the link between the entries for 26-12-17 and 26-12-19, which keeps the
        // expected list in the sorted order of the actual one.
        expected.insert(2, "26-12-18.dayloom-linked");
#endif
        QCOMPARE(left, expected);
        QCOMPARE(readBytes(d + "outside"), QByteArray("x"));
        // With 0 in place of the default hour the fresh temporary file goes too. The count of 1
        // also shows that the folder and the link with fitting names stay for what they are, not
        // for their age.
        QCOMPARE(io::removeLeftTemporaries(dir.path(), 0), 1);
        QVERIFY(!QFileInfo::exists(d + "today.sch.dayloom-q9Q9q9"));
    }

    // A name is shown as the text its UTF-8 holds; every byte outside a valid sequence as \xHH.
    void namesAreShownWithTheBytesThatAreNoText_data() {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QString>("shown");
        QTest::newRow("text") << QByteArray("caf\xc3\xa9") << QString("caf\u00e9");
        QTest::newRow("four bytes") << QByteArray("\xf0\x9f\x98\x80") << QString("\U0001F600");
        QTest::newRow("Latin-1") << QByteArray("J\xf6rg") << QString("J\\xF6rg");
        // Decoded loosely, these two bytes would give 0x2F, a slash, which UTF-8 writes in one
        // byte. The longer form is not valid, so both bytes are shown.
        QTest::newRow("overlong") << QByteArray("\xc0\xaf") << QString("\\xC0\\xAF");
        // The bits would give 0xD800, a surrogate, which UTF-8 may not encode. The sequence has
        // the right shape but still counts as three stray bytes.
        QTest::newRow("surrogate") << QByteArray("\xed\xa0\x80") << QString("\\xED\\xA0\\x80");
        // The bits would give 0x110000, the first value above the last code point.
        QTest::newRow("past U+10FFFF")
            << QByteArray("\xf4\x90\x80\x80") << QString("\\xF4\\x90\\x80\\x80");
        // 0xE2 opens a sequence of three bytes and only one more follows. The whole unfinished
        // sequence is shown as bytes, not just its first one.
        QTest::newRow("cut at the end") << QByteArray("a\xe2\x82") << QString("a\\xE2\\x82");
    }
    void namesAreShownWithTheBytesThatAreNoText() {
        QFETCH(QByteArray, name);
        QFETCH(QString, shown);
        QCOMPARE(io::shownName(name), shown);
        // Works as a test for stray bytes because no row has a backslash followed by x in its
        // readable text.
        QCOMPARE(io::nameIsText(name), !shown.contains("\\x"));
    }

    void aFolderListsEverythingButFoldersAndLinks() {
        QTemporaryDir dir;
        const QString d = dir.path() + QLatin1Char('/');
        writeBytes(d + QStringLiteral("26-12-22"), "note");
        writeBytes(d + QStringLiteral(".hidden"), "");
        QDir().mkpath(d + QStringLiteral("26-12-23"));
        QFile::link(d + QStringLiteral("26-12-22"), d + QStringLiteral("to-note"));
        QFile::link(d + QStringLiteral("26-12-23"), d + QStringLiteral("to-folder"));
        QFile::link(d + QStringLiteral("gone"), d + QStringLiteral("broken"));
        // The names come as one byte array parted by zero bytes, which a file name cannot contain.
        // Skipping empty parts makes a separator at the end harmless.
        QStringList names =
            QString::fromUtf8(io::fileNames(dir.path())).split(QChar(0), Qt::SkipEmptyParts);
        names.sort();
#ifdef Q_OS_WIN
        // Windows makes shortcuts, ordinary files whatever they point at, a folder too.
        QCOMPARE(names, QStringList({".hidden", "26-12-22", "broken", "to-folder", "to-note"}));
#else
        QCOMPARE(names, QStringList({".hidden", "26-12-22"}));
#endif
        // A missing folder gives an empty list, the same as a folder without files, and does not
        // throw.
        QVERIFY(io::fileNames(d + QStringLiteral("missing")).isEmpty());
    }

    // Only regular files are read, and none larger than 64 MiB: anything else is refused at
    // once as unreadable (75) rather than waited on or read into memory whole. Saves do not
    // write through such a path either, and leave what stands there.
    void specialFilesAreRefused_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("FIFO") << "fifo";
        QTest::newRow("link to /dev/zero") << "zero";
        QTest::newRow("link to /dev/null") << "null";
        QTest::newRow("file over 64 MiB") << "large";
    }
    void specialFilesAreRefused() {
        QFETCH(QString, kind);
#ifndef Q_OS_UNIX
        if (kind != "large")
            QSKIP("FIFOs and links to devices are Unix files: Windows keeps its devices out of "
                  "folders");
#endif
        QTemporaryDir dir;
        const QString path = dir.filePath("f");
        if (kind == "fifo") {
#ifdef Q_OS_UNIX
            // Opening a FIFO for reading normally waits until someone opens it for writing, and
            // nobody does here. The mode lets the owner read and write it, so a refusal cannot
            // come from missing permission.
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
#endif
        } else if (kind == "large") {
            QFile big(path);
            QVERIFY(big.open(QIODevice::WriteOnly));
            // One byte over the limit: 64 * 1024 * 1024 + 1 is 67108865, the number the message
            // below must give.
            QVERIFY(big.resize(io::kMaxFileSize + 1)); // sparse: no disk is used
        } else
            QVERIFY(QFile::link(kind == "zero" ? "/dev/zero" : "/dev/null", path));

        QElapsedTimer waited;
        waited.start();
        try {
            io::LineReader reader(path);
            QFAIL("the file was read");
        } catch (const io::FileError& e) {
            QCOMPARE(e.number(), 75);
            if (kind == "large")
                QCOMPARE(e.description(), QStringLiteral("Path/File access error: the file holds "
                                                         "67108865 bytes, more than the 64 MiB a "
                                                         "file may hold"));
            else if (kind == "fifo")
                QCOMPARE(e.description(), QStringLiteral("Path/File access error"));
            else
                QCOMPARE(e.description(), QStringLiteral("Path/File access error: the file is a "
                                                         "symbolic link, which is not followed"));
        }
        // Catches a refusal that comes only after a long wait or much reading. An open that
        // blocked for good would never get this far.
        QVERIFY(waited.elapsed() < 2000);
        // An empty optional, meaning that the path can be opened, is turned into error 0, so the
        // comparison fails cleanly and an empty value is never read.
        QCOMPARE(io::openFailure(path).value_or(io::FileError(0)).number(), 75);
        // The bytes are read by the same rules.
        try {
            io::readFileBytes(path);
            QFAIL("the bytes were read");
        } catch (const io::FileError& e) {
            QCOMPARE(e.number(), 75);
        }

        // The large file is a regular one, so the checks below, which expect the path not to be a
        // regular file, do not fit it.
        if (kind == "large")
            return;
        try {
            io::writeFile(path, QStringLiteral("text\r\n"));
            QFAIL("the save wrote through the path");
        } catch (const io::FileError& e) {
            QCOMPARE(e.number(), 75);
        }
        const QFileInfo after(path);
        // A save that put a new file in place of the entry would turn it into a regular file. The
        // link must still be a link, the FIFO still no link, and neither may pass as a file.
        QCOMPARE(after.isSymLink(), kind != "fifo");
        QVERIFY(!after.isFile());
        QCOMPARE(QDir(dir.path()).entryList(QDir::System | QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{"f"});
    }

    // A file's own entry is never followed when it is a link, wherever the link leads: it is
    // refused as a file that is not regular, and neither it nor its target changes. The folder
    // may be reached through a link.
    void linksAreNeitherReadNorWrittenThrough_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("to a file outside") << "outside";
        QTest::newRow("dangling") << "dangling";
        QTest::newRow("to a file inside the folder") << "inside";
        QTest::newRow("the folder itself a link") << "folder";
    }
    void linksAreNeitherReadNorWrittenThrough() {
        QFETCH(QString, kind);
#ifdef Q_OS_WIN
        QSKIP("QFile::link makes shortcuts on Windows, ordinary files (see "
              "aFolderListsEverythingButFolders); a symbolic link needs the right to make one");
#endif
        QTemporaryDir dir;
        const QString outside = dir.filePath("outside");
        QDir().mkpath(dir.filePath("data"));
        writeBytes(outside, "outside\r\n");
        writeBytes(dir.filePath("data/inside"), "inside\r\n");
        QString folder = dir.filePath("data");
        // Here the link is a step on the way to the file, not the file's own entry, which does not
        // exist yet. That makes it the one row where reading and writing must succeed.
        if (kind == "folder") {
            QVERIFY(QFile::link(dir.filePath("data"), dir.filePath("moved")));
            folder = dir.filePath("moved");
        }
        const QString path = folder + QStringLiteral("/today.sch");
        if (kind == "outside")
            QVERIFY(QFile::link(outside, path));
        else if (kind == "dangling")
            QVERIFY(QFile::link(dir.filePath("gone"), path));
        else if (kind == "inside")
            QVERIFY(QFile::link(dir.filePath("data/inside"), path));

        if (kind == "folder") {
            io::writeFile(path, QStringLiteral("new\r\n"));
            QCOMPARE(io::LineReader(path).readRemaining(), QStringList{"new"});
            // Read through the real folder, to show that the bytes arrived there and that "moved"
            // was not replaced by a folder of its own.
            QCOMPARE(readBytes(dir.filePath("data/today.sch")), QByteArray("new\r\n"));
            QVERIFY(QFileInfo(dir.filePath("moved")).isSymLink());
            return;
        }
        const QString link = QStringLiteral("Path/File access error: the file is a symbolic "
                                            "link, which is not followed");
        try {
            io::LineReader reader(path);
            QFAIL("read through a link");
        } catch (const io::FileError& e) {
            QCOMPARE(e.number(), 75);
            QCOMPARE(e.description(), link);
        }
        try {
            io::writeFile(path, QStringLiteral("new\r\n"));
            QFAIL("wrote through a link");
        } catch (const io::FileError& e) {
            QCOMPARE(e.number(), 75);
            QCOMPARE(e.description(), link);
        }
        // The refusal must leave everything as it was: the link a link, both possible targets
        // unchanged, and no file made at the dangling link's target, which a plain create through
        // the link would do.
        QVERIFY(QFileInfo(path).isSymLink());
        QCOMPARE(readBytes(outside), QByteArray("outside\r\n"));
        QCOMPARE(readBytes(dir.filePath("data/inside")), QByteArray("inside\r\n"));
        QVERIFY(!QFileInfo::exists(dir.filePath("gone")));
        // Nothing is left of the attempt, and the link can still be kept aside.
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
                 QStringList({"inside", "today.sch"}));
        // The move acts on the link itself, not on its target. That frees the name, so the next
        // write makes a regular file there and "outside" keeps its bytes.
        QCOMPARE(io::keepAside(path), QStringLiteral("today.sch.broken"));
        io::writeFile(path, QStringLiteral("new\r\n"));
        QCOMPARE(readBytes(path), QByteArray("new\r\n"));
        QCOMPARE(readBytes(outside), QByteArray("outside\r\n"));
    }

    // A file under the size limit that the memory left cannot hold is refused as too large, as
    // a file over the limit is: a failure the handlers know, never an allocation failure that
    // only the last-chance box would catch. Run in a child whose address space is bounded.
    void aFileTheMemoryCannotHoldIsRefusedAsTooLarge() {
#if !defined(Q_OS_LINUX) || defined(DAYLOOM_ASAN)
        QSKIP("a bounded address space is set up on Linux, without the address sanitizer");
#else
        QTemporaryDir dir;
        const QString path = dir.filePath("big");
        {
            QFile big(path);
            QVERIFY(big.open(QIODevice::WriteOnly));
            // One byte under the limit, so the size check lets the file pass and the refusal has
            // to come from the lack of memory.
            QVERIFY(big.resize(io::kMaxFileSize - 1)); // sparse: no disk is used
        }
        // Linux gives the size in kB after the seven characters of "VmSize:", so a line with 12345
        // kB yields 12345 * 1024 = 12641280 bytes. 0 stands for a size that could not be read; it
        // is spelled qint64(0) so that the lambda has one return type.
        const auto vmSize = [] {
            QFile status(QStringLiteral("/proc/self/status"));
            if (!status.open(QIODevice::ReadOnly))
                return qint64(0);
            for (const QByteArray& line : status.readAll().split('\n'))
                if (line.startsWith("VmSize:"))
                    return line.mid(7).trimmed().split(' ').value(0).toLongLong() * 1024;
            return qint64(0);
        };
        const qint64 used = vmSize();
        // With 0 the bound set below would be 16 MiB in total, less than the process already uses,
        // and the result would say nothing about the reader.
        QVERIFY(used > 0);
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        // The child begins with a copy of the parent's address space, so the size measured before
        // the fork holds for it too. It must leave through _exit: returning would run the
        // destructor of dir, delete the folder under the parent and carry on with the tests a
        // second time.
        if (child == 0) {
            // Room for the reading itself, not for the file's bytes and text.
            const rlimit bound{rlim_t(used + 16 * 1024 * 1024), rlim_t(used + 16 * 1024 * 1024)};
            ::setrlimit(RLIMIT_AS, &bound);
            // The exit code is the child's only report: 0 for the expected refusal, 1 for a file
            // that was read, 2 for another FileError and 4 for an allocation failure that was not
            // turned into one.
            int code = 3;
            try {
                io::LineReader reader(path);
                code = 1; // read after all: the bound did not hold
            } catch (const io::FileError& e) {
                code = e.number() == 75 &&
                               e.description() ==
                                   QStringLiteral("Path/File access error: the file is too "
                                                  "large for the memory left to read it")
                           ? 0
                           : 2;
            } catch (const std::bad_alloc&) {
                code = 4;
            }
            ::_exit(code);
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        // Checked first because a child killed by a signal has no exit code to look at.
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
#endif
    }

#ifdef Q_OS_UNIX
    // What the program makes is the user's alone; what it replaces keeps its mode.
    void createdFilesAndFoldersArePrivate() {
        QTemporaryDir dir;
        // The structure starts zeroed, so a path that cannot be examined gives mode 0 and fails
        // the comparison. The mask drops the file type and keeps the permission bits with the
        // set-id and sticky bits.
        const auto modeOf = [](const QString& path) {
            struct stat st = {};
            ::stat(QFile::encodeName(path).constData(), &st);
            return int(st.st_mode & 07777);
        };
        // With the mask cleared, the modes below are those the io code asks for, not ones the
        // user's settings happened to narrow. The mask belongs to the whole process, so it is put
        // back at the end.
        const mode_t umask = ::umask(0);
        QVERIFY(io::makeFolder(dir.filePath("app/data")));
        QCOMPARE(modeOf(dir.filePath("app")), 0700);
        QCOMPARE(modeOf(dir.filePath("app/data")), 0700);
        // Widened by hand so that the next makeFolder() shows that a parent which already exists
        // keeps its mode; only folders that are made get 0700.
        QVERIFY(::chmod(QFile::encodeName(dir.filePath("app")).constData(), 0755) == 0);
        QVERIFY(io::makeFolder(dir.filePath("app/other")));
        QCOMPARE(modeOf(dir.filePath("app")), 0755);

        io::writeFile(dir.filePath("app/data/new"), QStringLiteral("a\r\n"));
        QCOMPARE(modeOf(dir.filePath("app/data/new")), 0600);
        writeBytes(dir.filePath("app/data/shared"), "old");
        // 0644 differs from the 0600 of a new file, so the check can tell a mode that was carried
        // over from one given afresh.
        QVERIFY(::chmod(QFile::encodeName(dir.filePath("app/data/shared")).constData(), 0644) == 0);
        io::writeFile(dir.filePath("app/data/shared"), QStringLiteral("b\r\n"));
        QCOMPARE(modeOf(dir.filePath("app/data/shared")), 0644);
        QCOMPARE(readBytes(dir.filePath("app/data/shared")), QByteArray("b\r\n"));
        ::umask(umask);
    }
#endif

    // A file that cannot be used is moved aside, whatever it is, in place of an older copy;
    // a folder stays where it is.
    void aBrokenFileIsKeptAside() {
        QTemporaryDir dir;
        const QString path = dir.filePath("today.sch");
        // keepAside() returns the bare name the file now has, without its folder, or an empty
        // string when nothing was moved.
        QCOMPARE(io::keepAside(path), QString()); // nothing there
        writeBytes(path, "first");
        QCOMPARE(io::keepAside(path), QStringLiteral("today.sch.broken"));
        QVERIFY(!QFile::exists(path));
        writeBytes(path, "second");
        QCOMPARE(io::keepAside(path), QStringLiteral("today.sch.broken"));
        QCOMPARE(readBytes(dir.filePath("today.sch.broken")), QByteArray("second"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"today.sch.broken"});
#ifdef Q_OS_UNIX
        // Being renamed, the FIFO is never opened, so this cannot wait for a writer. It takes the
        // place of the regular file kept before.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        QCOMPARE(io::keepAside(path), QStringLiteral("today.sch.broken"));
        QVERIFY(!QFileInfo::exists(path));
#endif
        QVERIFY(QDir(dir.path()).mkdir("data.dat"));
        QCOMPARE(io::keepAside(dir.filePath("data.dat")), QString());
        QVERIFY(QFileInfo(dir.filePath("data.dat")).isDir());
    }

#ifdef Q_OS_LINUX
    // Keeping a file aside never copies it: a link at either name, or one made again at the
    // kept name while the file is moved, never carries the file's bytes out of the folder.
    void keepingAsideNeverCopiesThroughALink_data() {
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<bool>("notes");
        QTest::newRow("raced, the program's own file") << false << false;
        QTest::newRow("raced, a note") << false << true;
        QTest::newRow("a folder that cannot be written") << true << false;
        QTest::newRow("a folder that cannot be written, a note") << true << true;
    }
    void keepingAsideNeverCopiesThroughALink() {
        QFETCH(bool, readOnly);
        QFETCH(bool, notes);
        // GivesWay lets the new copy replace an older one, as for today.sch, while IsKept is the
        // choice for notes.
        const io::OlderCopy older = notes ? io::OlderCopy::IsKept : io::OlderCopy::GivesWay;
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath("data"));
        QVERIFY(QDir(dir.path()).mkpath("public"));
        // The two ends of a possible leak. A copy that followed links would read this file through
        // the source name and write its bytes to "seen-by-others" through the kept name.
        const QString secret = dir.filePath("secret");
        const QString shown = dir.filePath("public/seen-by-others");
        writeBytes(secret, "the user's key");
        writeBytes(shown, "");
        const QString name = notes ? QStringLiteral("26-12-25") : QStringLiteral("today.sch");
        const QString file = dir.filePath("data/" + name);
        const QString kept = file + ".broken";
        const auto linkTo = [](const QString& target, const QString& at) {
            return ::symlink(QFile::encodeName(target).constData(),
                             QFile::encodeName(at).constData()) == 0;
        };
        if (readOnly) {
            // Root writes anywhere a mode forbids it: the folder is mounted read-only instead.
            QVERIFY(linkTo(secret, file));
            QVERIFY(linkTo(shown, kept));
            const QString mounted = dir.filePath("mounted");
            QVERIFY(QDir().mkpath(mounted));
            // Nothing can be renamed in a read-only folder, which is just where a fallback to
            // copying would step in. "seen-by-others" lies outside the mount and stays writable,
            // so such a copy would succeed and be noticed.
            if (QProcess::execute("mount", {"--bind", "-o", "ro", dir.filePath("data"), mounted}) !=
                0)
                QSKIP("SKIP: a read-only bind mount cannot be made here (it needs root)");
            // The bind step may ignore the ro option, so a second call makes the mount read-only.
            QProcess::execute("mount", {"-o", "remount,ro,bind", mounted});
            const QString got = io::keepAside(mounted + "/" + name, older);
            // Unmounted before the result is compared: a failed comparison returns at once and
            // would leave the mount inside the folder that dir has to delete.
            QProcess::execute("umount", {mounted});
            QCOMPARE(got, QString());
            QVERIFY(QFileInfo(file).isSymLink());
        } else {
            // Another user of a shared folder makes the link again and again.
            std::atomic<bool> done{false};
            // Making a link where one exists simply fails, so the loop can run without looking at
            // the result. The numbered names, ending in .2 and .3, are contested as well as the
            // plain one.
            std::thread other([&] {
                while (!done) {
                    linkTo(shown, kept);
                    for (int n = 2; n <= 3; ++n)
                        linkTo(shown, kept + "." + QString::number(n));
                }
            });
            // Many rounds, because each one only may hit the moment between a check and the move.
            // The source link is removed first in case the last round left it, and what
            // keepAside() returns is not checked, as it may depend on the race.
            for (int round = 0; round < 100; ++round) {
                QFile::remove(file);
                QVERIFY(linkTo(secret, file));
                io::keepAside(file, older);
                for (const QString& n : QDir(dir.filePath("data")).entryList(QDir::System))
                    if (n != name && !QFileInfo(dir.filePath("data/" + n)).isSymLink())
                        QFAIL(qPrintable(n + " was made as a file, a copy"));
            }
            done = true;
            // The thread uses done, kept and linkTo by reference, so it has to end before they go
            // out of scope.
            other.join();
        }
        QCOMPARE(readBytes(shown), QByteArray());
        QCOMPARE(readBytes(secret), QByteArray("the user's key"));
    }
#endif

    // The first place holds the sign, a blank for zero and above, and one blank always follows the
    // digits in these cases: 6 becomes " 6 " and -1 becomes "-1 ".
    void numbersAreWrittenWithASignPlace() {
        QCOMPARE(io::numberField(0), QStringLiteral(" 0 "));
        QCOMPARE(io::numberField(6), QStringLiteral(" 6 "));
        QCOMPARE(io::numberField(-1), QStringLiteral("-1 "));
    }

    void textsReadAsNumbers_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isNumber");
        QTest::addColumn<double>("value");
        // Whether the stricter toPlainNumber() takes the text too. It refuses forms toNumber()
        // accepts, such as "1e3" or a digit with blanks around it. Where isNumber is false, the
        // value is only a filler and is not compared.
        QTest::addColumn<bool>("isPlain");
        QTest::newRow("digit") << "0" << true << 0.0 << true;
        QTest::newRow("blanks around") << " 0 " << true << 0.0 << false;
        QTest::newRow("negative") << "-1 " << true << -1.0 << false;
        QTest::newRow("fraction") << "12.5" << true << 12.5 << true;
        QTest::newRow("exponent") << "1e3" << true << 1000.0 << false;
        QTest::newRow("empty") << "" << false << 0.0 << false;
        QTest::newRow("blank") << " " << false << 0.0 << false;
        QTest::newRow("letters") << "x" << false << 0.0 << false;
        QTest::newRow("trailing letters") << "1x" << false << 0.0 << false;
    }
    void textsReadAsNumbers() {
        QFETCH(QString, text);
        QFETCH(bool, isNumber);
        QFETCH(double, value);
        QFETCH(bool, isPlain);
        const std::optional<double> n = io::toNumber(text);
        QCOMPARE(n.has_value(), isNumber);
        if (n)
            QCOMPARE(*n, value);
        QCOMPARE(io::toPlainNumber(text).has_value(), isPlain);
    }

    void roundsHalfToEven() {
        // Halves are exact in binary, so these are true ties: 2.5 goes down to 2 and 13.5 up to
        // 14, each to the even neighbour. 2.4 and 2.6 are no ties and go to the nearest number.
        const std::pair<double, long long> cases[] = {
            {0.5, 0},   {1.5, 2}, {2.5, 2}, {12.5, 12},   {13.5, 14}, {-0.5, 0},
            {-1.5, -2}, {2.4, 2}, {2.6, 3}, {255.5, 256}, {-1.0, -1}};
        for (const auto& [in, out] : cases)
            QCOMPARE(io::roundHalfEven(in), out);
    }
};

// Supplies a main() with a core application only, so the tests run without a display.
QTEST_GUILESS_MAIN(TextFiles)
#include "tst_text_files.moc"
