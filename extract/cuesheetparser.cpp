#include "cuesheetparser.h"

#include "cdtime.h"
#include "usablepath.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>

namespace {

// The reader's default names and messages belong to the window's texts: they
// are translated in the window's context, so one catalogue serves them all and
// the window's own code compares against the very same translated defaults
// ("Various (No information)" decides on the album folder). The markers let the
// translation tools find them here.
const char *const textUnknownArtist = QT_TRANSLATE_NOOP("WMain", "Unknown Artist");
const char *const textUnknownTitle = QT_TRANSLATE_NOOP("WMain", "Unknown Title");
const char *const textVarious = QT_TRANSLATE_NOOP("WMain", "Various (No information)");
const char *const textTrack = QT_TRANSLATE_NOOP("WMain", "Track %1");
const char *const textCannotFind = QT_TRANSLATE_NOOP("WMain", "Cannot find %1");
const char *const textFileAfterTrack = QT_TRANSLATE_NOOP("WMain", "'FILE' found after track enlisting");
const char *const textTrackWithoutIndex = QT_TRANSLATE_NOOP("WMain", "Track without an index found");
const char *const textIndexWithoutTrack = QT_TRANSLATE_NOOP("WMain", "Index without a track found");
const char *const textDoubleIndex = QT_TRANSLATE_NOOP("WMain", "Double index found");
const char *const textInvalidLine = QT_TRANSLATE_NOOP("WMain", "Invalid line found");

QString windowTr(const char *text)
{
    return QCoreApplication::translate("WMain", text);
}

// Each pattern covers the whole trimmed line. Keywords match in any letter
// case, and the white space between the parts may be missing (TRACK01AUDIO).
// No white space is matched right after an opening quote: blanks inside the
// quotes are part of the value. Unicode properties make \s the same white
// space that trimming removes.
struct LinePatterns
{
    static constexpr QRegularExpression::PatternOptions options =
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption;

    const QRegularExpression performer{QStringLiteral(R"re(\APERFORMER\s*"([^"]*)"\z)re"), options};
    const QRegularExpression title{QStringLiteral(R"re(\ATITLE\s*"([^"]*)"\z)re"), options};
    const QRegularExpression file{QStringLiteral(R"re(\AFILE\s*"([^"]*)"\s*WAVE\z)re"), options};
    const QRegularExpression track{QStringLiteral(R"re(\ATRACK\s*([0-9]+)\s*AUDIO\z)re"), options};
    const QRegularExpression index01{
        QStringLiteral(R"re(\AINDEX\s*01\s*([0-9]+):([0-9]+):([0-9]+)\z)re"), options};
    const QRegularExpression index00{
        QStringLiteral(R"re(\AINDEX\s*00\s*([0-9]+):([0-9]+):([0-9]+)\z)re"), options};
};

const LinePatterns &linePatterns()
{
    static const LinePatterns patterns;
    return patterns;
}

// Prefixes that mark lines of no use here, compared exactly (case counts):
// "REM " with its blank, so a lone REM is not skipped.
bool isSkippedLine(const QString &line)
{
    return line.startsWith(QLatin1String("CATALOG")) || line.startsWith(QLatin1String("FLAGS"))
        || line.startsWith(QLatin1String("REM ")) || line.startsWith(QLatin1String("ISRC"));
}

// A field too long for 64 bits reads as 0.
qint64 indexPosition(const QRegularExpressionMatch &match)
{
    return cdtime::cdFrames(match.captured(1).toLongLong(), match.captured(2).toLongLong(),
                            match.captured(3).toLongLong());
}

// Without a FILE line the WAV source is the sheet's path with every ".cue" in
// it replaced; the three usual spellings keep their case.
QString wavPathFromSheet(const QString &sheetPath)
{
    QString path = sheetPath;
    path.replace(QLatin1String(".cue"), QLatin1String(".wav"), Qt::CaseSensitive);
    path.replace(QLatin1String(".CUE"), QLatin1String(".WAV"), Qt::CaseSensitive);
    path.replace(QLatin1String(".Cue"), QLatin1String(".Wav"), Qt::CaseSensitive);
    path.replace(QLatin1String(".cue"), QLatin1String(".wav"), Qt::CaseInsensitive);
    return path;
}

} // namespace

CueSheetParser::CueSheetParser(const QString &sheetPath, const QString &namePrefix)
    : sheetPath(sheetPath), namePrefix(namePrefix)
{
    cue.albumPerformer = windowTr(textUnknownArtist);
    cue.albumTitle = windowTr(textUnknownTitle);
    cue.wavPath = wavPathFromSheet(sheetPath);
}

bool CueSheetParser::parseLine(const QString &line)
{
    if (!errors.isEmpty())
        return false;
    const QString text = line.trimmed();
    if (text.isEmpty() || isSkippedLine(text))
        return true;

    // Tried in this order; the first kind that matches decides.
    const LinePatterns &patterns = linePatterns();
    QRegularExpressionMatch match;
    const auto matches = [&](const QRegularExpression &pattern) {
        match = pattern.match(text);
        return match.hasMatch();
    };
    if (matches(patterns.performer))
        return parsePerformer(match.captured(1));
    if (matches(patterns.title))
        return parseTitle(match.captured(1));
    if (matches(patterns.file))
        return parseFile(match.captured(1));
    if (matches(patterns.track))
        return parseTrack(match.captured(1));
    if (matches(patterns.index01))
        return parseIndex01(indexPosition(match));
    if (matches(patterns.index00))
        return parseIndex00(indexPosition(match));

    fail(windowTr(textInvalidLine));
    errors.append(QLatin1String("    ") + text);
    return false;
}

bool CueSheetParser::finish()
{
    if (!errors.isEmpty())
        return false;
    if (!cue.trackStarts.isEmpty() && cue.trackStarts.last() == -1)
        return fail(windowTr(textTrackWithoutIndex));
    if (cue.albumPerformer == windowTr(textUnknownArtist)
        && cue.albumTitle == windowTr(textUnknownTitle)) {
        cue.albumPerformer = windowTr(textVarious);
        cue.albumTitle = QFileInfo(sheetPath).completeBaseName();
    }
    return true;
}

bool CueSheetParser::parsePerformer(const QString &value)
{
    if (cue.trackPerformers.isEmpty())
        cue.albumPerformer = value;
    else
        cue.trackPerformers.last() = value;
    return true;
}

bool CueSheetParser::parseTitle(const QString &value)
{
    if (cue.trackTitles.isEmpty())
        cue.albumTitle = value;
    else
        cue.trackTitles.last() = value;
    return true;
}

// The WAV source is always looked for beside the sheet: a folder part in the
// sheet, written with either separator, is dropped.
bool CueSheetParser::parseFile(const QString &value)
{
    if (!cue.trackNumbers.isEmpty())
        return failWithPrefix(namePrefix, windowTr(textFileAfterTrack));
    QString name = value;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString candidate =
        QFileInfo(sheetPath).absolutePath() + QLatin1Char('/') + QFileInfo(name).fileName();
    // A NUL would cut the name short for the file system: no such file.
    if (!isUsablePath(candidate) || !QFile::exists(candidate))
        return fail(windowTr(textCannotFind).arg(QDir::toNativeSeparators(candidate)));
    cue.wavPath = candidate;
    return true;
}

bool CueSheetParser::parseTrack(const QString &number)
{
    if (!cue.trackStarts.isEmpty() && cue.trackStarts.last() == -1)
        return fail(windowTr(textTrackWithoutIndex));
    cue.trackNumbers.append(number);
    cue.trackPerformers.append(cue.albumPerformer);
    cue.trackTitles.append(windowTr(textTrack).arg(number));
    cue.trackStarts.append(-1);
    cue.trackEnds.append(-1);
    return true;
}

// A track's start; it also ends the previous track unless that track's end
// came from an INDEX 00 of this track already.
bool CueSheetParser::parseIndex01(qint64 position)
{
    const qsizetype tracks = cue.trackStarts.size();
    if (tracks == 0)
        return fail(windowTr(textIndexWithoutTrack));
    if (cue.trackStarts[tracks - 1] != -1)
        return fail(windowTr(textDoubleIndex));
    if (tracks >= 2 && cue.trackEnds[tracks - 2] == -1)
        cue.trackEnds[tracks - 2] = position;
    cue.trackStarts[tracks - 1] = position;
    return true;
}

// The start of a track's pregap ends the previous track, wherever it stands in
// the track and however often it is given; in the first track it ends nothing.
bool CueSheetParser::parseIndex00(qint64 position)
{
    const qsizetype tracks = cue.trackEnds.size();
    if (tracks >= 2)
        cue.trackEnds[tracks - 2] = position;
    return true;
}

bool CueSheetParser::fail(const QString &message)
{
    return failWithPrefix(QDir::toNativeSeparators(sheetPath) + QLatin1String(": "), message);
}

bool CueSheetParser::failWithPrefix(const QString &prefix, const QString &message)
{
    errors.append(prefix + message);
    return false;
}

CueParseResult parseCueSheet(const QString &sheetPath, const QString &namePrefix,
                             const QString &text)
{
    CueSheetParser parser(sheetPath, namePrefix);
    QString source = text;
    QTextStream in(&source, QIODevice::ReadOnly);
    bool ok = true;
    for (QString line = in.readLine(); ok && !line.isNull(); line = in.readLine())
        ok = parser.parseLine(line);
    ok = ok && parser.finish();

    CueParseResult result;
    result.ok = ok;
    if (ok)
        result.sheet = parser.sheet();
    else
        result.errorLines = parser.errorLines();
    return result;
}
