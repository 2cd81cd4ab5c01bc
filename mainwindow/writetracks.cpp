#include "wmain.h"

#include "cdtime.h"
#include "cuesheet.h"
#include "fileidentity.h"
#include "folderlayout.h"
#include "naming.h"
#include "trackcopy.h"
#include "usablepath.h"
#include "wavereader.h"
#include "wavheader.h"
#include "writablefile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

// Writes every track of a checked sheet whose WAV source is open: folders
// first, then per track its name, its file, header and samples. A track file
// is either complete or gone; files that were never opened are left as they
// were. Every path built from the sheet's texts is tested before any file
// call sees it: a NUL inside would make the toolkit refuse it in one call and
// the file system cut it short in the next.
int WMain::writeTracks(const QString &fname, CueSheet &sheet, WaveReader &wav)
{
    const QString prefix = logPrefix(fname);
    const auto fail = [&](const QString &line) { return sheetFailed(fname, {line}); };
    const auto native = [](const QString &path) { return QDir::toNativeSeparators(path); };

    QString folder = destPath->text() + QLatin1Char('/');
    sheet.albumPerformer = cleanFileName(sheet.albumPerformer);
    sheet.albumTitle = cleanFileName(sheet.albumTitle);
    if (userStopped(fname))
        return 0;

    const FolderLayout layout = folderLayout(subArtist->isChecked(), subAlbum->isChecked(),
                                             sheet.albumPerformer, sheet.albumTitle,
                                             tr("Various (No information)"));
    // Relative destinations resolve against the working folder, as the track
    // files opened below do.
    const QDir here(QStringLiteral("."));
    if (layout.hasArtistFolder) {
        const QString path = folder + layout.artistFolder;
        if (!isUsablePath(path) || (!here.exists(path) && !here.mkdir(path)))
            return fail(native(fname) + QLatin1String(": ")
                        + tr("Cannot create directory %1").arg(native(path)));
        folder = path + QLatin1Char('/');
    }
    if (userStopped(fname))
        return 0;
    if (layout.hasAlbumFolder) {
        const QString path = folder + layout.albumFolder;
        if (!isUsablePath(path) || (!here.exists(path) && !here.mkdir(path)))
            return fail(prefix + tr("Cannot create directory %1").arg(native(path)));
        folder = path + QLatin1Char('/');
    }
    sheet.albumTitle = layout.album;

    // With overwriting on, a track that is this sheet's source would truncate
    // the audio it is about to read, and one that is another sheet's source
    // would destroy an image of the run. Any name of the file counts: a hard
    // link, a link, a path spelt otherwise.
    const auto isRunSource = [&](const QString &path) {
        if (fileidentity::sameFile(path, sheet.wavPath))
            return true;
        for (const QString &source : std::as_const(runSources)) {
            if (fileidentity::sameFile(path, source))
                return true;
        }
        return false;
    };
    const trackcopy::FrameSource source = [&wav](qint64 frame, int count, qint16 *out) {
        return wav.read(frame, count, out);
    };
    const auto stopAfterBlock = [this] {
        QCoreApplication::processEvents();
        return stopRequested;
    };

    for (int i = 0; i < sheet.trackTitles.size(); ++i) {
        const QString name = cleanFileName(naming::expandTrackName(
            trackFormat->currentText(), sheet.trackNumbers[i], sheet.trackPerformers[i],
            sheet.trackTitles[i], sheet.albumTitle));
        const QString trackPath = folder + name;
        const QString shownPath = native(trackPath);
        if (userStopped(fname))
            return 0;
        if (!isUsablePath(trackPath))
            return fail(prefix + tr("Cannot write file %1").arg(shownPath));

        // A link to nothing counts as existing: writing through it would
        // create a file wherever it points.
        const QFileInfo existing(trackPath);
        if (existing.exists() || existing.isSymLink()) {
            if (!cbOverwrite->isChecked()) {
                lognormal(prefix + tr("Skipping existing file %1").arg(shownPath));
                continue;
            }
            lognormal(prefix + tr("Overwriting existing file %1").arg(shownPath));
        }

        const bool lastTrack = i == sheet.trackTitles.size() - 1;
        const qint64 startFrame = cdtime::sampleFrame(sheet.trackStarts[i], wav.sampleRate);
        const qint64 endFrame = (lastTrack && sheet.trackEnds[i] == -1)
            ? wav.frameCount
            : cdtime::sampleFrame(sheet.trackEnds[i], wav.sampleRate);
        const qint64 frameCount = endFrame - startFrame;
        if (frameCount <= 0) {
            lognormal(prefix + tr("Warning in file %1").arg(shownPath));
            lognormal(prefix + tr("No track data, size=%1").arg(frameCount));
            continue;
        }
        if (userStopped(fname))
            return 0;

        // A link at the name is replaced, never written through.
        QFile file;
        if (isRunSource(trackPath) || !writablefile::open(file, trackPath))
            return fail(prefix + tr("Cannot write file %1").arg(shownPath));

        // From here on every ending but success removes the file, so nothing
        // that looks like a track but is not one stays behind (and a later
        // run without overwriting does not skip it). The file may have been
        // opened without a name, so it goes by its path.
        const auto discard = [&] {
            file.close();
            if (!QFile::remove(trackPath))
                logerror(prefix + tr("Cannot delete incomplete file %1").arg(shownPath));
        };
        const auto stoppedWhileOpen = [&] {
            if (!stopAfterBlock())
                return false;
            discard();
            userStopped(fname);
            return true;
        };
        const auto writeFailed = [&] {
            discard();
            return fail(prefix + tr("Error writing %1 (check disk space?)").arg(shownPath));
        };

        if (stoppedWhileOpen())
            return 0;
        lognormal(prefix + tr("Writing %1...").arg(shownPath));

        const quint64 plannedBytes = quint64(frameCount) * quint64(wav.channels) * wavheader::bytesPerSample;
        wavheader::Header header = wavheader::trackHeader(wav.channels, wav.sampleRate, plannedBytes);
        if (file.write(header.data(), wavheader::headerBytes) != wavheader::headerBytes)
            return writeFailed();
        if (stoppedWhileOpen())
            return 0;

        const trackcopy::CopyResult copied = trackcopy::copyFrames(
            source, wav.channels, startFrame, frameCount, file, stopAfterBlock);
        switch (copied.end) {
        case trackcopy::CopyEnd::Stopped:
            discard();
            userStopped(fname);
            return 0;
        case trackcopy::CopyEnd::WriteFailed:
            return writeFailed();
        case trackcopy::CopyEnd::SourceEnded:
            lognormal(prefix
                      + tr("Track ends early: the audio holds only %1 of %2 frames")
                            .arg(copied.framesWritten)
                            .arg(frameCount));
            break;
        case trackcopy::CopyEnd::Complete:
            break;
        }

        // The header now describes exactly what the file holds.
        const qint64 endPos = file.pos();
        wavheader::finish(header, quint64(endPos - wavheader::headerBytes));
        if (!file.seek(0)
            || file.write(header.data(), wavheader::headerBytes) != wavheader::headerBytes
            || !file.seek(endPos))
            return writeFailed();
        file.close();
        if (file.error() != QFileDevice::NoError)
            return writeFailed();
    }

    lognormal(tr("%1: Extraction successful").arg(native(fname)));
    return 1;
}
