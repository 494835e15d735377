/*
 * Lets the user search the notes by words and open a day from the results. Typing restarts a short
 * pause, after which searchNow() hands the query to the search and resets the model with the days
 * found. The model makes row texts only when the view asks for them, and the delegate draws them
 * with the matches in bold. While notes are still being read, a second timer repeats the search so
 * that the results grow. Choosing a day goes through the dispatcher, which catches what the
 * handler throws.
 */
#include "binding/find_window.h"

#include "binding/convert.h"
#include "binding/dispatch.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QPainter>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

// Lets the bold spans travel from the model to the delegate in a QVariant; the macro has to stand
// outside any namespace.
Q_DECLARE_METATYPE(std::vector<app::TextSpan>)

namespace binding {
namespace {

constexpr int kRowsAtOnce = 100;    // rows made at each fetch of the view
constexpr int kPauseMs = 250;       // the pause in the typing after which the search runs
constexpr int kReadingPollMs = 300; // how often the results follow the notes read meanwhile

const QString kDash = QStringLiteral(" \u2014 ");

// Draws a row's text with its matches in bold.
class BoldSpansDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QString text = opt.text;
        // With the text emptied, the style draws only the rest of the row, such as its background
        // and selection; the text would otherwise be painted twice.
        opt.text.clear();
        QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
        const QRect room = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, opt.widget);

        QTextLayout layout(text, opt.font);
        QList<QTextLayout::FormatRange> formats;
        const auto spans = index.data(FoundDaysModel::BoldRole).value<std::vector<app::TextSpan>>();
        for (const app::TextSpan& s : spans) {
            QTextLayout::FormatRange r;
            r.start = s.start;
            r.length = s.length;
            r.format.setFontWeight(QFont::Bold);
            formats.append(r);
        }
        layout.setFormats(formats);
        QTextOption noWrap;
        noWrap.setWrapMode(QTextOption::NoWrap);
        layout.setTextOption(noWrap);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        // The width is far beyond any row, so the line is laid out whole and the clip rectangle
        // below cuts what does not fit.
        if (line.isValid())
            line.setLineWidth(1e6);
        layout.endLayout();
        painter->save();
        painter->setClipRect(room);
        painter->setPen(opt.palette.color(QPalette::Normal, (opt.state & QStyle::State_Selected)
                                                                ? QPalette::HighlightedText
                                                                : QPalette::Text));
        const qreal top = room.top() + (room.height() - (line.isValid() ? line.height() : 0)) / 2;
        layout.draw(painter, QPointF(room.left(), top));
        painter->restore();
    }
};

} // namespace

QString foundRowText(const QDate& day, const QString& line) {
    // The C locale gives English day and month names whatever the system's language. data()
    // measures this prefix to place the bold spans, so the note's line has to stay last.
    return QLocale::c().toString(day, QStringLiteral("dddd d MMMM yyyy")) + kDash + line;
}

QString foundCountText(int days) {
    if (days == 0)
        return QStringLiteral("No days found");
    return days == 1 ? QStringLiteral("1 day found") : QStringLiteral("%1 days found").arg(days);
}

FoundDaysModel::FoundDaysModel(app::NoteSearch& search, QObject* parent)
    : QAbstractListModel(parent), search_(search) {}

void FoundDaysModel::reset(const QString& query, std::vector<QDate> days) {
    beginResetModel();
    query_ = query;
    days_ = std::move(days);
    // The cached rows belong to the old query and days; kept, they would show under the new ones.
    lines_.clear();
    fetched_ = std::min<int>(kRowsAtOnce, int(days_.size()));
    endResetModel();
}

QDate FoundDaysModel::dayAt(int row) const {
    return row >= 0 && row < int(days_.size()) ? days_[std::size_t(row)] : QDate();
}

int FoundDaysModel::rowCount(const QModelIndex& parent) const {
    // Counts the rows handed to the view so far, not the days found: 250 days start as 100 rows,
    // then 200, then 250. A valid parent has no rows, as the list is flat.
    return parent.isValid() ? 0 : fetched_;
}

QVariant FoundDaysModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= fetched_)
        return {};
    const auto row = std::size_t(index.row());
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole && role != BoldRole)
        return {};
    // Rows are made in order as the view reaches them, each once.
    while (lines_.size() <= row) {
        // The cache's size is the next row to make, so lines_[i] stays matched to days_[i]: asked
        // for row 5 with three lines cached, the loop makes rows 3, 4 and 5.
        const QDate day = days_[lines_.size()];
        app::FoundLine found = search_.line(day, query_);
        // The search counts spans from the start of the note's line, while the row puts the date
        // and dash before it: behind a prefix of 20 characters, a match at 4 moves to 24.
        const int shift = int(foundRowText(day, QString()).size());
        for (app::TextSpan& s : found.bold)
            s.start += shift;
        found.text = foundRowText(day, found.text);
        lines_.push_back(std::move(found));
    }
    if (role == BoldRole)
        return QVariant::fromValue(lines_[row].bold);
    return lines_[row].text;
}

bool FoundDaysModel::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && fetched_ < int(days_.size());
}

void FoundDaysModel::fetchMore(const QModelIndex& parent) {
    if (!canFetchMore(parent))
        return;
    const int more = std::min<int>(kRowsAtOnce, int(days_.size()) - fetched_);
    // The last row given to Qt is inclusive: with 100 of 250 rows fetched, this announces 100 to
    // 199 and next time 200 to 249. The count may change only between the begin and end calls.
    beginInsertRows({}, fetched_, fetched_ + more - 1);
    fetched_ += more;
    endInsertRows();
}

FindWindow::FindWindow(app::NoteSearch& search, Dispatch& dispatch, QWidget* mainWindow)
    : QWidget(mainWindow, Qt::Window), search_(search), dispatch_(dispatch),
      field_(new QLineEdit(this)), list_(new QListView(this)), count_(new QLabel(this)),
      model_(new FoundDaysModel(search, this)), pause_(new QTimer(this)),
      reading_(new QTimer(this)) {
    setWindowTitle(QStringLiteral("Find in Notes"));
    setObjectName(QStringLiteral("findWindow"));
    useFormLook(this);
    field_->setObjectName(QStringLiteral("findField"));
    field_->setAccessibleName(QStringLiteral("Find in notes"));
    field_->setPlaceholderText(QStringLiteral("Words to find"));
    list_->setObjectName(QStringLiteral("foundDays"));
    list_->setAccessibleName(QStringLiteral("Days found"));
    list_->setModel(model_);
    list_->setItemDelegate(new BoldSpansDelegate(list_));
    list_->setUniformItemSizes(true);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    count_->setObjectName(QStringLiteral("foundCount"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(field_);
    layout->addWidget(list_);
    layout->addWidget(count_);
    const QFontMetrics metrics(font());
    resize(metrics.averageCharWidth() * 70, metrics.height() * 22);

    pause_->setSingleShot(true);
    pause_->setInterval(kPauseMs);
    connect(pause_, &QTimer::timeout, this, [this] { searchNow(); });
    // Each change restarts the timer, so a run of quick keystrokes costs one search.
    connect(field_, &QLineEdit::textChanged, this, [this] { pause_->start(); });
    reading_->setInterval(kReadingPollMs);
    connect(reading_, &QTimer::timeout, this, [this] {
        // The timer stops before the last search, not instead of it, so the notes read since the
        // previous tick still reach the results.
        if (search_.complete())
            reading_->stop();
        searchNow();
    });
    connect(list_, &QListView::doubleClicked, this, [this] { chooseCurrent(); });
    field_->installEventFilter(this);
    list_->installEventFilter(this);
    // A window of its own would stay when the main window hides (the compact window standing
    // in for it): it goes with it.
    if (mainWindow)
        mainWindow->installEventFilter(this);
    // The callback captures this window, so the destructor has to clear it before the search can
    // call it again.
    search_.changed = [this] { pause_->start(); };
    if (!search_.complete())
        reading_->start();
    showCount();
}

FindWindow::~FindWindow() {
    search_.changed = nullptr;
}

void FindWindow::searchNow() {
    pause_->stop();
    const QString query = field_->text();
    // Taken before the reset, which clears the view's current index. The day is remembered and not
    // its row, since new results may move it.
    const QDate current = model_->dayAt(list_->currentIndex().row());
    model_->reset(query, search_.find(query));
    // The day chosen stays chosen while it is still found, among the rows made.
    if (current.isValid())
        for (int row = 0; row < model_->rowCount(); ++row)
            if (model_->dayAt(row) == current) {
                list_->setCurrentIndex(model_->index(row));
                break;
            }
    showCount();
}

void FindWindow::showCount() {
    const bool reading = !search_.complete();
    // Polling starts again here if the search has become incomplete after the timer had stopped.
    if (reading && !reading_->isActive())
        reading_->start();
    // A blank query shows no count, so that an empty field does not read as a failed search. With
    // three days found and reading under way the text is "3 days found. Reading notes...".
    QString text =
        model_->query().trimmed().isEmpty() ? QString() : foundCountText(model_->found());
    if (reading)
        text = text.isEmpty() ? QStringLiteral("Reading notes...")
                              : text + QStringLiteral(". Reading notes...");
    count_->setText(text);
    // The list is described by the count; the change is told to assistive technology as a
    // change of its description (setAccessibleDescription sends that event).
    if (list_->accessibleDescription() != text)
        list_->setAccessibleDescription(text);
}

void FindWindow::chooseCurrent() {
    // A running pause means the list still answers an older query; searching now makes Enter right
    // after typing act on the words in the field.
    if (pause_->isActive())
        searchNow();
    int row = list_->currentIndex().row();
    // With no row chosen the first result is taken; if there are no results, dayAt() gives an
    // invalid date and nothing happens.
    if (row < 0)
        row = 0;
    const QDate day = model_->dayAt(row);
    if (!day.isValid())
        return;
    // Day and query are copied before the handler runs, since a search set off meanwhile would
    // replace the model's own.
    const QString query = model_->query();
    dispatch_.run([this, day, query] { search_.choose(day, query); });
    if (shown)
        shown();
}

bool FindWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget()) {
        if (event->type() == QEvent::Hide)
            hide();
        // The main window is only watched; its events go on to it unchanged.
        return false;
    }
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            chooseCurrent();
            return true;
        }
        // From the field, the arrows go through the results.
        if (watched == field_ && (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up)) {
            if (pause_->isActive())
                searchNow();
            const int rows = model_->rowCount();
            if (rows == 0)
                return true;
            int row = list_->currentIndex().row();
            // Without a current row the index is -1, and both arrows then go to row 0. At either
            // end the selection stays put instead of wrapping round.
            row = key->key() == Qt::Key_Down ? std::min(row + 1, rows - 1) : std::max(row - 1, 0);
            list_->setCurrentIndex(model_->index(row));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FindWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void FindWindow::showEvent(QShowEvent* event) {
    // Where the user left it, since a window manager places a window anew at each showing.
    if (place_.isValid())
        setGeometry(place_);
    QWidget::showEvent(event);
}

void FindWindow::hideEvent(QHideEvent* event) {
    // Taken at each hide, whether by Escape, by closing or along with the main window. Until the
    // first one place_ is not valid, and the constructor's size applies.
    place_ = geometry();
    QWidget::hideEvent(event);
}

void showFindWindow(QPointer<FindWindow>& window, app::NoteSearch& search, Dispatch& dispatch,
                    QWidget* mainWindow, const std::function<void()>& shown) {
    // One window is reused with its query and results. It is a child of the main window and is
    // destroyed with it, which empties the guarded pointer. The callback is set only at creation,
    // so one passed for an existing window has no effect.
    if (!window) {
        window = new FindWindow(search, dispatch, mainWindow);
        window->shown = shown;
    }
    window->show();
    window->raise();
    window->activateWindow();
    window->field()->setFocus();
    // With the old query selected, typing replaces it at once.
    window->field()->selectAll();
}

} // namespace binding
