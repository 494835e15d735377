#pragma once

#include "app/note_search.h"

#include <QAbstractListModel>
#include <QDate>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

class QLabel;
class QLineEdit;
class QListView;
class QTimer;

namespace binding {

class Dispatch;

// The results of a search, a row per day found, made as the view shows them: a query that
// finds every note lists its first screen without formatting the rest.
class FoundDaysModel final : public QAbstractListModel {
public:
    // The spans of the row's text drawn in bold (a QVariant of std::vector<app::TextSpan>).
    static constexpr int BoldRole = Qt::UserRole + 1;

    explicit FoundDaysModel(app::NoteSearch& search, QObject* parent = nullptr);
    // The days of a new answer to the query; rows are made again as they are shown.
    void reset(const QString& query, std::vector<QDate> days);
    const QString& query() const { return query_; }
    QDate dayAt(int row) const;
    int found() const { return int(days_.size()); }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

private:
    app::NoteSearch& search_;
    QString query_;
    std::vector<QDate> days_;
    // The rows shown so far, each made once.
    mutable std::vector<app::FoundLine> lines_;
    int fetched_ = 0;
};

// A day's row as the results show it: "Tuesday 15 December 2026 — " and the line.
QString foundRowText(const QDate& day, const QString& line);
// The count the results' list is described by: "No days found", "1 day found", "12 days found".
QString foundCountText(int days);

// File > Find in Notes...: a small window beside the main window, a field and the days found,
// which follow the typing after a short pause. Enter or a double click shows the day in the main
// window; Escape closes it.
class FindWindow final : public QWidget {
    Q_OBJECT

public:
    FindWindow(app::NoteSearch& search, Dispatch& dispatch, QWidget* mainWindow);
    ~FindWindow() override;

    QLineEdit* field() const { return field_; }
    QListView* list() const { return list_; }
    QLabel* count() const { return count_; }
    // Searches now for what the field holds, as the pause after typing does.
    void searchNow();
    // Shows the day of the row chosen, or of the first row.
    void chooseCurrent();
    // Runs once a day is shown: the main window takes the keyboard, in the note (set by the
    // binding).
    std::function<void()> shown;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void showCount();

    app::NoteSearch& search_;
    Dispatch& dispatch_;
    QLineEdit* field_;
    QListView* list_;
    QLabel* count_;
    FoundDaysModel* model_;
    QTimer* pause_;
    QTimer* reading_;
    QRect place_;
};

// Shows the window of the search for the main window, made at the first showing; a window
// already made is brought to the front with its field chosen.
void showFindWindow(QPointer<FindWindow>& window, app::NoteSearch& search, Dispatch& dispatch,
                    QWidget* mainWindow, const std::function<void()>& shown);

} // namespace binding
