// Private to platform_gui: the lines of a list box, kept by the platform in a
// model of its own behind the control's QListView.
//
// A list that takes a line per frame and keeps thousands must not make each
// line cost more as it fills. A QListWidget does: every line added or dropped
// lays the whole list out again, asking each row for its size. Here every row
// has the size of the widest line, so a layout asks one row; and the view
// learns of the lines added and dropped at most every kPublishIntervalMs, in
// one batch, so a burst of lines costs one layout and one repaint.
//
// The program's operations (count, read, insert, remove) see every line at
// once; only the window lags, by at most that interval.
#pragma once

#include <QAbstractListModel>
#include <QString>
#include <QTimer>

#include <deque>

class QListView;

namespace platform::ui_detail {

// The most the view lags behind the lines.
inline constexpr int kPublishIntervalMs = 100;

class LineList final : public QAbstractListModel {
  public:
    // Becomes the model of `view` (owned by it) and gives it the delegate
    // and settings described above.
    explicit LineList(QListView* view);

    // The lines as the program put them, from 0.
    int count() const { return static_cast<int>(lines_.size()) - dropped_; }
    QString line(int index) const { return lines_[static_cast<size_t>(dropped_ + index)]; }
    // index in [0, count()]; count() appends.
    void insert(int index, const QString& text);
    // Removes `n` lines from `index` on; the range lies within [0, count()].
    void remove(int index, int n);
    // Width in pixels, in the view's font, of the widest line held since the
    // list was last emptied.
    int widest() const { return widest_; }

    int rowCount(const QModelIndex& parent) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // The list box model of `view`, or null when it has none.
    static LineList* of(QListView* view);

  private:
    // Tells the view what changed since it last learned.
    void publish();
    void schedule();
    int width(const QString& text) const;

    QListView* view_;
    // What the view knows is lines_[0 .. published_); the program's lines
    // start at dropped_ (oldest lines it removed, still shown until the next
    // publish) and run to the end (the newest, not yet shown).
    std::deque<QString> lines_;
    int dropped_ = 0;
    int published_ = 0;
    int widest_ = 0;
    int charWidth_ = 0; // of a fixed-pitch font, whose lines need no measuring
    QTimer publishTimer_;
};

} // namespace platform::ui_detail
