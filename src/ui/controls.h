#pragma once

#include "ui/control.h"

#include <QStringList>

#include <cstdint>
#include <future>
#include <vector>

namespace ui {

class TextMeasurer;

enum class Align { Left, Center, Right };

// The key code a typed character comes with: letters as their capitals, others as themselves.
int keyCodeFor(int charCode);

class Label final : public Control {
public:
    using Control::Control;
    Kind kind() const override { return Kind::Label; }

    const QString& caption() const { return caption_; }
    void setCaption(const QString& c);
    Rgb backColor() const { return back_; }
    void setBackColor(Rgb c);
    Rgb foreColor() const { return fore_; }
    void setForeColor(Rgb c);
    const Font& font() const { return font_; }
    void setFont(const Font& f);
    void setFontName(const QString& name);
    void setFontSize(double points);
    Align alignment() const { return align_; }
    void setAlignment(Align a) { assign(align_, a, Prop::Alignment); }
    // A self-sizing label takes the size of its caption in its font.
    bool autoSize() const { return autoSize_; }
    void setAutoSize(bool on);
    // A small mark in the label's top right corner, drawn in its text colour: a day whose note
    // a sync program left another version of.
    bool cornerMark() const { return cornerMark_; }
    void setCornerMark(bool on) { assign(cornerMark_, on, Prop::Shape); }

    void click() { raise(onClick); }
    Event<Handler> onClick;
    std::vector<EventSlot*> events() override { return {&onClick}; }

private:
    void fit();
    bool cornerMark_ = false;
    QString caption_;
    Rgb back_ = kWhite;
    Rgb fore_ = kBlack;
    Font font_;
    Align align_ = Align::Left;
    bool autoSize_ = false;
};

enum class ScrollBars { None, Horizontal, Vertical, Both };

class TextBox final : public Control {
public:
    using Control::Control;
    Kind kind() const override { return Kind::TextBox; }

    const QString& text() const { return text_; }
    // A change raises Change before returning; the caret goes to the start.
    void setText(const QString& t);
    // The same as setting the text followed by `more`, without copying what the box holds: a
    // long note read line by line costs time in proportion to its size.
    void appendText(const QString& more);
    int selStart() const { return selStart_; }
    void setSelStart(int p);
    int selLength() const { return selLength_; }
    void setSelLength(int n);
    bool multiLine() const { return multiLine_; }
    void setMultiLine(bool on) { assign(multiLine_, on, Prop::Shape); }
    ScrollBars scrollBars() const { return scrollBars_; }
    void setScrollBars(ScrollBars s) { assign(scrollBars_, s, Prop::Shape); }

    // The events as the user raises them. Each returns the key or character the handler left
    // (0 when it discarded it).
    void gotFocus() { raise(onGotFocus); }
    int keyDown(int keyCode, int shift = 0);
    int keyPress(int charCode);
    // A user's edit that the widget has already made: the text and the caret as they now stand.
    // Returns false when the box refuses the text (see acceptsEdit and fitsFile) and keeps its
    // own.
    bool userEdit(const QString& text, int selStart);
    // The same edit told as what changed: `removed` characters from `start` replaced by
    // `inserted`, so a key in a long text costs what the key changed, not the whole text.
    // Tells whether the box took it, or refused it and kept its own text.
    enum class Edit { Taken, Refused, TooLarge };
    Edit userReplace(int start, int removed, const QString& inserted, int selStart);
    // The caret and selection as the user moved them, without an event.
    void userSelect(int selStart, int selLength);

    // An item the box's own context menu ends with, and the keys shown beside it; none when the
    // caption is empty. Set as the window is built.
    QString contextCaption;
    QString contextShortcut;
    void contextItem() { raise(onContextItem); }

    Event<Handler> onChange;
    Event<Handler> onGotFocus;
    Event<KeyHandler> onKeyDown;
    Event<CharHandler> onKeyPress;
    Event<Handler> onContextItem;
    std::vector<EventSlot*> events() override {
        return {&onChange, &onGotFocus, &onKeyDown, &onKeyPress, &onContextItem};
    }
    // What a user's edit (a paste, for one) may leave in the box; unset, anything.
    std::function<bool(const QString&)> acceptsEdit;
    // Whether the text still fits in the file it is saved to; unset, any text does. A user's
    // edit that makes the text longer and leaves it too large is refused (TooLarge), while one
    // that shortens a text is always taken, so a text loaded at the limit can still be cut.
    // Asked on every key: it must not walk the whole text.
    std::function<bool(const QString&)> fitsFile;

private:
    QString text_;
    int selStart_ = 0;
    int selLength_ = 0;
    bool multiLine_ = false;
    ScrollBars scrollBars_ = ScrollBars::None;
};

// An editable field with a drop-down list.
class ComboBox final : public Control {
public:
    using Control::Control;
    Kind kind() const override { return Kind::ComboBox; }

    const QStringList& items() const { return items_; }
    void setItems(const QStringList& items) { assign(items_, items, Prop::Items); }
    int listCount() const { return int(items_.size()); }
    int listIndex() const { return listIndex_; }
    // Throws InvalidValue for an index outside -1 to the last item; a change raises Click.
    void setListIndex(int i);
    const QString& text() const { return text_; }
    void setText(const QString& t);

    int keyDown(int keyCode, int shift = 0);
    int keyPress(int charCode);
    // Picking an item from the list.
    void pick(int i) { setListIndex(i); }
    // The user's edit of the field: the text no longer names a chosen item.
    void userEdit(const QString& text);

    Event<Handler> onClick;
    Event<KeyHandler> onKeyDown;
    Event<CharHandler> onKeyPress;
    std::vector<EventSlot*> events() override { return {&onClick, &onKeyDown, &onKeyPress}; }

private:
    QStringList items_;
    int listIndex_ = -1;
    QString text_;
};

class Frame final : public Control {
public:
    using Control::Control;
    Kind kind() const override { return Kind::Frame; }
    const QString& caption() const { return caption_; }
    void setCaption(const QString& c);

private:
    QString caption_;
};

class Button final : public Control {
public:
    using Control::Control;
    Kind kind() const override { return Kind::Button; }
    const QString& caption() const { return caption_; }
    void setCaption(const QString& c);
    // The keys ("Ctrl+S") that click the button while the focus is inside the panel that holds
    // it; none when empty.
    const QString& shortcut() const { return shortcut_; }
    void setShortcut(const QString& keys) { assign(shortcut_, keys, Prop::Shortcut); }
    // A click of the user; a disabled button takes none.
    void click() {
        if (enabled())
            raise(onClick);
    }
    Event<Handler> onClick;
    std::vector<EventSlot*> events() override { return {&onClick}; }

private:
    QString caption_;
    QString shortcut_;
};

// A menu of the menu bar or an item of one (its parent is then the menu).
class MenuItem final : public Control {
public:
    using Control::Control;
    Kind kind() const override { return Kind::MenuItem; }
    const QString& caption() const { return caption_; }
    void setCaption(const QString& c) { assign(caption_, c, Prop::Caption); }
    bool checked() const { return checked_; }
    void setChecked(bool on);
    bool checkable() const { return checkable_; }
    void setCheckable(bool on) { assign(checkable_, on, Prop::Checkable); }
    // The letter of the caption drawn underlined, which chooses the item from the keyboard (with
    // Alt on the menu bar, alone in an open menu); none when null. The caption stays as it is.
    QChar accessKey() const { return accessKey_; }
    void setAccessKey(QChar letter) { assign(accessKey_, letter, Prop::Shortcut); }
    // The keys ("Ctrl+Q") that run the item from anywhere in its window, shown beside it in its
    // menu; none when empty.
    const QString& shortcut() const { return shortcut_; }
    void setShortcut(const QString& keys) { assign(shortcut_, keys, Prop::Shortcut); }
    // A line drawn above the item in its menu, between groups of items; set as the window is
    // built.
    bool separatorBefore() const { return separatorBefore_; }
    void setSeparatorBefore(bool on) { separatorBefore_ = on; }
    void click() { raise(onClick); }
    Event<Handler> onClick;
    std::vector<EventSlot*> events() override { return {&onClick}; }

private:
    QString caption_;
    QString shortcut_;
    QChar accessKey_;
    bool checked_ = false;
    bool checkable_ = false;
    bool separatorBefore_ = false;
};

class ScrollBar final : public Control {
public:
    using Control::Control;
    Kind kind() const override { return Kind::ScrollBar; }
    int min() const { return min_; }
    int max() const { return max_; }
    void setRange(int min, int max);
    int value() const { return value_; }
    // Throws InvalidValue for a value outside the range; a change raises Change.
    void setValue(int v);
    // The arrows: the upper one lowers the value, the lower one raises it, within the range.
    void arrowUp();
    void arrowDown();
    Event<Handler> onChange;
    std::vector<EventSlot*> events() override { return {&onChange}; }

private:
    int min_ = 0, max_ = 32767, value_ = 0;
};

class Timer final : public Control {
public:
    using Control::Control;
    Kind kind() const override { return Kind::Timer; }
    int interval() const { return interval_; }
    void setInterval(int ms) { assign(interval_, ms, Prop::Interval); }
    void fire() {
        if (enabled())
            raise(onTimer);
    }
    Event<Handler> onTimer;
    std::vector<EventSlot*> events() override { return {&onTimer}; }

private:
    int interval_ = 0;
};

// The names of the files in a folder that match a pattern; "*." takes the names without a dot.
class FileList final : public Control {
public:
    using Control::Control;
    Kind kind() const override { return Kind::FileList; }
    const QString& path() const { return path_; }
    // Setting the path reads the list.
    void setPath(const QString& p);
    const QString& pattern() const { return pattern_; }
    void setPattern(const QString& p) { pattern_ = p; }
    void refresh();
    // A refresh from the folder's names as they were just read elsewhere (as io::fileNames gives
    // them), which does not read the folder again.
    void refresh(const QByteArray& rawNames);
    // The program's own write of a file of the folder, or its removal: the list follows it
    // without reading the folder again (the names on their way, if any, taken in first).
    void written(const QString& name);
    void removed(const QString& name);
    int listCount() const;
    int listIndex() const;
    // Throws InvalidValue outside -1 to the last name.
    void setListIndex(int i);
    QString fileName() const;
    // Every name of the list followed by ";", in list order: the list as one text, in UTF-8.
    const QByteArray& joinedNames() const;
    // Counts the reads of the list, so what is derived from it knows when to derive it anew;
    // taking in names that were on their way counts as a read. Never waits.
    int generation() const { return generation_; }

    // The names of a folder read ahead of time (while the windows are built), as
    // io::fileNames gives them: the next read of that folder takes them instead of reading it
    // again. Only the first read does. Given as a future, the names may still be on their way:
    // the read then waits for them only when something needs the whole list.
    void prime(const QString& folder, const QByteArray& rawNames);
    void prime(const QString& folder, std::shared_future<QByteArray> rawNames);
    // Whether the list is still on its way; once it has come, it is taken in here. Never waits.
    bool listing() const;
    // Whether the list holds a name, found without the whole list while it is on its way: one
    // look at the folder, by the rules the list is read by.
    bool contains(const QString& name) const;
    // Whether the folder holds a name the list would hold, from one look at the folder, without
    // the list: the names on their way are not taken in.
    bool looksUp(const QString& name) const;

private:
    // Takes in the names on their way, waiting for them; nothing when none are.
    void settle() const;
    void take(const QByteArray& raw) const;

    QString path_;
    QString pattern_ = QStringLiteral("*.*");
    // The listed names joined, each followed by ";", and where each begins: the list is kept
    // as one text, so a folder of many notes costs no string per name.
    mutable QByteArray joined_;
    mutable std::vector<std::uint32_t> starts_;
    mutable int listIndex_ = -1;
    mutable int generation_ = 0;
    QString primedFolder_;
    std::shared_future<QByteArray> primedNames_;
    // The names of the current path, read on another thread and not yet taken in.
    mutable std::shared_future<QByteArray> coming_;
};

} // namespace ui
