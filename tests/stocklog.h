#pragma once

// A stock QListWidget beside the window's log: the same size, font, direction
// and lines, each added by the log's five steps, so that a test can hold the
// log to what the toolkit's own list shows.

#include "loglistwidget.h"

#include <QCoreApplication>
#include <QCursor>
#include <QIcon>
#include <QImage>
#include <QListWidget>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QRectF>
#include <QScrollBar>
#include <QString>
#include <QStringList>

class StockLog
{
public:
    explicit StockLog(const LogListWidget *log)
    {
        list.setSelectionMode(QAbstractItemView::NoSelection);
        list.setLayoutDirection(log->layoutDirection());
        list.setFont(log->font());
        // Neither list has the focus, which would frame the current row.
        list.setFocusPolicy(Qt::NoFocus);
        list.setAttribute(Qt::WA_ShowWithoutActivating);
        list.resize(log->size());
        list.show();
        // The mouse over neither list: it would light up a bar under it.
        const QRect windows = list.frameGeometry() | log->window()->frameGeometry();
        QCursor::setPos(windows.bottomRight() + QPoint(1, 1));
    }

    void append(const QString &iconPath, const QString &text)
    {
        auto *item = new QListWidgetItem(QIcon(iconPath), text);
        list.insertItem(list.count(), item);
        list.setCurrentRow(list.count() - 1);
        list.scrollToItem(item, QAbstractItemView::EnsureVisible);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }

    // Where the log differs from this list: a scroll bar, a row's place, or
    // the picture in the viewport or on a bar.
    QString differences(LogListWidget *log)
    {
        QStringList found;
        const auto compareBars = [&found](const char *name, const QScrollBar *mine,
                                          const QScrollBar *stock) {
            const auto describe = [](const QScrollBar *bar) {
                return QStringLiteral("%1 in %2..%3, steps %4 and %5%6")
                        .arg(bar->value()).arg(bar->minimum()).arg(bar->maximum())
                        .arg(bar->singleStep()).arg(bar->pageStep())
                        .arg(bar->isVisible() ? ", shown" : "");
            };
            if (describe(mine) != describe(stock))
                found << QStringLiteral("%1 bar %2, stock %3")
                                 .arg(QLatin1String(name), describe(mine), describe(stock));
        };
        compareBars("vertical", log->verticalScrollBar(), list.verticalScrollBar());
        compareBars("horizontal", log->horizontalScrollBar(), list.horizontalScrollBar());
        if (log->count() != list.count())
            found << QStringLiteral("%1 rows, stock %2").arg(log->count()).arg(list.count());
        for (int row = 0; row < qMin(log->count(), list.count()); ++row) {
            const QRect mine = log->visualItemRect(log->item(row));
            const QRect stock = list.visualItemRect(list.item(row));
            if (mine != stock)
                found << QStringLiteral("row %1 at %2,%3 %4x%5, stock %6,%7 %8x%9")
                                 .arg(row).arg(mine.x()).arg(mine.y()).arg(mine.width())
                                 .arg(mine.height()).arg(stock.x()).arg(stock.y())
                                 .arg(stock.width()).arg(stock.height());
        }
        if (log->viewport()->grab().toImage() != list.viewport()->grab().toImage())
            found << QStringLiteral("the viewport's picture");
        // The bars as the list paints them, each where it sits in the list: at
        // a fractional scale a bar's edges may fall between two pixels.
        const QImage mine = log->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QImage stock = list.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const auto compareBarPictures = [&](const char *name, const QScrollBar *bar) {
            if (bar->isVisible()
                && !samePart(mine, stock, QRect(bar->mapTo(log, QPoint(0, 0)), bar->size())))
                found << QStringLiteral("the %1 bar's picture").arg(QLatin1String(name));
        };
        compareBarPictures("vertical", log->verticalScrollBar());
        compareBarPictures("horizontal", log->horizontalScrollBar());
        return found.join(QLatin1String("; "));
    }

    QListWidget list;

private:
    // Whether two pictures of as many pixels a point agree on every pixel
    // that a part of the widget, in its coordinates, touches.
    static bool samePart(const QImage &a, const QImage &b, const QRect &part)
    {
        if (a.size() != b.size() || a.devicePixelRatio() != b.devicePixelRatio())
            return false;
        const qreal ratio = a.devicePixelRatio();
        const QRect pixels = QRectF(part.x() * ratio, part.y() * ratio, part.width() * ratio,
                                    part.height() * ratio)
                                     .toAlignedRect()
                & a.rect();
        int n = 0;
        for (int y = pixels.top(); y <= pixels.bottom(); ++y) for (int x = pixels.left(); x <= pixels.right(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y) && n++ < 12) qWarning() << pixels << x << y << Qt::hex << a.pixel(x, y) << b.pixel(x, y);
        a.save("/tmp/logimg/a.png"); b.save("/tmp/logimg/b.png");
        return a.copy(pixels) == b.copy(pixels);
    }
};
