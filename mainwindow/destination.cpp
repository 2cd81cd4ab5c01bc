#include "wmain.h"

#include <QDir>
#include <QFileDialog>

namespace {

QString normalFolderPath(const QString &path)
{
    QDir dir(path);
    dir.makeAbsolute();
    return QDir::toNativeSeparators(dir.absolutePath());
}

} // namespace

void WMain::on_btnBrowse_clicked()
{
    const QString chosen = QFileDialog::getExistingDirectory(
        this, tr("Select a destination path for extraction"), destPath->text(),
        QFileDialog::ShowDirsOnly);
    if (!chosen.isEmpty())
        destPath->setText(normalFolderPath(chosen));
}

// A typed folder that exists is written back in its normal form; anything
// else stays as typed, to be refused when a run starts.
void WMain::on_destPath_editingFinished()
{
    const QString typed = destPath->text().trimmed();
    if (typed.isEmpty()) {
        destPath->setText(QString());
        return;
    }
    if (QDir(typed).exists())
        destPath->setText(normalFolderPath(typed));
}
