// Track files written by a whole run on a real window, from generated WAV
// sources and CUE sheets: their bytes against slices of the source, the
// folders, names (no two tracks of a run share one), skipped, overwritten and
// empty tracks, every stop check point with what it leaves on disk, and the
// failures of writing and of reading, among them an incomplete file that
// cannot be deleted.

#include "asnobody.h"
#include "messageboxcloser.h"
#include "namedtemporaries.h"
#include "openfiles.h"
#include "openwatch.h"
#include "runfixture.h"
#include "scratchsettings.h"
#include "testfiles.h"
#include "wavfixtures.h"
#include "windowlists.h"
#include "wmain.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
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
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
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

const QDateTime longAgo = QDateTime(QDate(2001, 9, 9), QTime(1, 46, 40), Qt::UTC);

bool setModified(const QString &path, const QDateTime &when)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.setFileTime(when, QFileDevice::FileModificationTime);
}

// Other audio over 4000 bytes at offset, the size unchanged.
bool rewriteInPlace(const QString &path, qint64 offset)
{
    QFile file(path);
    const QByteArray other(4 * 1000, '\x11');
    return file.open(QIODevice::ReadWrite) && file.seek(offset) && file.write(other) == other.size();
}

// --- The window -------------------------------------------------------------

// A real window that can press Stop at a chosen moment: at a log line, at
// the n-th call of cleanFileName in the extracting pass (the album performer
// is the first, the album title the second, each track name one more), or as
// soon as a condition holds, looked at in every turn of the event loop
// during the run (where eachTurn runs too). In those turns it also notes the largest size that the
// file being written in pendingFolder reached once startedAfter exists (so
// the track before it is done), and whether that track's own name appeared.
class WriterWindow : public WMain
{
public:
    QString stopAtLine;
    int stopAtCleanCall = 0;
    std::function<bool()> stopWhen;
    std::function<void()> eachTurn;
    std::function<void()> atLine;  // runs at atLineText, before the line is added
    QString atLineText;
    QString pendingFolder;
    QString startedAfter;
    QString pendingName;
    qint64 largestPending = -1;
    bool nameSeen = false;
    int cleanCalls = 0;
    bool extracting = false;
    bool stopPressed = false;
    bool watching = false;

    QString cleanFileName(const QString &text) override
    {
        if (extracting && ++cleanCalls == stopAtCleanCall)
            pressStop();
        return WMain::cleanFileName(text);
    }

    void lognormal(const QString &s) override
    {
        if (s == QStringLiteral("Extracting files..."))
            extracting = true;
        if (s == atLineText && atLine)
            atLine();
        if (s == stopAtLine)
            pressStop();
        WMain::lognormal(s);
    }

    // The size of the track being written, -1 while there is none.
    qint64 pendingSize() const
    {
        if (pendingFolder.isEmpty() || !QFileInfo::exists(startedAfter))
            return -1;
        return openfiles::sizeOfFileOpenIn(pendingFolder);
    }

    // Runs once in every turn of the event loop while watching: a queued
    // call queued again is not handled until the next turn.
    void watch()
    {
        if (!watching)
            return;
        largestPending = qMax(largestPending, pendingSize());
        if (!pendingName.isEmpty() && QFileInfo(pendingName).exists())
            nameSeen = true;
        if (eachTurn)
            eachTurn();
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
    void namesUsedOnce_data();
    void namesUsedOnce();
    void slashInFormat();
    void dotDotPerformerStaysInside();
    void sheetWithoutTracks();
    void folderFailures_data();
    void folderFailures();
    void cannotOpenTrack();
    void positionsPastTheEnd();
    void sourceChangedDuringCopy_data();
    void sourceChangedDuringCopy();
    void sourceChangedBeforeItsTurn_data();
    void sourceChangedBeforeItsTurn();
    void sourceNeverOverwritten_data();
    void sourceNeverOverwritten();
    void nothingMadeBesideTheSources();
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
    window.extracting = false;
    window.largestPending = -1;
    window.nameSeen = false;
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
    QTest::addColumn<QByteArray>("older");
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("replaced");

    const QByteArray shorter = "older";
    const QByteArray longer = QByteArray("an older and longer file ").repeated(400);
    QTest::newRow("skipped") << false << shorter << "[normal] disc: Skipping existing file %1" << false;
    QTest::newRow("overwritten") << true << shorter << "[normal] disc: Overwriting existing file %1" << true;
    // Nothing of the older file may outlast the track's end.
    QTest::newRow("longer file overwritten")
        << true << longer << "[normal] disc: Overwriting existing file %1" << true;
}

void TestTrackWriter::existingFiles()
{
    QFETCH(bool, overwrite);
    QFETCH(QByteArray, older);
    QFETCH(QString, line);
    QFETCH(bool, replaced);

    QVERIFY(writeFile(src + "/disc.wav", wavSource(2, 44100, 16, 1000)));
    const QString existing = dest + "/02.wav";
    QVERIFY(writeFile(existing, older));
    QVERIFY(trackFile(2, 44100, 588, 412).size() < older.size() || older.size() < 10);
    WriterWindow window;
    RunOptions options;
    options.overwrite = overwrite;
    prepare(window, options,
            { namedSheet("disc", { "FILE \"disc.wav\" WAVE", "TRACK 01 AUDIO", "INDEX 01 00:00:00",
                              "TRACK 02 AUDIO", "INDEX 01 00:00:01" }) });

    QVERIFY(run(window).isEmpty());
    QVERIFY(logLines(window).contains(line.arg(QDir::toNativeSeparators(existing))));
    QVERIFY(readFile(dest + "/01.wav") == trackFile(2, 44100, 0, 588));
    QVERIFY(readFile(existing) == (replaced ? trackFile(2, 44100, 588, 412) : older));
    QCOMPARE(tree(dest), QStringList({ "01.wav", "02.wav" }));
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

void TestTrackWriter::namesUsedOnce_data()
{
    QTest::addColumn<QList<QStringList>>("sheets"); // disc1, disc2, ...: their lines after FILE
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("subArtist");
    QTest::addColumn<bool>("overwrite");
    QTest::addColumn<QString>("link");              // "name=target" made in the destination first
    QTest::addColumn<QStringList>("tail");          // the run's last lines, <dest> for the destination
    QTest::addColumn<QStringList>("files");         // "path=first frame,frames" of the source
    QTest::addColumn<QString>("box");               // how the box begins; empty: no box

    const QString checkBox = QStringLiteral("CUE files contained errors or incompatible lines.");
    const QString runBox = QStringLiteral("An error occured during extraction.");
    const QStringList failed = { "[error] Extraction failed ----------------" };
    const QStringList song = { "PERFORMER \"Band\"", "TITLE \"Disc\"", "TRACK 01 AUDIO",
                               "TITLE \"Song?\"", "INDEX 01 00:00:00", "TRACK 02 AUDIO",
                               "TITLE \"Song\"", "INDEX 01 00:00:01" };
    const auto disc = [](const char *performer) {
        return QStringList({ QStringLiteral("PERFORMER \"%1\"").arg(performer), "TITLE \"Disc\"",
                             "TRACK 01 AUDIO", "INDEX 01 00:00:00", "TRACK 02 AUDIO",
                             "INDEX 01 00:00:01" });
    };

    // Found while checking: nothing is written.
    for (const bool overwrite : { false, true }) {
        const char *how = overwrite ? "overwriting on" : "overwriting off";
        QTest::addRow("titles alike once cleaned, %s", how)
            << QList<QStringList>({ song }) << "%3" << false << overwrite << QString()
            << QStringList({ "[error] disc1: Two tracks of this run would be written to <dest>/Song.wav" }) + failed
            << QStringList() << checkBox;
        QTest::addRow("two discs numbered alike, %s", how)
            << QList<QStringList>({ disc("Band"), disc("Band") }) << "%1" << false << overwrite
            << QString()
            << QStringList({ "[error] disc2: Two tracks of this run would be written to <dest>/01.wav" }) + failed
            << QStringList() << checkBox;
        // Found while extracting: the first disc is written and stays as it was.
        QTest::addRow("two artists, one folder through a link, %s", how)
            << QList<QStringList>({ disc("Band"), disc("The Band") }) << "%1" << true << overwrite
            << "The Band=Band"
            << QStringList({ "[normal] Extracting tracks from <src>/disc2.cue",
                             "[error] disc2: Two tracks of this run would be written to <dest>/The Band/01.wav" })
                   + failed
            << QStringList({ "Band/01.wav=0,588", "Band/02.wav=588,1764" }) << runBox;
    }
    QTest::newRow("every track under one name")
        << QList<QStringList>({ disc("Band") }) << "%2 - %4" << false << false << QString()
        << QStringList({ "[error] disc1: Two tracks of this run would be written to <dest>/Band - Disc.wav" })
               + failed
        << QStringList() << checkBox;
    QTest::newRow("an empty format")
        << QList<QStringList>({ disc("Band") }) << "   " << false << true << QString()
        << QStringList({ "[error] disc1: Two tracks of this run would be written to <dest>/.wav" }) + failed
        << QStringList() << checkBox;
    // A track without audio makes no file, so shares no name.
    QTest::newRow("a name shared with a track without audio")
        << QList<QStringList>({ { "PERFORMER \"Band\"", "TITLE \"Disc\"", "TRACK 01 AUDIO",
                                  "INDEX 01 00:00:00", "TRACK 02 AUDIO", "INDEX 00 00:00:00",
                                  "INDEX 01 00:00:01" } })
        << "%4" << false << false << QString()
        << QStringList({ "[normal] disc1: Warning in file <dest>/Disc.wav",
                         "[normal] disc1: No track data, size=0",
                         "[normal] disc1: Writing <dest>/Disc.wav...",
                         "[normal] <src>/disc1.cue: Extraction successful",
                         "[normal] Extraction completed ----------------" })
        << QStringList({ "Disc.wav=588,1764" }) << QString();
    QTest::newRow("a track without audio named as one written before")
        << QList<QStringList>({ { "PERFORMER \"Band\"", "TITLE \"Disc\"", "TRACK 01 AUDIO",
                                  "TITLE \"Song\"", "INDEX 01 00:00:00", "TRACK 02 AUDIO",
                                  "TITLE \"Song?\"", "INDEX 01 00:00:01", "TRACK 03 AUDIO",
                                  "TITLE \"Other\"", "INDEX 00 00:00:01", "INDEX 01 00:00:02" } })
        << "%3" << false << false << QString()
        << QStringList({ "[normal] disc1: Warning in file <dest>/Song.wav",
                         "[normal] disc1: No track data, size=0",
                         "[normal] disc1: Writing <dest>/Other.wav...",
                         "[normal] <src>/disc1.cue: Extraction successful",
                         "[normal] Extraction completed ----------------" })
        << QStringList({ "Song.wav=0,588", "Other.wav=1176,1764" }) << QString();
    // A value's own "%n" is text, not a placeholder.
    QTest::newRow("values holding placeholders")
        << QList<QStringList>({ { "PERFORMER \"Band\"", "TITLE \"Disc\"", "TRACK 01 AUDIO",
                                  "PERFORMER \"Mr %3\"", "TITLE \"Give 100%2\"",
                                  "INDEX 01 00:00:00" } })
        << "%1 %2 - %3" << false << false << QString()
        << QStringList({ "[normal] disc1: Writing <dest>/01 Mr %3 - Give 100%2.wav...",
                         "[normal] <src>/disc1.cue: Extraction successful",
                         "[normal] Extraction completed ----------------" })
        << QStringList({ "01 Mr %3 - Give 100%2.wav=0,1764" }) << QString();
}

// No track is written over another track of the same run, nor skipped for
// one: the sheet fails instead, and what was written stays exactly so.
void TestTrackWriter::namesUsedOnce()
{
    QFETCH(QList<QStringList>, sheets);
    QFETCH(QString, format);
    QFETCH(bool, subArtist);
    QFETCH(bool, overwrite);
    QFETCH(QString, link);
    QFETCH(QStringList, tail);
    QFETCH(QStringList, files);
    QFETCH(QString, box);

    QVERIFY(writeFile(src + "/disc.wav", wavSource(2, 44100, 16, 3 * 588)));
    QStringList cues;
    for (int i = 0; i < sheets.size(); ++i)
        cues.append(sheet(QStringLiteral("disc%1").arg(i + 1),
                          QStringList({ "FILE \"disc.wav\" WAVE" }) + sheets[i]));
    if (!link.isEmpty()) {
        QVERIFY(QDir(dest).mkdir(link.section('=', 1)));
        QVERIFY(QFile::link(link.section('=', 1), dest + '/' + link.section('=', 0, 0)));
    }
    WriterWindow window;
    RunOptions options;
    options.format = format;
    options.subArtist = subArtist;
    options.overwrite = overwrite;
    prepare(window, options, cues);

    const QList<MessageBoxCloser::Box> boxes = run(window);
    for (QString &line : tail)
        line.replace("<dest>", QDir::toNativeSeparators(dest)).replace("<src>", QDir::toNativeSeparators(src));
    const QStringList log = logLines(window);
    QCOMPARE(log.mid(log.size() - tail.size()), tail);
    QCOMPARE(boxes.size(), box.isEmpty() ? 0 : 1);
    if (!box.isEmpty())
        QVERIFY(boxes[0].text.startsWith(box));

    QStringList written;
    for (const QString &file : std::as_const(files)) {
        const QString path = file.section('=', 0, 0);
        const qint64 first = file.section('=', 1).section(',', 0, 0).toLongLong();
        const qint64 end = file.section(',', 1).toLongLong();
        QVERIFY2(readFile(dest + '/' + path) == trackFile(2, 44100, first, end - first), qPrintable(path));
        written.append(path);
    }
    QStringList entries = tree(dest);
    if (!link.isEmpty())
        entries.removeOne(link.section('=', 0, 0));
    entries.removeOne(QStringLiteral("Band"));
    written.sort();
    QCOMPARE(entries, written);
}

// The format cannot make folders.
void TestTrackWriter::slashInFormat()
{
    QVERIFY(writeFile(src + "/disc.wav", wavSource(2, 44100, 16, 10)));
    WriterWindow window;
    RunOptions options;
    options.format = QStringLiteral("%2/%3");
    prepare(window, options,
            { namedSheet("disc", { "FILE \"disc.wav\" WAVE", "TRACK 01 AUDIO", "PERFORMER \"A B\"",
                              "TITLE \"Song\"", "INDEX 01 00:00:00" }) });

    QVERIFY(run(window).isEmpty());
    QCOMPARE(tree(dest), QStringList({ "A B-Song.wav" }));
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
    QTest::addColumn<QString>("link");    // a link to nothing put in the way, or empty
    QTest::addColumn<QString>("folder");  // the folder that cannot be made
    QTest::addColumn<bool>("sheetPrefix"); // path prefix, else the sheet's name

#ifdef Q_OS_UNIX
    // A link to nothing fails mkdir for anyone, root included; a name too
    // long for the file system is refused before, while checking.
    QTest::newRow("artist folder at a link to nothing") << "Band" << QString() << "Band" << "Band" << true;
#endif
    QTest::newRow("album folder inside a file") << "Band" << "Band" << QString() << "Band/Disc" << false;
}

void TestTrackWriter::folderFailures()
{
    QFETCH(QString, performer);
    QFETCH(QString, blocker);
    QFETCH(QString, link);
    QFETCH(QString, folder);
    QFETCH(bool, sheetPrefix);

    QVERIFY(writeFile(src + "/disc.wav", wavSource(2, 44100, 16, 10)));
    if (!blocker.isEmpty())
        QVERIFY(writeFile(dest + '/' + blocker, "a file"));
    if (!link.isEmpty())
        QVERIFY(QFile::link(tmp->filePath("nowhere"), dest + '/' + link));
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

// A folder at the track's name, overwriting on: no track takes its place,
// for anyone, root included (a name too long for the file system is refused
// before, while checking).
void TestTrackWriter::cannotOpenTrack()
{
    QVERIFY(writeFile(src + "/disc.wav", wavSource(2, 44100, 16, 10)));
    QVERIFY(QDir(dest).mkdir("01.wav"));
    WriterWindow window;
    RunOptions options;
    options.overwrite = true;
    prepare(window, options, { namedSheet("disc", { "FILE \"disc.wav\" WAVE", "TRACK 01 AUDIO",
                                               "INDEX 01 00:00:00" }) });

    QCOMPARE(run(window).size(), 1);
    const QStringList log = logLines(window);
    QCOMPARE(log.at(log.size() - 2), "[error] disc: Cannot write file "
                 + QDir::toNativeSeparators(dest + "/01.wav"));
    QCOMPARE(tree(dest), QStringList({ "01.wav" }));
    QVERIFY(QFileInfo(dest + "/01.wav").isDir());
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

void TestTrackWriter::sourceChangedDuringCopy_data()
{
    QTest::addColumn<bool>("named");        // hidden temporary files
    QTest::addColumn<QString>("change");    // "cut N": N frames left; "rewrite": same size, other audio

    QTest::newRow("cut inside the track's second block") << false << "cut " + QString::number(588 + 2097152 + 10);
    QTest::newRow("cut to the header, hidden temporary file") << true << "cut 0";
    QTest::newRow("rewritten in place") << false << "rewrite";
    // As a sync tool that keeps times does: only the time of last change,
    // which no program can set back, shows it.
    QTest::newRow("rewritten in place, time of modification put back") << false << "rewrite, times back";
}

// Another program cuts or rewrites the image while a track is copied: that
// is no end of the audio but a failed sheet, and the unfinished track leaves
// nothing.
void TestTrackWriter::sourceChangedDuringCopy()
{
    QFETCH(bool, named);
    QFETCH(QString, change);

    const QString source = src + "/disc.wav";
    QVERIFY(writeFile(source, wavSource(2, 44100, 16, 588 + 2097152 + 100)));
    // Written long ago, so that a rewrite now shows in its time of change.
    QVERIFY(setModified(source, longAgo));
    NamedTemporaries temporaries(named);
    WriterWindow window;
    const QString cue = namedSheet("disc", { "FILE \"disc.wav\" WAVE", "TRACK 01 AUDIO",
                                             "INDEX 01 00:00:00", "TRACK 02 AUDIO",
                                             "INDEX 01 00:00:01" });
    prepare(window, {}, { cue });
    window.pendingFolder = dest;
    window.startedAfter = dest + "/01.wav";
    window.pendingName = dest + "/02.wav";
    bool changed = false;
    window.eachTurn = [&] {
        if (changed || window.pendingSize() <= 44)
            return;
        if (change.startsWith("cut")) {
            changed = QFile::resize(source, 44 + change.section(' ', 1).toLongLong() * 4);
        } else {
            changed = rewriteInPlace(source, 44 + 4 * 1000);
            if (change.endsWith("times back"))
                changed = changed && setModified(source, longAgo);
        }
    };

    const QList<MessageBoxCloser::Box> boxes = run(window);
    QVERIFY(changed);
    const QStringList log = logLines(window);
    QCOMPARE(log.mid(log.size() - 3),
             QStringList({ "[normal] disc: Writing " + QDir::toNativeSeparators(dest + "/02.wav") + "...",
                           "[error] disc: Error reading " + QDir::toNativeSeparators(source)
                               + " (was it changed during extraction?)",
                           "[error] Extraction failed ----------------" }));
    QCOMPARE(boxes.size(), 1);
    QVERIFY(boxes[0].text.startsWith("An error occured during extraction."));
    QVERIFY(window.cuelist->item(0)->isSelected());
    QVERIFY(!window.nameSeen);
    QCOMPARE(tree(dest), QStringList({ "01.wav" }));
    QVERIFY(readFile(dest + "/01.wav") == trackFile(2, 44100, 0, 588));
}

void TestTrackWriter::sourceChangedBeforeItsTurn_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("cut") << "cut";
    QTest::newRow("rewritten in place, time of modification put back") << "rewrite";
    QTest::newRow("another file of the same size and times in its place") << "replace";
}

// Changed after the checking pass, before its sheet's turn: its tracks would
// be cut from other audio than was checked, so none is written.
void TestTrackWriter::sourceChangedBeforeItsTurn()
{
    QFETCH(QString, change);

    QVERIFY(writeFile(src + "/a.wav", wavSource(2, 44100, 16, 1000)));
    const QString second = src + "/b.wav";
    QVERIFY(writeFile(second, wavSource(2, 44100, 16, 3 * 588)));
    QVERIFY(setModified(second, longAgo));
    const QStringList tracks = { "TRACK 01 AUDIO", "INDEX 01 00:00:00", "TRACK 02 AUDIO",
                                 "INDEX 01 00:00:01", "TRACK 03 AUDIO", "INDEX 01 00:00:02" };
    const QString a = namedSheet("a", QStringList({ "FILE \"a.wav\" WAVE" }) + tracks.mid(0, 2));
    const QString b = sheet("b", QStringList({ "PERFORMER \"B\"", "TITLE \"B\"", "FILE \"b.wav\" WAVE" })
                                     + tracks);
    WriterWindow window;
    RunOptions options;
    options.format = QStringLiteral("%4 %1");
    prepare(window, options, { a, b });
    window.atLineText = "a: Writing " + QDir::toNativeSeparators(dest + "/Disc 01.wav") + "...";
    bool changed = false;
    window.atLine = [&] {
        if (change == "cut") {
            changed = QFile::resize(second, 44 + 700 * 4);
        } else if (change == "rewrite") {
            changed = rewriteInPlace(second, 44) && setModified(second, longAgo);
        } else {
            const QString other = src + "/other.wav";
            QByteArray otherAudio = wavSource(2, 44100, 16, 3 * 588);
            otherAudio.replace(44, 4000, QByteArray(4000, '\x22'));
            changed = writeFile(other, otherAudio) && setModified(other, longAgo)
                && ::rename(QFile::encodeName(other).constData(), QFile::encodeName(second).constData()) == 0;
        }
    };

    const QList<MessageBoxCloser::Box> boxes = run(window);
    QVERIFY(changed);
    const QStringList log = logLines(window);
    QCOMPARE(log.mid(log.size() - 3),
             QStringList({ "[normal] Extracting tracks from " + QDir::toNativeSeparators(b),
                           "[error] b: Error reading " + QDir::toNativeSeparators(second)
                               + " (was it changed during extraction?)",
                           "[error] Extraction failed ----------------" }));
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(tree(dest), QStringList({ "Disc 01.wav" }));
    QCOMPARE(windowlists::cueListTexts(window), QStringList({ QDir::toNativeSeparators(b) }));
}

void TestTrackWriter::sourceNeverOverwritten_data()
{
    QTest::addColumn<bool>("overwrite");
    QTest::newRow("overwriting off") << false;
    QTest::newRow("overwriting on") << true;
}

// A sheet kept in the destination whose track is named like its source:
// the source is neither replaced nor taken for a track of the user's.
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
    // Skipped, the track would be missing while the run said it succeeded.
    QVERIFY(logLines(window).contains("[error] disc: Cannot write file " + shown));
    QVERIFY(!logLines(window).contains("[normal] disc: Skipping existing file " + shown));
    QCOMPARE(boxes.size(), 1);
}

// The run makes files only in the destination: not even the probe that asks
// a folder whether it folds case goes beside the sheets and their images.
void TestTrackWriter::nothingMadeBesideTheSources()
{
    QVERIFY(writeFile(src + "/disc.wav", wavSource(2, 44100, 16, 2 * 588)));
    const QString cue = namedSheet("disc", { "FILE \"disc.wav\" WAVE", "TRACK 01 AUDIO",
                                             "INDEX 01 00:00:00", "TRACK 02 AUDIO", "INDEX 01 00:00:01" });
    WriterWindow window;
    RunOptions options;
    options.overwrite = true;
    prepare(window, options, { cue });
    // Existing tracks make the writer ask what they are to the run.
    QVERIFY(writeFile(dest + "/01.wav", "older"));
    QVERIFY(writeFile(dest + "/02.wav", "older"));
    OpenWatch made(src, OpenWatch::Event::Create);
    if (!made.active)
        QSKIP("inotify cannot watch the sheet's folder here");

    const QList<MessageBoxCloser::Box> boxes = run(window);
    QVERIFY(boxes.isEmpty());
    QCOMPARE(logLines(window).last(), QStringLiteral("[normal] Extraction completed ----------------"));
    QVERIFY(readFile(dest + "/02.wav") == trackFile(2, 44100, 588, 588));
    QVERIFY(!made.created());
}

// --- Stop -------------------------------------------------------------------

void TestTrackWriter::stopAtCheckPoints_data()
{
    QTest::addColumn<QString>("how");        // "clean N", "line TEXT", "disk artist" or "pending SIZE"
    QTest::addColumn<bool>("existing");      // 02.wav is there before the run, overwriting on
    QTest::addColumn<bool>("named");         // hidden temporary files
    QTest::addColumn<QStringList>("tail");   // the last lines of the log
    QTest::addColumn<qint64>("largest");     // the largest size track 2 reached unnamed, -1: never begun
    QTest::addColumn<QStringList>("after");  // what the destination then holds

    const QStringList folders = { "Band", "Band/Disc" };
    const QStringList firstTrack = folders + QStringList({ "Band/Disc/01.wav" });
    const QStringList bothTracks = firstTrack + QStringList({ "Band/Disc/02.wav" });
    const QStringList beforeTracks = { "Extracting tracks from <cue>", "Stop!", "User termination" };
    const QStringList afterFirst = { "disc: Writing <01>...", "Stop!", "User termination" };
    const QStringList afterHeader = { "Stop!", "disc: Writing <02>...", "User termination" };
    const QStringList afterBlock = { "disc: Writing <02>...", "Stop!", "User termination" };
    const qint64 wholeTrack = 44 + 1412 * 4;
    QTest::newRow("after cleaning") << "clean 1" << false << false << beforeTracks << qint64(-1)
                                    << QStringList();
    QTest::newRow("after the artist folder") << "disk artist" << false << false << beforeTracks
                                             << qint64(-1) << QStringList({ "Band" });
    QTest::newRow("after the first name") << "clean 3" << false << false << beforeTracks
                                          << qint64(-1) << folders;
    QTest::newRow("after the second name, file kept")
        << "clean 4" << true << false << afterFirst << qint64(-1) << bothTracks;
    QTest::newRow("just before opening, file kept")
        << "line Overwriting" << true << false
        << QStringList({ "Stop!", "disc: Overwriting existing file <02>", "User termination" })
        << qint64(-1) << bothTracks;
    // From here on the track is written, and nothing of it bears its name.
    for (const bool named : { false, true }) {
        const char *kind = named ? ", hidden temporary file" : "";
        QTest::addRow("right after opening%s", kind)
            << "pending 0" << false << named << afterFirst << qint64(0) << firstTrack;
        QTest::addRow("after the header%s", kind)
            << "line Writing" << false << named << afterHeader << qint64(44) << firstTrack;
        QTest::addRow("after a block%s", kind)
            << "pending 45" << false << named << afterBlock << wholeTrack << firstTrack;
        QTest::addRow("after a block, file kept%s", kind)
            << "pending 45" << true << named << afterBlock << wholeTrack << bothTracks;
    }
}

void TestTrackWriter::stopAtCheckPoints()
{
    QFETCH(QString, how);
    QFETCH(bool, existing);
    QFETCH(bool, named);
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
    NamedTemporaries temporaries(named);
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
    window.pendingFolder = dest + "/Band/Disc";
    window.startedAfter = first;
    window.pendingName = second;

    const QString kind = how.section(' ', 0, 0);
    const QString what = how.section(' ', 1);
    if (kind == "clean") {
        window.stopAtCleanCall = what.toInt();
    } else if (kind == "line") {
        window.stopAtLine = tail[1];
    } else if (kind == "disk") {
        window.stopWhen = [this] { return QFileInfo(dest + "/Band").isDir(); };
    } else {
#ifndef Q_OS_LINUX
        QSKIP("a file without a name is found through /proc/self/fd");
#endif
        const qint64 size = what.toLongLong();
        window.stopWhen = [&window, size] { return window.pendingSize() >= size; };
    }

    QVERIFY(run(window).isEmpty());
    const QStringList log = logTexts(window);
    QCOMPARE(log.mid(log.size() - 3), tail);
    QCOMPARE(log.count("Stop!"), 1);
    QCOMPARE(window.largestPending, largest);
    QCOMPARE(window.nameSeen, existing);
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
    window.pendingFolder = dest;
    window.startedAfter = dest + "/01.wav";
    window.stopWhen = [&window] { return window.pendingSize() > 44; };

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
                         "[error] disc: Cannot delete incomplete file <hidden>",
                         "[error] User termination" });
    QTest::newRow("disk full")
        << "disk" << 1044
        << QStringList({ "[normal] disc: Writing <01>...",
                         "[error] disc: Cannot delete incomplete file <hidden>",
                         "[error] disc: Error writing <01> (check disk space?)",
                         "[error] Extraction failed ----------------" });
}

// A track written under a hidden temporary name in a folder that turns
// read-only while it is written: the hidden file cannot be deleted, and the
// log names it. What it keeps is the header as first written and the samples
// that reached it; the older file at the track's name is as it was.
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
    // nobody reads the sheet and its source, may replace the older track, and
    // owns the destination, so that it can lock it during the run.
    const auto mode = [](const QString &path, mode_t bits) {
        return ::chmod(QFile::encodeName(path).constData(), bits) == 0;
    };
    for (const QString &path : { tmp->path(), src, dest })
        QVERIFY(mode(path, 0755));
    for (const QString &path : { cue, src + "/disc.wav" })
        QVERIFY(mode(path, 0644));
    QVERIFY(mode(track, 0666));
    const passwd *nobodyUser = getpwnam("nobody");
    if (geteuid() == 0 && nobodyUser)
        QVERIFY(::chown(QFile::encodeName(dest).constData(), nobodyUser->pw_uid, gid_t(-1)) == 0);

    NamedTemporaries temporaries(true);
    WriterWindow window;
    RunOptions options;
    options.overwrite = true;
    prepare(window, options, { cue });
    window.atLineText = "disc: Writing " + QDir::toNativeSeparators(track) + "...";
    bool locked = false;
    window.atLine = [&] { locked = mode(dest, 0555); };
    if (ending == "stop") {
        window.pendingFolder = dest;
        window.startedAfter = cue;
        window.stopWhen = [&window] { return window.pendingSize() > 44; };
    }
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
        if (!folderTakesNewFiles(dest))
            QSKIP("nobody cannot reach the temporary folder here");
        QVERIFY(mode(dest, 0555));
        const bool bitsIgnored = folderTakesNewFiles(dest);
        QVERIFY(mode(dest, 0755));
        if (bitsIgnored)
            QSKIP("a read-only folder is writable here (file system or rights ignore the bits)");
        run(window);
    }
    QVERIFY(locked);

    QStringList hidden = tree(dest);
    QVERIFY(hidden.removeOne("01.wav"));
    QCOMPARE(hidden.size(), 1);
    QVERIFY2(hidden[0].startsWith(".dravent-"), qPrintable(hidden[0]));
    const QString kept = dest + '/' + hidden[0];
    QStringList expected = { "[normal] Extracting tracks from " + QDir::toNativeSeparators(cue),
                             "[normal] disc: Overwriting existing file " + QDir::toNativeSeparators(track) };
    for (const QString &line : std::as_const(ends))
        expected.append(QString(line)
                            .replace("<01>", QDir::toNativeSeparators(track))
                            .replace("<hidden>", QDir::toNativeSeparators(kept)));
    const QStringList log = logLines(window);
    QCOMPARE(log.mid(log.indexOf("[normal] Extracting files...") + 1), expected);
    const QByteArray written = trackHeader(2, 44100, 9720, 4000) + audioBytes(2, 16, 0, 1000);
    QVERIFY(readFile(kept) == written.left(keptBytes));
    QCOMPARE(readFile(track), QByteArray("older"));
    QVERIFY(window.cuelist->item(0)->isSelected());
}
#endif

QTEST_MAIN(TestTrackWriter)
#include "tst_trackwriter.moc"
