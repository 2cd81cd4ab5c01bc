// The CUE grammar on its own: sheets are given as text, so no window and no
// sheet file are needed. Only the WAV source named by FILE lines is looked up
// on disk, in a temporary folder.

#include "cuesheetparser.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <limits>

using Positions = QList<qint64>;

// QtTest calls each private slot once for every row of its _data slot, with init() first, so every
// row gets a fresh temporary folder; parse() joins the row's lines with LF and hands them to
// parseCueSheet along with a sheet path inside that folder.
class TestCueSheet : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void names_data();
    void names();
    void trackNumbers_data();
    void trackNumbers();
    void positions_data();
    void positions();
    void skippedLines_data();
    void skippedLines();
    void invalidLines_data();
    void invalidLines();
    void sheetErrors_data();
    void sheetErrors();
    void wavPathFromSheetName_data();
    void wavPathFromSheetName();
    void fileLines_data();
    void fileLines();
    void rippedSheet_data();
    void rippedSheet();
    void noMoreLinesAfterAFailure();

private:
    // The default name Disc.cue is why rows whose sheet names no album expect the album title
    // "Disc".
    QString sheetPath(const QString &name = QStringLiteral("Disc.cue")) const
    {
        return dir->filePath(name);
    }
    // This is the expected start of every error that names the sheet by its path. Native
    // separators make the expected text match on Windows, where the parser reports backslashes.
    QString pathPrefix(const QString &name = QStringLiteral("Disc.cue")) const
    {
        return QDir::toNativeSeparators(sheetPath(name)) + QStringLiteral(": ");
    }
    // Creates an empty file, making its folders first so that rows such as "sub/disc.wav" can
    // exist. A failed QVERIFY here marks the test failed but returns only from touch.
    void touch(const QString &name) const
    {
        QDir(dir->path()).mkpath(QFileInfo(dir->filePath(name)).path());
        QFile file(dir->filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // Lines are joined with LF and given no final line end; rippedSheet passes CRLF text, trailing
    // end included, straight to parseCueSheet instead.
    CueParseResult parse(const QStringList &lines, const QString &name = QStringLiteral("Disc.cue")) const
    {
        return parseCueSheet(sheetPath(name), namePrefix, lines.join(QLatin1Char('\n')));
    }

    // Whatever the caller starts the lines with that name the sheet by its name.
    const QString namePrefix = QStringLiteral("(Disc) ");
    // Held by pointer so that init() can replace it for every row; destroying the old
    // QTemporaryDir removes its folder and whatever the previous row touched there.
    std::unique_ptr<QTemporaryDir> dir;
};

void TestCueSheet::init()
{
    // A fresh folder per row keeps files touched by one row, such as a.wav, from making another
    // row's FILE line succeed.
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
}

void TestCueSheet::names_data()
{
    QTest::addColumn<QString>("sheetName");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("albumPerformer");
    QTest::addColumn<QString>("albumTitle");
    QTest::addColumn<QStringList>("trackPerformers");
    QTest::addColumn<QStringList>("trackTitles");

    // Appended to rows that only test album lines, so that each sheet still has one complete track
    // and can parse without a track error.
    const QString disc = QStringLiteral("Disc.cue");
    const QStringList oneTrack{"TRACK 01 AUDIO", "INDEX 01 00:00:00"};

    // The rows expect a track with no PERFORMER to take the album performer, and a track with no
    // TITLE to take "Track " plus its number as written.
    QTest::newRow("album lines, tracks take the defaults")
        << disc << QStringList{"PERFORMER \"Band\"", "TITLE \"Album\""} + oneTrack
        << "Band" << "Album" << QStringList{"Band"} << QStringList{"Track 01"};
    QTest::newRow("track lines before and after the index")
        << disc
        << QStringList{"PERFORMER \"Band\"", "TITLE \"Album\"",
                       "TRACK 01 AUDIO", "TITLE \"One\"", "INDEX 01 00:00:00",
                       "TRACK 02 AUDIO", "INDEX 01 00:10:00", "PERFORMER \"Guest\""}
        << "Band" << "Album" << QStringList{"Band", "Guest"} << QStringList{"One", "Track 02"};
    QTest::newRow("blanks inside the quotes belong to the value")
        << disc
        << QStringList{"PERFORMER \"  Band\"", "TITLE \"  Live \"",
                       "TRACK 01 AUDIO", "TITLE \" a  b \"", "INDEX 01 00:00:00"}
        << "  Band" << "  Live " << QStringList{"  Band"} << QStringList{" a  b "};
    QTest::newRow("white space between the parts is optional")
        << disc << QStringList{"PERFORMER\"Band\"", "TITLE\t \"Album\""} + oneTrack
        << "Band" << "Album" << QStringList{"Band"} << QStringList{"Track 01"};
    // The row expects a no-break space to separate the keyword from its quoted value just as a
    // blank does.
    QTest::newRow("no-break space between the parts")
        << disc << QStringList{QStringLiteral("TITLE\u00A0\"Album\"")} + oneTrack
        << "Unknown Artist" << "Album" << QStringList{"Unknown Artist"} << QStringList{"Track 01"};
    QTest::newRow("keywords in any letter case")
        << disc << QStringList{"performer \"Band\"", "TiTlE \"Album\""} + oneTrack
        << "Band" << "Album" << QStringList{"Band"} << QStringList{"Track 01"};
    QTest::newRow("indented lines")
        << disc << QStringList{"   PERFORMER \"Band\"  ", "\tTITLE \"Album\"\t"} + oneTrack
        << "Band" << "Album" << QStringList{"Band"} << QStringList{"Track 01"};
    QTest::newRow("repeated lines overwrite")
        << disc
        << QStringList{"PERFORMER \"A\"", "PERFORMER \"B\"", "TITLE \"X\"", "TITLE \"Y\"",
                       "TRACK 01 AUDIO", "TITLE \"1\"", "INDEX 01 00:00:00", "TITLE \"2\""}
        << "B" << "Y" << QStringList{"B"} << QStringList{"2"};
    // A TITLE line after a track has begun goes to that track, so the album keeps its defaults:
    // "Various (No information)" and the sheet's name.
    QTest::newRow("a title after the index goes to the track")
        << disc
        << QStringList{"TRACK 01 AUDIO", "INDEX 01 00:00:00", "TITLE \"Album?\""}
        << "Various (No information)" << "Disc" << QStringList{"Unknown Artist"}
        << QStringList{"Album?"};
    // An empty but present album title counts as set: the performer stays "Unknown Artist" instead
    // of turning into "Various (No information)".
    QTest::newRow("an empty album title is a title")
        << disc << QStringList{"TITLE \"\""} + oneTrack
        << "Unknown Artist" << "" << QStringList{"Unknown Artist"} << QStringList{"Track 01"};
    QTest::newRow("album title alone keeps the unknown artist")
        << disc << QStringList{"TITLE \"Album\""} + oneTrack
        << "Unknown Artist" << "Album" << QStringList{"Unknown Artist"} << QStringList{"Track 01"};
    // With neither album line present, the album title is the sheet's file name without its last
    // suffix, so "Disc.1.cue" gives "Disc.1"; the track PERFORMER goes only to track 01.
    QTest::newRow("no album names: various, named after the sheet")
        << QStringLiteral("Disc.1.cue")
        << QStringList{"TRACK 01 AUDIO", "PERFORMER \"X\"", "INDEX 01 00:00:00",
                       "TRACK 02 AUDIO", "INDEX 01 00:01:00"}
        << "Various (No information)" << "Disc.1" << QStringList{"X", "Unknown Artist"}
        << QStringList{"Track 01", "Track 02"};
    // A performer written exactly as the default counts as no performer, giving the same result as
    // an empty sheet named Disc.
    QTest::newRow("performer written as the default, no title")
        << disc << QStringList{"PERFORMER \"Unknown Artist\""} + oneTrack
        << "Various (No information)" << "Disc" << QStringList{"Unknown Artist"}
        << QStringList{"Track 01"};
    // The comparison with the default is case-sensitive: "unknown artist" counts as a real
    // performer, so the untitled album becomes "Unknown Title" rather than being named after the
    // sheet.
    QTest::newRow("defaults compared exactly")
        << disc << QStringList{"PERFORMER \"unknown artist\""} + oneTrack
        << "unknown artist" << "Unknown Title" << QStringList{"unknown artist"}
        << QStringList{"Track 01"};
    // A sheet with no TRACK line still parses; the per-track lists stay empty.
    QTest::newRow("no tracks at all")
        << disc << QStringList{"PERFORMER \"Band\""}
        << "Band" << "Unknown Title" << QStringList{} << QStringList{};
    QTest::newRow("empty sheet")
        << disc << QStringList{}
        << "Various (No information)" << "Disc" << QStringList{} << QStringList{};
}

// QTEST compares each value with the column of that name in the current row. The QStringList
// conversions let the sheet's list fields be compared with the rows' lists.
void TestCueSheet::names()
{
    QFETCH(QString, sheetName);
    QFETCH(QStringList, lines);

    const CueParseResult result = parse(lines, sheetName);
    QVERIFY2(result.ok, qPrintable(result.errorLines.join(QLatin1Char('\n'))));
    QTEST(result.sheet.albumPerformer, "albumPerformer");
    QTEST(result.sheet.albumTitle, "albumTitle");
    QTEST(QStringList(result.sheet.trackPerformers), "trackPerformers");
    QTEST(QStringList(result.sheet.trackTitles), "trackTitles");
}

void TestCueSheet::trackNumbers_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("number");

    QTest::newRow("usual") << "TRACK 01 AUDIO" << "01";
    QTest::newRow("no white space") << "TRACK01AUDIO" << "01";
    QTest::newRow("lower case") << "track 1 audio" << "1";
    QTest::newRow("mixed case") << "Track 01 Audio" << "01";
    QTest::newRow("tabs and leading zeros") << "TRACK\t007\t\tAUDIO" << "007";
    // The number is kept as text and not range-checked, so leading zeros survive: "007" gives the
    // default title "Track 007".
    QTest::newRow("out of range is taken as written") << "TRACK 250 AUDIO" << "250";
}

void TestCueSheet::trackNumbers()
{
    QFETCH(QString, line);
    QFETCH(QString, number);

    // The INDEX line is added because a track without one fails the sheet with "Track without an
    // index found".
    const CueParseResult result = parse({line, "INDEX 01 00:00:00"});
    QVERIFY2(result.ok, qPrintable(result.errorLines.join(QLatin1Char('\n'))));
    QCOMPARE(QStringList(result.sheet.trackNumbers), QStringList{number});
    QCOMPARE(QStringList(result.sheet.trackTitles), QStringList{QStringLiteral("Track ") + number});
}

// Positions count CD frames at 75 per second: minutes*4500 + seconds*75 + frames. For example,
// 01:02:03 gives 4500 + 150 + 3 = 4653. An end of -1 marks a track that runs to the end of the
// source.
void TestCueSheet::positions_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<Positions>("starts");
    QTest::addColumn<Positions>("ends");

    QTest::newRow("minutes, seconds, frames")
        << QStringList{"TRACK 01 AUDIO", "INDEX 01 01:02:03"} << Positions{4653} << Positions{-1};
    // Fields are not range-checked: 00:75:00 gives 75*75 = 5625.
    QTest::newRow("seconds past 59")
        << QStringList{"TRACK 01 AUDIO", "INDEX 01 00:75:00"} << Positions{5625} << Positions{-1};
    QTest::newRow("minutes past 99")
        << QStringList{"TRACK 01 AUDIO", "INDEX 01 120:00:00"} << Positions{540000} << Positions{-1};
    // "index0100:00:80" is read as INDEX 01 at 00:00:80, which is 80 frames.
    QTest::newRow("frames past 74, no white space")
        << QStringList{"TRACK 01 AUDIO", "index0100:00:80"} << Positions{80} << Positions{-1};
    // A minutes field that does not fit in 64 bits is taken as 0, so only the final frame counts:
    // the start is 1.
    QTest::newRow("a field too long for 64 bits reads as 0")
        << QStringList{"TRACK 01 AUDIO", "INDEX 01 99999999999999999999:00:01"} << Positions{1}
        << Positions{-1};
    // 999999999999999999 minutes times 4500 exceeds the largest qint64, about 9.22e18, so the
    // expected start is clamped to that maximum.
    QTest::newRow("a position past 64 bits does not wrap")
        << QStringList{"TRACK 01 AUDIO", "INDEX 01 999999999999999999:00:00"}
        << Positions{std::numeric_limits<qint64>::max()} << Positions{-1};
    // Each track ends where the next track's INDEX 01 starts; for example, 00:10:00 gives 750. The
    // last track stays open at -1.
    QTest::newRow("next INDEX 01 ends a track")
        << QStringList{"TRACK 01 AUDIO", "INDEX 01 00:00:00", "TRACK 02 AUDIO", "INDEX 01 00:10:00",
                       "TRACK 03 AUDIO", "INDEX 01 00:20:00"}
        << Positions{0, 750, 1500} << Positions{750, 1500, -1};
    // The next track's INDEX 00 at 00:08:00 (600) ends the previous track there, so the pregap
    // between 600 and 750 belongs to neither track.
    QTest::newRow("INDEX 00 ends the previous track")
        << QStringList{"TRACK 01 AUDIO", "INDEX 01 00:00:00", "TRACK 02 AUDIO", "INDEX 00 00:08:00",
                       "INDEX 01 00:10:00"}
        << Positions{0, 750} << Positions{600, -1};
    // The order of the two INDEX lines within a track does not matter to the previous track's end.
    QTest::newRow("INDEX 00 after INDEX 01 still ends the previous track")
        << QStringList{"TRACK 01 AUDIO", "INDEX 01 00:00:00", "TRACK 02 AUDIO", "INDEX 01 00:10:00",
                       "INDEX 00 00:08:00"}
        << Positions{0, 750} << Positions{600, -1};
    // The later INDEX 00, at 00:09:00 (675), replaces the earlier one as the previous track's end.
    QTest::newRow("a repeated INDEX 00 overwrites")
        << QStringList{"TRACK 01 AUDIO", "INDEX 01 00:00:00", "TRACK 02 AUDIO", "INDEX 00 00:08:00",
                       "INDEX 00 00:09:00", "INDEX 01 00:10:00"}
        << Positions{0, 750} << Positions{675, -1};
    // With no previous track to end, INDEX 00 changes nothing; the start comes from INDEX 01 at
    // 00:02:00, which is 150.
    QTest::newRow("INDEX 00 of the first track is ignored")
        << QStringList{"TRACK 01 AUDIO", "INDEX 00 00:00:00", "INDEX 01 00:02:00"}
        << Positions{150} << Positions{-1};
    QTest::newRow("INDEX 00 before any track is ignored")
        << QStringList{"INDEX 00 00:01:00", "TRACK 01 AUDIO", "INDEX 01 00:02:00"}
        << Positions{150} << Positions{-1};
    // Starts are neither sorted nor checked against each other, so track 01 ends at 75, before its
    // own start at 750.
    QTest::newRow("positions are taken as written")
        << QStringList{"TRACK 01 AUDIO", "INDEX 01 00:10:00", "TRACK 02 AUDIO", "INDEX 01 00:01:00"}
        << Positions{750, 75} << Positions{75, -1};
}

void TestCueSheet::positions()
{
    QFETCH(QStringList, lines);

    const CueParseResult result = parse(lines);
    QVERIFY2(result.ok, qPrintable(result.errorLines.join(QLatin1Char('\n'))));
    QTEST(Positions(result.sheet.trackStarts), "starts");
    QTEST(Positions(result.sheet.trackEnds), "ends");
}

void TestCueSheet::skippedLines_data()
{
    QTest::addColumn<QString>("line");

    QTest::newRow("CATALOG") << "CATALOG 0724384260927";
    QTest::newRow("FLAGS") << "FLAGS DCP";
    // FLAGSHIP is skipped as FLAGS followed by more text, and is not taken as an unknown keyword.
    QTest::newRow("prefix of a longer word") << "FLAGSHIP";
    QTest::newRow("REM with its blank") << "REM GENRE Rock";
    QTest::newRow("ISRC") << "ISRC GBAYE9900001";
    QTest::newRow("indented REM") << "    REM COMMENT \"x\"";
    QTest::newRow("empty line") << "";
    QTest::newRow("white space only") << " \t  ";
}

// A skipped line leaves the sheet as it would be without it.
void TestCueSheet::skippedLines()
{
    QFETCH(QString, line);

    // The line appears before the track, between TRACK and INDEX, and after INDEX, so it is tried
    // in every state of the parser. The start 00:00:01 (1) tells a read index apart from a default
    // 0.
    const CueParseResult result = parse({"TITLE \"A\"", line, "TRACK 01 AUDIO", line,
                                         "INDEX 01 00:00:01", line});
    QVERIFY2(result.ok, qPrintable(result.errorLines.join(QLatin1Char('\n'))));
    QCOMPARE(result.sheet.albumTitle, QStringLiteral("A"));
    QCOMPARE(Positions(result.sheet.trackStarts), Positions{1});
}

void TestCueSheet::invalidLines_data()
{
    QTest::addColumn<QString>("line");

    // Taken together with the skipped rows, REM must be upper case and followed by a blank and
    // more text; a tab after REM, or a lower-case REM or FLAGS, makes the line invalid, although
    // lower-case PERFORMER and TITLE are accepted.
    QTest::newRow("lone REM") << "REM";
    QTest::newRow("REM and blanks only") << "REM   ";
    QTest::newRow("REM and a tab") << "REM\tCOMMENT x";
    QTest::newRow("lower-case rem") << "rem GENRE Rock";
    QTest::newRow("lower-case flags") << "flags DCP";
    QTest::newRow("data track") << "TRACK 01 MODE1/2352";
    QTest::newRow("AIFF source") << "FILE \"disc.aiff\" AIFF";
    QTest::newRow("MP3 source") << "FILE \"disc.mp3\" MP3";
    QTest::newRow("unquoted FILE") << "FILE disc.wav WAVE";
    QTest::newRow("unquoted TITLE") << "TITLE Album";
    QTest::newRow("unquoted PERFORMER") << "PERFORMER Band";
    QTest::newRow("quote inside a value") << "TITLE \"a\"b\"";
    QTest::newRow("text after the value") << "TITLE \"a\" b";
    QTest::newRow("text after AUDIO") << "TRACK 01 AUDIO x";
    QTest::newRow("PREGAP") << "PREGAP 00:02:00";
    QTest::newRow("POSTGAP") << "POSTGAP 00:02:00";
    QTest::newRow("INDEX 02") << "INDEX 02 00:10:00";
    QTest::newRow("two fields of time") << "INDEX 01 00:10";
    QTest::newRow("SONGWRITER") << "SONGWRITER \"Someone\"";
    QTest::newRow("CDTEXTFILE") << "CDTEXTFILE \"disc.cdt\"";
    // The second error line repeats the offending line trimmed at both ends and indented by four
    // spaces.
    QTest::newRow("echoed trimmed") << "  \tTRACK 01 DATA \t";
}

void TestCueSheet::invalidLines()
{
    QFETCH(QString, line);

    // The bad line follows a complete track, so the failure can come only from that line.
    const CueParseResult result = parse({"TRACK 01 AUDIO", "INDEX 01 00:00:00", line});
    QVERIFY(!result.ok);
    QCOMPARE(result.errorLines, (QStringList{pathPrefix() + "Invalid line found",
                                             QStringLiteral("    ") + line.trimmed()}));
}

void TestCueSheet::sheetErrors_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("pathPrefixed");  // else prefixed by the sheet's name
    QTest::addColumn<QString>("message");

    // Apart from the FILE row, these errors name the sheet by its path.
    QTest::newRow("second INDEX 01 in a track")
        << QStringList{"TRACK 01 AUDIO", "INDEX 01 00:00:00", "INDEX 01 00:01:00"} << true
        << "Double index found";
    QTest::newRow("INDEX 01 before any track")
        << QStringList{"INDEX 01 00:00:00", "TRACK 01 AUDIO"} << true << "Index without a track found";
    QTest::newRow("track without an index at the next track")
        << QStringList{"TRACK 01 AUDIO", "INDEX 01 00:00:00", "TRACK 02 AUDIO", "TRACK 03 AUDIO",
                       "INDEX 01 00:01:00"}
        << true << "Track without an index found";
    // INDEX 00 does not count as the track's index; the missing INDEX 01 of the last track is
    // reported when the sheet ends.
    QTest::newRow("track without an index at the end")
        << QStringList{"TRACK 01 AUDIO", "INDEX 01 00:00:00", "TRACK 02 AUDIO", "INDEX 00 00:01:00"}
        << true << "Track without an index found";
    // This error is prefixed with namePrefix and not with the sheet's path.
    QTest::newRow("FILE after a track")
        << QStringList{"TRACK 01 AUDIO", "FILE \"disc.wav\" WAVE"} << false
        << "'FILE' found after track enlisting";
}

void TestCueSheet::sheetErrors()
{
    QFETCH(QStringList, lines);
    QFETCH(bool, pathPrefixed);
    QFETCH(QString, message);

    // The source exists, so the FILE row can fail only because of its place after a track.
    touch(QStringLiteral("disc.wav"));
    const CueParseResult result = parse(lines);
    QVERIFY(!result.ok);
    const QString prefix = pathPrefixed ? pathPrefix() : namePrefix;
    QCOMPARE(result.errorLines, QStringList{prefix + message});
}

void TestCueSheet::wavPathFromSheetName_data()
{
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QString>("wav");

    // Every ".cue" in the path, in any case and even in folder names, becomes ".wav". An
    // all-upper-case suffix gives WAV, a capitalised one gives Wav, and any other mix gives wav.
    QTest::newRow("lower case") << "/rips/Disc.cue" << "/rips/Disc.wav";
    QTest::newRow("upper case") << "/rips/Disc.CUE" << "/rips/Disc.WAV";
    QTest::newRow("capitalised") << "/rips/Disc.Cue" << "/rips/Disc.Wav";
    QTest::newRow("other mix") << "/rips/Disc.cUe" << "/rips/Disc.wav";
    QTest::newRow("anywhere in the path") << "/a.cue.d/x.cue" << "/a.wav.d/x.wav";
    QTest::newRow("every spelling") << "/a.CUE.Cue/x.cUE" << "/a.WAV.Wav/x.wav";
    QTest::newRow("backslashes kept") << "D:\\Rips\\Disc.CUE" << "D:\\Rips\\Disc.WAV";
}

void TestCueSheet::wavPathFromSheetName()
{
    QFETCH(QString, sheet);

    // The sheet text is empty, so no FILE line is read and no file is looked up; the derived path
    // is returned without being checked, so the row paths need not exist.
    const CueParseResult result = parseCueSheet(sheet, namePrefix, QString());
    QVERIFY(result.ok);
    QTEST(result.sheet.wavPath, "wav");
}

void TestCueSheet::fileLines_data()
{
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("wavName");  // empty: the sheet fails
    QTest::addColumn<QString>("missing");

    const QStringList disc{"disc.wav"};
    QTest::newRow("beside the sheet")
        << disc << QStringList{"FILE \"disc.wav\" WAVE"} << "disc.wav" << "";
    QTest::newRow("keywords in any case, no white space")
        << disc << QStringList{"file\"disc.wav\"wave"} << "disc.wav" << "";
    // The folder written in the FILE line is dropped, and the name is looked up beside the sheet.
    QTest::newRow("Windows folder dropped")
        << disc << QStringList{"FILE \"C:\\Music\\disc.wav\" WAVE"} << "disc.wav" << "";
    QTest::newRow("relative folder dropped")
        << disc << QStringList{"FILE \"../x/disc.wav\" WAVE"} << "disc.wav" << "";
    QTest::newRow("last FILE line wins")
        << QStringList{"a.wav", "b.wav"} << QStringList{"FILE \"a.wav\" WAVE", "FILE \"b.wav\" WAVE"}
        << "b.wav" << "";
    QTest::newRow("not there")
        << QStringList{} << QStringList{"FILE \"disc.wav\" WAVE"} << "" << "disc.wav";
    // The file exists only in sub/, but the folder part is dropped, so the lookup beside the sheet
    // fails with "disc.wav".
    QTest::newRow("only in the named folder")
        << QStringList{"sub/disc.wav"} << QStringList{"FILE \"sub\\disc.wav\" WAVE"} << ""
        << "disc.wav";
    // Each FILE line is checked on its own: a.wav is missing, so the sheet fails even though the
    // last line names an existing b.wav.
    QTest::newRow("every FILE line must exist")
        << QStringList{"b.wav"} << QStringList{"FILE \"a.wav\" WAVE", "FILE \"b.wav\" WAVE"} << ""
        << "a.wav";
    // The file system would read the name only up to the NUL.
    const QString nul(QChar(0));
    // Cut at the NUL, the name would find disc.wav; the expected error names the whole string, NUL
    // included.
    QTest::newRow("NUL in the name, an existing file before it")
        << disc << QStringList{"FILE \"disc.wav" + nul + "x\" WAVE"} << "" << "disc.wav" + nul + "x";
}

void TestCueSheet::fileLines()
{
    QFETCH(QStringList, existing);
    QFETCH(QStringList, lines);
    QFETCH(QString, wavName);
    QFETCH(QString, missing);
    // The toolkit warns of a path it refuses; the reader must not hand it one.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("filename"),
                                            QRegularExpression::CaseInsensitiveOption));

    for (const QString &name : existing)
        touch(name);
    // A complete track follows the FILE lines, so any failure comes from the FILE lines alone.
    const CueParseResult result = parse(lines + QStringList{"TRACK 01 AUDIO", "INDEX 01 00:00:00"});
    if (wavName.isEmpty()) {
        QVERIFY(!result.ok);
        // The error shows the looked-for path with native separators, whereas a found source is
        // returned with forward slashes.
        const QString lookedFor = QDir::toNativeSeparators(dir->path() + "/" + missing);
        QCOMPARE(result.errorLines, QStringList{pathPrefix() + "Cannot find " + lookedFor});
    } else {
        QVERIFY2(result.ok, qPrintable(result.errorLines.join(QLatin1Char('\n'))));
        // Built with forward slashes on every system.
        QCOMPARE(result.sheet.wavPath, dir->path() + "/" + wavName);
    }
}

void TestCueSheet::rippedSheet_data()
{
    QTest::addColumn<QString>("extraLine");

    QTest::newRow("as ripped") << "";
    // Each extra line is one the grammar rejects, placed in an otherwise valid ripped sheet.
    QTest::newRow("PREGAP") << "PREGAP 00:02:00";
    QTest::newRow("INDEX 02") << "INDEX 02 03:20:00";
    QTest::newRow("SONGWRITER") << "SONGWRITER \"Someone\"";
}

// A sheet as common rippers write it, with CRLF line ends; the extra line goes
// into the second track.
void TestCueSheet::rippedSheet()
{
    QFETCH(QString, extraLine);

    // The source named by the FILE line must exist beside the sheet, or the sheet fails before its
    // tracks are checked.
    touch(QStringLiteral("The Band - Live.wav"));
    const QStringList lines{
        "REM GENRE Rock",
        "REM DATE 1999",
        "REM DISCID 8A0B2C0D",
        "REM COMMENT \"ExactAudioCopy v1.6\"",
        "CATALOG 0724384260927",
        "PERFORMER \"The Band\"",
        "TITLE \"Live\"",
        "FILE \"The Band - Live.wav\" WAVE",
        "  TRACK 01 AUDIO",
        "    TITLE \"Intro\"",
        "    PERFORMER \"The Band\"",
        "    ISRC GBAYE9900001",
        "    FLAGS DCP",
        "    INDEX 01 00:00:00",
        "  TRACK 02 AUDIO",
        "    TITLE \"Song Two\"",
        "    PERFORMER \"The Band feat. Guest\"",
        "    " + extraLine,
        "    INDEX 00 03:12:40",
        "    INDEX 01 03:14:00",
        "  TRACK 03 AUDIO",
        "    TITLE \"Closing\"",
        "    PERFORMER \"The Band\"",
        "    INDEX 00 07:01:70",
        "    INDEX 01 07:03:00",
    };
    // CRLF line ends, with one after the last line as well, must be read like LF: the expected
    // values carry no stray CR.
    const CueParseResult result = parseCueSheet(
        sheetPath(), namePrefix, lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));

    // Any extra line makes the sheet fail with the line echoed, so there is nothing else to check.
    if (!extraLine.isEmpty()) {
        QVERIFY(!result.ok);
        QCOMPARE(result.errorLines,
                 (QStringList{pathPrefix() + "Invalid line found", "    " + extraLine}));
        return;
    }
    QVERIFY2(result.ok, qPrintable(result.errorLines.join(QLatin1Char('\n'))));
    const CueSheet &sheet = result.sheet;
    QCOMPARE(sheet.albumPerformer, QStringLiteral("The Band"));
    QCOMPARE(sheet.albumTitle, QStringLiteral("Live"));
    QCOMPARE(sheet.wavPath, dir->path() + "/The Band - Live.wav");
    QCOMPARE(QStringList(sheet.trackNumbers), (QStringList{"01", "02", "03"}));
    QCOMPARE(QStringList(sheet.trackTitles), (QStringList{"Intro", "Song Two", "Closing"}));
    QCOMPARE(QStringList(sheet.trackPerformers),
             (QStringList{"The Band", "The Band feat. Guest", "The Band"}));
    // 03:14:00 gives 194*75 = 14550, and 07:03:00 gives 423*75 = 31725.
    QCOMPARE(Positions(sheet.trackStarts), (Positions{0, 14550, 31725}));
    // The INDEX 00 lines end the earlier tracks: 03:12:40 gives 192*75 + 40 = 14440, and 07:01:70
    // gives 421*75 + 70 = 31645.
    QCOMPARE(Positions(sheet.trackEnds), (Positions{14440, 31645, -1}));
}

// The window stops at the first failure; a parser fed on keeps its first reason.
void TestCueSheet::noMoreLinesAfterAFailure()
{
    // Lines are fed one at a time, and finish() gives the sheet-level verdict.
    CueSheetParser parser(sheetPath(), namePrefix);
    // INDEX 01 before any TRACK fails at once.
    QVERIFY(!parser.parseLine(QStringLiteral("INDEX 01 00:00:00")));
    // A valid TRACK line still answers false once the parser has failed.
    QVERIFY(!parser.parseLine(QStringLiteral("TRACK 01 AUDIO")));
    QVERIFY(!parser.finish());
    // Only the first reason is reported; neither the later line nor finish() adds another.
    QCOMPARE(parser.errorLines(), QStringList{pathPrefix() + "Index without a track found"});
}

// Starts a QCoreApplication only, since the parser needs no widgets.
QTEST_GUILESS_MAIN(TestCueSheet)
#include "tst_cuesheet.moc"
