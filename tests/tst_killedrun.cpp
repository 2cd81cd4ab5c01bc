// A run killed while it copies a track, as a crash or a power cut would end
// it: no file that looks like a track but is not one is left at a track's
// name, so a second run that skips existing files writes the rest, and every
// track is whole and exact. The run to kill is this program started again
// with --killed-run; it kills itself once the track has received a block.

#include "messageboxcloser.h"
#include "openfiles.h"
#include "pendingfile.h"
#include "runfixture.h"
#include "scratchsettings.h"
#include "testfiles.h"
#include "wavfixtures.h"
#include "windowlists.h"
#include "wmain.h"

#include <QAction>
#include <QApplication>
#include <QProcess>
#include <QTimer>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <csignal>
#include <unistd.h>
#endif

namespace {

using namespace testfiles;
using namespace wavfixtures;

const qint64 secondTrackFrames = 2097152 + 100; // more than one block

QStringList sheetLines()
{
    return { "PERFORMER \"Band\"", "TITLE \"Disc\"", "FILE \"disc.wav\" WAVE", "TRACK 01 AUDIO",
             "INDEX 01 00:00:00", "TRACK 02 AUDIO", "INDEX 01 00:00:01" };
}

void setOptions(WMain &window, const QString &dest, const QString &cue)
{
    window.destPath->setText(dest);
    window.subArtist->setChecked(false);
    window.subAlbum->setChecked(false);
    window.cbOverwrite->setChecked(false);
    window.trackFormat->setEditText(QStringLiteral("%1"));
    window.addFileList({ cue });
}

// The run that is killed: extracts the sheet into dest and, in the first
// turn of the event loop after track 2 has received a block, kills itself.
int killedRun(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString cue = QString::fromLocal8Bit(argv[2]);
    const QString dest = QString::fromLocal8Bit(argv[3]);
    if (QByteArray(argv[4]) == "named")
        PendingFile::setDefaultTemporary(PendingFile::Temporary::Named);
    ScratchSettings settings;
    WMain window;
    setOptions(window, dest, cue);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (QFileInfo::exists(dest + QStringLiteral("/01.wav"))
            && openfiles::sizeOfFileOpenIn(dest) > 44) {
#ifdef Q_OS_UNIX
            ::kill(::getpid(), SIGKILL);
#endif
        }
    });
    poll.start(0);
    window.actionStartExtraction->trigger();
    return 3; // the kill never came
}

} // namespace

class TestKilledRun : public QObject, private RunFixture
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void killedMidTrack_data();
    void killedMidTrack();

private:
    ScratchSettings scratchSettings;
};

void TestKilledRun::initTestCase()
{
#ifndef Q_OS_LINUX
    QSKIP("the killed run finds its unnamed track file through /proc/self/fd");
#endif
    QVERIFY(scratchSettings.isValid());
}

void TestKilledRun::init()
{
    QVERIFY(makeFolders());
}

void TestKilledRun::killedMidTrack_data()
{
    QTest::addColumn<bool>("named"); // hidden temporary files, as without unnamed files

    QTest::newRow("track without a name") << false;
    QTest::newRow("track under a hidden name") << true;
}

void TestKilledRun::killedMidTrack()
{
    QFETCH(bool, named);
    QVERIFY(writeFile(src + "/disc.wav", wavSource(2, 44100, 16, 588 + secondTrackFrames)));
    const QString cue = sheet(QStringLiteral("disc"), sheetLines());

    QProcess killed;
    killed.setProcessChannelMode(QProcess::ForwardedChannels);
    killed.start(QCoreApplication::applicationFilePath(),
                 { QStringLiteral("--killed-run"), cue, dest,
                   named ? QStringLiteral("named") : QStringLiteral("unnamed") });
    QVERIFY(killed.waitForFinished(120000));
    QCOMPARE(killed.exitStatus(), QProcess::CrashExit);

    // Track 1 whole; nothing at track 2's name; beside it at most a hidden
    // file, which no run takes for a track.
    QStringList left = tree(dest);
    QVERIFY(left.removeOne(QStringLiteral("01.wav")));
    QVERIFY(readFile(dest + "/01.wav") == trackFile(2, 44100, 0, 588));
    const bool unnamed = !named && openfiles::makesUnnamedFiles(dest);
    QCOMPARE(left.size(), unnamed ? 0 : 1);
    for (const QString &entry : std::as_const(left))
        QVERIFY2(entry.startsWith(QLatin1String(".dravent-")) && entry.endsWith(QLatin1String(".tmp")),
                 qPrintable(entry));

    // Again, skipping existing files.
    WMain window;
    setOptions(window, dest, cue);
    MessageBoxCloser closer;
    window.actionStartExtraction->trigger();
    QVERIFY(closer.boxes.isEmpty());
    const QStringList log = windowlists::logLines(window);
    QVERIFY(log.contains("[normal] disc: Skipping existing file " + QDir::toNativeSeparators(dest + "/01.wav")));
    QVERIFY(log.contains("[normal] disc: Writing " + QDir::toNativeSeparators(dest + "/02.wav") + "..."));
    QCOMPARE(log.last(), QStringLiteral("[normal] Extraction completed ----------------"));
    QVERIFY(readFile(dest + "/01.wav") == trackFile(2, 44100, 0, 588));
    QVERIFY(readFile(dest + "/02.wav") == trackFile(2, 44100, 588, secondTrackFrames));
}

int main(int argc, char **argv)
{
    if (argc == 5 && QByteArray(argv[1]) == "--killed-run")
        return killedRun(argc, argv);
    QApplication app(argc, argv);
    TestKilledRun test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_killedrun.moc"
