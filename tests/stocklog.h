#pragma once

// A stock QListWidget beside the window's log: the same size, font, direction
// and lines, each added by the log's five steps, so that a test can hold the
// log to what the toolkit's own list shows.

#include "loglistwidget.h"

#include <QCoreApplication>
#include <QIcon>
#include <QImage>
#include <QListWidget>
#include <QPixmap>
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
    // the picture in the viewport.
    QString differences(const LogListWidget *log) const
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
        return found.join(QLatin1String("; "));
    }

    QListWidget list;
};
