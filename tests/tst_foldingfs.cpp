// Runs on a file system that folds case and numbers inodes afresh (exFAT
// through FUSE), and on the test's own case-sensitive folder: one file per
// track, no image of the run taken for a track, and an untouched source
// never taken for a changed one.

#include "exfatmount.h"
#include "messageboxcloser.h"
#include "runfiles.h"
#include "runfixture.h"
#include "scratchsettings.h"
#include "testfiles.h"
#include "wavfixtures.h"
#include "windowlists.h"
#include "wmain.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QThread>

#include <functional>
#include <memory>

#include <sys/stat.h>

using namespace testfiles;
using namespace wavfixtures;
using windowlists::logLines;

namespace {

// A window that runs a step of the test's as a chosen line is logged.
class HookedWindow : public WMain
{
public:
    QString atLineText;
    std::function<void()> atLine;

    void lognormal(const QString &s) override
    {
        if (s == atLineText && atLine)
            atLine();
        WMain::lognormal(s);
    }
};

QList<MessageBoxCloser::Box> run(WMain &window)
{
    MessageBoxCloser closer;
    window.actionStartExtraction->trigger();
    return closer.boxes;
}

qint64 inodeOf(const QString &path)
{
    struct stat info;
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? qint64(info.st_ino) : -1;
}

// One track per title, 588 frames each, from an image of their sum.
QStringList trackLines(const QStringList &titles)
{
    QStringList lines;
    for (int i = 0; i < titles.size(); ++i) {
        lines << QStringLiteral("TRACK %1 AUDIO").arg(i + 1, 2, 10, QLatin1Char('0'))
              << QStringLiteral("TITLE \"%1\"").arg(titles[i])
              << QStringLiteral("INDEX 01 00:00:%1").arg(i, 2, 10, QLatin1Char('0'));
    }
    return lines;
}

} // namespace

class TestFoldingFs : public QObject, private RunFixture
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void titlesAlikeButForCase_data();
    void titlesAlikeButForCase();
    void imageAtATracksName_data();
    void imageAtATracksName();
    void untouchedSourceAfterForgetting();
    void writtenFilesKnownByName();

private:
    // The destination: the exFAT mount, or out/.
    QString destination(bool exfat) const { return exfat ? exfat_->path() : dest; }
    void skipWithoutExfat();
    // The sheet listed, tracks named by their titles, written into out.
    void prepareByTitle(WMain &window, const QString &cue, const QString &out, bool overwrite) const;

    ScratchSettings scratchSettings;
    std::unique_ptr<ExfatMount> exfat_;
};

void TestFoldingFs::initTestCase()
{
    QVERIFY(scratchSettings.isValid());
}

// A fresh file system for each test: what one test did to it, or a FUSE
// daemon that a failing test brought down, never reaches the next.
void TestFoldingFs::init()
{
    QVERIFY(makeFolders());
    exfat_ = std::make_unique<ExfatMount>();
}

void TestFoldingFs::cleanup()
{
    exfat_.reset();
    tmp.reset();
}

void TestFoldingFs::skipWithoutExfat()
{
    if (exfat_->path().isEmpty())
        QSKIP(qPrintable("no exFAT through FUSE here: " + exfat_->why()));
}

void TestFoldingFs::prepareByTitle(WMain &window, const QString &cue, const QString &out,
                                   bool overwrite) const
{
    RunOptions options;
    options.format = QStringLiteral("%3");
    options.overwrite = overwrite;
    prepare(window, options, { cue });
    window.destPath->setText(out);
}

void TestFoldingFs::titlesAlikeButForCase_data()
{
    QTest::addColumn<bool>("exfat");
    QTest::addColumn<bool>("overwrite");

    QTest::newRow("exFAT, overwriting off") << true << false;
    QTest::newRow("exFAT, overwriting on") << true << true;
    QTest::newRow("case-sensitive folder") << false << false;
}

// "Song", "song" and "SONG" are one name where the folder folds case: the
// checking pass fails the sheet before anything is written. Elsewhere they
// are three files.
void TestFoldingFs::titlesAlikeButForCase()
{
    QFETCH(bool, exfat);
    QFETCH(bool, overwrite);
    if (exfat)
        skipWithoutExfat();

    const QString out = destination(exfat);
    QVERIFY(writeFile(src + "/disc.wav", wavSource(2, 44100, 16, 3 * 588)));
    const QString cue = sheet("disc", QStringList({ "PERFORMER \"Band\"", "TITLE \"Disc\"",
                                                    "FILE \"disc.wav\" WAVE" })
                                          + trackLines({ "Song", "song", "SONG" }));
    HookedWindow window;
    prepareByTitle(window, cue, out, overwrite);

    const QList<MessageBoxCloser::Box> boxes = run(window);
    const QStringList log = logLines(window);
    if (exfat) {
        QCOMPARE(log.mid(log.size() - 2),
                 QStringList({ "[error] disc: Two tracks of this run would be written to "
                                   + QDir::toNativeSeparators(out + "/song.wav"),
                               "[error] Extraction failed ----------------" }));
        QCOMPARE(boxes.size(), 1);
        QVERIFY(boxes[0].text.startsWith("CUE files contained errors"));
        QCOMPARE(tree(out), QStringList());
    } else {
        QCOMPARE(log.last(), QStringLiteral("[normal] Extraction completed ----------------"));
        QVERIFY(boxes.isEmpty());
        QCOMPARE(tree(out), QStringList({ "SONG.wav", "Song.wav", "song.wav" }));
        QVERIFY(readFile(out + "/Song.wav") == trackFile(2, 44100, 0, 588));
        QVERIFY(readFile(out + "/song.wav") == trackFile(2, 44100, 588, 588));
        QVERIFY(readFile(out + "/SONG.wav") == trackFile(2, 44100, 2 * 588, 588));
    }
}

void TestFoldingFs::imageAtATracksName_data()
{
    QTest::addColumn<bool>("overwrite");
    QTest::newRow("overwriting off") << false;
    QTest::newRow("overwriting on") << true;
}

// The sheet and its image "Disc.wav" kept in the destination, a track
// titled "disc": its name leads to the image, which is neither replaced nor
// taken for a track of the user's.
void TestFoldingFs::imageAtATracksName()
{
    QFETCH(bool, overwrite);
    skipWithoutExfat();

    const QString out = exfat_->path();
    const QByteArray image = wavSource(2, 44100, 16, 2 * 588);
    QVERIFY(writeFile(out + "/Disc.wav", image));
    const QString cue = out + "/disc.cue";
    QVERIFY(writeFile(cue, textFile(QStringList({ "PERFORMER \"Band\"", "TITLE \"Disc\"",
                                                  "FILE \"Disc.wav\" WAVE" })
                                    + trackLines({ "One", "disc" }))));
    HookedWindow window;
    prepareByTitle(window, cue, out, overwrite);

    const QList<MessageBoxCloser::Box> boxes = run(window);
    const QStringList log = logLines(window);
    QCOMPARE(log.mid(log.size() - 2),
             QStringList({ "[error] disc: Cannot write file " + QDir::toNativeSeparators(out + "/disc.wav"),
                           "[error] Extraction failed ----------------" }));
    QCOMPARE(boxes.size(), 1);
    QVERIFY(boxes[0].text.startsWith("An error occured during extraction."));
    QVERIFY(readFile(out + "/Disc.wav") == image);
    QCOMPARE(tree(out), QStringList({ "Disc.wav", "One.wav", "disc.cue" }));
}

// Two albums on the exFAT drive; between the passes the kernel forgets
// their inodes, so they come back with other numbers. Nothing touched them:
// both are extracted.
void TestFoldingFs::untouchedSourceAfterForgetting()
{
    skipWithoutExfat();

    const QString drive = exfat_->path();
    QStringList cues;
    for (const QString &name : { QStringLiteral("a"), QStringLiteral("b") }) {
        QVERIFY(writeFile(drive + '/' + name + ".wav", wavSource(2, 44100, 16, 2 * 588)));
        const QString cue = drive + '/' + name + ".cue";
        QVERIFY(writeFile(cue, textFile(QStringList({ "PERFORMER \"Band\"", "TITLE \"" + name + "\"",
                                                      "FILE \"" + name + ".wav\" WAVE" })
                                        + trackLines({ "One", "Two" }))));
        cues.append(cue);
    }
    HookedWindow window;
    RunOptions options;
    options.format = QStringLiteral("%4 %1");
    prepare(window, options, cues);
    const qint64 before = inodeOf(drive + "/b.wav");
    qint64 after = before;
    window.atLineText = QStringLiteral("Extracting files...");
    // The kernel may hold on to an inode for a moment after its file was
    // closed: asked again until it lets go.
    window.atLine = [&] {
        for (int attempt = 0; attempt < 50 && after == before; ++attempt) {
            if (!ExfatMount::forgetInodes())
                break;
            after = inodeOf(drive + "/b.wav");
            if (after == before)
                QThread::msleep(20);
        }
    };

    const QList<MessageBoxCloser::Box> boxes = run(window);
    if (after == before)
        QSKIP("the kernel kept the image's inode");
    const QStringList log = logLines(window);
    QCOMPARE(log.last(), QStringLiteral("[normal] Extraction completed ----------------"));
    QVERIFY(boxes.isEmpty());
    QCOMPARE(tree(dest), QStringList({ "a 01.wav", "a 02.wav", "b 01.wav", "b 02.wav" }));
    QVERIFY(readFile(dest + "/b 02.wav") == trackFile(2, 44100, 588, 588));
}

// What the extracting pass asks of every existing track path: a file the
// run wrote or reads is known under any spelling where the folder folds
// case, also once its inode numbers have changed, and only there.
void TestFoldingFs::writtenFilesKnownByName()
{
    skipWithoutExfat();

    const QString drive = exfat_->path();
    QVERIFY(QDir(drive).mkdir("Band"));
    QVERIFY(writeFile(drive + "/Band/Song.wav", "track"));
    QVERIFY(writeFile(dest + "/Song.wav", "track"));
    QVERIFY(writeFile(dest + "/song.wav", "another track"));
    QVERIFY(writeFile(drive + "/Disc.wav", "image"));
    RunFiles files;
    files.addSource(drive + "/Disc.wav");
    files.addWritten(drive + "/Band/Song.wav");
    files.addWritten(dest + "/Song.wav");
    QVERIFY(ExfatMount::forgetInodes());

    QCOMPARE(files.kindOf(drive + "/Band/Song.wav"), RunFiles::Kind::Written);
    QCOMPARE(files.kindOf(drive + "/band/SONG.wav"), RunFiles::Kind::Written);
    QCOMPARE(files.kindOf(drive + "/Band/Song2.wav"), RunFiles::Kind::Other);
    QCOMPARE(files.kindOf(drive + "/DISC.wav"), RunFiles::Kind::Source);
    QCOMPARE(files.kindOf(dest + "/Song.wav"), RunFiles::Kind::Written);
    QCOMPARE(files.kindOf(dest + "/song.wav"), RunFiles::Kind::Other);
}

QTEST_MAIN(TestFoldingFs)
#include "tst_foldingfs.moc"
