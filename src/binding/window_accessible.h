#pragma once

#include <functional>

class QWidget;

namespace binding {

// A window without a title bar whose click does something offers that click to assistive
// technology as its "press" action: the compact window can be left without a mouse.
void offerPress(QWidget* window, std::function<void()> press);

// Keeps the interface of such windows installed for as long as it lives.
class WindowAccessibility {
public:
    WindowAccessibility();
    ~WindowAccessibility();
    WindowAccessibility(const WindowAccessibility&) = delete;
    WindowAccessibility& operator=(const WindowAccessibility&) = delete;
};

} // namespace binding
