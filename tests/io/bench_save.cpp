// The cost of a save on this machine: a note written whole by io::writeFile (data synced,
// renamed, the folder synced), against the same steps without the folder's sync. Run it in a
// folder on the disk the data folder lives on:
//   build/tests/bench_save [FOLDER] [SAVES]
#include "io/text_file.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

int main(int argc, char** argv) {
    const QString base = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    const int saves = argc > 2 ? std::atoi(argv[2]) : 200;
    QTemporaryDir dir(base + QStringLiteral("/bench-save-XXXXXX"));
    if (!dir.isValid() || saves <= 0) {
        std::fprintf(stderr, "usage: bench_save [FOLDER] [SAVES]\n");
        return 2;
    }
    const QString path = dir.filePath(QStringLiteral("26-12-22"));
    const QString text = QStringLiteral("A note of a few lines\r\nas users keep them\r\n");

    QElapsedTimer t;
    t.start();
    for (int i = 0; i < saves; ++i)
        io::writeFile(path, text + QString::number(i) + io::kCrLf);
    const double whole = double(t.nsecsElapsed()) / saves / 1e6;

#ifdef Q_OS_UNIX
    // The same save by hand, without the folder's sync.
    const QByteArray name = QFile::encodeName(path);
    const QByteArray temporary = name + ".tmp";
    const QByteArray bytes = text.toLatin1();
    t.restart();
    for (int i = 0; i < saves; ++i) {
        const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0 || ::write(fd, bytes.constData(), size_t(bytes.size())) != bytes.size() ||
            ::fsync(fd) != 0 || ::close(fd) != 0 || ::rename(temporary, name) != 0) {
            std::perror("save");
            return 1;
        }
    }
    const double withoutFolderSync = double(t.nsecsElapsed()) / saves / 1e6;
    std::printf("%d saves in %s\n", saves, qPrintable(QDir(base).absolutePath()));
    std::printf("a save with the folder synced:    %.3f ms\n", whole);
    std::printf("the same save without that sync:  %.3f ms\n", withoutFolderSync);
    std::printf("the folder's sync costs:          %.3f ms a save\n", whole - withoutFolderSync);
#else
    std::printf("a save: %.3f ms\n", whole);
#endif
    return 0;
}
