#pragma once

#include <QListWidget>

// The log's list: one column of rows from top to bottom, all of one size,
// that of the largest row, so every line can be scrolled to its end. A row is
// measured once, when it is added (all of them again only when the font or
// the style changes). QListView lays out every row again
// whenever one is added; this list works out where a row stands from its
// number, so adding a line costs the same however long the log is. Like
// QListView it scrolls up and down by whole rows, and in a right-to-left
// layout its lines and its horizontal bar start from the right.
class LogListWidget : public QListWidget
{
    Q_OBJECT

public:
    explicit LogListWidget(QWidget *parent = nullptr);

    QRect visualRect(const QModelIndex &index) const override;
    QModelIndex indexAt(const QPoint &point) const override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    // QListWidget's own calls QListView::scrollTo directly, which reads a
    // layout this list never builds.
    void scrollToItem(const QListWidgetItem *item, ScrollHint hint = EnsureVisible);
    void doItemsLayout() override;
    void reset() override;

protected:
    void changeEvent(QEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void paintEvent(QPaintEvent *event) override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection &selection) const override;

protected slots:
    void rowsInserted(const QModelIndex &parent, int start, int end) override;

private:
    // Grows the row size to hold rows first to last.
    void measureRows(int first, int last);
    // The rows shown whole in the viewport, at least one.
    int rowsPerPage() const;
    // The rows that a band of the viewport, in viewport coordinates, touches.
    QPair<int, int> rowsIn(int top, int bottom) const;

    // The size every row is shown in: the largest since the list was empty.
    QSize rowSize;
};
