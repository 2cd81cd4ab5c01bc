// Feeds arbitrary bytes to the CUE sheet parser as the content of a sheet,
// decoded and split into lines by a QTextStream as the window reads a sheet
// file, then applies the end-of-sheet rules. A passed sheet must be whole
// (parallel track lists, every track started, only the last one open); a
// failed one must say why. Parsing the decoded text at once must agree, and
// the positions must turn into the sample frames exact arithmetic gives.

#include "cdtime.h"
#include "cuesheet.h"
#include "cuesheetparser.h"
#include "fuzzcheck.h"
#include "naming.h"

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTextStream>

#include <cstddef>
#include <cstdint>
#include <limits>

namespace {

// The names of the WAV sources that the seed sheets' FILE lines give. They
// exist beside the sheet, so FILE lines can pass and the fuzzer gets on to
// the tracks.
const char *const wavNames[] = {"disc.wav", "CDImage.wav", "Range.wav", "Artist - Album.wav"};

// The sheet stands in a fixed folder, made once at start-up; no input writes.
QString sheetPath()
{
    static const QString path = QDir::tempPath() + QLatin1String("/dravent-fuzz-cuesheet/Album.cue");
    return path;
}

// What the window starts the lines with that name the sheet by its name.
QString namePrefix()
{
    return naming::logPrefix(sheetPath());
}

void prepareSheetFolder()
{
    const QString folder = QDir::tempPath() + QLatin1String("/dravent-fuzz-cuesheet");
    QDir().mkpath(folder);
    for (const char *name : wavNames) {
        QFile wav(folder + QLatin1Char('/') + QLatin1String(name));
        if (!wav.exists())
            FUZZ_CHECK(wav.open(QIODevice::WriteOnly));
    }
}

// What the extraction does with a position: sample frames at the source's
// rate, against 128-bit arithmetic (the largest result saturates).
void checkSampleFrames(qint64 position)
{
    for (const qint64 rate : {8000LL, 44100LL, 192000LL, qint64(std::numeric_limits<qint32>::max())}) {
        const __int128 exact = __int128(position) * rate / cdtime::framesPerSecond;
        const qint64 expected = exact > std::numeric_limits<qint64>::max()
            ? std::numeric_limits<qint64>::max()
            : qint64(exact);
        FUZZ_CHECK(cdtime::sampleFrame(position, rate) == expected);
    }
}

void checkPassed(const CueSheetParser &parser)
{
    const CueSheet &sheet = parser.sheet();
    FUZZ_CHECK(parser.errorLines().isEmpty());
    const qsizetype tracks = sheet.trackNumbers.size();
    FUZZ_CHECK(sheet.trackPerformers.size() == tracks && sheet.trackTitles.size() == tracks
               && sheet.trackStarts.size() == tracks && sheet.trackEnds.size() == tracks);
    for (qsizetype i = 0; i < tracks; ++i) {
        FUZZ_CHECK(sheet.trackStarts[i] >= 0);
        // Only the last track runs to the end of the audio.
        FUZZ_CHECK(i == tracks - 1 ? sheet.trackEnds[i] == -1 : sheet.trackEnds[i] >= 0);
        FUZZ_CHECK(!sheet.trackNumbers[i].isEmpty());
        checkSampleFrames(sheet.trackStarts[i]);
        if (sheet.trackEnds[i] >= 0)
            checkSampleFrames(sheet.trackEnds[i]);
    }
    // The defaults never survive together: the sheet then has a name.
    FUZZ_CHECK(!(sheet.albumPerformer == QLatin1String("Unknown Artist")
                 && sheet.albumTitle == QLatin1String("Unknown Title")));
    FUZZ_CHECK(!sheet.wavPath.isEmpty());
}

void checkFailed(CueSheetParser &parser)
{
    const QStringList &errors = parser.errorLines();
    FUZZ_CHECK(!errors.isEmpty() && errors.size() <= 2);
    const QString pathPrefix = QDir::toNativeSeparators(sheetPath()) + QLatin1String(": ");
    FUZZ_CHECK(errors.first().startsWith(pathPrefix)
               || errors.first().startsWith(namePrefix()));
    // The echo of an invalid line.
    if (errors.size() == 2)
        FUZZ_CHECK(errors.last().startsWith(QLatin1String("    ")));
    // A failed sheet stays failed.
    FUZZ_CHECK(!parser.parseLine(QString()));
    FUZZ_CHECK(!parser.finish());
    FUZZ_CHECK(parser.errorLines() == errors);
}

void checkSameAsWholeText(const QByteArray &bytes, bool passed, const CueSheetParser &parser)
{
    QByteArray source = bytes;
    QBuffer buffer(&source);
    buffer.open(QIODevice::ReadOnly);
    QTextStream in(&buffer);
    const CueParseResult whole = parseCueSheet(sheetPath(), namePrefix(), in.readAll());
    FUZZ_CHECK(whole.ok == passed);
    if (!passed) {
        FUZZ_CHECK(whole.errorLines == parser.errorLines());
        return;
    }
    const CueSheet &a = whole.sheet;
    const CueSheet &b = parser.sheet();
    FUZZ_CHECK(a.albumPerformer == b.albumPerformer && a.albumTitle == b.albumTitle
               && a.wavPath == b.wavPath && a.trackNumbers == b.trackNumbers
               && a.trackPerformers == b.trackPerformers && a.trackTitles == b.trackTitles
               && a.trackStarts == b.trackStarts && a.trackEnds == b.trackEnds);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    dropQtWarnings();
    prepareSheetFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The window refuses a larger sheet before reading it.
    if (qint64(size) > maxCueSheetBytes)
        return 0;
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    QByteArray source = bytes;
    QBuffer buffer(&source);
    buffer.open(QIODevice::ReadOnly);
    QTextStream in(&buffer);

    CueSheetParser parser(sheetPath(), namePrefix());
    bool passed = true;
    for (QString line = in.readLine(); passed && !line.isNull(); line = in.readLine())
        passed = parser.parseLine(line);
    passed = passed && parser.finish();

    if (passed)
        checkPassed(parser);
    else
        checkFailed(parser);
    checkSameAsWholeText(bytes, passed, parser);
    return 0;
}
