#include "ui/qt/application.h"

#include <QApplication>

namespace dayloom::qt {

int run(int argc, char** argv) {
    QApplication app(argc, argv);
    return 0;
}

} // namespace dayloom::qt
