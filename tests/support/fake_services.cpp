/*
 * Answers the program's system calls from values a test can set and records requests for later
 * checks. The default paths lie in a temporary folder that goes away with the object.
 */
#include "fake_services.h"

#include <QDir>

#include <cmath>

FakeServices::FakeServices() {
    startup = folder_.path() + QStringLiteral("/Startup");
    state = folder_.path() + QStringLiteral("/state");
}

QString FakeServices::stateFolder() {
    if (!state.isEmpty() && !QDir().mkpath(state))
        return {};
    return state;
}

ui::MessageResult FakeServices::messageBox(const QString& text, const QString& title,
                                           ui::MessageButtons buttons) {
    // Recorded before the hook runs, since whileOpen is handed this very entry.
    messages.push_back({text, title, buttons});
    if (whileOpen)
        whileOpen(messages.back());
    // A plain notice takes nothing from answers, so scripted answers line up with the questions
    // alone.
    if (buttons == ui::MessageButtons::Ok)
        return ui::MessageResult::Ok;
    // Without a scripted answer a question is answered as a user in a hurry would: No, Discard,
    // Replace it, Keep (the copy stays).
    if (answers.empty()) {
        switch (buttons) {
        case ui::MessageButtons::SaveDiscardCancel:
        case ui::MessageButtons::SaveDiscard: return ui::MessageResult::Discard;
        case ui::MessageButtons::ReplaceKeepBoth: return ui::MessageResult::Replace;
        case ui::MessageButtons::OpenDeleteKeep: return ui::MessageResult::Keep;
        default: return ui::MessageResult::No;
        }
    }
    const auto a = answers.front();
    answers.pop_front();
    return a;
}

bool FakeServices::startProgram(const QString& path) {
    started.append(path);
    return startSucceeds;
}

void FakeServices::makeTopmost(ui::Window& w) {
    ++topmostCalls;
    if (onTopmost)
        onTopmost(w);
}

QSize FakeServices::measureText(const QString& text, const ui::Font& font) const {
    if (measure)
        return measure(text, font);
    // Five characters at 10 points measure 600 by 240; empty text has no width but keeps its
    // height.
    return {int(std::lround(text.size() * font.points * 12)), int(std::lround(font.points * 24))};
}
