#include "fake_services.h"

#include <cmath>

FakeServices::FakeServices() {
    startup = folder_.path() + QStringLiteral("/Startup");
}

ui::MessageResult FakeServices::messageBox(const QString& text, const QString& title,
                                           ui::MessageButtons buttons) {
    messages.push_back({text, title, buttons});
    if (buttons == ui::MessageButtons::Ok)
        return ui::MessageResult::Ok;
    if (answers.empty())
        return ui::MessageResult::No;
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
    return {int(std::lround(text.size() * font.points * 12)), int(std::lround(font.points * 24))};
}
