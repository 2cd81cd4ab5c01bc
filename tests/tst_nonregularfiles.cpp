// Sheets and WAV sources that are not regular files. A named pipe waits for a
// writer and a device never ends, so either must be refused at once, and is
// not even opened (opening some devices already acts); a fault here may hang
// instead of failing, which is why CTest gives this test a short time-out.

#include "iconsources.h"
#include "openwatch.h"
#include "scratchsettings.h"
#include "testfiles.h"
#include "wavereader.h"
#include "wavfixtures.h"
#include "wmain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {

// Puts a named pipe, or a link to target, where path is.
bool replaceBy(const QString &path, const QString &target)
{
    if (QFile::exists(path) && !QFile::remove(path))
        return false;
#ifdef Q_OS_UNIX
    if (target == QLatin1String("pipe"))
        return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
#endif
    return QFile::link(target, path);
}

} // namespace

class TestNonRegularFiles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void sheetRefused_data();
    void sheetRefused();
    void readerRefusesPipe();
    void pipeAtTrackName();

private:
    ScratchSettings scratchSettings;
};

void TestNonRegularFiles::initTestCase()
{
#ifndef Q_OS_UNIX
    QSKIP("named pipes and device links are made the Unix way");
#endif
    QVERIFY(scratchSettings.isValid());
}

void TestNonRegularFiles::sheetRefused_data()
{
    QTest::addColumn<QString>("replaced");  // the file that is no regular file
    QTest::addColumn<QString>("by");        // "pipe", or what a link points to
    QTest::addColumn<QString>("error");

    QTest::newRow("pipe as the WAV source")
        << "Disc.wav" << "pipe" << "<sheet>: Failed to open <dir>/Disc.wav";
    QTest::newRow("pipe as the sheet") << "Disc.cue" << "pipe" << "Cannot open <sheet> for reading";
    QTest::newRow("sheet linked to /dev/zero")
        << "Disc.cue" << "/dev/zero" << "Cannot open <sheet> for reading";
}

// The list takes regular files only, so the sheet or its source is replaced
// after the sheet was listed, as another program could do.
void TestNonRegularFiles::sheetRefused()
{
    QFETCH(QString, replaced);
    QFETCH(QString, by);
    QFETCH(QString, error);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString sheet = dir.filePath(QStringLiteral("Disc.cue"));
    QVERIFY(testfiles::writeFile(dir.filePath(QStringLiteral("Disc.wav")),
                                 wavfixtures::wavSource(2, 44100, 16, 10)));
    QVERIFY(testfiles::writeFile(sheet, testfiles::textFile({"FILE \"Disc.wav\" WAVE", "TRACK 01 AUDIO",
                                                             "INDEX 01 00:00:00"})));
    WMain window;
    window.destPath->setText(dir.path());
    window.addFileList({sheet});
    const QString fname = QDir::toNativeSeparators(sheet);
    QCOMPARE(window.cuelist->count(), 1);
    QVERIFY(replaceBy(dir.filePath(replaced), by));
    OpenWatch watch(dir.filePath(replaced));

    QCOMPARE(window.unpackCue(fname, true), 0);
    if (by == QLatin1String("pipe") && watch.active)
        QVERIFY2(!watch.opened(), "the pipe was opened");
    error.replace(QLatin1String("<sheet>"), fname).replace(QLatin1String("<dir>"), dir.path());
    QCOMPARE(window.loglist->count(), 1);
    QCOMPARE(window.loglist->item(0)->text(), error);
    QVERIFY(showsResource(window.loglist->item(0)->icon(), QStringLiteral(":/logerror.png")));
    QVERIFY(window.cuelist->item(0)->isSelected());
    QVERIFY(showsResource(window.cuelist->item(0)->icon(), QStringLiteral(":/logerror.png")));
}

// Refused as a file that cannot be opened, not read as an empty source.
void TestNonRegularFiles::readerRefusesPipe()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Disc.wav"));
    QVERIFY(replaceBy(path, QStringLiteral("pipe")));
    OpenWatch watch(path);
    WaveReader reader;
    QCOMPARE(reader.open(path), -1);
    if (watch.active)
        QVERIFY2(!watch.opened(), "the pipe was opened");
}

// With overwriting on, a pipe bearing a track's name is not a file to write
// over: opened for writing it would wait for a reader for ever. It is left
// as it is, unopened, before any audio is copied.
void TestNonRegularFiles::pipeAtTrackName()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString sheet = dir.filePath(QStringLiteral("Disc.cue"));
    const QString track = dir.filePath(QStringLiteral("out/01.wav"));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("out")));
    QVERIFY(testfiles::writeFile(dir.filePath(QStringLiteral("Disc.wav")),
                                 wavfixtures::wavSource(2, 44100, 16, 10)));
    QVERIFY(testfiles::writeFile(sheet, testfiles::textFile({"PERFORMER \"Band\"", "TITLE \"Album\"",
                                                             "FILE \"Disc.wav\" WAVE", "TRACK 01 AUDIO",
                                                             "INDEX 01 00:00:00"})));
    QVERIFY(replaceBy(track, QStringLiteral("pipe")));
    OpenWatch watch(track);
    WMain window;
    window.destPath->setText(dir.filePath(QStringLiteral("out")));
    window.subArtist->setChecked(false);
    window.subAlbum->setChecked(false);
    window.cbOverwrite->setChecked(true);
    window.trackFormat->setEditText(QStringLiteral("%1"));
    window.addFileList({sheet});
    const QString fname = QDir::toNativeSeparators(sheet);

    QCOMPARE(window.unpackCue(fname, false), 0);
    const QStringList expected = {
        QStringLiteral("Extracting tracks from ") + fname,
        QStringLiteral("Disc: Overwriting existing file ") + track,
        QStringLiteral("Disc: Cannot write file ") + track,
    };
    const QStringList icons = {QStringLiteral(":/lognormal.png"), QStringLiteral(":/lognormal.png"),
                               QStringLiteral(":/logerror.png")};
    QCOMPARE(window.loglist->count(), expected.size());
    for (int row = 0; row < expected.size(); ++row) {
        QCOMPARE(window.loglist->item(row)->text(), expected[row]);
        QVERIFY(showsResource(window.loglist->item(row)->icon(), icons[row]));
    }
    QVERIFY(!QFileInfo(track).isFile());
    QVERIFY(QFileInfo(track).exists());
    if (watch.active)
        QVERIFY2(!watch.opened(), "the pipe was opened");
}

QTEST_MAIN(TestNonRegularFiles)
#include "tst_nonregularfiles.moc"
