#pragma once

// What a widget shows on the screen, against what it paints afresh. A widget
// that scrolls moves the pixels it has shown and paints only what they leave
// uncovered: moved the wrong way, or left where they were, they stay on the
// screen although a fresh painting has them right.

#include <QBackingStore>
#include <QCoreApplication>
#include <QImage>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QRectF>
#include <QScreen>
#include <QWidget>

namespace screenpicture {

// The window as the toolkit last handed it to the screen: its backing store,
// where the shown pixels are moved and painted. The offscreen platform's
// screen grab knows no scale but 1; the backing store has every pixel.
inline QImage shownPicture(QWidget *window)
{
    QPaintDevice *device = window->backingStore() ? window->backingStore()->paintDevice() : nullptr;
    QImage shown;
    if (device && device->devType() == QInternal::Image)
        shown = *static_cast<QImage *>(device);
    else if (device && device->devType() == QInternal::Pixmap)
        shown = static_cast<QPixmap *>(device)->toImage();
    else
        shown = window->screen()->grabWindow(window->winId()).toImage();
    return shown.convertToFormat(QImage::Format_RGB32);
}

inline bool showsFreshPicture(QWidget *widget)
{
    QCoreApplication::processEvents();
    // The whole window both times, so that at a fractional scale the widget
    // sits between the same two pixels in both pictures.
    QWidget *window = widget->window();
    const QImage shown = shownPicture(window);
    const QImage fresh = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (shown.size() != fresh.size())
        return false;
    const qreal ratio = fresh.devicePixelRatio();
    const QRect area(widget->mapTo(window, QPoint(0, 0)), widget->size());
    const QRect pixels = QRectF(area.x() * ratio, area.y() * ratio, area.width() * ratio,
                                area.height() * ratio)
                                 .toAlignedRect();
    return shown.copy(pixels) == fresh.copy(pixels);
}

} // namespace screenpicture
