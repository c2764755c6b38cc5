// Table cells and column labels, and the items of rings and list boxes.
#include "platform/ui.h"
#include "platform/ui_internal.h"
#include "platform/ui_list_box.h"

#include <QComboBox>
#include <QListView>
#include <QTableWidget>

using namespace platform::ui_detail;

namespace {

// Looks up a table control: no such control or widget gives missingControl(panel)'s code, a
// control of any other kind gives UIE_BAD_ATTRIBUTE, and *error is 0 only when a table comes back,
// so callers can return it as soon as they see null.
QTableWidget* tableOf(int panel, int control, int* error) {
    Control* c = findControl(panel, control);
    if (!c || !c->widget) {
        *error = missingControl(panel);
        return nullptr;
    }
    if (c->kind != Kind::Table) {
        *error = UIE_BAD_ATTRIBUTE;
        return nullptr;
    }
    *error = 0;
    return static_cast<QTableWidget*>(c->widget.data());
}

// Cells are numbered from 1, x the column and y the row; in a table of 3 columns and 2 rows {3,2}
// is inside and maps to item(1, 2), while {0,1} or {4,1} is not.
bool inside(const QTableWidget* table, Point cell) {
    return cell.x >= 1 && cell.x <= table->columnCount() && cell.y >= 1 &&
           cell.y <= table->rowCount();
}

} // namespace

int SetTableCellVal(int panel, int control, Point cell, int value) {
    int error = 0;
    QTableWidget* table = tableOf(panel, control, &error);
    if (!table) return error;
    if (!inside(table, cell)) return UIE_BAD_ATTRIBUTE;
    QTableWidgetItem* item = table->item(cell.y - 1, cell.x - 1);
    // A cell never written has no item yet, so one is made for the value to live in.
    if (!item) {
        item = new QTableWidgetItem;
        table->setItem(cell.y - 1, cell.x - 1, item);
    }
    // The int goes in as the display value, which GetTableCellVal reads back with toInt.
    item->setData(Qt::DisplayRole, value);
    applyRowsInUse(*findControl(panel, control));
    return 0;
}

int GetTableCellVal(int panel, int control, Point cell, int& value) {
    int error = 0;
    const QTableWidget* table = tableOf(panel, control, &error);
    if (!table) return error;
    if (!inside(table, cell)) return UIE_BAD_ATTRIBUTE;
    const QTableWidgetItem* item = table->item(cell.y - 1, cell.x - 1);
    // Both a cell with no item and one cleared by ClearTableCellVal hold no valid display value,
    // so either reports UIE_NO_VALUE rather than 0.
    const QVariant shown = item ? item->data(Qt::DisplayRole) : QVariant();
    if (!shown.isValid()) return UIE_NO_VALUE;
    value = shown.toInt();
    return 0;
}

int ClearTableCellVal(int panel, int control, Point cell) {
    int error = 0;
    QTableWidget* table = tableOf(panel, control, &error);
    if (!table) return error;
    if (!inside(table, cell)) return UIE_BAD_ATTRIBUTE;
    // The item stays and only its value goes; a cell that has no item is already empty, so
    // clearing it still succeeds.
    if (QTableWidgetItem* item = table->item(cell.y - 1, cell.x - 1))
        item->setData(Qt::DisplayRole, QVariant());
    return 0;
}

int SetTableColumnAttribute(int panel, int control, int column, int attribute,
                            const std::string& value) {
    int error = 0;
    QTableWidget* table = tableOf(panel, control, &error);
    if (!table) return error;
    // Only the label text of a column is supported, with columns numbered from 1.
    if (attribute != ATTR_LABEL_TEXT || column < 1 || column > table->columnCount())
        return UIE_BAD_ATTRIBUTE;
    QTableWidgetItem* header = table->horizontalHeaderItem(column - 1);
    if (!header) {
        header = new QTableWidgetItem;
        table->setHorizontalHeaderItem(column - 1, header);
    }
    header->setText(qs(value));
    return 0;
}

int GetTableColumnAttribute(int panel, int control, int column, int attribute, std::string& value) {
    int error = 0;
    const QTableWidget* table = tableOf(panel, control, &error);
    if (!table) return error;
    if (attribute != ATTR_LABEL_TEXT || column < 1 || column > table->columnCount())
        return UIE_BAD_ATTRIBUTE;
    const QTableWidgetItem* header = table->horizontalHeaderItem(column - 1);
    // A column whose header item was never set reads back as an empty label.
    value = header ? ss(header->text()) : std::string();
    return 0;
}

namespace {

LineList* listBoxOf(int panel, int control, int* error) {
    Control* c = findControl(panel, control);
    if (!c || !c->widget) {
        *error = missingControl(panel);
        return nullptr;
    }
    // A list box whose view has no LineList model is reported as UIE_BAD_ATTRIBUTE, like a control
    // of another kind.
    LineList* lines = c->kind == Kind::ListBox
                          ? LineList::of(static_cast<QListView*>(c->widget.data()))
                          : nullptr;
    *error = lines ? 0 : UIE_BAD_ATTRIBUTE;
    return lines;
}

} // namespace

int InsertListItem(int panel, int control, int index, const std::string& label, int value) {
    Control* c = findControl(panel, control);
    if (!c || !c->widget) return missingControl(panel);
    if (c->kind == Kind::ListBox) {
        int error = 0;
        LineList* lines = listBoxOf(panel, control, &error);
        if (!lines) return error;
        // Index -1 appends, as does count() itself; with 5 lines, -1 and 5 both place the new line
        // at 5.
        if (index < -1 || index > lines->count()) return UIE_BAD_ATTRIBUTE;
        lines->insert(index == -1 ? lines->count() : index, qs(label));
        return 0;
    }
    if (c->kind != Kind::Ring) return UIE_BAD_ATTRIBUTE;
    auto* ring = static_cast<QComboBox*>(c->widget.data());
    if (index < -1 || index > ring->count()) return UIE_BAD_ATTRIBUTE;
    // QComboBox selects the first item put into an empty list, quietly.
    ring->insertItem(index == -1 ? ring->count() : index, qs(label), value);
    return 0;
}

int GetNumListItems(int panel, int control, int& count) {
    const Control* c = findControl(panel, control);
    if (!c || !c->widget) return missingControl(panel);
    if (c->kind == Kind::ListBox) {
        int error = 0;
        const LineList* lines = listBoxOf(panel, control, &error);
        // The count is written only when the model is found; otherwise the error passes through.
        if (lines) count = lines->count();
        return error;
    }
    if (c->kind != Kind::Ring) return UIE_BAD_ATTRIBUTE;
    count = static_cast<QComboBox*>(c->widget.data())->count();
    return 0;
}

int DeleteListItem(int panel, int control, int index, int count) {
    Control* c = findControl(panel, control);
    if (!c || !c->widget) return missingControl(panel);
    if (c->kind != Kind::ListBox && c->kind != Kind::Ring) return UIE_BAD_ATTRIBUTE;
    int items = 0;
    // Both kinds take their count from GetNumListItems, so one bounds check serves both.
    if (const int error = GetNumListItems(panel, control, items); error != 0) return error;
    // An index equal to the count is allowed and removes nothing.
    if (index < 0 || index > items) return UIE_BAD_ATTRIBUTE;
    // A negative count means up to the end; otherwise the range is clipped to the list. With 10
    // items, index 7 and count 5 give last 10, so 3 items go.
    const int last = count < 0 ? items : std::min(items, index + count);
    if (c->kind == Kind::ListBox) {
        int error = 0;
        // GetNumListItems already succeeded through listBoxOf for a list box, so the model is
        // there; removing zero lines does nothing.
        listBoxOf(panel, control, &error)->remove(index, last - index);
        return 0;
    }
    auto* ring = static_cast<QComboBox*>(c->widget.data());
    // Going from the highest index down keeps the indices still to be removed where they were.
    for (int i = last - 1; i >= index; --i)
        ring->removeItem(i);
    return 0;
}

int ClearListCtrl(int panel, int control) {
    // Index 0 with count -1 removes every item; for a non-empty list box that is the n == count()
    // path of LineList::remove, which resets the view at once.
    return DeleteListItem(panel, control, 0, -1);
}

int GetLabelFromIndex(int panel, int control, int index, std::string& label) {
    int error = 0;
    const LineList* lines = listBoxOf(panel, control, &error);
    if (!lines) return error;
    // Only list boxes have labels here; a ring fails in listBoxOf. The line read is the program's,
    // including any the view has not been shown yet.
    if (index < 0 || index >= lines->count()) return UIE_BAD_ATTRIBUTE;
    label = ss(lines->line(index));
    return 0;
}
