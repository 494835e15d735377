#include "ui/controls.h"

#include "io/file_error.h"
#include "ui/services.h"
#include "ui/window.h"

#include <QDir>

#include <algorithm>

namespace ui {

int keyCodeFor(int charCode) {
    if (charCode >= 'a' && charCode <= 'z')
        return charCode - 'a' + 'A';
    return charCode;
}

// Label

void Label::setCaption(const QString& c) {
    if (c == caption_)
        return;
    caption_ = c;
    notify(Prop::Caption);
    fit();
}

void Label::setBackColor(Rgb c) {
    if (c == back_)
        return;
    back_ = c;
    notify(Prop::BackColor);
}

void Label::setForeColor(Rgb c) {
    if (c == fore_)
        return;
    fore_ = c;
    notify(Prop::ForeColor);
}

void Label::setFont(const Font& f) {
    if (f == font_)
        return;
    font_ = f;
    notify(Prop::Font);
    fit();
}

void Label::setFontName(const QString& name) { setFont(Font{name, font_.points}); }
void Label::setFontSize(double points) { setFont(Font{font_.name, points}); }

void Label::setAutoSize(bool on) {
    autoSize_ = on;
    fit();
}

void Label::fit() {
    if (!autoSize_)
        return;
    const QSize s = window().measurer().measureText(caption_, font_);
    place(left(), top(), s.width(), s.height());
}

// TextBox

void TextBox::setText(const QString& t) {
    if (t == text_)
        return;
    text_ = t;
    selStart_ = 0;
    selLength_ = 0;
    notify(Prop::Text);
    raise(onChange);
}

void TextBox::setSelStart(int p) {
    selStart_ = std::clamp(p, 0, int(text_.size()));
    selLength_ = 0;
    notify(Prop::Selection);
}

void TextBox::setSelLength(int n) {
    selLength_ = std::clamp(n, 0, int(text_.size()) - selStart_);
    notify(Prop::Selection);
}

int TextBox::keyDown(int keyCode, int shift) { return raise(onKeyDown, keyCode, shift); }

int TextBox::keyPress(int charCode) { return raise(onKeyPress, charCode); }

bool TextBox::userEdit(const QString& text, int selStart) {
    if (text != text_ && acceptsEdit && !acceptsEdit(text))
        return false;
    if (text != text_) {
        text_ = text;
        selStart_ = std::clamp(selStart, 0, int(text_.size()));
        selLength_ = 0;
        raise(onChange);
    } else {
        userSelect(selStart, 0);
    }
    return true;
}

void TextBox::userSelect(int selStart, int selLength) {
    selStart_ = std::clamp(selStart, 0, int(text_.size()));
    selLength_ = std::clamp(selLength, 0, int(text_.size()) - selStart_);
}

void TextBox::pressKey(int keyCode) {
    const int k = keyDown(keyCode);
    const int len = int(text_.size());
    const auto crlfAt = [this](int i) {
        return i >= 0 && i + 1 < int(text_.size()) && text_[i] == u'\r' && text_[i + 1] == u'\n';
    };
    if (k == key::Left && selStart_ > 0)
        userSelect(selStart_ - (crlfAt(selStart_ - 2) ? 2 : 1), 0);
    else if (k == key::Right && selStart_ < len)
        userSelect(selStart_ + (crlfAt(selStart_) ? 2 : 1), 0);
    else if (k == key::Delete) {
        const int n = selLength_ > 0 ? selLength_ : (crlfAt(selStart_) ? 2 : (selStart_ < len ? 1 : 0));
        if (n > 0)
            userEdit(QString(text_).remove(selStart_, n), selStart_);
    }
}

void TextBox::type(int charCode) {
    keyDown(keyCodeFor(charCode));
    const int c = keyPress(charCode);
    if (c == 0)
        return;
    QString t = text_;
    int p = selStart_;
    if (c == key::Backspace) {
        if (selLength_ > 0) {
            t.remove(p, selLength_);
        } else if (p > 0) {
            const int n = (p >= 2 && t[p - 2] == u'\r' && t[p - 1] == u'\n') ? 2 : 1;
            t.remove(p - n, n);
            p -= n;
        }
    } else {
        const QString ins = c == key::Enter ? (multiLine_ ? QStringLiteral("\r\n") : QString())
                                            : QString(QChar(char16_t(c)));
        t.remove(p, selLength_);
        t.insert(p, ins);
        p += int(ins.size());
    }
    userEdit(t, p);
}

void TextBox::typeText(const QString& text) {
    for (const QChar c : text)
        type(c.unicode());
}

// ComboBox

void ComboBox::setListIndex(int i) {
    if (i < -1 || i >= listCount())
        throw FileError(FileError::InvalidPropertyValue);
    if (i == listIndex_)
        return;
    listIndex_ = i;
    if (i >= 0)
        text_ = items_[i];
    notify(Prop::ListIndex);
    raise(onClick);
}

void ComboBox::setText(const QString& t) {
    if (t == text_)
        return;
    text_ = t;
    notify(Prop::Text);
}

int ComboBox::keyDown(int keyCode, int shift) { return raise(onKeyDown, keyCode, shift); }

int ComboBox::keyPress(int charCode) { return raise(onKeyPress, charCode); }

void ComboBox::userEdit(const QString& text) {
    text_ = text;
    if (listIndex_ != -1) {
        listIndex_ = -1;
        notify(Prop::ListIndex);
    }
}

void ComboBox::pressKey(int keyCode) {
    const int k = keyDown(keyCode);
    if (k == key::Up && listIndex_ > 0)
        setListIndex(listIndex_ - 1);
    else if (k == key::Down && listIndex_ < listCount() - 1)
        setListIndex(listIndex_ + 1);
}

void ComboBox::type(int charCode) {
    keyDown(keyCodeFor(charCode));
    const int c = keyPress(charCode);
    if (c == 0)
        return;
    if (c == key::Backspace)
        userEdit(text_.left(text_.size() - 1));
    else if (c != key::Enter)
        userEdit(text_ + QChar(char16_t(c)));
}

// Frame, Button, MenuItem

void Frame::setCaption(const QString& c) {
    if (c == caption_)
        return;
    caption_ = c;
    notify(Prop::Caption);
}

void Button::setCaption(const QString& c) {
    if (c == caption_)
        return;
    caption_ = c;
    notify(Prop::Caption);
}

void MenuItem::setChecked(bool on) {
    if (on == checked_)
        return;
    checked_ = on;
    notify(Prop::Checked);
}

// ScrollBar

void ScrollBar::setRange(int min, int max) {
    min_ = min;
    max_ = max;
    value_ = std::clamp(value_, min_, max_);
}

void ScrollBar::setValue(int v) {
    if (v < min_ || v > max_)
        throw FileError(FileError::InvalidPropertyValue);
    if (v == value_)
        return;
    value_ = v;
    notify(Prop::Value);
    raise(onChange);
}

void ScrollBar::arrowUp() {
    if (value_ > min_)
        setValue(value_ - 1);
}

void ScrollBar::arrowDown() {
    if (value_ < max_)
        setValue(value_ + 1);
}

// FileList

void FileList::setPath(const QString& p) {
    path_ = p;
    refresh();
}

void FileList::refresh() {
    names_.clear();
    listIndex_ = -1;
    const QDir dir(path_);
    if (!dir.exists())
        return;
    const bool noExtension = pattern_ == QStringLiteral("*.");
    const QStringList filters = noExtension ? QStringList{} : QStringList{pattern_};
    const QStringList all = dir.entryList(filters, QDir::Files | QDir::Hidden | QDir::System,
                                          QDir::Name | QDir::IgnoreCase);
    names_.reserve(all.size());
    for (const QString& n : all)
        if (!noExtension || !n.contains(QLatin1Char('.')))
            names_.append(n);
}

void FileList::setListIndex(int i) {
    if (i < -1 || i >= listCount())
        throw FileError(FileError::InvalidPropertyValue);
    listIndex_ = i;
}

QString FileList::fileName() const { return listIndex_ >= 0 ? names_[listIndex_] : QString(); }

} // namespace ui
