#include "ui/controls.h"

#include "io/folder_names.h"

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
    if (assign(caption_, c, Prop::Caption))
        fit();
}

void Label::setBackColor(Rgb c) {
    assign(back_, c, Prop::BackColor);
}

void Label::setForeColor(Rgb c) {
    assign(fore_, c, Prop::ForeColor);
}

void Label::setFont(const Font& f) {
    if (assign(font_, f, Prop::Font))
        fit();
}

void Label::setFontName(const QString& name) {
    setFont(Font{name, font_.points});
}
void Label::setFontSize(double points) {
    setFont(Font{font_.name, points});
}

void Label::setAutoSize(bool on) {
    assign(autoSize_, on, Prop::AutoSize);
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

void TextBox::appendText(const QString& more) {
    if (more.isEmpty())
        return;
    text_ += more;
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

int TextBox::keyDown(int keyCode, int shift) {
    return raise(onKeyDown, keyCode, shift);
}

int TextBox::keyPress(int charCode) {
    return raise(onKeyPress, charCode);
}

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

// ComboBox

void ComboBox::setListIndex(int i) {
    if (i < -1 || i >= listCount())
        throw InvalidValue();
    if (i == listIndex_)
        return;
    listIndex_ = i;
    if (i >= 0)
        text_ = items_[i];
    notify(Prop::ListIndex);
    raise(onClick);
}

void ComboBox::setText(const QString& t) {
    assign(text_, t, Prop::Text);
}

int ComboBox::keyDown(int keyCode, int shift) {
    return raise(onKeyDown, keyCode, shift);
}

int ComboBox::keyPress(int charCode) {
    return raise(onKeyPress, charCode);
}

void ComboBox::userEdit(const QString& text) {
    text_ = text;
    if (listIndex_ != -1) {
        listIndex_ = -1;
        notify(Prop::ListIndex);
    }
}

// Frame, Button, MenuItem

void Frame::setCaption(const QString& c) {
    assign(caption_, c, Prop::Caption);
}

void Button::setCaption(const QString& c) {
    assign(caption_, c, Prop::Caption);
}

void MenuItem::setChecked(bool on) {
    assign(checked_, on, Prop::Checked);
}

// ScrollBar

void ScrollBar::setRange(int min, int max) {
    if (min == min_ && max == max_)
        return;
    min_ = min;
    max_ = max;
    value_ = std::clamp(value_, min_, max_);
    notify(Prop::Range);
}

void ScrollBar::setValue(int v) {
    if (v < min_ || v > max_)
        throw InvalidValue();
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

void FileList::prime(const QString& folder, const QStringList& names) {
    primedFolder_ = QDir::cleanPath(folder);
    primedNames_ = names;
}

const QByteArray& FileList::joinedNames() const {
    if (!joinedValid_) {
        qsizetype length = 0;
        for (const QString& n : names_)
            length += n.size() + 1;
        QString text;
        text.reserve(length);
        for (const QString& n : names_) {
            text += n;
            text += QLatin1Char(';');
        }
        joined_ = text.toUtf8();
        joinedValid_ = true;
    }
    return joined_;
}

void FileList::refresh() {
    names_.clear();
    listIndex_ = -1;
    joinedValid_ = false;
    ++generation_;
    const bool noExtension = pattern_ == QStringLiteral("*.");
    QStringList all;
    if (!primedFolder_.isNull() && QDir::cleanPath(path_) == primedFolder_) {
        all = std::move(primedNames_);
        primedFolder_ = QString();
    } else {
        all = io::fileNames(path_);
    }
    names_.reserve(all.size());
    for (const QString& n : all)
        if (noExtension ? !n.contains(QLatin1Char('.')) : QDir::match(pattern_, n))
            names_.append(n);
}

void FileList::setListIndex(int i) {
    if (i < -1 || i >= listCount())
        throw InvalidValue();
    listIndex_ = i;
}

QString FileList::fileName() const {
    return listIndex_ >= 0 ? names_[listIndex_] : QString();
}

} // namespace ui
