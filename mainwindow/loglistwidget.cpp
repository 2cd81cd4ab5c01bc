#include "loglistwidget.h"

#include "cachedscrollbar.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QCursor>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

LogListWidget::LogListWidget(QWidget *parent) : QListWidget(parent)
{
    // Every line changes the vertical range, and the toolkit then lays out
    // both bars again, which repaints the horizontal one although nothing on
    // it changed: it paints from a picture of itself instead.
    setHorizontalScrollBar(new CachedScrollBar(Qt::Horizontal, this));
}

int LogListWidget::rowAtHeight(int y) const
{
    const auto after = std::upper_bound(rowTops.begin(), rowTops.end(), y);
    return qBound(0, int(after - rowTops.begin()) - 1, qMax(0, rows() - 1));
}

QPair<int, int> LogListWidget::rowsIn(int top, int bottom) const
{
    top += verticalOffset();
    bottom += verticalOffset();
    if (rows() == 0 || bottom < 0 || top >= rowTops.back())
        return { 0, -1 };
    return { rowAtHeight(top), rowAtHeight(bottom) };
}

// Rows stand one under the other, each as wide as the widest line and at
// least as wide as the viewport.
QRect LogListWidget::visualRect(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != model() || index.parent() != rootIndex()
        || index.column() != 0 || index.row() >= rows())
        return QRect();
    const int row = index.row();
    return QRect(-horizontalOffset(), rowTop(row) - verticalOffset(),
                 qMax(widestRow, viewport()->width()), rowHeight(row));
}

QModelIndex LogListWidget::indexAt(const QPoint &point) const
{
    const int y = point.y() + verticalOffset();
    const int x = point.x() + horizontalOffset();
    if (y < 0 || y >= rowTops.back() || x < 0 || x >= qMax(widestRow, viewport()->width()))
        return QModelIndex();
    return model()->index(rowAtHeight(y), 0, rootIndex());
}

// Scrolls by whole rows, only up or down and only as far as the hint asks,
// as QListView does: the top row is always shown whole.
void LogListWidget::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    executeDelayedItemsLayout(); // the scroll range must already hold the row
    const QRect rect = visualRect(index);
    if (!rect.isValid())
        return;
    const QRect area = viewport()->rect();
    if (hint == EnsureVisible) {
        if (area.contains(rect)) {
            viewport()->update(rect);
            return;
        }
        if (rect.top() < area.top())
            hint = PositionAtTop;
        else if (rect.bottom() > area.bottom())
            hint = PositionAtBottom;
        else
            return;
    }
    // The highest row from which the rows down to this one fit whole.
    const int row = index.row();
    int top = row;
    while (top > 0 && rowTop(row) + rowHeight(row) - rowTop(top - 1) <= area.height())
        --top;
    int value = row;
    if (hint == PositionAtBottom)
        value = top;
    else if (hint == PositionAtCenter)
        value = row - (row - top + 1) / 2;
    verticalScrollBar()->setValue(value);
}

void LogListWidget::scrollToItem(const QListWidgetItem *item, ScrollHint hint)
{
    scrollTo(indexFromItem(item), hint);
}

// The toolkit asks for a layout when rows may have changed their size or
// order (another font, style, icon size or delegate, rows removed or sorted),
// never for rows added: every row is measured again.
void LogListWidget::doItemsLayout()
{
    forgetRows();
    const int count = model() ? model()->rowCount(rootIndex()) : 0;
    if (count > 0)
        measureRows(0, count - 1);
    QAbstractItemView::doItemsLayout();
}

void LogListWidget::forgetRows()
{
    rowTops.assign(1, 0);
    widestRow = 0;
    firstRowWidth = 0;
}

void LogListWidget::measureRows(int first, int last)
{
    std::vector<int> tops;
    int y = rowTop(first);
    for (int row = first; row <= last; ++row) {
        const QSize size = sizeHintForIndex(model()->index(row, 0, rootIndex()));
        tops.push_back(y);
        y += size.height();
        widestRow = qMax(widestRow, size.width());
        if (row == 0)
            firstRowWidth = size.width();
    }
    const int added = y - rowTop(first);
    for (auto top = rowTops.begin() + first; top != rowTops.end(); ++top)
        *top += added;
    rowTops.insert(rowTops.begin() + first, tops.begin(), tops.end());
}

// An empty list forgets how wide its lines were (Clear resets the model).
void LogListWidget::reset()
{
    forgetRows();
    QListWidget::reset();
    updateGeometries();
}

void LogListWidget::changeEvent(QEvent *event)
{
    QListWidget::changeEvent(event);
    // Rows drawn in another font need another size; the toolkit would measure
    // them only at the next paint.
    if (event->type() == QEvent::FontChange)
        doItemsLayout();
}

// QListView's own tells assistive technology the row from the layout this
// list never builds; the row number is the same thing here.
void LogListWidget::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QAbstractItemView::currentChanged(current, previous);
#if QT_CONFIG(accessibility)
    if (QAccessible::isActive() && current.isValid()) {
        QAccessibleEvent event(this, QAccessible::Focus);
        event.setChild(current.row());
        QAccessible::updateAccessibility(&event);
    }
#endif
}

// New rows are measured as the delegate would draw them. Rows added at the
// end leave the rows above where they are: a wider row only makes every row
// longer at the end the lines run to.
void LogListWidget::rowsInserted(const QModelIndex &parent, int start, int end)
{
    QAbstractItemView::rowsInserted(parent, start, end);
    if (parent != rootIndex())
        return;
    measureRows(start, end);
    updateGeometries();
    if (end + 1 == rows()) {
        viewport()->update(visualRect(model()->index(start, 0, rootIndex()))
                                   .united(visualRect(model()->index(end, 0, rootIndex()))));
    } else {
        viewport()->update();
    }
}

// The rows under the removed ones move up at once; the layout the toolkit
// asks for next measures them all again.
void LogListWidget::rowsAboutToBeRemoved(const QModelIndex &parent, int start, int end)
{
    QListWidget::rowsAboutToBeRemoved(parent, start, end);
    if (parent != rootIndex())
        return;
    const int removed = rowTop(end + 1) - rowTop(start);
    rowTops.erase(rowTops.begin() + start + 1, rowTops.begin() + end + 2);
    for (auto top = rowTops.begin() + start + 1; top != rowTops.end(); ++top)
        *top -= removed;
}

int LogListWidget::rowsOnLastPage() const
{
    const int height = viewport()->height();
    if (rowTops.back() <= height)
        return rows() + 1;
    int fitting = 0;
    for (int row = rows() - 1; row >= 0 && rowTops.back() - rowTop(row) <= height; --row)
        ++fitting;
    return qMax(1, fitting);
}

void LogListWidget::updateGeometries()
{
    QScrollBar *vertical = verticalScrollBar();
    QScrollBar *horizontal = horizontalScrollBar();
    if (rows() == 0) {
        vertical->setRange(0, 0);
        horizontal->setRange(0, 0);
    } else {
        // Vertically in rows: the last value shows the last rows whole.
        const int lastPage = rowsOnLastPage();
        vertical->setSingleStep(1);
        vertical->setPageStep(lastPage);
        vertical->setRange(0, rows() - lastPage);
        // Horizontally in pixels. As in QListView, rows that fit beside a
        // vertical bar ask for no horizontal one, so that the two bars do
        // not take turns for ever.
        const int width = viewport()->width();
        horizontal->setSingleStep(firstRowWidth);
        horizontal->setPageStep(width);
        const QSize room = contentsRect().marginsRemoved(viewportMargins()).size();
        const bool verticalWanted = rowTops.back() > room.height();
        const bool horizontalWanted =
                widestRow > room.width() - (verticalWanted ? vertical->width() : 0);
        const bool bothAsNeeded = verticalScrollBarPolicy() == Qt::ScrollBarAsNeeded
                && horizontalScrollBarPolicy() == Qt::ScrollBarAsNeeded;
        horizontal->setRange(0, bothAsNeeded && !horizontalWanted ? 0 : widestRow - width);
    }
    QAbstractItemView::updateGeometries();
    // The bars are shown or hidden now, as QListView does it, not when the
    // toolkit's queued call comes: a row scrolled to next must be placed in
    // the viewport that the bars leave.
    QEvent layout(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(this, &layout);
}

// The vertical bar counts rows, the horizontal one runs the other way right
// to left.
void LogListWidget::scrollContentsBy(int dx, int dy)
{
    const int top = qBound(0, verticalScrollBar()->value(), rows());
    dy = rowTop(qBound(0, top + dy, rows())) - rowTop(top);
    if (isRightToLeft())
        dx = -dx;
    scrollDirtyRegion(dx, dy);
    viewport()->scroll(dx, dy);
}

int LogListWidget::horizontalOffset() const
{
    const QScrollBar *horizontal = horizontalScrollBar();
    return isRightToLeft() ? horizontal->maximum() - horizontal->value() : horizontal->value();
}

int LogListWidget::verticalOffset() const
{
    return rowTop(qBound(0, verticalScrollBar()->value(), rows()));
}

// Paints the rows the event touches, in the states QListView gives them.
void LogListWidget::paintEvent(QPaintEvent *event)
{
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    QPainter painter(viewport());
    // As QListView paints: an icon drawn larger than its picture, as at a
    // scale above 1, is smoothed.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);

    const QModelIndex current = currentIndex();
    const bool focus = (hasFocus() || viewport()->hasFocus()) && current.isValid();
    const QModelIndex hover = viewport()->underMouse()
            ? indexAt(viewport()->mapFromGlobal(QCursor::pos())) : QModelIndex();
    const QStyle::State state = option.state;
    const bool enabled = state & QStyle::State_Enabled;

    const auto [first, last] = rowsIn(event->rect().top(), event->rect().bottom());
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = model()->index(row, 0, rootIndex());
        option.rect = visualRect(index);
        option.state = state;
        if (selectionModel() && selectionModel()->isSelected(index))
            option.state |= QStyle::State_Selected;
        if (enabled) {
            const bool itemEnabled = model()->flags(index) & Qt::ItemIsEnabled;
            option.state.setFlag(QStyle::State_Enabled, itemEnabled);
            option.palette.setCurrentColorGroup(itemEnabled ? QPalette::Normal : QPalette::Disabled);
        }
        if (focus && index == current)
            option.state |= QStyle::State_HasFocus;
        option.state.setFlag(QStyle::State_MouseOver, index == hover);
        itemDelegateForIndex(index)->paint(&painter, option, index);
    }
}

// As QListView moves: a page up or down goes to the row farthest from the
// current one that still fits in the viewport together with it.
QModelIndex LogListWidget::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers)
{
    const int count = rows();
    if (count == 0)
        return QModelIndex();
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return model()->index(0, 0, rootIndex());
    const int row = current.row();
    const int height = viewport()->height();
    int next = row;
    switch (cursorAction) {
    case MoveUp:
    case MovePrevious:
        next = row - 1;
        break;
    case MoveDown:
    case MoveNext:
        next = row + 1;
        break;
    case MovePageUp:
        if (rowHeight(row) >= height) {
            next = row - 1;
        } else {
            const int top = rowTop(row) + rowHeight(row) - height;
            next = rowAtHeight(top);
            if (rowTop(next) < top)
                ++next;
        }
        break;
    case MovePageDown:
        if (rowHeight(row) >= height) {
            next = row + 1;
        } else {
            const int bottom = rowTop(row) + height;
            next = rowAtHeight(bottom - 1);
            if (rowTop(next + 1) > bottom)
                --next;
        }
        break;
    case MoveHome:
        next = 0;
        break;
    case MoveEnd:
        next = count - 1;
        break;
    case MoveLeft:
    case MoveRight:
        break;
    }
    return model()->index(qBound(0, next, count - 1), 0, rootIndex());
}

void LogListWidget::setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command)
{
    if (!selectionModel())
        return;
    const QRect area = rect.normalized();
    const auto [first, last] = rowsIn(area.top(), area.bottom());
    QItemSelection selection;
    if (first <= last)
        selection.select(model()->index(first, 0, rootIndex()), model()->index(last, 0, rootIndex()));
    selectionModel()->select(selection, command);
}

QRegion LogListWidget::visualRegionForSelection(const QItemSelection &selection) const
{
    QRegion region;
    for (const QItemSelectionRange &range : selection) {
        if (range.parent() != rootIndex() || range.left() > 0)
            continue;
        region += visualRect(model()->index(range.top(), 0, rootIndex()))
                          .united(visualRect(model()->index(range.bottom(), 0, rootIndex())));
    }
    return region & viewport()->rect();
}
