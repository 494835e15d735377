/*
 * Keeps the state of the controls and raises their events. Setters called by code tell the
 * observer of a change, and several raise the control's handler as well; the text box's user
 * methods record what the user did and raise onChange without telling the observer. FileList keeps
 * its names in one byte string, each ended by a semicolon, with a list of start offsets beside it.
 * Its names may come from a read still under way, which settle waits for and takes in once they
 * are needed.
 */
#include "ui/controls.h"

#include "io/folder_names.h"

#include "ui/services.h"
#include "ui/window.h"

#include <QDir>
#include <QRegularExpression>

#include <algorithm>

namespace ui {

// Letter keys carry the code of the capital: 'a' (97) gives 65. Other codes come back unchanged.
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
    // Runs even when the flag was already on, so setting it again measures the label anew.
    fit();
}

// Gives the label the measured size of its caption and leaves its top left corner in place. The
// measurer comes from the window, so an autosized label must have one.
void Label::fit() {
    if (!autoSize_)
        return;
    const QSize s = window().measurer().measureText(caption_, font_);
    place(left(), top(), s.width(), s.height());
}

// TextBox

void TextBox::setText(const QString& t) {
    // The same text keeps the caret and raises nothing. A new text puts the caret at 0, so a
    // caller that wants it elsewhere sets it afterwards.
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
    // Any selection is dropped here, so setSelLength has to come after setSelStart.
    selStart_ = std::clamp(p, 0, int(text_.size()));
    selLength_ = 0;
    notify(Prop::Selection);
}

void TextBox::setSelLength(int n) {
    // Cut at the end of the text: from position 3 of 5 characters at most 2 can be selected.
    selLength_ = std::clamp(n, 0, int(text_.size()) - selStart_);
    notify(Prop::Selection);
}

int TextBox::keyDown(int keyCode, int shift) {
    return raise(onKeyDown, keyCode, shift);
}

int TextBox::keyPress(int charCode) {
    return raise(onKeyPress, charCode);
}

// Takes the whole text as the user's edit leaves it, or refuses it and changes nothing. fitsFile
// is asked only when the text grows, so a text already too large can still be shortened.
bool TextBox::userEdit(const QString& text, int selStart) {
    if (text != text_ && acceptsEdit && !acceptsEdit(text))
        return false;
    if (text.size() > text_.size() && fitsFile && !fitsFile(text))
        return false;
    if (text != text_) {
        text_ = text;
        selStart_ = std::clamp(selStart, 0, int(text_.size()));
        selLength_ = 0;
        raise(onChange);
    } else {
        // Nothing was typed, so only the caret moves and onChange stays quiet.
        userSelect(selStart, 0);
    }
    return true;
}

// Replaces `removed` characters from `start` on, both cut to the text: in a text of 4, start 2
// with 5 removed becomes 2 removed.
TextBox::Edit TextBox::userReplace(int start, int removed, const QString& inserted, int selStart) {
    start = std::clamp(start, 0, int(text_.size()));
    removed = std::clamp(removed, 0, int(text_.size()) - start);
    // Putting in the very characters taken out counts as a caret move, not as a change.
    if (QStringView(text_).sliced(start, removed) == inserted) {
        userSelect(selStart, 0);
        return Edit::Taken;
    }
    // A box that judges its whole text (a short one) is given it; otherwise the text is changed
    // in place, and changed back when it no longer fits.
    if (acceptsEdit) {
        QString text = text_;
        text.replace(start, removed, inserted);
        return userEdit(text, selStart) ? Edit::Taken : Edit::Refused;
    }
    const QString old = text_.sliced(start, removed);
    text_.replace(start, removed, inserted);
    // fitsFile sees the text with the edit already in it; an edit that does not lengthen the text
    // is not asked about.
    if (inserted.size() > removed && fitsFile && !fitsFile(text_)) {
        // The new characters now stand at start, so it is their number that is taken out, not
        // `removed`.
        text_.replace(start, inserted.size(), old);
        return Edit::TooLarge;
    }
    selStart_ = std::clamp(selStart, 0, int(text_.size()));
    selLength_ = 0;
    raise(onChange);
    return Edit::Taken;
}

// Records a selection without notifying. The start is settled first because the length is limited
// by what follows it.
void TextBox::userSelect(int selStart, int selLength) {
    selStart_ = std::clamp(selStart, 0, int(text_.size()));
    selLength_ = std::clamp(selLength, 0, int(text_.size()) - selStart_);
}

// ComboBox

void ComboBox::setListIndex(int i) {
    // -1 stands for no choice and is accepted even with an empty list.
    if (i < -1 || i >= listCount())
        throw InvalidValue();
    if (i == listIndex_)
        return;
    listIndex_ = i;
    // Choosing -1 leaves the old text standing. The text changes under the ListIndex notice,
    // without one of its own.
    if (i >= 0)
        text_ = items_[i];
    notify(Prop::ListIndex);
    // Raised for a choice made by code as well, so setting the index runs the Click handler.
    raise(onClick);
}

void ComboBox::setText(const QString& t) {
    // Does not look the text up among the items, and listIndex_ stays as it was.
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
    // Typed text drops the choice even when it reads like an item.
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
    // The value is pulled into the new range without onChange or a Value notice: 8 becomes 5 when
    // the range turns 0 to 5. std::clamp needs min to be no greater than max.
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
    // At the end of the range the arrow does nothing, where setValue would throw.
    if (value_ > min_)
        setValue(value_ - 1);
}

void ScrollBar::arrowDown() {
    if (value_ < max_)
        setValue(value_ + 1);
}

// FileList

void FileList::setPath(const QString& p) {
    // Setting the same path again still reads the folder anew.
    path_ = p;
    refresh();
}

// Puts names already at hand into a finished future, so both forms of priming are used up the same
// way in refresh.
void FileList::prime(const QString& folder, const QByteArray& rawNames) {
    std::promise<QByteArray> names;
    names.set_value(rawNames);
    prime(folder, names.get_future().share());
}

void FileList::prime(const QString& folder, std::shared_future<QByteArray> rawNames) {
    // Cleaned because refresh compares it with the cleaned path_: "notes/" and "notes" are then
    // the same folder.
    primedFolder_ = QDir::cleanPath(folder);
    primedNames_ = std::move(rawNames);
}

namespace {

// Whether a name of the folder belongs in a list of this pattern, matched as the folder's
// wildcards are, the pattern made once for every name of a listing: the notes' "*." by a plain
// look for a dot.
class PatternMatch final {
public:
    explicit PatternMatch(const QString& pattern) : noDot_(pattern == QStringLiteral("*.")) {
        // A pattern may hold several wildcards: "*.txt;*.ini" gives two expressions, and a name
        // need match only one.
        if (!noDot_)
            for (const QString& one : QDir::nameFiltersFromString(pattern))
                patterns_.emplace_back(QRegularExpression::wildcardToRegularExpression(one),
                                       QRegularExpression::CaseInsensitiveOption);
    }
    bool operator()(QByteArrayView name) const {
        // Looks at the raw bytes, so this pattern costs no decoding of names.
        if (noDot_)
            return !name.contains('.');
        const QString text = QString::fromUtf8(name.data(), name.size());
        return std::any_of(
            patterns_.begin(), patterns_.end(),
            [&text](const QRegularExpression& p) { return p.match(text).hasMatch(); });
    }

private:
    bool noDot_;
    std::vector<QRegularExpression> patterns_;
};

// Builds the pattern for a single name; a whole listing should share one PatternMatch, as take
// does.
bool matches(const QString& pattern, QByteArrayView name) {
    return PatternMatch(pattern)(name);
}

// A wait of zero seconds asks without blocking. The future must be valid, which callers check
// first.
bool ready(const std::shared_future<QByteArray>& names) {
    return names.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

} // namespace

void FileList::refresh(const QByteArray& rawNames) {
    // Names read before these are of the folder as it was.
    if (coming_.valid()) {
        coming_.wait();
        coming_ = {};
    }
    // Primed names go too, or the next refresh of that folder would bring back an older list.
    primedNames_ = {};
    primedFolder_ = QString();
    joined_.clear();
    starts_.clear();
    listIndex_ = -1;
    // Goes up with each change of the list, so that what was derived from it can be known as
    // stale.
    ++generation_;
    take(rawNames);
}

void FileList::refresh() {
    // A read still on its way is of the folder as it was: this one reads it as it is now.
    if (coming_.valid()) {
        coming_.wait();
        coming_ = {};
    }
    joined_.clear();
    starts_.clear();
    listIndex_ = -1;
    ++generation_;
    // Primed names serve one refresh, and only of their own folder; for another folder they stay
    // for later.
    if (primedNames_.valid() && QDir::cleanPath(path_) == primedFolder_) {
        std::shared_future<QByteArray> names = std::move(primedNames_);
        primedNames_ = {};
        primedFolder_ = QString();
        // Taken in when first needed, which may be after the first paint.
        coming_ = std::move(names);
        return;
    }
    take(io::fileNames(path_));
}

void FileList::written(const QString& name) {
    // Must come first: while names are on their way contains asks the folder, where the file just
    // written would be found and so not be added.
    settle();
    if (contains(name) || !io::isEntryName(name) || !matches(pattern_, name.toUtf8()))
        return;
    // The new name starts where the bytes end: "a;bc;" has starts 0 and 2, and "d" is added with
    // start 5. It goes last, whatever its order.
    starts_.push_back(std::uint32_t(joined_.size()));
    joined_ += name.toUtf8();
    joined_ += ';';
    listIndex_ = -1;
    ++generation_;
}

void FileList::removed(const QString& name) {
    settle();
    const QByteArray utf8 = name.toUtf8();
    for (std::size_t i = 0; i < starts_.size(); ++i) {
        const std::uint32_t start = starts_[i];
        const std::uint32_t end =
            i + 1 < starts_.size() ? starts_[i + 1] : std::uint32_t(joined_.size());
        // The last byte of the span is the semicolon, left out of the comparison.
        if (QByteArrayView(joined_).sliced(start, end - start - 1) != utf8)
            continue;
        // Taking "bc" out of "a;bc;d;" (starts 0, 2, 5) removes 3 bytes from 2 on; the start of
        // "d" then moves from 5 to 2.
        joined_.remove(start, end - start);
        starts_.erase(starts_.begin() + std::ptrdiff_t(i));
        for (std::size_t k = i; k < starts_.size(); ++k)
            starts_[k] -= end - start;
        listIndex_ = -1;
        ++generation_;
        return;
    }
}

// Only appends, so joined_ and starts_ must be empty before it, as both forms of refresh leave
// them.
void FileList::take(const QByteArray& raw) const {
    joined_.reserve(raw.size());
    const PatternMatch match(pattern_);
    io::forEachName(raw, [this, &match](QByteArrayView name) {
        if (!match(name))
            return;
        starts_.push_back(std::uint32_t(joined_.size()));
        joined_ += name;
        joined_ += ';';
    });
}

void FileList::settle() const {
    if (!coming_.valid())
        return;
    const std::shared_future<QByteArray> names = std::move(coming_);
    // Emptied before get(), which may wait and passes on a failure of the read: a read that failed
    // is not tried again by the next call.
    coming_ = {};
    take(names.get());
    // What was derived from the list while it was on its way is derived anew.
    ++generation_;
}

// Whether names are still on their way, told without waiting. Names that have arrived are taken in
// on the spot, and the answer is then no.
bool FileList::listing() const {
    if (!coming_.valid())
        return false;
    if (!ready(coming_))
        return true;
    settle();
    return false;
}

// Asks the folder itself and leaves the list alone. A slash would lead out of the folder, and a
// semicolon cannot be part of a listed name.
bool FileList::looksUp(const QString& name) const {
    const QByteArray utf8 = name.toUtf8();
    if (utf8.isEmpty() || utf8.contains('/') || utf8.contains(';') || !matches(pattern_, utf8))
        return false;
    return io::hasFileEntry(path_, name);
}

bool FileList::contains(const QString& name) const {
    const QByteArray utf8 = name.toUtf8();
    if (utf8.isEmpty() || utf8.contains('/') || utf8.contains(';') || !matches(pattern_, utf8))
        return false;
    // Asking the folder for one name spares the wait for the whole listing.
    if (listing())
        return io::hasFileEntry(path_, name);
    for (qsizetype at = joined_.indexOf(utf8); at >= 0; at = joined_.indexOf(utf8, at + 1)) {
        // A hit counts only as a whole name between semicolons: in "abc;bc;" the "bc" at 1 follows
        // an 'a' and is passed over, the one at 4 counts.
        const qsizetype end = at + utf8.size();
        if ((at == 0 || joined_[at - 1] == ';') && end < joined_.size() && joined_[end] == ';')
            return true;
    }
    return false;
}

int FileList::listCount() const {
    // Even a plain count may block here until the read has ended.
    settle();
    return int(starts_.size());
}

int FileList::listIndex() const {
    settle();
    return listIndex_;
}

// The reference is to the list's own bytes, which a later refresh, written or removed changes.
const QByteArray& FileList::joinedNames() const {
    settle();
    return joined_;
}

void FileList::setListIndex(int i) {
    // listCount settles first, so the index is checked against the full list. No handler is
    // raised, unlike in ComboBox.
    if (i < -1 || i >= listCount())
        throw InvalidValue();
    listIndex_ = i;
}

QString FileList::fileName() const {
    settle();
    if (listIndex_ < 0)
        return {};
    const std::uint32_t start = starts_[std::size_t(listIndex_)];
    const std::size_t next = std::size_t(listIndex_) + 1;
    // The last name has no next start and ends with the bytes; the length below leaves out its
    // semicolon.
    const std::uint32_t end = next < starts_.size() ? starts_[next] : std::uint32_t(joined_.size());
    return QString::fromUtf8(joined_.constData() + start, end - start - 1);
}

} // namespace ui
