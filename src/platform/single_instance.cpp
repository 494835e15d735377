/*
 * Settles whether a start may run on its data folder: claim alternates between trying the lock and
 * asking its holder to show itself until one gives a final answer. Both steps belong to the
 * system's part and leave their reason in problem_, which claim wraps into the text for the box.
 */
#include "platform/single_instance.h"

#include "app/program_name.h"
#include "platform/state_folder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>

namespace platform {
SingleInstance::SingleInstance(const QString& dataFolder, RuntimeFolder runtime)
    : folder_(dataFolder), runtime_(std::move(runtime)), native_(makeNative()) {}

SingleInstance::~SingleInstance() {
    release();
}

QString SingleInstance::hashedName(const QString& kind, const QByteArray& what) {
    // 20 hex digits keep 80 of the hash's 160 bits; the POSIX part accepts a holder's socket name
    // only with exactly that many.
    return QStringLiteral("dayloom-") + kind +
           QString::fromLatin1(
               QCryptographicHash::hash(what, QCryptographicHash::Sha1).toHex().left(20));
}

QString SingleInstance::baseName(const QString& dataFolder) {
    return QStringLiteral("dayloom-") + folderKey(dataFolder);
}

QString SingleInstance::lockPath() const {
    return runtime_.path + QLatin1Char('/') + baseName(folder_) + QStringLiteral(".lock");
}

SingleInstance::Claim SingleInstance::claim() {
    problem_.clear();
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        const Lock lock = tryLock();
        if (lock == Lock::Failed)
            break;
        if (lock == Lock::Taken)
            return Claim::Held;
        // Asked only after a busy try, which may just have noted another socket to ask.
        const Ask ask = askToShow();
        if (ask == Ask::Shown)
            return Claim::Shown;
        if (ask == Ask::Stranger)
            break;
        // Checked after the ask, so even a wait of 0 tries once.
        if (waited.elapsed() >= answerWaitMs) {
            problem_ = QStringLiteral("%1 holds the lock %2 but does not answer.")
                           .arg(holder(), QDir::toNativeSeparators(lockPath()));
            break;
        }
        QThread::msleep(100);
    }
    // One arg call fills all places in a single pass, so a "%1" inside a folder name stays as it
    // is.
    problem_ = QStringLiteral("%3 cannot make sure that it runs only once on the data folder\n"
                              "%1\n\n%2\n\nStart it anyway only when no other %3 uses this "
                              "folder: two programs on one folder overwrite each other's changes.")
                   .arg(QDir::toNativeSeparators(folder_), problem_, app::kProgramName);
    return Claim::Refused;
}

bool askToStartAnyway(const QString& problem) {
    QMessageBox box;
    box.setWindowTitle(app::kProgramName);
    box.setIcon(QMessageBox::Warning);
    box.setText(problem);
    QPushButton* start = box.addButton(QStringLiteral("&Start anyway"), QMessageBox::AcceptRole);
    QPushButton* quit = box.addButton(QStringLiteral("&Quit"), QMessageBox::RejectRole);
    box.setDefaultButton(quit);
    box.setEscapeButton(quit);
    box.exec();
    // Escape or closing the box counts as Quit, so it gives false.
    return box.clickedButton() == start;
}

} // namespace platform
