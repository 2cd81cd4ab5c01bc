// Whole runs on a real window that meet a fault of the system while the
// files themselves stay as they were: a read of the source that fails (a bad
// sector, a share that drops), and a close of a track file that reports a
// write that failed late (NFS, a quota). Either way the track never gets its
// name, no hidden file is left, and the sheet fails with its line.

#include "messageboxcloser.h"
#include "namedtemporaries.h"
#include "runfixture.h"
#include "scratchsettings.h"
#include "testfiles.h"
#include "wavfixtures.h"
#include "windowlists.h"
#include "wmain.h"

#ifdef Q_OS_LINUX
#include "failingcalls.h"
#endif

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QTest>

#include <cerrno>

namespace {

using namespace testfiles;
using namespace wavfixtures;
using windowlists::logLines;

const QString runBox = QStringLiteral("An error occured during extraction.");

} // namespace

class TestIoFaults : public QObject, private RunFixture
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void readFails_data();
    void readFails();
    void closeFails_data();
    void closeFails();

private:
    QString twoTrackSheet();
    QList<MessageBoxCloser::Box> run(WMain &window);

    ScratchSettings scratchSettings;
};

void TestIoFaults::initTestCase()
{
#ifndef Q_OS_LINUX
    QSKIP("the faults are made in the system's read and close, as Linux programs call them");
#endif
    QVERIFY(scratchSettings.isValid());
}

void TestIoFaults::init()
{
    QVERIFY(makeFolders());
}

void TestIoFaults::cleanup()
{
    tmp.reset();
}

// Track 1 is the first CD frame (588 sample frames), track 2 the rest.
QString TestIoFaults::twoTrackSheet()
{
    return sheet("disc", { "PERFORMER \"Band\"", "TITLE \"Disc\"", "FILE \"disc.wav\" WAVE",
                           "TRACK 01 AUDIO", "INDEX 01 00:00:00", "TRACK 02 AUDIO",
                           "INDEX 01 00:00:01" });
}

QList<MessageBoxCloser::Box> TestIoFaults::run(WMain &window)
{
    MessageBoxCloser closer;
    window.actionStartExtraction->trigger();
    return closer.boxes;
}

void TestIoFaults::readFails_data()
{
    QTest::addColumn<qint64>("readable"); // bytes of track 2's audio that can be read
    QTest::addColumn<bool>("named");      // hidden temporary files

    // Track 2's first block of 2097152 frames is written whole; the source
    // fails in the middle of a frame of its second.
    const qint64 secondBlock = 2097152 * 4 + 1000 * 4 + 2;
    for (const bool named : { false, true }) {
        const char *kind = named ? ", hidden temporary file" : "";
        QTest::addRow("at the track's first frame%s", kind) << qint64(0) << named;
        QTest::addRow("inside a frame of the track's second block%s", kind) << secondBlock << named;
    }
}

// The source can no longer be read from some byte of track 2 on, while it
// stays exactly as it was: no sign of a change, yet no end of the audio
// either. Track 2 is given up and the sheet fails.
void TestIoFaults::readFails()
{
#ifdef Q_OS_LINUX
    QFETCH(qint64, readable);
    QFETCH(bool, named);

    const QString source = src + "/disc.wav";
    const QByteArray audio = wavSource(2, 44100, 16, 588 + 2097152 + 2000);
    QVERIFY(writeFile(source, audio));
    const QDateTime modified = QFileInfo(source).lastModified();
    const QString cue = twoTrackSheet();
    NamedTemporaries temporaries(named);
    WMain window;
    prepare(window, {}, { cue });

    QList<MessageBoxCloser::Box> boxes;
    {
        failingcalls::FailingRead badSector(source, 44 + 588 * 4 + readable);
        QVERIFY(badSector.active);
        boxes = run(window);
        QVERIFY(badSector.failures() > 0);
    }

    const QString first = QDir::toNativeSeparators(dest + "/01.wav");
    const QString second = QDir::toNativeSeparators(dest + "/02.wav");
    const QStringList log = logLines(window);
    QCOMPARE(log.mid(log.indexOf("[normal] Extracting files...") + 1),
             QStringList({ "[normal] Extracting tracks from " + QDir::toNativeSeparators(cue),
                           "[normal] disc: Writing " + first + "...",
                           "[normal] disc: Writing " + second + "...",
                           "[error] disc: Error reading " + QDir::toNativeSeparators(source)
                               + " (was it changed during extraction?)",
                           "[error] Extraction failed ----------------" }));
    QCOMPARE(boxes.size(), 1);
    QVERIFY(boxes[0].text.startsWith(runBox));
    QCOMPARE(window.cuelist->count(), 1);
    QVERIFY(window.cuelist->item(0)->isSelected());
    QCOMPARE(tree(dest), QStringList({ "01.wav" }));
    QVERIFY(readFile(dest + "/01.wav") == trackFile(2, 44100, 0, 588));
    QVERIFY(readFile(source) == audio);
    QCOMPARE(QFileInfo(source).lastModified(), modified);
#endif
}

void TestIoFaults::closeFails_data()
{
    QTest::addColumn<int>("error");
    QTest::addColumn<bool>("existing"); // 02.wav is there before the run, overwriting on
    QTest::addColumn<bool>("named");    // hidden temporary files

#ifdef Q_OS_LINUX
    for (const bool named : { false, true }) {
        const char *kind = named ? ", hidden temporary file" : "";
        QTest::addRow("input/output error%s", kind) << EIO << false << named;
        QTest::addRow("quota exceeded, file kept%s", kind) << EDQUOT << true << named;
    }
#endif
}

// Track 2's file was written whole as far as the program could see, but its
// close reports that not all of it reached the disk: it must not take the
// track's name, nor replace the file there.
void TestIoFaults::closeFails()
{
#ifdef Q_OS_LINUX
    QFETCH(int, error);
    QFETCH(bool, existing);
    QFETCH(bool, named);

    QVERIFY(writeFile(src + "/disc.wav", wavSource(2, 44100, 16, 2000)));
    const QString second = dest + "/02.wav";
    if (existing)
        QVERIFY(writeFile(second, "older"));
    const QString cue = twoTrackSheet();
    NamedTemporaries temporaries(named);
    WMain window;
    RunOptions options;
    options.overwrite = existing;
    prepare(window, options, { cue });

    QList<MessageBoxCloser::Box> boxes;
    {
        failingcalls::FailingClose lateError(dest, 2, error);
        QVERIFY(lateError.active);
        boxes = run(window);
        QCOMPARE(lateError.failures(), 1);
    }

    const QString shownFirst = QDir::toNativeSeparators(dest + "/01.wav");
    const QString shownSecond = QDir::toNativeSeparators(second);
    QStringList expected = { "[normal] Extracting tracks from " + QDir::toNativeSeparators(cue),
                             "[normal] disc: Writing " + shownFirst + "..." };
    if (existing)
        expected.append("[normal] disc: Overwriting existing file " + shownSecond);
    expected += { "[normal] disc: Writing " + shownSecond + "...",
                  "[error] disc: Error writing " + shownSecond + " (check disk space?)",
                  "[error] Extraction failed ----------------" };
    const QStringList log = logLines(window);
    QCOMPARE(log.mid(log.indexOf("[normal] Extracting files...") + 1), expected);
    QCOMPARE(boxes.size(), 1);
    QVERIFY(boxes[0].text.startsWith(runBox));
    QCOMPARE(window.cuelist->count(), 1);
    QVERIFY(window.cuelist->item(0)->isSelected());
    QCOMPARE(tree(dest), existing ? QStringList({ "01.wav", "02.wav" }) : QStringList({ "01.wav" }));
    QVERIFY(readFile(dest + "/01.wav") == trackFile(2, 44100, 0, 588));
    if (existing)
        QCOMPARE(readFile(second), QByteArray("older"));
#endif
}

QTEST_MAIN(TestIoFaults)
#include "tst_iofaults.moc"
