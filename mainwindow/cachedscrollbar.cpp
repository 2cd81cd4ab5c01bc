#include "cachedscrollbar.h"

#include <QGuiApplication>
#include <QPainter>
#include <QStyle>

namespace {

// Everything of the option that the style draws from.
bool samePicture(const QStyleOptionSlider &a, const QStyleOptionSlider &b)
{
    return a.rect == b.rect && a.state == b.state && a.direction == b.direction
        && a.palette.cacheKey() == b.palette.cacheKey() && a.orientation == b.orientation
        && a.minimum == b.minimum && a.maximum == b.maximum
        && a.sliderPosition == b.sliderPosition && a.sliderValue == b.sliderValue
        && a.singleStep == b.singleStep && a.pageStep == b.pageStep
        && a.upsideDown == b.upsideDown && a.subControls == b.subControls
        && a.activeSubControls == b.activeSubControls;
}

} // namespace

CachedScrollBar::CachedScrollBar(Qt::Orientation orientation, QWidget *parent)
    : QScrollBar(orientation, parent)
{
}

void CachedScrollBar::paintEvent(QPaintEvent *event)
{
    // Under the mouse or pressed, the bar shows a state only the toolkit
    // knows: drawn afresh, as always.
    if (underMouse() || isSliderDown() || QGuiApplication::mouseButtons() != Qt::NoButton) {
        picture = QPixmap();
        QScrollBar::paintEvent(event);
        return;
    }
    QStyleOptionSlider option;
    initStyleOption(&option);
    option.subControls = QStyle::SC_All;
    const qreal ratio = devicePixelRatioF();
    if (picture.isNull() || picture.devicePixelRatioF() != ratio || !samePicture(option, pictured)) {
        picture = QPixmap(size() * ratio);
        picture.setDevicePixelRatio(ratio);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        style()->drawComplexControl(QStyle::CC_ScrollBar, &option, &painter, this);
        pictured = option;
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, picture);
}
