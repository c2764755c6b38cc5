#include "platform/ui_list_box.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QListView>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <algorithm>

namespace platform::ui_detail {
namespace {

// Every row is as wide as the widest line, so that a long line can be
// scrolled to whatever row the view measured (with uniform sizes it
// measures only one).
class WidestLineDelegate final : public QStyledItemDelegate {
  public:
    WidestLineDelegate(const LineList* lines, QObject* parent)
        : QStyledItemDelegate(parent), lines_(lines) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        const int own = option.fontMetrics.horizontalAdvance(index.data().toString());
        if (lines_->widest() > own) size.rwidth() += lines_->widest() - own;
        return size;
    }

  private:
    const LineList* lines_;
};

} // namespace

LineList::LineList(QListView* view) : QAbstractListModel(view), view_(view) {
    const QFontInfo font(view->font());
    if (font.fixedPitch())
        charWidth_ = QFontMetrics(view->font()).horizontalAdvance(QLatin1Char('0'));
    view->setUniformItemSizes(true);
    view->setModel(this);
    view->setItemDelegate(new WidestLineDelegate(this, view));
    publishTimer_.setSingleShot(true);
    publishTimer_.setInterval(kPublishIntervalMs);
    QObject::connect(&publishTimer_, &QTimer::timeout, this, [this] { publish(); });
}

LineList* LineList::of(QListView* view) {
    return view ? dynamic_cast<LineList*>(view->model()) : nullptr;
}

int LineList::width(const QString& text) const {
    // Shaping a line costs about as much as the rest of adding it.
    if (charWidth_ > 0) return charWidth_ * static_cast<int>(text.size());
    return QFontMetrics(view_->font()).horizontalAdvance(text);
}

void LineList::insert(int index, const QString& text) {
    widest_ = std::max(widest_, width(text));
    if (index == count()) {
        lines_.push_back(text);
        schedule();
        return;
    }
    // Anywhere else (which the monitor never does) the view learns at once.
    publish();
    beginInsertRows(QModelIndex(), index, index);
    lines_.insert(lines_.begin() + index, text);
    ++published_;
    endInsertRows();
}

void LineList::remove(int index, int n) {
    if (n <= 0) return;
    if (n == count()) {
        // Emptied: the view starts again from nothing, at once.
        publishTimer_.stop();
        beginResetModel();
        lines_.clear();
        dropped_ = published_ = widest_ = 0;
        endResetModel();
        return;
    }
    if (index == 0) {
        // The oldest lines go with the next batch.
        dropped_ += n;
        schedule();
        return;
    }
    publish();
    beginRemoveRows(QModelIndex(), index, index + n - 1);
    lines_.erase(lines_.begin() + index, lines_.begin() + index + n);
    published_ -= n;
    endRemoveRows();
}

void LineList::schedule() {
    if (!publishTimer_.isActive()) publishTimer_.start();
}

void LineList::publish() {
    publishTimer_.stop();
    const QScrollBar* bar = view_->verticalScrollBar();
    const bool atEnd = bar->value() >= bar->maximum();
    if (const int shownGone = std::min(dropped_, published_); shownGone > 0) {
        beginRemoveRows(QModelIndex(), 0, shownGone - 1);
        lines_.erase(lines_.begin(), lines_.begin() + shownGone);
        published_ -= shownGone;
        dropped_ -= shownGone;
        endRemoveRows();
    }
    // Lines dropped before the view ever showed them.
    lines_.erase(lines_.begin(), lines_.begin() + dropped_);
    dropped_ = 0;
    const int total = static_cast<int>(lines_.size());
    if (total > published_) {
        beginInsertRows(QModelIndex(), published_, total - 1);
        published_ = total;
        endInsertRows();
        // A list at its end follows the lines appended; one scrolled back stays.
        if (atEnd) view_->scrollToBottom();
    }
}

int LineList::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : published_;
}

QVariant LineList::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || index.row() < 0 || index.row() >= published_) return {};
    return lines_[static_cast<size_t>(index.row())];
}

} // namespace platform::ui_detail
