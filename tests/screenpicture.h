#pragma once

// What a widget shows on the screen, against what it paints afresh. A widget
// that scrolls moves the pixels it has shown and paints only what they leave
// uncovered: moved the wrong way, or left where they were, they stay on the
// screen although a fresh painting has them right.

#include <QCoreApplication>
#include <QImage>
#include <QPixmap>
#include <QPoint>
#include <QScreen>
#include <QWidget>

namespace screenpicture {

inline bool showsFreshPicture(QWidget *widget)
{
    QCoreApplication::processEvents();
    const QPoint at = widget->mapTo(widget->window(), QPoint(0, 0));
    const QImage shown = widget->screen()
                                 ->grabWindow(widget->window()->winId(), at.x(), at.y(),
                                              widget->width(), widget->height())
                                 .toImage()
                                 .convertToFormat(QImage::Format_RGB32);
    const QImage fresh = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    return shown == fresh;
}

} // namespace screenpicture
