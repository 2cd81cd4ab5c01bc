#include "cachedscrollbar.h"

#include <QGuiApplication>
#include <QPainter>
#include <QStyle>

#include <algorithm>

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

bool sameTransform(const QTransform &a, const QTransform &b)
{
    return a.m11() == b.m11() && a.m12() == b.m12() && a.m13() == b.m13()
        && a.m21() == b.m21() && a.m22() == b.m22() && a.m23() == b.m23()
        && a.dx() == b.dx() && a.dy() == b.dy() && a.m33() == b.m33();
}

} // namespace

CachedScrollBar::CachedScrollBar(Qt::Orientation orientation, QWidget *parent)
    : QScrollBar(orientation, parent)
{
}

// Drawn through the transform of the bar's own painter, onto a device that
// reaches as far from its origin as the bar's: the raster engine snaps edges
// to pixels and rounds gradients by where they fall, so a bar drawn at the
// corner of a picture of its own size is not the bar drawn where it sits (at
// a fractional scale, whole rows of pixels off). Only the bar's pixels are kept.
QImage CachedScrollBar::drawPicture(const QStyleOptionSlider &option, const QTransform &device,
                                    qreal ratio) const
{
    if (device.type() > QTransform::TxScale || device.m11() != ratio || device.m22() != ratio
        || device.dx() < 0 || device.dy() < 0)
        return QImage();
    const QRect pixels = device.mapRect(QRectF(rect())).toAlignedRect();
    // Only the bar's own pixels are cleared and drawn on: the rest of the
    // canvas, as large as the device up to the bar, is never touched.
    QImage canvas(pixels.right() + 1, pixels.bottom() + 1, QImage::Format_ARGB32_Premultiplied);
    if (canvas.isNull())
        return QImage();
    canvas.setDevicePixelRatio(ratio);
    for (int y = pixels.top(); y <= pixels.bottom(); ++y)
        std::fill_n(reinterpret_cast<QRgb *>(canvas.scanLine(y)) + pixels.left(), pixels.width(), 0);
    QPainter painter(&canvas);
    painter.setTransform(device * QTransform::fromScale(1 / ratio, 1 / ratio));
    if (!sameTransform(painter.deviceTransform(), device))
        return QImage();
    style()->drawComplexControl(QStyle::CC_ScrollBar, &option, &painter, this);
    painter.end();
    return canvas.copy(pixels);
}

void CachedScrollBar::paintEvent(QPaintEvent *event)
{
    // Under the mouse or pressed, the bar shows a state only the toolkit
    // knows: drawn afresh, as always.
    if (underMouse() || isSliderDown() || QGuiApplication::mouseButtons() != Qt::NoButton) {
        picture = QImage();
        picturedRatio = 0;
        QScrollBar::paintEvent(event);
        return;
    }
    QStyleOptionSlider option;
    initStyleOption(&option);
    option.subControls = QStyle::SC_All;
    QPainter painter(this);
    const QTransform device = painter.deviceTransform();
    const qreal ratio = painter.device()->devicePixelRatio();
    if (ratio != picturedRatio || !sameTransform(device, picturedDevice)
        || !samePicture(option, pictured)) {
        picture = drawPicture(option, device, ratio);
        pictured = option;
        picturedDevice = device;
        picturedRatio = ratio;
    }
    if (picture.isNull()) {
        painter.end();
        QScrollBar::paintEvent(event);
        return;
    }
    // Pixel for pixel onto the pixels the picture was cut from.
    const QPointF corner = device.mapRect(QRectF(rect())).toAlignedRect().topLeft();
    painter.drawImage(device.inverted().map(corner), picture);
}
