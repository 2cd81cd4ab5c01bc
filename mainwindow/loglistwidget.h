#pragma once

#include <QListWidget>

#include <vector>

// The log's list: one column of rows from top to bottom, each as tall as its
// own line and all as wide as the widest, so every line can be scrolled to
// its end. A row is measured once, when it is added (all of them again only
// when the toolkit asks for a new layout: another font or style, rows
// removed). QListView lays out every row again whenever one is added; this
// list keeps where each row begins, so adding a line costs the same however
// long the log is. As QListView does, it scrolls up and down by whole rows,
// moves a page so that the row left stays in view, and runs the horizontal
// bar and the lines from right to left in a right-to-left layout.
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
    void rowsAboutToBeRemoved(const QModelIndex &parent, int start, int end) override;

private:
    // As empty as the list is after Clear.
    void forgetRows();
    // Measures rows first to last, which have just been inserted there.
    void measureRows(int first, int last);
    int rows() const { return int(rowTops.size()) - 1; }
    int rowTop(int row) const { return rowTops.at(row); }
    int rowHeight(int row) const { return rowTops.at(row + 1) - rowTops.at(row); }
    // The row that a height in the contents falls in, clamped to the rows.
    int rowAtHeight(int y) const;
    // The rows that a band of the viewport, in viewport coordinates, touches.
    QPair<int, int> rowsIn(int top, int bottom) const;
    // How many rows at the end of the list fit whole in the viewport, at
    // least one; with all rows fitting, one more than there are rows.
    int rowsOnLastPage() const;

    // Where each row begins, in pixels from the top of the first, and after
    // them where the last one ends: one more entry than there are rows.
    std::vector<int> rowTops{0};
    // The width of the widest row since the rows were last all measured.
    int widestRow = 0;
    // QListView steps sideways by the width of the first row.
    int firstRowWidth = 0;
};
