// Names at and past the longest a file system takes (255 bytes of UTF-8 on
// the usual Linux ones), in whole runs on a real window: a track file, an
// artist folder or an album folder of exactly the limit is written; one byte
// more fails the sheet in the checking pass with a line that says why, and
// nothing is written, of that sheet or of any other.

#include "messageboxcloser.h"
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
#include <QListWidget>
#include <QTest>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

using namespace testfiles;
using namespace wavfixtures;
using windowlists::logLines;

const QString checkBox = QStringLiteral("CUE files contained errors or incompatible lines.");
const QString failedLine = QStringLiteral("[error] Extraction failed ----------------");

// A sheet of three tracks of disc.wav, named by their titles with "%3".
QStringList discLines(const QString &performer, const QString &album, const QString &title)
{
    return { "PERFORMER \"" + performer + "\"", "TITLE \"" + album + "\"", "FILE \"disc.wav\" WAVE",
             "TRACK 01 AUDIO", "TITLE \"First\"", "INDEX 01 00:00:00",
             "TRACK 02 AUDIO", "TITLE \"" + title + "\"", "INDEX 01 00:00:01",
             "TRACK 03 AUDIO", "TITLE \"Last\"", "INDEX 01 00:00:02" };
}

const qint64 discFrames = 3 * 588 + 100;

} // namespace

class TestLongNames : public QObject, private RunFixture
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void nameAtTheLimit_data();
    void nameAtTheLimit();
    void longNameWithoutAudio();
    void otherSheetsUntouched();

private:
    QList<MessageBoxCloser::Box> run(WMain &window);

    ScratchSettings scratchSettings;
};

void TestLongNames::initTestCase()
{
    QVERIFY(scratchSettings.isValid());
}

void TestLongNames::init()
{
    QVERIFY(makeFolders());
    if (const QString why = whyNot255ByteNames(dest); !why.isEmpty())
        QSKIP(qPrintable(why));
    QVERIFY(writeFile(src + "/disc.wav", wavSource(2, 44100, 16, discFrames)));
}

void TestLongNames::cleanup()
{
    tmp.reset();
}

QList<MessageBoxCloser::Box> TestLongNames::run(WMain &window)
{
    MessageBoxCloser closer;
    window.actionStartExtraction->trigger();
    return closer.boxes;
}

void TestLongNames::nameAtTheLimit_data()
{
    QTest::addColumn<QString>("performer");
    QTest::addColumn<QString>("album");
    QTest::addColumn<QString>("title"); // the second track's
    QTest::addColumn<bool>("subArtist");
    QTest::addColumn<bool>("subAlbum");
    QTest::addColumn<QString>("longName"); // under the destination: a folder, or a track (".wav")
    QTest::addColumn<int>("bytes");        // its last part's length in UTF-8
    QTest::addColumn<bool>("fits");

    const QChar eAcute(0x00E9); // two bytes in UTF-8
    const QString note = QString::fromUtf8("\xF0\x9F\x8E\xB5"); // four bytes, two UTF-16 units
    const QString a251 = QString(251, QLatin1Char('a'));
    const QString a252 = QString(252, QLatin1Char('a'));
    QTest::newRow("track of 255 bytes")
        << "Band" << "Disc" << a251 << false << false << a251 + ".wav" << 255 << true;
    QTest::newRow("track of 256 bytes")
        << "Band" << "Disc" << a252 << false << false << a252 + ".wav" << 256 << false;
    const QString e255 = QString(125, eAcute) + QLatin1Char('a');
    const QString e256 = QString(126, eAcute);
    QTest::newRow("track of 255 bytes in 130 letters")
        << "Band" << "Disc" << e255 << false << false << e255 + ".wav" << 255 << true;
    QTest::newRow("track of 256 bytes in 130 letters")
        << "Band" << "Disc" << e256 << false << false << e256 + ".wav" << 256 << false;
    QTest::newRow("track of 256 bytes in 130 UTF-16 units")
        << "Band" << "Disc" << note.repeated(63) << false << false << note.repeated(63) + ".wav"
        << 256 << false;

    const QString p255 = QString(255, QLatin1Char('p'));
    const QString p256 = QString(256, QLatin1Char('p'));
    QTest::newRow("artist folder of 255 bytes")
        << p255 << "Disc" << "Song" << true << false << p255 << 255 << true;
    QTest::newRow("artist folder of 256 bytes")
        << p256 << "Disc" << "Song" << true << false << p256 << 256 << false;
    QTest::newRow("artist folder of 256 bytes in 128 letters")
        << QString(128, eAcute) << "Disc" << "Song" << true << true << QString(128, eAcute) << 256
        << false;

    // Inside an artist folder that the run has not made yet.
    const QString d255 = QString(255, QLatin1Char('d'));
    const QString d256 = QString(256, QLatin1Char('d'));
    QTest::newRow("album folder of 255 bytes")
        << "Band" << d255 << "Song" << true << true << "Band/" + d255 << 255 << true;
    QTest::newRow("album folder of 256 bytes")
        << "Band" << d256 << "Song" << true << true << "Band/" + d256 << 256 << false;
    // "Band - " and the album's 249 letters.
    const QString d249 = QString(249, QLatin1Char('d'));
    QTest::newRow("album folder of 256 bytes with the performer's name")
        << "Band" << d249 << "Song" << false << true << "Band - " + d249 << 256 << false;
}

// Exactly the limit is written, track and folders, with the right bytes. One
// byte more fails the sheet while checking: its entry is marked, the run
// ends with the checking pass's box, and no track or folder is made.
void TestLongNames::nameAtTheLimit()
{
    QFETCH(QString, performer);
    QFETCH(QString, album);
    QFETCH(QString, title);
    QFETCH(bool, subArtist);
    QFETCH(bool, subAlbum);
    QFETCH(QString, longName);
    QFETCH(int, bytes);
    QFETCH(bool, fits);

    QCOMPARE(QFile::encodeName(QFileInfo(longName).fileName()).size(), bytes);
    WMain window;
    RunOptions options;
    options.subArtist = subArtist;
    options.subAlbum = subAlbum;
    options.format = QStringLiteral("%3");
    prepare(window, options, { sheet("disc", discLines(performer, album, title)) });

    const QList<MessageBoxCloser::Box> boxes = run(window);
    const QStringList log = logLines(window);
    const bool isFolder = !longName.endsWith(QLatin1String(".wav"));
    if (fits) {
        QVERIFY(boxes.isEmpty());
        QCOMPARE(log.last(), QStringLiteral("[normal] Extraction completed ----------------"));
        const QString folder = isFolder ? longName : QFileInfo(longName).path();
        QStringList expected;
        if (folder != QLatin1String(".")) {
            const QStringList parts = folder.split(QLatin1Char('/'));
            for (int depth = 1; depth <= parts.size(); ++depth)
                expected.append(parts.mid(0, depth).join(QLatin1Char('/')));
        }
        const QString in = folder == QLatin1String(".") ? QString() : folder + QLatin1Char('/');
        expected += { in + "First.wav", in + title + ".wav", in + "Last.wav" };
        expected.sort();
        QCOMPARE(tree(dest), expected);
        QVERIFY(readFile(dest + '/' + in + "First.wav") == trackFile(2, 44100, 0, 588));
        QVERIFY(readFile(dest + '/' + in + title + ".wav") == trackFile(2, 44100, 588, 588));
        QVERIFY(readFile(dest + '/' + in + "Last.wav") == trackFile(2, 44100, 2 * 588, 688));
        QCOMPARE(window.cuelist->count(), 0);
        return;
    }

    const QString line = QStringLiteral("[error] disc: %1 %2: its name is %3 bytes long, "
                                        "the file system takes at most 255")
                             .arg(isFolder ? "Cannot create directory" : "Cannot write file",
                                  QDir::toNativeSeparators(dest + '/' + longName),
                                  QString::number(bytes));
    QCOMPARE(log.mid(log.size() - 2), QStringList({ line, failedLine }));
    QVERIFY(!log.contains(QStringLiteral("[normal] Extracting files...")));
    QCOMPARE(boxes.size(), 1);
    QVERIFY(boxes[0].text.startsWith(checkBox));
    QCOMPARE(window.cuelist->count(), 1);
    QVERIFY(window.cuelist->item(0)->isSelected());
    QCOMPARE(tree(dest), QStringList());
}

// A track without audio writes no file, so its name is never too long: the
// writer says it has no data, as for any name.
void TestLongNames::longNameWithoutAudio()
{
    const QString title = QString(252, QLatin1Char('a'));
    WMain window;
    RunOptions options;
    options.format = QStringLiteral("%3");
    prepare(window, options,
            { sheet("disc", { "PERFORMER \"Band\"", "TITLE \"Disc\"", "FILE \"disc.wav\" WAVE",
                              "TRACK 01 AUDIO", "TITLE \"First\"", "INDEX 01 00:00:00",
                              "TRACK 02 AUDIO", "TITLE \"" + title + "\"", "INDEX 01 00:00:01",
                              "TRACK 03 AUDIO", "TITLE \"Last\"", "INDEX 00 00:00:01",
                              "INDEX 01 00:00:02" }) });

    QVERIFY(run(window).isEmpty());
    const QStringList log = logLines(window);
    const QString warning = "[normal] disc: Warning in file "
        + QDir::toNativeSeparators(dest + '/' + title + ".wav");
    QCOMPARE(log.mid(log.indexOf(warning), 2),
             QStringList({ warning, "[normal] disc: No track data, size=0" }));
    QCOMPARE(log.last(), QStringLiteral("[normal] Extraction completed ----------------"));
    QCOMPARE(tree(dest), QStringList({ "First.wav", "Last.wav" }));
    QVERIFY(readFile(dest + "/Last.wav") == trackFile(2, 44100, 2 * 588, 688));
}

// Every sheet is checked before any is written: a sheet listed before the
// one with the long name is not written either.
void TestLongNames::otherSheetsUntouched()
{
    const QString title = QString(252, QLatin1Char('a'));
    WMain window;
    RunOptions options;
    options.subAlbum = true;
    options.format = QStringLiteral("%3");
    prepare(window, options, { sheet("disc1", discLines("Band", "One", "Song")),
                               sheet("disc2", discLines("Band", "Two", title)) });

    const QList<MessageBoxCloser::Box> boxes = run(window);
    const QStringList log = logLines(window);
    QCOMPARE(log.mid(log.size() - 2),
             QStringList({ "[error] disc2: Cannot write file "
                               + QDir::toNativeSeparators(dest + "/Band - Two/" + title + ".wav")
                               + ": its name is 256 bytes long, the file system takes at most 255",
                           failedLine }));
    QCOMPARE(boxes.size(), 1);
    QVERIFY(boxes[0].text.startsWith(checkBox));
    QCOMPARE(window.cuelist->count(), 2);
    QVERIFY(!window.cuelist->item(0)->isSelected());
    QVERIFY(window.cuelist->item(1)->isSelected());
    QCOMPARE(tree(dest), QStringList());
}

QTEST_MAIN(TestLongNames)
#include "tst_longnames.moc"
