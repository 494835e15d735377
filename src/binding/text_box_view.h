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
    void changed(int pos, int removed, int added);
    void showText();
    void showSelection();
    void takeSelection();
    QString widgetText() const;
    // A stretch of the editor's text, its line breaks as '\n'.
    QString widgetText(int from, int count) const;
    void replaceWidgetText(int from, int count, const QString& text);
    int modelPos(int widgetPos) const;
    int widgetPos(int modelPos) const;
    int caret() const;
    int selectionLength() const;
    void setWidgetText(const QString& text);
    void setWidgetSelection(int start, int length);

    ui::TextBox& box_;
    QPointer<QWidget> widget_;
    QLineEdit* line_ = nullptr;
    QPlainTextEdit* plain_ = nullptr;
    bool textDue_ = false;
    // While the view itself changes the editor's document, which tells of it as of any edit.
    bool applying_ = false;
    struct Applying {
        bool& on;
        explicit Applying(bool& flag) : on(flag) { on = true; }
        ~Applying() { on = false; }
    };
    // The editor's length as the model last knew it.
    int shownLength_ = 0;
};

} // namespace binding
