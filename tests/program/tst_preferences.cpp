#include "app_fixture.h"
#include "io/code_page.h"
#include "io/ini_text.h"
#include "program/preferences_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {

// Twelve lines as the program writes them, none of them the default.
const QByteArray kSettings = "1\r\n0\r\n0\r\n255\r\n0\r\n128\r\n0\r\n0\r\n0\r\n 0 \r\n48\r\nA\r\n";

// The defaults, with the code page in use recorded.
bool onlyTheCodePage(const Form1& f) {
    return f.preferences.values() ==
           io::IniValues{{program::kCodePageKey, QString::number(io::codePage())}};
}

} // namespace

class Preferences : public QObject {
    Q_OBJECT
private slots:
    void theTextReadsAndWritesSectionsAndKeys_data() {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<bool>("damaged");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QStringList>("written");
        QTest::newRow("sections and a key before them")
            << QStringList{"top=1", "[b]", "y = 2 ", "x=", "[a]", "z=a=b"} << false
            << QStringList{"a/z=a=b", "b/x=", "b/y=2", "top=1"}
            << QStringList{"top=1", "", "[a]", "z=a=b", "", "[b]", "x=", "y=2"};
        QTest::newRow("comments and blanks")
            << QStringList{"; c", "# c", "", "  [s]  ", "k=v"} << false << QStringList{"s/k=v"}
            << QStringList{"[s]", "k=v"};
        QTest::newRow("empty") << QStringList{} << false << QStringList{} << QStringList{};
        QTest::newRow("a line without =")
            << QStringList{"[s]", "k"} << true << QStringList{} << QStringList{};
        QTest::newRow("an unclosed section")
            << QStringList{"[s", "k=v"} << true << QStringList{} << QStringList{};
        QTest::newRow("a key without a name")
            << QStringList{"=v"} << true << QStringList{} << QStringList{};
    }
    void theTextReadsAndWritesSectionsAndKeys() {
        QFETCH(QStringList, lines);
        QFETCH(bool, damaged);
        QFETCH(QStringList, values);
        QFETCH(QStringList, written);
        const io::IniReading r = io::parseIni(lines);
        QCOMPARE(r.damaged, damaged);
        if (damaged)
            return;
        QStringList got;
        for (auto it = r.values.cbegin(); it != r.values.cend(); ++it)
            got << it.key() + '=' + it.value();
        QCOMPARE(got, values);
        QCOMPARE(io::formatIni(r.values), written);
        QCOMPARE(io::parseIni(written).values, r.values);
    }

    void initTestCase() { locale_ = qgetenv("LC_ALL"); }
    void cleanup() {
        io::useCodePage(io::formerCodePage());
        qputenv("LC_ALL", locale_);
    }

    // The code page of the folder's text files: the one dayloom.ini records, by hand or by
    // either program; a folder without a record keeps the one it has been read with when it
    // holds data.dat, and a new folder takes the locale's (on Windows the system's); the start
    // records what it chose. A record it cannot use is left as it is and reads as the former
    // code page, this start and the next alike.
    void theFolderKeepsItsCodePage_data() {
        QTest::addColumn<bool>("existing");
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<unsigned>("page");
        QTest::addColumn<QByteArray>("after");
        // A Japanese user's (932 outside Windows; the system's code page on Windows).
        qputenv("LC_ALL", "ja_JP.UTF-8");
        const unsigned former = io::formerCodePage();
        const unsigned locale = io::localeCodePage();
        const auto record = [](unsigned page) {
            return "[text]\r\ncodePage=" + QByteArray::number(page) + "\r\n";
        };
        const QByteArray name = "\r\n[x]\r\nname=\x93\xfa\r\n";
        QTest::newRow("a new folder") << false << QByteArray() << locale << record(locale);
        QTest::newRow("a folder with data.dat") << true << QByteArray() << former << record(former);
        QTest::newRow("data.dat and preferences without the record")
            << true << QByteArray("[window]\r\nleft=5\r\n") << former
            << record(former) + "\r\n[window]\r\nleft=5\r\n";
        QTest::newRow("recorded") << true << record(932) + name << 932u << record(932) + name;
        QTest::newRow("pinned by hand, with blanks")
            << false << QByteArray("[text]\r\ncodePage = 1251 \r\n") << 1251u
            << QByteArray("[text]\r\ncodePage = 1251 \r\n");
        QTest::newRow("a code page this program cannot use")
            << true << QByteArray("[text]\r\ncodePage=437\r\n") << former
            << QByteArray("[text]\r\ncodePage=437\r\n");
        QTest::newRow("not a number") << false << QByteArray("[text]\r\ncodePage=Shift-JIS\r\n")
                                      << former << QByteArray("[text]\r\ncodePage=Shift-JIS\r\n");
        QTest::newRow("a damaged file's record") << true << record(1251) + "not a line of ours\r\n"
                                                 << 1251u << record(1251);
    }
    void theFolderKeepsItsCodePage() {
        QFETCH(bool, existing);
        QFETCH(QByteArray, ini);
        QFETCH(unsigned, page);
        QFETCH(QByteArray, after);
        qputenv("LC_ALL", "ja_JP.UTF-8");
        AppFixture a;
        if (existing)
            a.writeData("data.dat", kSettings);
        if (!ini.isNull())
            a.writeData("dayloom.ini", ini);
        Form1& f = a.start();
        QCOMPARE(io::codePage(), page);
        QCOMPARE(a.readData("dayloom.ini"), after);
        if (ini.contains("name="))
            QCOMPARE(f.preferences.text("x/name"), QStringLiteral("\u65e5"));
        // The next start reads the folder alike.
        a.restart();
        QCOMPARE(io::codePage(), page);
        QCOMPARE(a.readData("dayloom.ini"), after);
    }

    void anOptionIsKeptBesideTheSettingsFileWhichStaysAsItWas() {
        AppFixture a;
        a.writeData("data.dat", kSettings);
        a.writeData("dayloom.ini", "[later]\r\nunknown=kept\r\n");
        Form1& f = a.start();
        QCOMPARE(f.preferences.text("later/unknown"), QStringLiteral("kept"));
        f.preferences.setNumber("window/left", 1200);
        // The folder holds the settings file: it keeps the code page it has been read with.
        QCOMPARE(io::codePage(), io::formerCodePage());
        QCOMPARE(a.readData("dayloom.ini"), "[later]\r\nunknown=kept\r\n\r\n" +
                                                AppFixture::codePageRecord() +
                                                "\r\n[window]\r\nleft=1200\r\n");
        Form1& again = a.restart();
        QCOMPARE(a.readData("data.dat"), kSettings);
        QCOMPARE(again.preferences.number("window/left", 0, 0, 100000), 1200);
        again.unload();
        QCOMPARE(a.readData("data.dat"), kSettings);
    }

    void aFileSavedWithLineFeedsAloneReadsAsWell() {
        AppFixture a;
        a.writeData("dayloom.ini", "[a]\nn=3\n\n[b]\r\nm=4\n");
        Form1& f = a.start();
        QCOMPARE(f.preferences.number("a/n", 0, 0, 9), 3);
        QCOMPARE(f.preferences.number("b/m", 0, 0, 9), 4);
        QVERIFY(!a.dataExists("dayloom.ini.broken"));
    }

    void aValueThatIsNotOfItsKindReadsAsItsDefault() {
        AppFixture a;
        a.writeData("dayloom.ini", "[a]\r\nflag=yes\r\nn=12x\r\nbig=99999999999\r\nlow=-4\r\n"
                                   "top=100\r\nbottom=0\r\n");
        Form1& f = a.start();
        QCOMPARE(f.preferences.flag("a/flag", true), true);
        QCOMPARE(f.preferences.flag("a/flag", false), false);
        QCOMPARE(f.preferences.number("a/n", 7, 0, 100), 7);
        QCOMPARE(f.preferences.number("a/big", 7, 0, 100), 7);
        QCOMPARE(f.preferences.number("a/low", 7, 0, 100), 7);
        QCOMPARE(f.preferences.number("a/missing", 7, 0, 100), 7);
        // Both ends of the range are in it.
        QCOMPARE(f.preferences.number("a/top", 7, 0, 100), 100);
        QCOMPARE(f.preferences.number("a/bottom", 7, 0, 100), 0);
        f.preferences.setText("a/t", "two\r\nlines");
        QCOMPARE(f.preferences.text("a/t"), QStringLiteral("two  lines"));
    }

    void aDamagedFileGivesTheDefaultsAndIsKeptAside() {
        AppFixture a;
        const QByteArray damaged = "[a]\r\nnot a line of ours\r\n";
        a.writeData("dayloom.ini", damaged);
        Form1& f = a.start();
        QVERIFY(onlyTheCodePage(f));
        QCOMPARE(a.readData("dayloom.ini.broken"), damaged);
        QCOMPARE(a.readData("dayloom.ini"), AppFixture::codePageRecord());
        QVERIFY(a.services.messages.empty());
        f.preferences.setFlag("a/on", false);
        QCOMPARE(a.readData("dayloom.ini"),
                 "[a]\r\non=false\r\n\r\n" + AppFixture::codePageRecord());
    }

    // A file that cannot be read at all (over the size limit, a link, a FIFO) is kept aside as a
    // damaged one is, and the defaults serve.
    void anUnreadableFileIsKeptAside_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("over 64 MiB") << "large";
#ifdef Q_OS_UNIX
        QTest::newRow("a link") << "link";
        QTest::newRow("a FIFO") << "fifo";
#endif
    }
    void anUnreadableFileIsKeptAside() {
        QFETCH(QString, kind);
        AppFixture a;
        a.start().unload();
        const QString path = a.dataPath("dayloom.ini");
        QVERIFY(QFile::remove(path)); // the code page the start recorded
        if (kind == "large") {
            QFile big(path);
            QVERIFY(big.open(QIODevice::WriteOnly));
            QVERIFY(big.resize(qint64(64) * 1024 * 1024 + 1)); // sparse: no disk is used
        } else if (kind == "link") {
            a.writeData("elsewhere.txt", "[a]\r\non=true\r\n");
            QVERIFY(QFile::link(a.dataPath("elsewhere.txt"), path));
        } else {
#ifdef Q_OS_UNIX
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
#endif
        }
        Form1& f = a.restart();
        QVERIFY(onlyTheCodePage(f));
        QVERIFY(a.dataExists("dayloom.ini.broken"));
        QVERIFY(!QFileInfo(path).isSymLink());
        QCOMPARE(a.readData("dayloom.ini"), AppFixture::codePageRecord());
        QVERIFY(a.services.messages.empty());
    }

    // A damaged file that cannot be kept aside (a folder holds the copy's name) is never written
    // over: the start says so once, and the options keep their defaults for the run.
    void aDamagedFileThatCannotBeKeptAsideIsNotReplaced() {
        AppFixture a;
        const QByteArray damaged = "[a]\r\nnot a line of ours\r\n";
        a.writeData("dayloom.ini", damaged);
        QVERIFY(QDir().mkpath(a.dataPath("dayloom.ini.broken")));
        Form1& f = a.start();
        QVERIFY(onlyTheCodePage(f));
        QCOMPARE(a.services.messages.size(), size_t(1));
        QVERIFY2(a.services.messages[0].text.contains("cannot be kept aside"),
                 qPrintable(a.services.messages[0].text));
        f.preferences.setFlag("a/on", true);
        f.preferences.setFlag("a/on", false);
        QCOMPARE(a.readData("dayloom.ini"), damaged);
        QCOMPARE(a.services.messages.size(), size_t(1));
        QCOMPARE(f.preferences.flag("a/on", true), false);
    }

    void aPreferencesFileThatIsAFolderIsLeftAloneAndNothingIsAsked() {
        AppFixture a;
        a.start().unload();
        QVERIFY(QFile::remove(a.dataPath("dayloom.ini")));
        QVERIFY(QDir().mkpath(a.dataPath("dayloom.ini")));
        Form1& f = a.restart();
        QVERIFY(onlyTheCodePage(f));
        f.preferences.setFlag("a/on", true);
        QVERIFY(QFileInfo(a.dataPath("dayloom.ini")).isDir());
        QVERIFY(a.services.messages.empty());
        QCOMPARE(f.preferences.flag("a/on", false), true);
    }

private:
    QByteArray locale_;
};

QTEST_GUILESS_MAIN(Preferences)
#include "tst_preferences.moc"
