#include "wmain.h"

#include "cuesheet.h"

#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QMimeData>
#include <QSet>
#include <QUrl>

namespace {

bool hasCueExtension(const QString &path)
{
    return path.toLower().trimmed().endsWith(QLatin1String(".cue"));
}

} // namespace

// The one door into the list: an entry is the sheet's absolute native path,
// listed once, for a readable sheet within the size limit. Anything else is
// dropped without a word. Only a regular file (or a link to one) is a sheet:
// a pipe or a device would never end, a folder cannot be read.
void WMain::addFileList(QStringList lst)
{
    const QIcon blockIcon(QStringLiteral(":/block.png"));
    // Appending unsorted and sorting once is cheaper than a sorted insert each.
    cuelist->setSortingEnabled(false);

    QSet<QString> listed;
    for (int row = 0; row < cuelist->count(); ++row)
        listed.insert(cuelist->item(row)->text());

    for (const QString &path : std::as_const(lst)) {
        const QFileInfo info(path);
        const QString candidate = QDir::toNativeSeparators(info.absoluteFilePath());
        if (!hasCueExtension(candidate) || !info.isFile() || !info.isReadable()
            || info.size() > maxCueSheetBytes || listed.contains(candidate))
            continue;
        auto *item = new QListWidgetItem(candidate, cuelist);
        item->setIcon(blockIcon);
        listed.insert(candidate);
    }

    cuelist->setSortingEnabled(true);
    cuelist->sortItems(Qt::AscendingOrder);
}

void WMain::on_actionAdd_triggered()
{
    const QStringList chosen = QFileDialog::getOpenFileNames(
        this, tr("Add CUE files"), QString(), tr("CUE files (*.cue)"));
    if (!chosen.isEmpty())
        addFileList(chosen);
}

void WMain::on_actionRemove_triggered()
{
    QList<QListWidgetItem *> chosen;
    for (int row = 0; row < cuelist->count(); ++row) {
        if (cuelist->item(row)->isSelected())
            chosen.append(cuelist->item(row));
    }
    for (int row = 0; row < cuelist->count(); ++row)
        cuelist->item(row)->setSelected(false);
    qDeleteAll(chosen);
}

void WMain::selectCue(const QString &s_)
{
    const QString entry = QDir::toNativeSeparators(s_);
    const QIcon errorIcon(QStringLiteral(":/logerror.png"));
    for (int row = 0; row < cuelist->count(); ++row) {
        QListWidgetItem *item = cuelist->item(row);
        if (item->text() == entry) {
            item->setIcon(errorIcon);
            item->setSelected(true);
        }
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// A run is in progress exactly while Stop is enabled; drops wait until it ends.
void WMain::dragEnterEvent(QDragEnterEvent *event)
{
    if (actionStop->isEnabled())
        return;
    if (event->mimeData() && event->mimeData()->hasUrls())
        event->accept();
    else
        event->ignore();
}

void WMain::dropEvent(QDropEvent *event)
{
    if (actionStop->isEnabled())
        return;
    const QMimeData *mime = event->mimeData();
    if (!mime || !mime->hasUrls())
        return;

    QStringList sheets;
    const QList<QUrl> urls = mime->urls();
    for (const QUrl &url : urls) {
        const QString path = url.toLocalFile();
        if (!path.isEmpty() && hasCueExtension(path))
            sheets.append(path);
    }
    addFileList(sheets);
    event->accept();
}
