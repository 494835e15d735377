/*
 * Checks how the main window arranges its calendar, schedule and reminder groups as they are shown
 * and hidden. One table holds the expected height and panel tops for each of the eight
 * combinations, and layoutFault compares a window with its entry. The tests reach a combination in
 * three ways: by calling the toggle handlers, by clicking the menu items, and by starting up from
 * a stored file.
 */
#include "app_fixture.h"
#include "views/views.h"

#include <QTest>

#include <functional>
#include <map>
#include <tuple>
#include <vector>

namespace {

// A top of 0 in the table belongs to a hidden panel and is not compared. Adding the calendar to
// other groups moves them down by 2880 and makes the window 2895 higher: the schedule alone has
// top 120 and height 4755, with the calendar 3000 and 7650.
struct Layout {
    int height;
    int scheduleTop; // of the schedule panels, when shown
    int reminderTop; // of the reminder panel, when shown
};

// Calendar, schedule and reminder shown -> the window height and the Tops of the lower panels.
const std::map<std::tuple<bool, bool, bool>, Layout> kLayouts = {
    {{true, false, false}, {3675, 0, 0}},     {{false, true, false}, {4755, 120, 0}},
    {{false, false, true}, {2835, 0, 120}},   {{true, true, false}, {7650, 3000, 0}},
    {{true, false, true}, {5730, 0, 3000}},   {{false, true, true}, {6810, 120, 4080}},
    {{true, true, true}, {9705, 3000, 6960}}, {{false, false, false}, {660, 0, 0}},
};

// Compares the window with the layout of the shown groups; returns the first difference.
QString layoutFault(const Form1& f, bool cal, bool sch, bool rem) {
    // at() throws for a missing key, so the table has to keep all eight combinations.
    const Layout& want = kLayouts.at({cal, sch, rem});
    QStringList faults;
    const auto expect = [&faults](const char* what, int got, int wanted) {
        if (got != wanted)
            faults
                << QStringLiteral("%1 %2 (want %3)").arg(QLatin1String(what)).arg(got).arg(wanted);
    };
    expect("height", f.height(), want.height);
    expect("calendar checked", f.calendar.checked(), cal);
    expect("schedule checked", f.schedule.checked(), sch);
    expect("activity checked", f.activity.checked(), rem);
    expect("Frame1 visible", f.Frame1.visible(), cal);
    expect("Frame2 visible", f.Frame2.visible(), cal);
    expect("Frame3 visible", f.Frame3.visible(), sch);
    expect("Frame4 visible", f.Frame4.visible(), sch);
    expect("Frame5 visible", f.Frame5.visible(), rem);
    // Only a shown group has its tops checked; where a hidden panel stands does not matter.
    if (cal) {
        expect("Frame1 top", f.Frame1.top(), 120);
        expect("Frame2 top", f.Frame2.top(), 120);
    }
    if (sch) {
        expect("Frame3 top", f.Frame3.top(), want.scheduleTop);
        expect("Frame4 top", f.Frame4.top(), want.scheduleTop);
    }
    if (rem)
        expect("Frame5 top", f.Frame5.top(), want.reminderTop);
    // Empty when the layout fits, otherwise all differences found, separated by commas.
    return faults.join(QStringLiteral(", "));
}

} // namespace

class Views : public QObject {
    Q_OBJECT
private slots:
    // Every sequence of up to four clicks on the three items, from the layout start-up sets.
    void everyClickOrderEndsInTheLayoutOfTheShownGroups() {
        // toggles, names and shown share one order, calendar, schedule, activity, which is also
        // the order of layoutFault's arguments.
        const std::function<void(Form1&)> toggles[] = {views::calendar_Click, views::schedule_Click,
                                                       views::activity_Click};
        const char names[] = {'c', 's', 'a'};
        std::vector<std::vector<int>> sequences{{}};
        // The list grows while it is walked: the empty sequence yields three of one click, those
        // yield nine, and so on, 1 + 3 + 9 + 27 + 81 = 121 in all.
        for (std::size_t i = 0; i < sequences.size(); ++i)
            if (sequences[i].size() < 4)
                for (int t = 0; t < 3; ++t) {
                    // A copy, as push_back may move the list's storage and leave a reference into
                    // it dangling.
                    auto next = sequences[i];
                    next.push_back(t);
                    sequences.push_back(next);
                }

        for (const auto& seq : sequences) {
            AppFixture a;
            Form1& f = a.f();
            // start() is not called here, so the height of the calendar-only layout is set by
            // hand.
            f.setHeight(3675);
            bool shown[] = {true, false, false};
            QString clicks;
            for (const int t : seq) {
                toggles[t](f);
                shown[t] = !shown[t];
                clicks += QLatin1Char(names[t]);
                // Checked after each click, so the message ends with the click that broke the
                // layout. After "cs" only the schedule is shown: height 4755, top 120.
                const QString fault = layoutFault(f, shown[0], shown[1], shown[2]);
                if (!fault.isEmpty())
                    QFAIL(qPrintable(QStringLiteral("after %1: %2").arg(clicks, fault)));
            }
        }
    }

    void menuClicksRunTheToggles() {
        AppFixture a;
        Form1& f = a.f();
        f.setHeight(3675);
        // These clicks go through the menu items' events, so they also prove the wiring, which
        // direct calls of the handlers leave out.
        f.activity.click();
        f.calendar.click();
        f.schedule.click();
        QCOMPARE(layoutFault(f, false, true, true), QString());
    }

    void startUpRestoresTheStoredViewsAndShutDownKeepsThem_data() {
        QTest::addColumn<QByteArray>("views");
        QTest::addColumn<bool>("cal");
        QTest::addColumn<bool>("sch");
        QTest::addColumn<bool>("rem");
        QTest::newRow("calendar and reminder")
            << QByteArray("1\r\n0\r\n1\r\n") << true << false << true;
        QTest::newRow("schedule and reminder")
            << QByteArray("0\r\n1\r\n1\r\n") << false << true << true;
        QTest::newRow("all") << QByteArray("1\r\n1\r\n1\r\n") << true << true << true;
        QTest::newRow("none") << QByteArray("0\r\n0\r\n0\r\n") << false << false << false;
    }
    void startUpRestoresTheStoredViewsAndShutDownKeepsThem() {
        QFETCH(QByteArray, views);
        QFETCH(bool, cal);
        QFETCH(bool, sch);
        QFETCH(bool, rem);
        AppFixture a;
        // The file must be in place before start(), and the row's three lines come first in it.
        a.writeData("data.dat", views + "255\r\n255\r\n255\r\n0\r\n0\r\n0\r\n0\r\n32\r\nA\r\n");
        a.start();
        QCOMPARE(layoutFault(a.f(), cal, sch, rem), QString());
        a.f().unload();
        // Only the first three lines are compared, so the rest of the file may be written
        // differently.
        QVERIFY(a.readData("data.dat").startsWith(views));
    }
};

QTEST_GUILESS_MAIN(Views)
#include "tst_views.moc"
