// The yardstick of the start-up benchmark: the smallest Qt Widgets program with a window, one
// label shown and painted, built with the same compiler, flags and Qt as the program.
#include "platform/first_paint.h"

#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    platform::reportFirstPaint();
    QLabel label(QStringLiteral("Dayloom"));
    label.show();
    return QApplication::exec();
}
