#pragma once

#include "ui/services.h"

#include <QStringList>
#include <QTemporaryDir>

#include <deque>
#include <functional>
#include <vector>

// Services for scenarios: a set clock, a fresh application folder, scripted message-box answers
// and a record of everything the program asked of the system.
class FakeServices final : public ui::Services {
public:
    FakeServices();

    struct Message {
        QString text;
        QString title;
        ui::MessageButtons buttons;
    };

    QDateTime clock{QDate(2026, 12, 22), QTime(10, 15, 30)};
    std::vector<Message> messages;
    // Answers for the questions, taken in order; once they run out, see messageBox.
    std::deque<ui::MessageResult> answers;
    // Runs while a box is open, as what the system does meanwhile (a test sets it).
    std::function<void(const Message&)> whileOpen;
    QStringList started;
    // What startProgram answers.
    bool startSucceeds = true;
    int topmostCalls = 0;
    // What a real window would do on top of counting (a binding test sets it).
    std::function<void(ui::Window&)> onTopmost;
    QString startup;
    QSize screen{19200, 15360};

    QDateTime now() const override { return clock; }
    QSize screenSize() const override { return screen; }
    ui::MessageResult messageBox(const QString& text, const QString& title,
                                 ui::MessageButtons buttons) override;
    QString applicationFolder() const override { return folder_.path(); }
    QString dataFolder() const override { return folder_.path() + QStringLiteral("/data"); }
    // A folder beside the data folder, made at the first ask; a test may name another.
    QString state;
    QString stateFolder() override;
    QString executableName() const override { return QStringLiteral("dayloom"); }
    QString executablePath() const override { return folder_.path() + QStringLiteral("/dayloom"); }
    bool startProgram(const QString& path) override;
    void makeTopmost(ui::Window& w) override;
    QString startupFolder() override { return startup; }
    QStringList arguments;
    QStringList startArguments() const override { return arguments; }
    // What the save dialog answers, and the titles it was opened with.
    QString saveAnswer;
    QStringList saveDialogs;
    QString saveFileName(const QString& title, const QString&, const QString&) override {
        saveDialogs << title;
        return saveAnswer;
    }
    // What the open dialog answers, and the titles it was opened with.
    QString openAnswer;
    QStringList openDialogs;
    QString openFileName(const QString& title, const QString&, const QString&) override {
        openDialogs << title;
        return openAnswer;
    }
    // What the box of earlier versions answers, and what it was opened with.
    struct VersionsBox {
        QString title;
        std::vector<ui::VersionRow> rows;
        QString undoCaption;
    };
    std::vector<VersionsBox> versionBoxes;
    ui::VersionChoice versionAnswer;
    ui::VersionChoice chooseVersion(const QString& title, const std::vector<ui::VersionRow>& rows,
                                    const QString& undoCaption) override {
        versionBoxes.push_back({title, rows, undoCaption});
        return versionAnswer;
    }
    // A fixed measure: 12 twips per point and character wide, 24 twips per point high; or, when
    // set, the real one.
    std::function<QSize(const QString&, const ui::Font&)> measure;
    QSize measureText(const QString& text, const ui::Font& font) const override;

private:
    QTemporaryDir folder_;
};
