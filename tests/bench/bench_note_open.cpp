// Times opening a long note in the real window: a click on its day cell, which loads the note
// line by line into the note box, each line a Change of the model. Run on the offscreen
// platform; "model only" is the same click on a window no binding draws.
#include "app_fixture.h"
#include "binding/binding.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kRuns = 5;

QByteArray noteOf(int lines, int width) {
    QByteArray line(width, 'x');
    QByteArray out;
    out.reserve(qsizetype(lines) * (width + 2));
    for (int i = 0; i < lines; ++i) {
        const QByteArray number = QByteArray::number(i);
        line.replace(0, number.size(), number);
        out += line;
        out += "\r\n";
    }
    return out;
}

// The median time of clicking the 15th of December 2026, each run on a fresh window.
double openNote(const QByteArray& note, bool drawn) {
    std::vector<double> ms;
    for (int run = 0; run < kRuns; ++run) {
        AppFixture app;
        app.writeData(QStringLiteral("26-12-15"), note);
        std::unique_ptr<binding::Binding> b;
        if (drawn)
            b = std::make_unique<binding::Binding>(app.f(), app.services);
        Form1& f = app.start();
        ui::Label* cell = nullptr;
        for (int n = 1; n <= 38 && !cell; ++n)
            if (f.dayCell(n).caption() == QStringLiteral("15"))
                cell = &f.dayCell(n);
        QElapsedTimer timer;
        timer.start();
        if (b)
            QTest::mouseClick(b->widget(*cell), Qt::LeftButton);
        else
            cell->click();
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
        const qsizetype expected = note.size() - note.count('\n');
        const qsizetype shown =
            b ? qobject_cast<QPlainTextEdit*>(b->widget(f.Text2))->toPlainText().size()
              : f.Text2.text().size() - f.Text2.text().count(QLatin1Char('\n'));
        if (shown != expected) {
            std::fprintf(stderr, "the note box shows %lld characters, expected %lld\n",
                         static_cast<long long>(shown), static_cast<long long>(expected));
            std::exit(1);
        }
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    struct Case {
        const char* what;
        int lines;
        int width;
    };
    const Case cases[] = {
        {"1,000 lines of 44 characters", 1000, 44},
        {"4,000 lines of 44 characters", 4000, 44},
        {"1 MB in 1,000 lines", 1000, 1046},
        {"1 MB in 23,000 lines", 23000, 44},
    };
    std::printf("median of %d runs, opening a note by clicking its day cell:\n", kRuns);
    for (const Case& c : cases) {
        const QByteArray note = noteOf(c.lines, c.width);
        const double window = openNote(note, true);
        const double model = openNote(note, false);
        std::printf("%-30s %8.1f KB: in the window %9.1f ms, model only %9.1f ms\n", c.what,
                    double(note.size()) / 1024.0, window, model);
        std::fflush(stdout);
    }
    return 0;
}
