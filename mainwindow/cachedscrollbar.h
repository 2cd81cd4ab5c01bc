#pragma once

#include <QPixmap>
#include <QScrollBar>
#include <QStyleOptionSlider>

// A scroll bar that keeps a picture of itself and paints from it while
// nothing it shows has changed. The toolkit repaints a scroll area's bars
// more often than they change (the log's horizontal bar with every line
// added), and drawing a bar afresh costs far more than copying its picture.
class CachedScrollBar : public QScrollBar
{
    Q_OBJECT

public:
    explicit CachedScrollBar(Qt::Orientation orientation, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap picture;
    QStyleOptionSlider pictured;  // what the picture shows
};
