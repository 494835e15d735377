/*
 * Builds the program's main window over fake services and gives tests byte access to its data
 * folder. The constructor sets the clock and builds the window, start() loads it, and restart()
 * swaps in a new one while services, with its folder and recorded messages, lives on.
 * changedOutside() stands in for the desktop's folder watcher.
 */
#include "app_fixture.h"

#include "io/code_page.h"
#include "io/folder_names.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

AppFixture::AppFixture() : AppFixture(QDateTime(QDate(2026, 12, 22), QTime(10, 15, 30))) {}

AppFixture::AppFixture(const QDateTime& clock) {
    services.clock = clock;
    form = program::build(services);
}

Form1& AppFixture::start() {
    if (beforeLoad)
        beforeLoad(*form);
    form->load();
    ui::raise(form->AfterFirstPaint);
    return *form;
}

Form1& AppFixture::restart() {
    // The old window has to unload while it is still alive; the assignment then destroys it, and
    // with it the target of every Form1 reference handed out earlier.
    form->unload();
    form = program::build(services);
    if (beforeLoad)
        beforeLoad(*form);
    form->load();
    ui::raise(form->AfterFirstPaint);
    return *form;
}

QString AppFixture::dataPath(const QString& name) const {
    return services.dataFolder() + QLatin1Char('/') + name;
}

void AppFixture::writeData(const QString& name, const QByteArray& bytes) const {
    QDir().mkpath(services.dataFolder());
    QFile file(dataPath(name));
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(dataPath(name)));
    file.write(bytes);
}

QByteArray AppFixture::readData(const QString& name) const {
    QFile file(dataPath(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = file.readAll();
    // Keeps an existing empty file apart from a missing one, which gives a null array.
    if (bytes.isNull())
        bytes = QByteArray("");
    return bytes;
}

bool AppFixture::dataExists(const QString& name) const {
    return QFile::exists(dataPath(name));
}

std::vector<FakeServices::Message> AppFixture::errors() const {
    std::vector<FakeServices::Message> out;
    for (const auto& m : services.messages)
        if (m.title == QStringLiteral("Error"))
            out.push_back(m);
    return out;
}

QByteArray AppFixture::codePageRecord() {
    return "[text]\r\ncodePage=" + QByteArray::number(io::codePage()) + "\r\n";
}

void changedOutside(Form1& f) {
    io::FolderChanges c;
    c.folder = f.services.dataFolder();
    c.listing = io::fileNames(c.folder);
    QStringList listed;
    io::forEachName(c.listing, [&listed](QByteArrayView name) {
        listed.append(QString::fromUtf8(name.data(), name.size()));
    });
    for (const QString& name : listed)
        c.changes.push_back({io::FolderChange::Kind::Added, name, {}});
    // An editor's file missing from the listing, which the loop above cannot find, is reported as
    // gone.
    for (const QString& path : f.ShownFiles())
        if (const QString name = QFileInfo(path).fileName(); !listed.contains(name))
            c.changes.push_back({io::FolderChange::Kind::Removed, name, {}});
    if (const auto told = f.DataFolderChanged)
        told(c);
}
