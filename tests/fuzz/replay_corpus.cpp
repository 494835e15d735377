// Feeds every file of the fuzz corpus to every entry point, so that each input ever kept (the
// seeds and the crashes found and fixed) stays a test of the normal build.
#include "entry_points.h"

#include <QDirIterator>
#include <QFile>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: replay_corpus CORPUS_FOLDER\n");
        return 2;
    }
    int files = 0;
    QDirIterator it(QString::fromLocal8Bit(argv[1]), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(file.fileName()));
            return 1;
        }
        const QByteArray bytes = file.readAll();
        for (const fuzz::Target& t : fuzz::targets())
            t.run(bytes);
        ++files;
    }
    std::printf("%d files through %zu entry points\n", files, fuzz::targets().size());
    return files > 0 ? 0 : 1;
}
