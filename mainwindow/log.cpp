#include "wmain.h"

#include <QCoreApplication>

// Every line ends with a turn of the event loop, so it is painted at once and
// queued input (Stop, Clear, About) is handled before the caller goes on. The
// item is not touched after that: a Clear handled there may have deleted it.
void WMain::appendLogLine(const QIcon &icon, const QString &text)
{
    auto *item = new QListWidgetItem(icon, text);
    loglist->insertItem(loglist->count(), item);
    loglist->setCurrentRow(loglist->count() - 1);
    loglist->scrollToItem(item, QAbstractItemView::EnsureVisible);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void WMain::lognormal(const QString &s)
{
    appendLogLine(logNormalIcon, s);
}

void WMain::logerror(const QString &s)
{
    appendLogLine(logErrorIcon, s);
}

void WMain::on_btnClearLog_clicked()
{
    loglist->clear();
}
