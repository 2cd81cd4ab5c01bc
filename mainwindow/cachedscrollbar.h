#pragma once

#include <QImage>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QTransform>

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
    // Draws the picture for a painter that maps the bar to its device by
    // `device`, on a device of `ratio` pixels a point. Null where no picture
    // can show exactly what the bar would draw there.
    QImage drawPicture(const QStyleOptionSlider &option, const QTransform &device,
                       qreal ratio) const;

    QImage picture;
    // What the picture shows, and for which painter; no ratio while there is
    // none to compare with. A null picture with them all still the same
    // means the bar is drawn afresh.
    QStyleOptionSlider pictured;
    QTransform picturedDevice;
    qreal picturedRatio = 0;
};
