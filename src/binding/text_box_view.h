#pragma once

#include "binding/view.h"

class QKeyEvent;
class QLineEdit;
class QPlainTextEdit;
namespace ui {
class TextBox;
}

namespace binding {

// A text box: a QLineEdit, or a QPlainTextEdit when it has several lines. The user's edits
// arrive as model writes, keys as KeyDown then KeyPress. While a handler runs, the box shows its
// text and caret once, when the handler returns.
class TextBoxView final : public View {
public:
    TextBoxView(ui::TextBox& box, QWidget* parent, Dispatch& dispatch);
    QWidget* widget() const override { return widget_; }
    void apply(ui::Prop prop) override;

protected:
    void showHeldBack() override;
    bool filter(QObject* watched, QEvent* event) override;

private:
    bool key(const QKeyEvent* e);
    void edited();
    void showText();
    void showSelection();
    void takeSelection();
    QString widgetText() const;
    int caret() const;
    int selectionLength() const;
    void setWidgetText(const QString& text);
    void setWidgetSelection(int start, int length);

    ui::TextBox& box_;
    QPointer<QWidget> widget_;
    QLineEdit* line_ = nullptr;
    QPlainTextEdit* plain_ = nullptr;
    bool textDue_ = false;
};

} // namespace binding
