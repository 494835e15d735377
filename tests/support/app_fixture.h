#pragma once

#include "app/form1.h"
#include "fake_services.h"
#include "program/program.h"

#include <QByteArray>

#include <functional>
#include <memory>

using app::Form1;
using app::Form2;

// A main window over fake services in a fresh application folder. Files are read and written
// as bytes, so scenarios compare them exactly.
struct AppFixture {
    AppFixture();
    explicit AppFixture(const QDateTime& clock);

    FakeServices services;
    std::unique_ptr<Form1> form;

    Form1& f() { return *form; }
    // Runs before each Load event of start and restart, on the window about to load (a test
    // sets what the desktop's services would, the alerts' channel among them).
    std::function<void(Form1&)> beforeLoad;
    // Runs the Load event and then what follows the first paint, as the program's start does.
    Form1& start();
    // Unloads the window (shut-down) and makes a new one over the same folder, started so.
    Form1& restart();

    QString dataPath(const QString& name) const;
    // Writes a file of the data folder (creating the folder).
    void writeData(const QString& name, const QByteArray& bytes) const;
    // A file's bytes; a null array when there is no such file.
    QByteArray readData(const QString& name) const;
    bool dataExists(const QString& name) const;
    // What the preferences file holds when the start recorded the code page and nothing else:
    // "[text]", "codePage=" the code page in use.
    static QByteArray codePageRecord();
    // The boxes titled "Error" shown so far, without the questions about unsaved text.
    std::vector<FakeServices::Message> errors() const;
};

// Tells the window that another program may have changed any file of the data folder, as the
// desktop's watcher tells a change: every name listed now as come, and the editors' files that
// are not there as gone, with the one listing.
void changedOutside(Form1& f);
