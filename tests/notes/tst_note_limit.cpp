#include "app_fixture.h"
#include "io/text_file.h"
#include "notes/note_names.h"

#include <QDir>
#include <QTest>

namespace {

ui::Label& cellOf(Form1& f, int day) {
    for (int n = 1; n <= 38; ++n)
        if (f.dayCell(n).caption() == QString::number(day))
            return f.dayCell(n);
    qFatal("no cell shows day %d", day);
}

// Started on 20 January 2003.
struct January2003 : AppFixture {
    January2003() : AppFixture(QDateTime(QDate(2003, 1, 20), QTime(9, 0))) {
        QDir().mkpath(services.dataFolder());
    }
};

} // namespace

// Notes at the size the program reads back: each case holds a note of 64 MiB.
class NoteLimit : public QObject {
    Q_OBJECT
private slots:
    // The most a note may hold is the most the program reads back: typing, a paste and a Save
    // at the limit never make a file the next start cannot read, and what is saved reads back.
    void aNoteNeverGrowsPastWhatIsReadBack_data() {
        QTest::addColumn<qint64>("fileSize");
        QTest::addColumn<int>("at"); // -1: after the last line break
        QTest::addColumn<int>("removed");
        QTest::addColumn<QString>("inserted");
        QTest::addColumn<bool>("taken");
        const qint64 max = io::kMaxFileSize;
        const QString two = QStringLiteral("ab");
        const QString crlf = QStringLiteral("\r\n");
        QTest::newRow("one under: a key") << max - 1 << 0 << 0 << "a" << true;
        QTest::newRow("one under: a paste of two") << max - 1 << 0 << 0 << two << false;
        QTest::newRow("one under: a key after the last line") << max - 1 << -1 << 0 << "a" << false;
        QTest::newRow("three under: a key after the last line")
            << max - 3 << -1 << 0 << "a" << true;
        QTest::newRow("at: a key") << max << 0 << 0 << "a" << false;
        QTest::newRow("at: a line break over a letter") << max << 0 << 1 << crlf << false;
        QTest::newRow("at: a letter deleted") << max << 0 << 1 << "" << true;
    }
    void aNoteNeverGrowsPastWhatIsReadBack() {
        QFETCH(qint64, fileSize);
        QFETCH(int, at);
        QFETCH(int, removed);
        QFETCH(QString, inserted);
        QFETCH(bool, taken);
        January2003 a;
        const QString name = QStringLiteral("03-1-5");
        const QByteArray file = QByteArray(fileSize - 2, 'x') + "\r\n";
        a.writeData(name, file);
        Form1& f = a.start();
        cellOf(f, 5).click();
        QCOMPARE(f.Text2.text().size(), fileSize);
        const int start = at < 0 ? int(f.Text2.text().size()) : at;
        QString expected = f.Text2.text();
        if (taken)
            expected.replace(start, removed, inserted);
        const auto edit = f.Text2.userReplace(start, removed, inserted, start);
        QCOMPARE(edit, taken ? ui::TextBox::Edit::Taken : ui::TextBox::Edit::TooLarge);
        QVERIFY(f.Text2.text() == expected);

        f.Command1.click();
        QVERIFY(a.errors().empty());
        const QByteArray saved = a.readData(name);
        QVERIFY(saved.size() <= io::kMaxFileSize);
        QVERIFY(saved == notes::noteFileText(expected).toLatin1());
        if (taken) {
            cellOf(f, 6).click();
            cellOf(f, 5).click();
            QVERIFY(f.Text2.text() == notes::noteFileText(expected));
        }
    }

    // A text set past the limit by other means is not saved: the Save says so and the old
    // file stays as it was.
    void aSaveNeverWritesPastTheLimit() {
        January2003 a;
        const QString name = QStringLiteral("03-1-5");
        a.writeData(name, "old\r\n");
        Form1& f = a.start();
        cellOf(f, 5).click();
        f.Text2.setText(QString(io::kMaxFileSize - 1, u'x'));
        f.Command1.click();
        QCOMPARE(a.errors().size(), size_t(1));
        QVERIFY(a.errors()[0].text.contains(QStringLiteral("was not saved")));
        QCOMPARE(a.readData(name), QByteArray("old\r\n"));
    }
};

QTEST_GUILESS_MAIN(NoteLimit)
#include "tst_note_limit.moc"
