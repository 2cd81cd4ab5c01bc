// Track files written by a whole run on a real window, from generated WAV
// sources and CUE sheets: their bytes against slices of the source, the
// folders, names, skipped, overwritten and empty tracks, every stop check
// point with what it leaves on disk, and the failures of writing, among them
// an incomplete file that cannot be deleted.

#include "asnobody.h"
#include "messageboxcloser.h"
#include "runfixture.h"
#include "scratchsettings.h"
#include "testfiles.h"
#include "wavfixtures.h"
#include "windowlists.h"
#include "wmain.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMetaObject>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <optional>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#endif

namespace {

using namespace testfiles;
using namespace wavfixtures;
using windowlists::logLines;
using windowlists::logTexts;

#ifdef Q_OS_UNIX
// While it lives, the disk is "full" for this process after limit bytes of
// any file: the write that crosses the limit stores what fits, the next fails.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t limit)
    {
        getrlimit(RLIMIT_FSIZE, &saved);
        struct rlimit limited = saved;
        limited.rlim_cur = limit;
        oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        active = setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

    bool active = false;

private:
    struct rlimit saved = {};
    void (*oldHandler)(int) = SIG_DFL;
};
#endif

// --- The window -------------------------------------------------------------

// A real window that can press Stop at a chosen moment: at a log line, at
// the n-th call of cleanFileName (the album performer is the first, the album
// title the second, each track name one more), or as soon as a condition on
// disk holds, looked at in every turn of the event loop during the run. In
// those turns it also notes the largest size a watched file reached.
class WriterWindow : public WMain
{
public:
    QString stopAtLine;
    int stopAtCleanCall = 0;
    std::function<bool()> stopWhen;
    QString watchedFile;
    qint64 largestSeen = -1;
    int cleanCalls = 0;
    bool stopPressed = false;
    bool watching = false;

    QString cleanFileName(const QString &text) override
    {
        if (++cleanCalls == stopAtCleanCall)
            pressStop();
        return WMain::cleanFileName(text);
    }

    void lognormal(const QString &s) override
    {
        if (s == stopAtLine)
            pressStop();
        WMain::lognormal(s);
    }

    // Runs once in every turn of the event loop while watching: a queued
    // call queued again is not handled until the next turn.
    void watch()
    {
        if (!watching)
            return;
        const QFileInfo watched(watchedFile);
        if (!watchedFile.isEmpty() && watched.exists())
            largestSeen = qMax(largestSeen, watched.size());
        if (stopWhen && !stopPressed && stopWhen())
            pressStop();
        QMetaObject::invokeMethod(this, [this] { watch(); }, Qt::QueuedConnection);
    }

private:
    void pressStop()
    {
        stopPressed = true;
        btnStop->click();
    }
};

} // namespace

class TestTrackWriter : public QObject, private RunFixture
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void tracksMatchSource_data();
    void tracksMatchSource();
    void trackAcrossStepBoundary();
    void folderTable_data();
    void folderTable();
    void existingFiles_data();
    void existingFiles();
    void emptyTracks();
    void emptyFormat_data();
    void emptyFormat();
    void slashInFormat();
    void dotDotPerformerStaysInside();
    void sheetWithoutTracks();
    void folderFailures_data();
    void folderFailures();
    void cannotOpenTrack();
    void positionsPastTheEnd();
    void sourceNeverOverwritten_data();
    void sourceNeverOverwritten();
    void stopAtCheckPoints_data();
    void stopAtCheckPoints();
    void secondRunCompletesStoppedTrack();
#ifdef Q_OS_UNIX
    void shortWrite_data();
    void shortWrite();
    void undeletableIncompleteFile_data();
    void undeletableIncompleteFile();
#endif

private:
    QString namedSheet(const QString &name, const QStringList &lines);
    QList<MessageBoxCloser::Box> run(WriterWindow &window);

    ScratchSettings scratchSettings;
};

void TestTrackWriter::initTestCase()
{
    QVERIFY(scratchSettings.isValid());
}

void TestTrackWriter::init()
{
    QVERIFY(makeFolders());
}

void TestTrackWriter::cleanup()
{
    // A folder a test locked is opened again, so it can be removed.
    QFile::setPermissions(dest, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                              | QFileDevice::ExeOwner);
    tmp.reset();
}

// A sheet with album names, so its tracks need no folder unless asked for.
QString TestTrackWriter::namedSheet(const QString &name, const QStringList &lines)
{
    return sheet(name, QStringList({ "PERFORMER \"Band\"", "TITLE \"Disc\"" }) + lines);
}

QList<MessageBoxCloser::Box> TestTrackWriter::run(WriterWindow &window)
{
    MessageBoxCloser closer;
    window.stopPressed = false;
    window.cleanCalls = 0;
    window.watching = true;
    QMetaObject::invokeMethod(&window, [&window] { window.watch(); }, Qt::QueuedConnection);
    window.actionStartExtraction->trigger();
    window.watching = false;
    return closer.boxes;
}

// --- Samples ----------------------------------------------------------------

void TestTrackWriter::tracksMatchSource_data()
{
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("bits");
    QTest::addColumn<qint64>("frames");
    QTest::addColumn<QStringList>("indexLines"); // per track, its INDEX lines
    QTest::addColumn<QList<qint64>>("spans");    // start, count per track

    // INDEX 00 ends the previous track; the pregap goes to no file.
    QTest::newRow("16-bit stereo 44100")
        << 2 << 44100 << 16 << qint64(3 * 44100)
        << QStringList({ "INDEX 01 00:00:00", "INDEX 00 00:01:00|INDEX 01 00:01:10",
                         "INDEX 01 00:02:00" })
        << QList<qint64>({ 0, 44100, 44100 + 5880, 88200 - 44100 - 5880, 88200, 44100 });
    QTest::newRow("24-bit stereo keeps the upper 16 bits")
        << 2 << 44100 << 24 << qint64(2000)
        << QStringList({ "INDEX 01 00:00:00", "INDEX 01 00:00:01" })
        << QList<qint64>({ 0, 588, 588, 2000 - 588 });
    QTest::newRow("mono 22050")
        << 1 << 22050 << 16 << qint64(1000)
        << QStringList({ "INDEX 01 00:00:00", "INDEX 01 00:00:02" })
        << QList<qint64>({ 0, 588, 588, 1000 - 588 });
    QTest::newRow("32000 Hz truncates")
        << 2 << 32000 << 16 << qint64(2000)
        << QStringList({ "INDEX 01 00:00:01", "INDEX 01 00:00:02" })
        << QList<qint64>({ 426, 853 - 426, 853, 2000 - 853 });
}

void TestTrackWriter::tracksMatchSource()
{
    QFETCH(int, channels);
    QFETCH(int, rate);
    QFETCH(int, bits);
    QFETCH(qint64, frames);
    QFETCH(QStringList, indexLines);
    QFETCH(QList<qint64>, spans);

    QVERIFY(writeFile(src + "/disc.wav", wavSource(channels, rate, bits, frames)));
    QStringList lines = { "PERFORMER \"Band\"", "TITLE \"Disc\"", "FILE \"disc.wav\" WAVE" };
    for (int i = 0; i < indexLines.size(); ++i) {
        lines.append(QStringLiteral("TRACK %1 AUDIO").arg(i + 1, 2, 10, QLatin1Char('0')));
        lines += indexLines[i].split('|');
    }
    WriterWindow window;
    prepare(window, {}, { sheet("disc", lines) });

    QVERIFY(run(window).isEmpty());
    QCOMPARE(logTexts(window).last(), QStringLiteral("Extraction completed ----------------"));
    for (int i = 0; i < indexLines.size(); ++i) {
        const QString path = dest + QStringLiteral("/%1.wav").arg(i + 1, 2, 10, QLatin1Char('0'));
        const qint64 start = spans[2 * i];
        const qint64 count = spans[2 * i + 1];
        if (count <= 0) {
            QVERIFY2(!QFile::exists(path), qPrintable(path));
            continue;
        }
        const QByteArray written = readFile(path);
        QCOMPARE(written.size(), int(44 + count * channels * 2));
        QCOMPARE(written.left(44), trackHeader(channels, rate, quint32(36 + count * channels * 2),
                                               quint32(count * channels * 2)));
        QVERIFY2(written == trackFile(channels, rate, start, count), qPrintable(path));
    }
}

// One frame more than one step holds: the second step carries it.
void TestTrackWriter::trackAcrossStepBoundary()
{
    const qint64 frames = 2097152 + 1;
    QVERIFY(writeFile(src + "/big.wav", wavSource(2, 44100, 16, 588 + frames)));
    WriterWindow window;
    // The track starts one CD frame in, so its steps are not the source's.
    prepare(window, {}, { namedSheet("big", { "FILE \"big.wav\" WAVE", "TRACK 01 AUDIO",
                                              "INDEX 01 00:00:00", "TRACK 02 AUDIO",
                                              "INDEX 01 00:00:01" }) });

    QVERIFY(run(window).isEmpty());
    QVERIFY(readFile(dest + "/01.wav") == trackFile(2, 44100, 0, 588));
    QVERIFY(readFile(dest + "/02.wav") == trackFile(2, 44100, 588, frames));
}

// --- Folders and names ------------------------------------------------------

void TestTrackWriter::folderTable_data()
{
    QTest::addColumn<bool>("subArtist");
    QTest::addColumn<bool>("subAlbum");
    QTest::addColumn<bool>("named"); // PERFORMER and TITLE given, else "Various"
    QTest::addColumn<QString>("track");

    const QString v = QStringLiteral("Various (No information)");
    QTest::newRow("artists, albums") << true << true << true << "Band/Disc/Disc 01.wav";
    QTest::newRow("artists") << true << false << true << "Band/Disc 01.wav";
    QTest::newRow("artists, unnamed") << true << false << false << v + "/cd1/cd1 01.wav";
    QTest::newRow("albums") << false << true << true << "Band - Disc/Band - Disc 01.wav";
    QTest::newRow("albums, unnamed") << false << true << false << "cd1/cd1 01.wav";
    QTest::newRow("none") << false << false << true << "Disc 01.wav";
    QTest::newRow("none, unnamed") << false << false << false << "cd1/cd1 01.wav";
}

void TestTrackWriter::folderTable()
{
    QFETCH(bool, subArtist);
    QFETCH(bool, subAlbum);
    QFETCH(bool, named);
    QFETCH(QString, track);

    QVERIFY(writeFile(src + "/cd1.wav", wavSource(2, 44100, 16, 10)));
    QStringList lines = { "FILE \"cd1.wav\" WAVE", "TRACK 01 AUDIO", "INDEX 01 00:00:00" };
    if (named)
        lines = QStringList({ "PERFORMER \"Band\"", "TITLE \"Disc\"" }) + lines;
    WriterWindow window;
    RunOptions options;
    options.subArtist = subArtist;
    options.subAlbum = subAlbum;
    options.format = QStringLiteral("%4 %1");
    prepare(window, options, { sheet("cd1", lines) });

    QVERIFY(run(window).isEmpty());
    QStringList expected;
    const QStringList parts = track.split('/');
    for (int depth = 1; depth <= parts.size(); ++depth)
        expected.append(parts.mid(0, depth).join('/'));
    expected.sort();
    QCOMPARE(tree(dest), expected);
    QVERIFY(readFile(dest + '/' + track) == trackFile(2, 44100, 0, 10));
}

void TestTrackWriter::existingFiles_data()
{
    QTest::addColumn<bool>("overwrite");
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("replaced");

    QTest::newRow("skipped") << false << "[normal] disc: Skipping existing file %1" << false;
    QTest::newRow("overwritten") << true << "[normal] disc: Overwriting existing file %1" << true;
}

void TestTrackWriter::existingFiles()
{
    QFETCH(bool, overwrite);
    QFETCH(QString, line);
    QFETCH(bool, replaced);

    QVERIFY(writeFile(src + "/disc.wav", wavSource(2, 44100, 16, 1000)));
    const QString existing = dest + "/02.wav";
    QVERIFY(writeFile(existing, "older"));
    WriterWindow window;
    RunOptions options;
    options.overwrite = overwrite;
    prepare(window, options,
            { namedSheet("disc", { "FILE \"disc.wav\" WAVE", "TRACK 01 AUDIO", "INDEX 01 00:00:00",
                              "TRACK 02 AUDIO", "INDEX 01 00:00:01" }) });

    QVERIFY(run(window).isEmpty());
    QVERIFY(logLines(window).contains(line.arg(QDir::toNativeSeparators(existing))));
    QVERIFY(readFile(dest + "/01.wav") == trackFile(2, 44100, 0, 588));
    QVERIFY(readFile(existing) == (replaced ? trackFile(2, 44100, 588, 412) : QByteArray("older")));
    QCOMPARE(window.cuelist->count(), 0);
}

// A track of no length, or of a negative one, gets two lines and no file; the
// sheet still succeeds.
void TestTrackWriter::emptyTracks()
{
    QVERIFY(writeFile(src + "/disc.wav", wavSource(2, 44100, 16, 2000)));
    WriterWindow window;
    prepare(window, {},
            { namedSheet("disc", { "FILE \"disc.wav\" WAVE", "TRACK 01 AUDIO", "INDEX 01 00:00:01",
                              "TRACK 02 AUDIO", "INDEX 00 00:00:01", "INDEX 01 00:00:02",
                              "TRACK 03 AUDIO", "INDEX 01 00:00:01" }) });

    QVERIFY(run(window).isEmpty());
    const QStringList log = logLines(window);
    const QString first = QDir::toNativeSeparators(dest + "/01.wav");
    const QString second = QDir::toNativeSeparators(dest + "/02.wav");
    QCOMPARE(log.mid(log.indexOf("[normal] disc: Warning in file " + first), 2),
             QStringList({ "[normal] disc: Warning in file " + first,
                           "[normal] disc: No track data, size=0" }));
    QCOMPARE(log.mid(log.indexOf("[normal] disc: Warning in file " + second), 2),
             QStringList({ "[normal] disc: Warning in file " + second,
                           "[normal] disc: No track data, size=-588" }));
    QVERIFY(!QFile::exists(dest + "/01.wav"));
    QVERIFY(!QFile::exists(dest + "/02.wav"));
    QVERIFY(readFile(dest + "/03.wav") == trackFile(2, 44100, 588, 2000 - 588));
    QVERIFY(log.contains("[normal] " + QDir::toNativeSeparators(src + "/disc.cue")
                         + ": Extraction successful"));
}

void TestTrackWriter::emptyFormat_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("overwrite");
    QTest::addColumn<int>("holdsTrack");
    QTest::addColumn<QString>("repeatLine");

    QTest::newRow("empty, keep the first") << "" << false << 1
                                           << "[normal] disc: Skipping existing file %1";
    QTest::newRow("blanks, keep the last") << "   " << true << 3
                                           << "[normal] disc: Overwriting existing file %1";
}

void TestTrackWriter::emptyFormat()
{
    QFETCH(QString, format);
    QFETCH(bool, overwrite);
    QFETCH(int, holdsTrack);
    QFETCH(QString, repeatLine);

    QVERIFY(writeFile(src + "/disc.wav", wavSource(2, 44100, 16, 3 * 588)));
    WriterWindow window;
    RunOptions options;
    options.format = format;
    options.overwrite = overwrite;
    prepare(window, options,
            { namedSheet("disc", { "FILE \"disc.wav\" WAVE", "TRACK 01 AUDIO", "INDEX 01 00:00:00",
                              "TRACK 02 AUDIO", "INDEX 01 00:00:01", "TRACK 03 AUDIO",
                              "INDEX 01 00:00:02" }) });

    QVERIFY(run(window).isEmpty());
    QCOMPARE(tree(dest), QStringList({ ".wav" }));
    const QString shown = repeatLine.arg(QDir::toNativeSeparators(dest + "/.wav"));
    QCOMPARE(logLines(window).count(shown), 2);
    QVERIFY(readFile(dest + "/.wav") == trackFile(2, 44100, (holdsTrack - 1) * 588, 588));
}

// The format cannot make folders, and a performer that brings in "%3" gets
// the title there.
void TestTrackWriter::slashInFormat()
{
    QVERIFY(writeFile(src + "/disc.wav", wavSource(2, 44100, 16, 10)));
    WriterWindow window;
    RunOptions options;
    options.format = QStringLiteral("%2/%3");
    prepare(window, options,
            { namedSheet("disc", { "FILE \"disc.wav\" WAVE", "TRACK 01 AUDIO", "PERFORMER \"A %3\"",
                              "TITLE \"Song\"", "INDEX 01 00:00:00" }) });

    QVERIFY(run(window).isEmpty());
    QCOMPARE(tree(dest), QStringList({ "A Song-Song.wav" }));
}

void TestTrackWriter::dotDotPerformerStaysInside()
{
    QVERIFY(writeFile(src + "/disc.wav", wavSource(2, 44100, 16, 10)));
    WriterWindow window;
    RunOptions options;
    options.subArtist = true;
    options.subAlbum = true;
    prepare(window, options,
            { sheet("disc", { "PERFORMER \"..\"", "TITLE \"..\"", "FILE \"disc.wav\" WAVE",
                              "TRACK 01 AUDIO", "INDEX 01 00:00:00" }) });

    QVERIFY(run(window).isEmpty());
    QCOMPARE(tree(tmp->path()), QStringList({ "out", "out/__", "out/__/__", "out/__/__/01.wav",
                                              "src", "src/disc.cue", "src/disc.wav" }));
}

void TestTrackWriter::sheetWithoutTracks()
{
    QVERIFY(writeFile(src + "/disc.wav", wavSource(2, 44100, 16, 10)));
    WriterWindow window;
    RunOptions options;
    options.subArtist = true;
    options.subAlbum = true;
    const QString cue = sheet("disc", { "PERFORMER \"Band\"", "TITLE \"Disc\"",
                                        "FILE \"disc.wav\" WAVE" });
    prepare(window, options, { cue });

    QVERIFY(run(window).isEmpty());
    QCOMPARE(tree(dest), QStringList({ "Band", "Band/Disc" }));
    QVERIFY(logTexts(window).contains(QDir::toNativeSeparators(cue) + ": Extraction successful"));
    QCOMPARE(window.cuelist->count(), 0);
}

// --- Failures ---------------------------------------------------------------

void TestTrackWriter::folderFailures_data()
{
    QTest::addColumn<QString>("performer");
    QTest::addColumn<QString>("blocker"); // a file put in the way, or empty
    QTest::addColumn<QString>("folder");  // the folder that cannot be made
    QTest::addColumn<bool>("sheetPrefix"); // path prefix, else the sheet's name

    // Too long a name fails mkdir for anyone, root included.
    const QString longName(300, QLatin1Char('a'));
    QTest::newRow("artist folder") << longName << QString() << longName << true;
    QTest::newRow("album folder inside a file") << "Band" << "Band" << "Band/Disc" << false;
}

void TestTrackWriter::folderFailures()
{
    QFETCH(QString, performer);
    QFETCH(QString, blocker);
    QFETCH(QString, folder);
    QFETCH(bool, sheetPrefix);

    QVERIFY(writeFile(src + "/disc.wav", wavSource(2, 44100, 16, 10)));
    if (!blocker.isEmpty())
        QVERIFY(writeFile(dest + '/' + blocker, "a file"));
    WriterWindow window;
    RunOptions options;
    options.subArtist = true;
    options.subAlbum = true;
    const QString cue = sheet("disc", { "PERFORMER \"" + performer + "\"", "TITLE \"Disc\"",
                                        "FILE \"disc.wav\" WAVE", "TRACK 01 AUDIO",
                                        "INDEX 01 00:00:00" });
    prepare(window, options, { cue });

    const QList<MessageBoxCloser::Box> boxes = run(window);
    const QString prefix = sheetPrefix ? QDir::toNativeSeparators(cue) + ": " : "disc: ";
    const QStringList log = logLines(window);
    QCOMPARE(log.at(log.size() - 2), "[error] " + prefix + "Cannot create directory "
                 + QDir::toNativeSeparators(dest + '/' + folder));
    QCOMPARE(log.last(), QStringLiteral("[error] Extraction failed ----------------"));
    QCOMPARE(boxes.size(), 1);
    QVERIFY(boxes[0].text.startsWith("An error occured during extraction."));
    QVERIFY(window.cuelist->item(0)->isSelected());
}

void TestTrackWriter::cannotOpenTrack()
{
    QVERIFY(writeFile(src + "/disc.wav", wavSource(2, 44100, 16, 10)));
    WriterWindow window;
    RunOptions options;
    options.format = QString(300, QLatin1Char('t'));
    prepare(window, options, { namedSheet("disc", { "FILE \"disc.wav\" WAVE", "TRACK 01 AUDIO",
                                               "INDEX 01 00:00:00" }) });

    QCOMPARE(run(window).size(), 1);
    const QStringList log = logLines(window);
    QCOMPARE(log.at(log.size() - 2), "[error] disc: Cannot write file "
                 + QDir::toNativeSeparators(dest + '/' + options.format + ".wav"));
    QVERIFY(tree(dest).isEmpty());
}

// The sheet reaches past the audio: the track ends where the audio does, and
// its header says so.
void TestTrackWriter::positionsPastTheEnd()
{
    QVERIFY(writeFile(src + "/disc.wav", wavSource(2, 44100, 16, 1000)));
    WriterWindow window;
    prepare(window, {}, { namedSheet("disc", { "FILE \"disc.wav\" WAVE", "TRACK 01 AUDIO",
                                          "INDEX 01 00:00:01", "TRACK 02 AUDIO",
                                          "INDEX 01 00:00:10", "TRACK 03 AUDIO",
                                          "INDEX 01 00:00:20" }) });

    QVERIFY(run(window).isEmpty());
    QVERIFY(readFile(dest + "/01.wav") == trackFile(2, 44100, 588, 1000 - 588));
    // Starts past the end: a header and no samples.
    QVERIFY(readFile(dest + "/02.wav") == trackFile(2, 44100, 0, 0));
    QVERIFY(!QFile::exists(dest + "/03.wav")); // ends at the audio's end, before its start
    const QStringList log = logLines(window);
    QVERIFY(log.contains("[normal] disc: Track ends early: the audio holds only 412 of 5292 frames"));
    QVERIFY(log.contains("[normal] disc: Track ends early: the audio holds only 0 of 5880 frames"));
    QCOMPARE(log.last(), QStringLiteral("[normal] Extraction completed ----------------"));
}

void TestTrackWriter::sourceNeverOverwritten_data()
{
    QTest::addColumn<bool>("overwrite");
    QTest::newRow("overwriting off") << false;
    QTest::newRow("overwriting on") << true;
}

// A sheet kept in the destination whose track is named like its source.
void TestTrackWriter::sourceNeverOverwritten()
{
    QFETCH(bool, overwrite);

    const QByteArray source = wavSource(2, 44100, 16, 1000);
    QVERIFY(writeFile(dest + "/Disc.wav", source));
    const QString cue = dest + "/disc.cue";
    QVERIFY(writeFile(cue, "TITLE \"Disc\"\nFILE \"Disc.wav\" WAVE\nTRACK 01 AUDIO\n"
                           "INDEX 01 00:00:00\n"));
    WriterWindow window;
    RunOptions options;
    options.overwrite = overwrite;
    options.format = QStringLiteral("%4");
    prepare(window, options, { cue });

    const QList<MessageBoxCloser::Box> boxes = run(window);
    QVERIFY(readFile(dest + "/Disc.wav") == source);
    const QString shown = QDir::toNativeSeparators(dest + "/Disc.wav");
    if (overwrite) {
        QVERIFY(logLines(window).contains("[error] disc: Cannot write file " + shown));
        QCOMPARE(boxes.size(), 1);
    } else {
        QVERIFY(logLines(window).contains("[normal] disc: Skipping existing file " + shown));
        QVERIFY(boxes.isEmpty());
    }
}

// --- Stop -------------------------------------------------------------------

void TestTrackWriter::stopAtCheckPoints_data()
{
    QTest::addColumn<QString>("how");        // "clean N", "line TEXT" or "disk CONDITION"
    QTest::addColumn<bool>("existing");      // 02.wav is there before the run, overwriting on
    QTest::addColumn<QStringList>("tail");   // the last lines of the log
    QTest::addColumn<qint64>("largest");     // the largest size 02.wav reached, -1: never there
    QTest::addColumn<QStringList>("after");  // what the destination then holds

    const QStringList folders = { "Band", "Band/Disc" };
    const QStringList firstTrack = folders + QStringList({ "Band/Disc/01.wav" });
    const QStringList beforeTracks = { "Extracting tracks from <cue>", "Stop!", "User termination" };
    const QStringList afterFirst = { "disc: Writing <01>...", "Stop!", "User termination" };
    QTest::newRow("after cleaning") << "clean 1" << false << beforeTracks << qint64(-1)
                                    << QStringList();
    QTest::newRow("after the artist folder") << "disk artist" << false << beforeTracks
                                             << qint64(-1) << QStringList({ "Band" });
    QTest::newRow("after the first name") << "clean 3" << false << beforeTracks << qint64(-1)
                                          << folders;
    QTest::newRow("after the second name, file kept")
        << "clean 4" << true << afterFirst << qint64(5)
        << firstTrack + QStringList({ "Band/Disc/02.wav" });
    QTest::newRow("just before opening, file kept")
        << "line Overwriting" << true
        << QStringList({ "Stop!", "disc: Overwriting existing file <02>", "User termination" })
        << qint64(5) << firstTrack + QStringList({ "Band/Disc/02.wav" });
    QTest::newRow("right after opening") << "disk opened" << false << afterFirst << qint64(0)
                                         << firstTrack;
    QTest::newRow("after the header")
        << "line Writing" << false
        << QStringList({ "Stop!", "disc: Writing <02>...", "User termination" }) << qint64(44)
        << firstTrack;
    QTest::newRow("after a block")
        << "disk samples" << false
        << QStringList({ "disc: Writing <02>...", "Stop!", "User termination" })
        << qint64(44 + 1412 * 4) << firstTrack;
}

void TestTrackWriter::stopAtCheckPoints()
{
    QFETCH(QString, how);
    QFETCH(bool, existing);
    QFETCH(QStringList, tail);
    QFETCH(qint64, largest);
    QFETCH(QStringList, after);

    QVERIFY(writeFile(src + "/disc.wav", wavSource(2, 44100, 16, 2000)));
    const QString first = dest + "/Band/Disc/01.wav";
    const QString second = dest + "/Band/Disc/02.wav";
    if (existing) {
        QVERIFY(QDir().mkpath(dest + "/Band/Disc"));
        QVERIFY(writeFile(second, "older"));
    }
    WriterWindow window;
    RunOptions options;
    options.subArtist = true;
    options.subAlbum = true;
    options.overwrite = existing;
    const QString cue = sheet("disc", { "PERFORMER \"Band\"", "TITLE \"Disc\"",
                                        "FILE \"disc.wav\" WAVE", "TRACK 01 AUDIO",
                                        "INDEX 01 00:00:00", "TRACK 02 AUDIO",
                                        "INDEX 01 00:00:01" });
    prepare(window, options, { cue });
    for (QString &line : tail) {
        line.replace("<cue>", QDir::toNativeSeparators(cue));
        line.replace("<01>", QDir::toNativeSeparators(first));
        line.replace("<02>", QDir::toNativeSeparators(second));
    }

    const QString kind = how.section(' ', 0, 0);
    const QString what = how.section(' ', 1);
    if (kind == "clean") {
        window.stopAtCleanCall = what.toInt();
    } else if (kind == "line") {
        window.stopAtLine = tail[1];
    } else if (what == "artist") {
        window.stopWhen = [this] { return QFileInfo(dest + "/Band").isDir(); };
    } else if (what == "opened") {
        window.stopWhen = [second] { return QFileInfo::exists(second); };
    } else {
        window.stopWhen = [second] { return QFileInfo(second).size() > 44; };
    }
    window.watchedFile = second;

    QVERIFY(run(window).isEmpty());
    const QStringList log = logTexts(window);
    QCOMPARE(log.mid(log.size() - 3), tail);
    QCOMPARE(log.count("Stop!"), 1);
    QCOMPARE(window.largestSeen, largest);
    QCOMPARE(tree(dest), after);
    if (after.contains("Band/Disc/01.wav"))
        QVERIFY(readFile(first) == trackFile(2, 44100, 0, 588));
    if (existing)
        QCOMPARE(readFile(second), QByteArray("older"));
    QVERIFY(window.cuelist->item(0)->isSelected());
    QVERIFY(window.actionStartExtraction->isEnabled());
}

// A stopped track leaves no file behind, so a later run that skips existing
// files writes it.
void TestTrackWriter::secondRunCompletesStoppedTrack()
{
    const qint64 frames = 2097152 + 100;
    QVERIFY(writeFile(src + "/disc.wav", wavSource(2, 44100, 16, 588 + frames)));
    WriterWindow window;
    prepare(window, {}, { namedSheet("disc", { "FILE \"disc.wav\" WAVE", "TRACK 01 AUDIO",
                                          "INDEX 01 00:00:00", "TRACK 02 AUDIO",
                                          "INDEX 01 00:00:01" }) });
    const QString second = dest + "/02.wav";
    window.stopWhen = [second] { return QFileInfo(second).size() > 44; };

    QVERIFY(run(window).isEmpty());
    QCOMPARE(logTexts(window).last(), QStringLiteral("User termination"));
    QCOMPARE(tree(dest), QStringList({ "01.wav" }));

    window.stopWhen = nullptr;
    QVERIFY(run(window).isEmpty());
    QVERIFY(logTexts(window).contains("disc: Skipping existing file "
                                       + QDir::toNativeSeparators(dest + "/01.wav")));
    QVERIFY(readFile(dest + "/01.wav") == trackFile(2, 44100, 0, 588));
    QVERIFY(readFile(second) == trackFile(2, 44100, 588, frames));
    QCOMPARE(logTexts(window).last(), QStringLiteral("Extraction completed ----------------"));
}

#ifdef Q_OS_UNIX
// The disk is "full" after limit bytes of the track file. The sheet's lines
// show that nothing after the failed write ran.
void TestTrackWriter::shortWrite_data()
{
    QTest::addColumn<int>("limit");
    QTest::addColumn<QStringList>("starts"); // INDEX 01 of each track
    QTest::newRow("during the samples") << 1044 << QStringList({ "00:00:00" });
    QTest::newRow("during the header") << 20 << QStringList({ "00:00:00" });
    // The first track starts past the end of the audio: its header is all it
    // would write before the final one, and only the header's last byte is
    // refused.
    QTest::newRow("the header's last byte") << 43 << QStringList({ "00:00:10", "00:00:20" });
}

void TestTrackWriter::shortWrite()
{
    QFETCH(int, limit);
    QFETCH(QStringList, starts);

    QVERIFY(writeFile(src + "/disc.wav", wavSource(2, 44100, 16, 2000)));
    WriterWindow window;
    QStringList lines = { "FILE \"disc.wav\" WAVE" };
    for (int i = 0; i < starts.size(); ++i)
        lines += { QStringLiteral("TRACK %1 AUDIO").arg(i + 1, 2, 10, QLatin1Char('0')),
                   "INDEX 01 " + starts[i] };
    const QString cue = namedSheet("disc", lines);
    prepare(window, {}, { cue });

    QList<MessageBoxCloser::Box> boxes;
    {
        FileSizeLimit full{ rlim_t(limit) };
        QVERIFY(full.active);
        boxes = run(window);
    }

    const QStringList log = logLines(window);
    const QString track = QDir::toNativeSeparators(dest + "/01.wav");
    QCOMPARE(log.mid(log.indexOf("[normal] Extracting files...") + 1),
             QStringList({ "[normal] Extracting tracks from " + QDir::toNativeSeparators(cue),
                           "[normal] disc: Writing " + track + "...",
                           "[error] disc: Error writing " + track + " (check disk space?)",
                           "[error] Extraction failed ----------------" }));
    QCOMPARE(boxes.size(), 1);
    QVERIFY(tree(dest).isEmpty());
}

void TestTrackWriter::undeletableIncompleteFile_data()
{
    QTest::addColumn<QString>("ending");     // "stop" after the first block, or a full "disk"
    QTest::addColumn<int>("keptBytes");      // the incomplete file's size
    QTest::addColumn<QStringList>("ends");   // the sheet's lines from "Writing" on

    QTest::newRow("stopped after a block")
        << "stop" << 44 + 4000
        << QStringList({ "[normal] disc: Writing <01>...", "[stop] Stop!",
                         "[error] disc: Cannot delete incomplete file <01>",
                         "[error] User termination" });
    QTest::newRow("disk full")
        << "disk" << 1044
        << QStringList({ "[normal] disc: Writing <01>...",
                         "[error] disc: Cannot delete incomplete file <01>",
                         "[error] disc: Error writing <01> (check disk space?)",
                         "[error] Extraction failed ----------------" });
}

// A track file the user may write, overwritten in a folder the user may not
// write to: the file cannot be deleted, and the log says so. What stays is
// the header as first written and the samples that reached the file.
void TestTrackWriter::undeletableIncompleteFile()
{
    QFETCH(QString, ending);
    QFETCH(int, keptBytes);
    QFETCH(QStringList, ends);

    QVERIFY(writeFile(src + "/disc.wav", wavSource(2, 44100, 16, 1000)));
    const QString track = dest + "/01.wav";
    QVERIFY(writeFile(track, "older"));
    const QString cue = namedSheet("disc", { "FILE \"disc.wav\" WAVE", "TRACK 01 AUDIO",
                                             "INDEX 01 00:00:00" });
    const auto readable = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    const auto enterable = QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
    const auto writable = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    for (const QString &path : { tmp->path(), src, dest })
        QVERIFY(QFile::setPermissions(path, readable | enterable | QFileDevice::WriteOwner));
    for (const QString &path : { cue, src + "/disc.wav" })
        QVERIFY(QFile::setPermissions(path, readable | QFileDevice::WriteOwner));
    QVERIFY(QFile::setPermissions(track, readable | writable));
    QVERIFY(QFile::setPermissions(dest, readable | enterable));

    WriterWindow window;
    RunOptions options;
    options.overwrite = true;
    prepare(window, options, { cue });
    if (ending == "stop")
        window.stopWhen = [track] { return QFileInfo(track).size() > 44; };
    {
        std::optional<FileSizeLimit> full;
        if (ending == "disk") {
            full.emplace(rlim_t(keptBytes));
            QVERIFY(full->active);
        }
        AsNobody nobody;
        if (!nobody.active)
            QSKIP("running as root without a user \"nobody\" to write as; permission bits "
                  "would not stop root");
        if (folderTakesNewFiles(dest))
            QSKIP("a read-only folder is writable here (file system or rights ignore the bits)");
        if (!QFile(cue).open(QIODevice::ReadOnly) || !QFileInfo(track).isWritable())
            QSKIP("the temporary folder cannot be used without root rights here");
        run(window);
    }

    const QString shown = QDir::toNativeSeparators(track);
    QStringList expected = { "[normal] Extracting tracks from " + QDir::toNativeSeparators(cue),
                             "[normal] disc: Overwriting existing file " + shown };
    for (const QString &line : std::as_const(ends))
        expected.append(QString(line).replace("<01>", shown));
    const QStringList log = logLines(window);
    QCOMPARE(log.mid(log.indexOf("[normal] Extracting files...") + 1), expected);
    const QByteArray written = trackHeader(2, 44100, 9720, 4000) + audioBytes(2, 16, 0, 1000);
    QVERIFY(readFile(track) == written.left(keptBytes));
    QVERIFY(window.cuelist->item(0)->isSelected());
}
#endif

QTEST_MAIN(TestTrackWriter)
#include "tst_trackwriter.moc"
