/*
 * Checks three naming functions with data-driven rows, run without a window: expandTrackName fills
 * a track-name format, cleanFileName makes text fit for a file name, and logPrefix derives the
 * prefix of log lines from a sheet's path. Each _data slot declares columns and rows, and its
 * paired slot fetches one row at a time and compares the function's result with the expected
 * column.
 */
#include "naming.h"

#include <QtTest>

// Track file names, cleaned names and log prefixes, without a window.
class TestNaming : public QObject
{
    Q_OBJECT

private slots:
    void previewOfFormat_data();
    void previewOfFormat();
    void valuesKeepTheirPercents_data();
    void valuesKeepTheirPercents();
    void cleanFileName_data();
    void cleanFileName();
    void logPrefix_data();
    void logPrefix();
};

void TestNaming::previewOfFormat_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("name");

    // As the rows show, %1 takes the number, %2 the performer, %3 the title and %4 the album;
    // surrounding blanks are trimmed and ".wav" is appended, so "%3/%4" gives "Track
    // Name/Album.wav", with no cleaning.
    QTest::newRow("default") << "%1 %2 - %3" << "01 Artist - Track Name.wav";
    QTest::newRow("title only") << "%3" << "Track Name.wav";
    QTest::newRow("number twice") << "%1%1" << "0101.wav";
    // Only one digit after % is read, and only 1 to 4 count: "%10" is %1 followed by a literal 0,
    // giving "010.wav", while "%5" and a lone or doubled % stay as text.
    QTest::newRow("%10 is %1 and a zero") << "%10" << "010.wav";
    QTest::newRow("%5 is literal") << "%5 %3" << "%5 Track Name.wav";
    QTest::newRow("slash not cleaned") << "%3/%4" << "Track Name/Album.wav";
    QTest::newRow("blanks around") << "  %3 \t" << "Track Name.wav";
    QTest::newRow("empty") << "" << ".wav";
    QTest::newRow("blanks only") << "   " << ".wav";
    QTest::newRow("no placeholder") << "track" << "track.wav";
    QTest::newRow("lone percent") << "100% %3" << "100% Track Name.wav";
    QTest::newRow("percent before a placeholder") << "%%1" << "%01.wav";
    QTest::newRow("percent at the end") << "%3 100%" << "Track Name 100%.wav";
}

void TestNaming::previewOfFormat()
{
    QFETCH(QString, format);
    QFETCH(QString, name);

    QCOMPARE(naming::expandTrackName(format, QStringLiteral("01"), QStringLiteral("Artist"),
                                     QStringLiteral("Track Name"), QStringLiteral("Album")),
             name);
}

void TestNaming::valuesKeepTheirPercents_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("performer");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("name");

    // The values go in as they are: a "%n" that one of them holds is text.
    QTest::newRow("performer and title holding %3 and %2")
        << "%1 %2 - %3" << "01" << "Mr %3" << "Give 100%2" << "01 Mr %3 - Give 100%2.wav";
    QTest::newRow("performer holding %3")
        << "%2" << "01" << "A %3 B" << "Song" << "A %3 B.wav";
    QTest::newRow("title holding %4")
        << "%3" << "01" << "Band" << "Live at %4" << "Live at %4.wav";
    QTest::newRow("number holding %2")
        << "%1" << "%2" << "Band" << "Song" << "%2.wav";
    QTest::newRow("title holding %1")
        << "%3" << "07" << "Band" << "Take %1" << "Take %1.wav";
    // Each value is put in once and never read again as format: title "100%" followed by number
    // "2" gives "100%2", not the performer.
    QTest::newRow("value ending in % before a digit of the format")
        << "%3%1" << "2" << "Band" << "100%" << "100%2.wav";
    // The empty performer leaves "05 ", whose trailing blank is trimmed before ".wav".
    QTest::newRow("blank values leave no blank before .wav")
        << "%1 %2" << "05" << "" << "x" << "05.wav";
}

void TestNaming::valuesKeepTheirPercents()
{
    QFETCH(QString, format);
    QFETCH(QString, number);
    QFETCH(QString, performer);
    QFETCH(QString, title);
    QFETCH(QString, name);

    QCOMPARE(naming::expandTrackName(format, number, performer, title, QStringLiteral("Album")),
             name);
}

void TestNaming::cleanFileName_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("cleaned");

    QTest::newRow("slash and question mark") << "AC/DC - What?.wav" << "AC-DC - What.wav";
    QTest::newRow("ampersand with blanks") << "Tom & Jerry" << "Tom and Jerry";
    QTest::newRow("ampersand without blanks") << "Tom&Jerry" << "Tom and Jerry";
    QTest::newRow("plus") << "Rock + Roll" << "Rock _ Roll";
    QTest::newRow("drive and backslash") << "C:\\Music" << "C__Music";
    QTest::newRow("asterisk") << "Best*Of" << "Best-Of";
    QTest::newRow("NUL removed") << QStringLiteral("disc.wav") + QChar(0) + QStringLiteral(".wav")
                                 << "disc.wav.wav";
    QTest::newRow("double quotes removed") << "\"Heroes\" \"" << "Heroes";
    QTest::newRow("backtick to apostrophe") << "Rock `n` Roll" << "Rock 'n' Roll";
    QTest::newRow("<>| kept") << "a<b>c|d" << "a<b>c|d";
    QTest::newRow("semicolon and percent kept") << "a;b %1" << "a;b %1";
    QTest::newRow("letters outside ASCII kept") << QStringLiteral("Caf\u00e9 \u00dcmlaut")
                                          << QStringLiteral("Caf\u00e9 \u00dcmlaut");
    QTest::newRow("empty stays empty") << "" << "";
    QTest::newRow("blanks only become empty") << " \t " << "";
    // Runs of any white space, Unicode spaces included, fold to one blank, and the ends are
    // trimmed.
    QTest::newRow("white space folded") << "  A \t\n B\r\n  C  " << "A B C";
    QTest::newRow("unicode spaces folded") << QStringLiteral("A\u00a0\u2003B") << "A B";
    QTest::newRow("dots kept") << ".hidden..." << ".hidden...";
    QTest::newRow("three dots kept") << "..." << "...";
    // "." and ".." would name the destination itself or its parent.
    QTest::newRow("dot") << "." << "_";
    QTest::newRow("dot dot") << ".." << "__";
    // The dot check comes after removal and trimming: "?..?" first becomes ".." and then "__".
    QTest::newRow("dot after blanks") << "  . " << "_";
    QTest::newRow("dot dot after quotes") << "\"..\"" << "__";
    QTest::newRow("dot dot after question marks") << "?..?" << "__";
}

void TestNaming::cleanFileName()
{
    QFETCH(QString, text);
    QFETCH(QString, cleaned);

    QCOMPARE(naming::cleanFileName(text), cleaned);
}

void TestNaming::logPrefix_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("prefix");

    // The prefix is the file name without its last extension, in any case, plus ": "; blanks are
    // kept as they are.
    QTest::newRow("last extension only") << "/music/live.2001.cue" << "live.2001: ";
    QTest::newRow("extension only") << "/music/.cue" << ": ";
    QTest::newRow("no extension") << "/music/sheet" << "sheet: ";
    QTest::newRow("relative") << "album.CUE" << "album: ";
    QTest::newRow("blanks kept") << "/music/ A B .cue" << " A B : ";
}

void TestNaming::logPrefix()
{
    QFETCH(QString, path);
    QFETCH(QString, prefix);

    QCOMPARE(naming::logPrefix(path), prefix);
}

QTEST_GUILESS_MAIN(TestNaming)
#include "tst_naming.moc"
