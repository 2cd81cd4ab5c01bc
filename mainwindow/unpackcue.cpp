/*
 * Reads one CUE sheet line by line through the parser, stopping at the first parse error or at a
 * stop request, and then opens the sheet's WAV source. In the checking pass it records the
 * source's stamp and plans the track paths; otherwise it goes straight on to writing the tracks.
 * Every failure ends in sheetFailed, which logs the lines, marks the sheet and returns 0.
 */
#include "wmain.h"

#include "cuesheet.h"
#include "cuesheetparser.h"
#include "readablefile.h"
#include "wavereader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>

int WMain::sheetFailed(const QString &fname, const QStringList &errorLines)
{
    for (const QString &line : errorLines)
        logerror(line);
    selectCue(fname);
    return 0;
}

bool WMain::userStopped(const QString &fname)
{
    QCoreApplication::processEvents();
    if (!stopRequested)
        return false;
    sheetFailed(fname, {tr("User termination")});
    return true;
}

int WMain::unpackCue(const QString &fname, bool checkOnly)
{
    const QString nativeName = QDir::toNativeSeparators(fname);
    if (!checkOnly)
        lognormal(tr("Extracting tracks from %1").arg(nativeName));

    QFile file(fname);
    if (!file.exists())
        return sheetFailed(fname, {tr("File not found (%1)").arg(nativeName)});
    if (!openReadableFile(file, fname, QIODevice::ReadOnly))
        return sheetFailed(fname, {tr("Cannot open %1 for reading").arg(nativeName)});
    if (file.size() > maxCueSheetBytes)
        return sheetFailed(fname, {tr("File %1 is too large").arg(nativeName)});

    // UTF-8 unless a byte-order mark says otherwise; the mark is not text.
    QTextStream in(&file);
    CueSheetParser parser(fname, logPrefix(fname));
    for (;;) {
        // The stop check comes before every line, so a long sheet can be stopped between lines.
        if (userStopped(fname))
            return 0;
        const QString line = in.readLine();
        // A null line, unlike an empty one, means the end of the file.
        if (line.isNull())
            break;
        if (!parser.parseLine(line))
            return sheetFailed(fname, parser.errorLines());
    }
    if (!parser.finish())
        return sheetFailed(fname, parser.errorLines());
    if (userStopped(fname))
        return 0;

    CueSheet sheet = parser.sheet();
    WaveReader wav;
    // wav.open answers -4 for audio that is not PCM, and its format tag is then shown; any other
    // result at or below zero fails with the plain message.
    const int opened = wav.open(sheet.wavPath);
    // The path as built: a FILE line's path keeps its forward slashes.
    if (opened == -4) {
        // Four hex digits, as format tags are listed.
        const QString format = QStringLiteral("%1").arg(wav.formatTag, 4, 16, QLatin1Char('0')).toUpper();
        const QString error = tr("Failed to open %1: not PCM audio (format 0x%2)").arg(sheet.wavPath, format);
        return sheetFailed(fname, {nativeName + QLatin1String(": ") + error});
    }
    if (opened <= 0) {
        return sheetFailed(fname,
                           {nativeName + QLatin1String(": ") + tr("Failed to open %1").arg(sheet.wavPath)});
    }
    if (!checkOnly)
        return writeTracks(fname, sheet, wav);
    // Only the checking pass records the source, so the writing pass can tell whether it changed
    // in between.
    runSources.insert(sheet.wavPath, wav.openedStamp);
    runFiles.addSource(sheet.wavPath);
    return checkTrackPaths(fname, sheet, wav);
}
