#include "wmain.h"

#include <QSettings>

namespace {

// The persisted options: key and default, read at start-up, written at exit.
const QString keyDestPath = QStringLiteral("destPath");
const QString keySubfolderArtists = QStringLiteral("subfolderArtists");
const QString keySubfolderAlbums = QStringLiteral("subfolderAlbums");
const QString keyOverwriteExisting = QStringLiteral("overwriteExisting");
const QString keyTrackFormat = QStringLiteral("trackFormat");
const QString defaultTrackFormat = QStringLiteral("%1 %2 - %3");

} // namespace

WMain::WMain()
    : QMainWindow(nullptr)
{
    QSettings settings;
    setupUi(this);

    destPath->setText(settings.value(keyDestPath, QString()).toString());
    subArtist->setChecked(settings.value(keySubfolderArtists, true).toBool());
    subAlbum->setChecked(settings.value(keySubfolderAlbums, true).toBool());
    cbOverwrite->setChecked(settings.value(keyOverwriteExisting, false).toBool());
    trackFormat->setEditText(settings.value(keyTrackFormat, defaultTrackFormat).toString());

    // The form leaves a placeholder in the preview; fill it even when the
    // stored format equals the form's and so changed nothing above.
    on_trackFormat_textChanged(QString());
    cuelist->setFocus(Qt::OtherFocusReason);
}

WMain::~WMain()
{
    // Stored exactly as the widgets hold them, blanks included.
    QSettings settings;
    settings.setValue(keyDestPath, destPath->text());
    settings.setValue(keySubfolderArtists, subArtist->isChecked());
    settings.setValue(keySubfolderAlbums, subAlbum->isChecked());
    settings.setValue(keyOverwriteExisting, cbOverwrite->isChecked());
    settings.setValue(keyTrackFormat, trackFormat->currentText());
}

void WMain::on_actionQuit_triggered()
{
    close();
}
