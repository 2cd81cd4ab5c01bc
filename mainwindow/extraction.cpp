#include "wmain.h"

#include <QDir>
#include <QIcon>
#include <QList>
#include <QMessageBox>

namespace {

// Appended untranslated to the first and the last line of a run.
const QString separator = QStringLiteral(" ----------------");

// Every box that ends or refuses a run looks the same: one Ok, no default.
void showInformation(WMain *window, const QString &text)
{
    QMessageBox::information(window, WMain::tr("Information"), text, QMessageBox::Ok,
                             QMessageBox::NoButton);
}

// A run that ends in failure says so last in the log, then in a box.
void runFailed(WMain *window, const QString &boxText)
{
    window->logerror(WMain::tr("Extraction failed") + separator);
    showInformation(window, boxText);
}

} // namespace

void WMain::on_actionStartExtraction_triggered()
{
    const QString destination = destPath->text();
    if (destination.trimmed().isEmpty() || !QDir(destination).exists()) {
        showInformation(this, tr("Destination path is not valid (does not exist).\n"
                                 "Please select the existing directory."));
        return;
    }
    if (cuelist->count() == 0) {
        showInformation(this, tr("CUE list is empty - nothing to extract."));
        return;
    }

    // Everything that could change the options or the list, or start a second
    // run, is locked; Stop is the one control the run adds.
    const QList<QWidget *> lockedWidgets = { destPath, subArtist, subAlbum, cbOverwrite,
                                             trackFormat, btnExtract, cuelist, btnBrowse };
    const QList<QAction *> lockedActions = { actionAdd, actionRemove, actionStartExtraction,
                                             actionQuit };
    const auto setLocked = [&](bool locked) {
        for (QWidget *widget : lockedWidgets)
            widget->setEnabled(!locked);
        for (QAction *action : lockedActions)
            action->setEnabled(!locked);
    };
    setLocked(true);
    btnStop->setEnabled(true);
    actionStop->setEnabled(true);

    stopRequested = false;
    doExtract();

    actionStop->setEnabled(false);
    btnStop->setEnabled(false);
    setLocked(false);
    stopRequested = false;
}

void WMain::on_btnExtract_clicked()
{
    actionStartExtraction->trigger();
}

void WMain::on_actionStop_triggered()
{
    stopRequested = true;
    appendLogLine(logStopIcon, QStringLiteral("Stop!"));
}

void WMain::on_btnStop_clicked()
{
    actionStop->trigger();
}

// Every sheet is checked before any is extracted, so one faulty sheet writes
// nothing and every faulty sheet is marked in the same run.
void WMain::doExtract()
{
    runSources.clear();
    runFiles.clear();
    cuelist->sortItems(Qt::AscendingOrder);
    for (int row = 0; row < cuelist->count(); ++row)
        cuelist->item(row)->setSelected(false);

    lognormal(tr("Extraction started") + separator);
    lognormal(tr("Checking CUE files..."));

    const QIcon blockIcon(QStringLiteral(":/block.png"));
    for (int row = 0; row < cuelist->count(); ++row) {
        cuelist->item(row)->setIcon(blockIcon);
        cuelist->item(row)->setSelected(false);
    }

    bool errors = false;
    for (int row = 0; row < cuelist->count(); ++row) {
        if (unpackCue(cuelist->item(row)->text(), true) <= 0)
            errors = true;
    }
    if (errors) {
        runFailed(this, tr("CUE files contained errors or incompatible lines.\n"
                           "Review CUE entries marked with the error icon.\n\n"
                           "(We currently do not support all kind of CUE\n"
                           "files, but only a subset of CUE/WAV format)"));
        return;
    }

    lognormal(tr("Extracting files..."));
    // The entries themselves, not rows: extracted entries leave the list while
    // the walk goes on.
    QList<QListWidgetItem *> entries;
    for (int row = 0; row < cuelist->count(); ++row)
        entries.append(cuelist->item(row));

    for (QListWidgetItem *entry : std::as_const(entries)) {
        if (unpackCue(entry->text(), false) > 0) {
            delete entry;
            continue;
        }
        // The sheet has logged "User termination" already; a stop ends quietly.
        if (stopRequested)
            return;
        runFailed(this, tr("An error occured during extraction.\n"
                           "Review CUE entry marked with the error icon.\n\n"
                           "(We currently do not support all kind of CUE\n"
                           "files, but only a subset of CUE/WAV format)"));
        return;
    }

    lognormal(tr("Extraction completed") + separator);
}
