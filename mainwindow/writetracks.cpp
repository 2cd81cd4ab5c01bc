#include "wmain.h"

#include "cuesheet.h"
#include "folderlayout.h"
#include "pendingfile.h"
#include "trackcopy.h"
#include "trackspan.h"
#include "usablepath.h"
#include "wavereader.h"
#include "wavheader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

// Writes every track of a checked sheet whose WAV source is open: folders
// first, then per track its name, its file, header and samples. A track file
// bears its name only once it is complete; files that were never replaced
// are left as they were. Every path built from the sheet's texts is tested
// before any file call sees it: a NUL inside would make the toolkit refuse it
// in one call and the file system cut it short in the next.
int WMain::writeTracks(const QString &fname, CueSheet &sheet, WaveReader &wav)
{
    const QString prefix = logPrefix(fname);
    const auto fail = [&](const QString &line) { return sheetFailed(fname, {line}); };
    const auto native = [](const QString &path) { return QDir::toNativeSeparators(path); };
    const QString readError = prefix + tr("Error reading %1 (was it changed during extraction?)")
                                           .arg(native(sheet.wavPath));

    // The tracks are cut where the checking pass saw the audio: a source
    // cut, replaced or rewritten since would give other tracks.
    if (!runSources.value(sheet.wavPath, wav.openedStamp).matches(wav.openedStamp))
        return fail(readError);

    QString folder = destPath->text() + QLatin1Char('/');
    const FolderLayout layout = sheetFolders(sheet);
    if (userStopped(fname))
        return 0;

    // Relative destinations resolve against the working folder, as the track
    // files written below do.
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

    const trackcopy::FrameSource source = [&wav](qint64 frame, int count, qint16 *out) {
        return wav.read(frame, count, out);
    };
    const auto stopAfterBlock = [this] {
        QCoreApplication::processEvents();
        return stopRequested;
    };

    for (int i = 0; i < sheet.trackTitles.size(); ++i) {
        const QString trackPath = folder + trackFileName(sheet, i, sheet.albumTitle);
        const QString shownPath = native(trackPath);
        if (userStopped(fname))
            return 0;
        if (!isUsablePath(trackPath))
            return fail(prefix + tr("Cannot write file %1").arg(shownPath));

        // A link to nothing counts as existing: a file written there would
        // appear wherever it points. A file of this run, a track written a
        // moment ago or a source under whatever name, is not one the user
        // had: a track with audio fails instead of skipping or replacing it
        // (a source would lose the audio it is about to give), one without
        // audio leaves it alone.
        const TrackSpan span = trackSpan(sheet, i, wav.sampleRate, wav.frameCount);
        const QFileInfo existing(trackPath);
        if (existing.exists() || existing.isSymLink()) {
            const RunFiles::Kind kind = runFiles.kindOf(trackPath);
            if (kind != RunFiles::Kind::Other) {
                if (span.frameCount > 0)
                    return fail(kind == RunFiles::Kind::Written
                                    ? twoTracksLine(fname, trackPath)
                                    : prefix + tr("Cannot write file %1").arg(shownPath));
            } else if (!cbOverwrite->isChecked()) {
                lognormal(prefix + tr("Skipping existing file %1").arg(shownPath));
                continue;
            } else {
                lognormal(prefix + tr("Overwriting existing file %1").arg(shownPath));
            }
        }

        if (span.frameCount <= 0) {
            lognormal(prefix + tr("Warning in file %1").arg(shownPath));
            lognormal(prefix + tr("No track data, size=%1").arg(span.frameCount));
            continue;
        }
        if (userStopped(fname))
            return 0;

        // Written without a name, or under a hidden one, and given the
        // track's name once complete: a kill or a full disk never leaves a
        // file there that looks like a track, and an old file is replaced
        // only by a whole new one.
        PendingFile track;
        if (!track.create(trackPath, cbOverwrite->isChecked()))
            return fail(prefix + tr("Cannot write file %1").arg(shownPath));
        QFile &file = track.file();

        const auto discard = [&] {
            if (!track.discard())
                logerror(prefix + tr("Cannot delete incomplete file %1").arg(native(track.temporaryPath())));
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

        const quint64 plannedBytes = quint64(span.frameCount) * quint64(wav.channels) * wavheader::bytesPerSample;
        wavheader::Header header = wavheader::trackHeader(wav.channels, wav.sampleRate, plannedBytes);
        if (file.write(header.data(), wavheader::headerBytes) != wavheader::headerBytes)
            return writeFailed();
        if (stoppedWhileOpen())
            return 0;

        const trackcopy::CopyResult copied = trackcopy::copyFrames(
            source, wav.channels, span.startFrame, span.frameCount, file, stopAfterBlock);
        switch (copied.end) {
        case trackcopy::CopyEnd::Stopped:
            discard();
            userStopped(fname);
            return 0;
        case trackcopy::CopyEnd::WriteFailed:
            return writeFailed();
        case trackcopy::CopyEnd::SourceFailed:
            discard();
            return fail(readError);
        case trackcopy::CopyEnd::SourceEnded:
            lognormal(prefix
                      + tr("Track ends early: the audio holds only %1 of %2 frames")
                            .arg(copied.framesWritten)
                            .arg(span.frameCount));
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
        // Rewritten in place while it was read, the source gave a mix of
        // old and new audio.
        if (wav.changedSinceOpen()) {
            discard();
            return fail(readError);
        }
        switch (track.commit()) {
        case PendingFile::Commit::Done:
            runFiles.addWritten(trackPath);
            break;
        case PendingFile::Commit::WriteFailed:
            return writeFailed();
        case PendingFile::Commit::NotMoved:
            discard();
            return fail(prefix + tr("Cannot write file %1").arg(shownPath));
        }
    }

    lognormal(tr("%1: Extraction successful").arg(native(fname)));
    return 1;
}
