#include "loglistwidget.h"

#include "cachedscrollbar.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QCursor>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

LogListWidget::LogListWidget(QWidget *parent) : QListWidget(parent)
{
    // Every line changes the vertical range, and the toolkit then lays out
    // both bars again, which repaints the horizontal one although nothing on
    // it changed: it paints from a picture of itself instead.
    setHorizontalScrollBar(new CachedScrollBar(Qt::Horizontal, this));
}

int LogListWidget::rowsPerPage() const
{
    return qMax(1, viewport()->height() / qMax(1, rowSize.height()));
}

QPair<int, int> LogListWidget::rowsIn(int top, int bottom) const
{
    const int height = rowSize.height();
    if (height <= 0)
        return { 0, -1 };
    const int first = qMax(0, (top + verticalOffset()) / height);
    const int last = qMin(count() - 1, (bottom + verticalOffset()) / height);
    return { first, last };
}

// Rows stand one under the other, each as wide as the widest line and at
// least as wide as the viewport.
QRect LogListWidget::visualRect(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != model() || index.parent() != rootIndex()
        || index.column() != 0)
        return QRect();
    const QSize size = rowSize;
    return QRect(-horizontalOffset(), index.row() * size.height() - verticalOffset(),
                 qMax(size.width(), viewport()->width()), size.height());
}

QModelIndex LogListWidget::indexAt(const QPoint &point) const
{
    const int height = rowSize.height();
    const int y = point.y() + verticalOffset();
    const int x = point.x() + horizontalOffset();
    if (height <= 0 || y < 0 || x < 0 || x >= qMax(rowSize.width(), viewport()->width()))
        return QModelIndex();
    const int row = y / height;
    return row < count() ? model()->index(row, 0, rootIndex()) : QModelIndex();
}

// Scrolls by whole rows, only up or down and only as far as the hint asks,
// as QListView does: the top row is always shown whole.
void LogListWidget::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    executeDelayedItemsLayout(); // the scroll range must already hold the row
    const QRect rect = visualRect(index);
    if (!rect.isValid())
        return;
    const int row = index.row();
    const int page = rowsPerPage();
    const int top = verticalScrollBar()->value();
    if (hint == EnsureVisible && row >= top && row < top + page) {
        viewport()->update(rect);
        return;
    }
    int value = top;
    switch (hint) {
    case PositionAtTop:
        value = row;
        break;
    case PositionAtBottom:
        value = row - page + 1;
        break;
    case PositionAtCenter:
        value = row - (page - 1) / 2;
        break;
    case EnsureVisible:
        value = row < top ? row : row - page + 1;
        break;
    }
    verticalScrollBar()->setValue(value);
}

void LogListWidget::scrollToItem(const QListWidgetItem *item, ScrollHint hint)
{
    scrollTo(indexFromItem(item), hint);
}

// Nothing to lay out: only the scroll ranges follow the rows. Rows keep the
// size they were measured in; a log line never changes.
void LogListWidget::doItemsLayout()
{
    QAbstractItemView::doItemsLayout();
}

void LogListWidget::measureRows(int first, int last)
{
    for (int row = first; row <= last; ++row)
        rowSize = rowSize.expandedTo(sizeHintForIndex(model()->index(row, 0, rootIndex())));
}

// An empty list forgets how wide its lines were (Clear resets the model).
void LogListWidget::reset()
{
    rowSize = QSize();
    QListWidget::reset();
    updateGeometries();
}

// Rows drawn in another font or style need another size.
void LogListWidget::changeEvent(QEvent *event)
{
    QListWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        rowSize = QSize();
        measureRows(0, count() - 1);
        updateGeometries();
        viewport()->update();
    }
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
// end, no taller than the others, leave the rows above where they are.
void LogListWidget::rowsInserted(const QModelIndex &parent, int start, int end)
{
    QAbstractItemView::rowsInserted(parent, start, end);
    if (parent != rootIndex())
        return;
    const QSize before = rowSize;
    if (count() == end - start + 1) // the list was empty: its rows were all removed
        rowSize = QSize();
    measureRows(start, end);
    updateGeometries();
    if (end + 1 == count() && rowSize.height() == before.height()) {
        viewport()->update(visualRect(model()->index(start, 0, rootIndex()))
                                   .united(visualRect(model()->index(end, 0, rootIndex()))));
    } else {
        viewport()->update();
    }
}

void LogListWidget::updateGeometries()
{
    const QSize size = rowSize;
    const QSize area = viewport()->size();
    // Vertically in rows, horizontally in pixels.
    QScrollBar *vertical = verticalScrollBar();
    vertical->setSingleStep(1);
    vertical->setPageStep(rowsPerPage());
    vertical->setRange(0, qMax(0, count() - rowsPerPage()));
    QScrollBar *horizontal = horizontalScrollBar();
    horizontal->setSingleStep(qMax(1, size.height()));
    horizontal->setPageStep(area.width());
    horizontal->setRange(0, qMax(0, size.width() - area.width()));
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
    dy *= rowSize.height();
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
    return verticalScrollBar()->value() * rowSize.height();
}

// Paints the rows the event touches, in the states QListView gives them.
void LogListWidget::paintEvent(QPaintEvent *event)
{
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    QPainter painter(viewport());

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

QModelIndex LogListWidget::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers)
{
    const int rows = count();
    if (rows == 0)
        return QModelIndex();
    const int page = rowsPerPage();
    const int row = currentIndex().isValid() ? currentIndex().row() : -1;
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
        next = row - page;
        break;
    case MovePageDown:
        next = row + page;
        break;
    case MoveHome:
        next = 0;
        break;
    case MoveEnd:
        next = rows - 1;
        break;
    case MoveLeft:
    case MoveRight:
        break;
    }
    return model()->index(qBound(0, next, rows - 1), 0, rootIndex());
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
