#include "wmain.h"

#include "cuesheet.h"
#include "folderlayout.h"
#include "naming.h"
#include "trackspan.h"
#include "wavereader.h"

#include <QDir>

// Where a sheet's tracks go, for the options the window shows: the same text
// in both passes of a run, so the checking pass can see two tracks meet.

FolderLayout WMain::sheetFolders(CueSheet &sheet)
{
    sheet.albumPerformer = cleanFileName(sheet.albumPerformer);
    sheet.albumTitle = cleanFileName(sheet.albumTitle);
    return folderLayout(subArtist->isChecked(), subAlbum->isChecked(), sheet.albumPerformer,
                        sheet.albumTitle, tr("Various (No information)"));
}

QString WMain::trackFileName(const CueSheet &sheet, int i, const QString &album)
{
    return cleanFileName(naming::expandTrackName(trackFormat->currentText(), sheet.trackNumbers[i],
                                                 sheet.trackPerformers[i], sheet.trackTitles[i],
                                                 album));
}

QString WMain::twoTracksLine(const QString &fname, const QString &trackPath)
{
    return logPrefix(fname)
        + tr("Two tracks of this run would be written to %1").arg(QDir::toNativeSeparators(trackPath));
}

// A name that two tracks of the run would share, in one sheet or in two,
// fails the later sheet before anything is written. Tracks without audio
// write no file and share nothing.
int WMain::checkTrackPaths(const QString &fname, CueSheet sheet, const WaveReader &wav)
{
    const FolderLayout layout = sheetFolders(sheet);
    QString folder = destPath->text() + QLatin1Char('/');
    if (layout.hasArtistFolder)
        folder += layout.artistFolder + QLatin1Char('/');
    if (layout.hasAlbumFolder)
        folder += layout.albumFolder + QLatin1Char('/');

    for (int i = 0; i < sheet.trackTitles.size(); ++i) {
        if (trackSpan(sheet, i, wav.sampleRate, wav.frameCount).frameCount <= 0)
            continue;
        const QString path = folder + trackFileName(sheet, i, layout.album);
        if (!runFiles.plan(path))
            return sheetFailed(fname, { twoTracksLine(fname, path) });
    }
    return 1;
}
