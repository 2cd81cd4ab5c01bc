#include "wmain.h"

#include "cuesheet.h"
#include "folderlayout.h"
#include "namelimit.h"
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

QString WMain::longNameLine(const QString &fname, const QString &path, int limit, bool isFolder)
{
    const int length = namelimit::nameLength(path.mid(path.lastIndexOf(QLatin1Char('/')) + 1));
    if (limit < 0 || length <= limit)
        return QString();
#ifdef Q_OS_WIN
    const QString text = isFolder
        ? tr("Cannot create directory %1: its name is %2 characters long, "
             "the file system takes at most %3")
        : tr("Cannot write file %1: its name is %2 characters long, "
             "the file system takes at most %3");
#else
    const QString text = isFolder
        ? tr("Cannot create directory %1: its name is %2 bytes long, "
             "the file system takes at most %3")
        : tr("Cannot write file %1: its name is %2 bytes long, "
             "the file system takes at most %3");
#endif
    // In one pass: a "%2" in the path is part of the path.
    return logPrefix(fname)
        + text.arg(QDir::toNativeSeparators(path), QString::number(length), QString::number(limit));
}

// A name that two tracks of the run would share, in one sheet or in two,
// fails the later sheet before anything is written. Tracks without audio
// write no file and share nothing.
int WMain::checkTrackPaths(const QString &fname, CueSheet sheet, const WaveReader &wav)
{
    const FolderLayout layout = sheetFolders(sheet);
    QString folder = destPath->text() + QLatin1Char('/');
    // A name the file system cannot take fails here, not halfway through the
    // writing.
    QStringList folders;
    if (layout.hasArtistFolder)
        folders.append(layout.artistFolder);
    if (layout.hasAlbumFolder)
        folders.append(layout.albumFolder);
    for (const QString &name : std::as_const(folders)) {
        const QString line = longNameLine(fname, folder + name, namelimit::longestName(folder), true);
        if (!line.isEmpty())
            return sheetFailed(fname, { line });
        folder += name + QLatin1Char('/');
    }

    // Every track of the sheet goes to one folder: it is asked once.
    const int trackNameLimit = namelimit::longestName(folder);
    for (int i = 0; i < sheet.trackTitles.size(); ++i) {
        if (trackSpan(sheet, i, wav.sampleRate, wav.frameCount).frameCount <= 0)
            continue;
        const QString path = folder + trackFileName(sheet, i, layout.album);
        if (const QString line = longNameLine(fname, path, trackNameLimit, false); !line.isEmpty())
            return sheetFailed(fname, { line });
        if (!runFiles.plan(path))
            return sheetFailed(fname, { twoTracksLine(fname, path) });
    }
    return 1;
}
