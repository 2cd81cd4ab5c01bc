// Whole runs on a real window where something could be lost: a sheet of 99
// tracks, track names at and past the file system's limit, a destination the
// user may not write to, existing files that a run without overwriting must
// leave exactly as they were, and names that lead a track onto a file the
// user never asked to write: a NUL in the sheet's text, a hard or symbolic
// link, the image of a sheet of the same run.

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
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <system_error>

namespace {

using namespace testfiles;
using namespace wavfixtures;
using windowlists::logLines;
using windowlists::logTexts;

// A position of the sheet, MM:SS:FF, from CD frames.
QString cdTime(qint64 cdFrames)
{
    const auto two = [](qint64 value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); };
    return two(cdFrames / 75 / 60) + QLatin1Char(':') + two(cdFrames / 75 % 60) + QLatin1Char(':')
        + two(cdFrames % 75);
}

qint64 sampleFrame(qint64 cdFrames, int rate)
{
    return cdFrames * rate / 75;
}

const QDateTime longAgo = QDateTime(QDate(2001, 9, 9), QTime(1, 46, 40), Qt::UTC);

bool setModified(const QString &path, const QDateTime &when)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly)
        && file.setFileTime(when, QFileDevice::FileModificationTime);
}

// What a file holds and when it was last written, as one comparable value.
QString fileState(const QString &path)
{
    const QFileInfo info(path);
    return QStringLiteral("%1 bytes, written %2, %3")
        .arg(info.size())
        .arg(info.lastModified().toUTC().toString(Qt::ISODateWithMs))
        .arg(QString::fromLatin1(readFile(path).toHex().left(64)));
}

bool hardLink(const QString &existing, const QString &link)
{
    std::error_code error;
    std::filesystem::create_hard_link(std::filesystem::path(existing.toStdWString()),
                                      std::filesystem::path(link.toStdWString()), error);
    return !error;
}

// A window whose cleaning lets a NUL through, so the writer's own test of
// the path is what stands between the name and the file system.
class NulKeepingWindow : public WMain
{
public:
    bool keepNul = false;

    QString cleanFileName(const QString &text) override
    {
        if (!keepNul)
            return WMain::cleanFileName(text);
        const QChar stand(0xE000); // a private-use character no sheet here holds
        QString kept = text;
        kept.replace(QChar(0), stand);
        return WMain::cleanFileName(kept).replace(stand, QChar(0));
    }
};

} // namespace

class TestFaults : public QObject, private RunFixture
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void ninetyNineTracks();
    void nameLengthLimit_data();
    void nameLengthLimit();
    void readOnlyDestination_data();
    void readOnlyDestination();
    void existingLeftAlone_data();
    void existingLeftAlone();
    void onlyTracksWritten_data();
    void onlyTracksWritten();

private:
    QList<MessageBoxCloser::Box> run(WMain &window);
    void verifyFailedRun(WMain &window, const QList<MessageBoxCloser::Box> &boxes,
                         const QString &errorLine);

    ScratchSettings scratchSettings;
};

void TestFaults::initTestCase()
{
    QVERIFY(scratchSettings.isValid());
}

void TestFaults::init()
{
    QVERIFY(makeFolders());
}

void TestFaults::cleanup()
{
    // Folders a test locked are opened again, so they can be removed.
    const QFileDevice::Permissions open = QFileDevice::ReadOwner | QFileDevice::WriteOwner
        | QFileDevice::ExeOwner | QFileDevice::ReadGroup | QFileDevice::ExeGroup
        | QFileDevice::ReadOther | QFileDevice::ExeOther;
    QFile::setPermissions(dest, open);
    QFile::setPermissions(dest + QStringLiteral("/Band"), open);
    tmp.reset();
}

QList<MessageBoxCloser::Box> TestFaults::run(WMain &window)
{
    MessageBoxCloser closer;
    window.actionStartExtraction->trigger();
    return closer.boxes;
}

// A sheet that fails while extracting: its line, the run's end, one box, and
// its entry kept, marked for the user.
void TestFaults::verifyFailedRun(WMain &window, const QList<MessageBoxCloser::Box> &boxes,
                                 const QString &errorLine)
{
    const QStringList log = logTexts(window);
    QCOMPARE(log.mid(log.size() - 2),
             QStringList({ errorLine, QStringLiteral("Extraction failed ----------------") }));
    QCOMPARE(boxes.size(), 1);
    QVERIFY(boxes[0].text.startsWith(QStringLiteral("An error occured during extraction.")));
    QCOMPARE(window.cuelist->count(), 1);
    QVERIFY(window.cuelist->item(0)->isSelected());
    QVERIFY(window.actionStartExtraction->isEnabled());
}

// --- Many tracks ------------------------------------------------------------

// Every track of a full CD's worth of numbers, with pregaps on every third
// and positions past the first minute, at a rate whose CD frames are not
// whole sample frames: each file holds exactly its slice, no sample more or
// less at either end.
void TestFaults::ninetyNineTracks()
{
    const int rate = 8000;
    const auto indexOne = [](int track) { return qint64(track - 1) * 50 + track % 4; };
    const auto hasPregap = [](int track) { return track % 3 == 0; };
    const qint64 frames = sampleFrame(indexOne(99) + 40, rate);
    QVERIFY(writeFile(src + "/disc.wav", wavSource(2, rate, 16, frames)));

    QStringList lines = { "PERFORMER \"Band\"", "TITLE \"Disc\"", "FILE \"disc.wav\" WAVE" };
    for (int track = 1; track <= 99; ++track) {
        lines.append(QStringLiteral("TRACK %1 AUDIO").arg(track, 2, 10, QLatin1Char('0')));
        if (hasPregap(track))
            lines.append(QStringLiteral("INDEX 00 ") + cdTime(indexOne(track) - 7));
        lines.append(QStringLiteral("INDEX 01 ") + cdTime(indexOne(track)));
    }
    QVERIFY(lines.contains(QStringLiteral("INDEX 01 01:00:03"))); // track 91 starts a minute
    WMain window;
    prepare(window, {}, { sheet("disc", lines) });

    QVERIFY(run(window).isEmpty());
    QCOMPARE(logTexts(window).last(), QStringLiteral("Extraction completed ----------------"));
    QCOMPARE(window.cuelist->count(), 0);

    QStringList names;
    for (int track = 1; track <= 99; ++track)
        names.append(QStringLiteral("%1.wav").arg(track, 2, 10, QLatin1Char('0')));
    QCOMPARE(tree(dest), names);
    for (int track = 1; track <= 99; ++track) {
        const qint64 start = sampleFrame(indexOne(track), rate);
        qint64 end = frames;
        if (track < 99)
            end = sampleFrame(indexOne(track + 1) - (hasPregap(track + 1) ? 7 : 0), rate);
        const QString path = dest + QLatin1Char('/') + names[track - 1];
        QVERIFY2(readFile(path) == trackFile(2, rate, start, end - start), qPrintable(path));
    }
}

// --- Names ------------------------------------------------------------------

void TestFaults::nameLengthLimit_data()
{
    QTest::addColumn<QString>("title"); // the name is the title and ".wav"
    QTest::addColumn<bool>("fits");

    const QChar eAcute(0x00E9); // two bytes in UTF-8
    QTest::newRow("255 bytes") << QString(251, QLatin1Char('a')) << true;
    QTest::newRow("256 bytes") << QString(252, QLatin1Char('a')) << false;
    QTest::newRow("255 bytes of two-byte characters")
        << QString(125, eAcute) + QLatin1Char('a') << true;
    QTest::newRow("256 bytes in 130 characters") << QString(126, eAcute) << false;
}

// The limit is in bytes of the encoded name, not in characters. A name past
// it fails its sheet while checking, with a line that says why: no track
// before it is written.
void TestFaults::nameLengthLimit()
{
    QFETCH(QString, title);
    QFETCH(bool, fits);

    if (const QString why = whyNot255ByteNames(dest); !why.isEmpty())
        QSKIP(qPrintable(why));
    QVERIFY(writeFile(src + "/disc.wav", wavSource(2, 44100, 16, 3 * 588 + 100)));
    RunOptions options;
    options.format = QStringLiteral("%3");
    WMain window;
    prepare(window, options,
            { sheet("disc", { "PERFORMER \"Band\"", "TITLE \"Disc\"", "FILE \"disc.wav\" WAVE",
                              "TRACK 01 AUDIO", "TITLE \"First\"", "INDEX 01 00:00:00",
                              "TRACK 02 AUDIO", "TITLE \"" + title + "\"", "INDEX 01 00:00:01",
                              "TRACK 03 AUDIO", "TITLE \"Last\"", "INDEX 01 00:00:02" }) });

    const QList<MessageBoxCloser::Box> boxes = run(window);
    const QString longName = title + QStringLiteral(".wav");
    QCOMPARE(QFile::encodeName(longName).size(), fits ? 255 : 256);
    if (fits) {
        QVERIFY(boxes.isEmpty());
        QVERIFY(readFile(dest + "/First.wav") == trackFile(2, 44100, 0, 588));
        QVERIFY(readFile(dest + '/' + longName) == trackFile(2, 44100, 588, 588));
        QVERIFY(readFile(dest + "/Last.wav") == trackFile(2, 44100, 2 * 588, 688));
        QCOMPARE(window.cuelist->count(), 0);
    } else {
        const QStringList log = logLines(window);
        QCOMPARE(log.mid(log.size() - 2),
                 QStringList({ "[error] disc: Cannot write file "
                                   + QDir::toNativeSeparators(dest + '/' + longName)
                                   + ": its name is 256 bytes long, the file system takes at most 255",
                               QStringLiteral("[error] Extraction failed ----------------") }));
        QCOMPARE(boxes.size(), 1);
        QVERIFY(boxes[0].text.startsWith(QStringLiteral("CUE files contained errors")));
        QVERIFY(window.cuelist->item(0)->isSelected());
        QCOMPARE(tree(dest), QStringList());
    }
}

// --- A destination the user may not write to --------------------------------

void TestFaults::readOnlyDestination_data()
{
    QTest::addColumn<bool>("subArtist");
    QTest::addColumn<bool>("subAlbum");
    QTest::addColumn<QString>("locked");    // read-only folder under the destination, or ""
    QTest::addColumn<QString>("errorLine"); // <cue>, <dest> stand for the paths

    QTest::newRow("track file in the destination")
        << false << false << "" << "disc: Cannot write file <dest>/01.wav";
    QTest::newRow("artist folder in the destination")
        << true << false << "" << "<cue>: Cannot create directory <dest>/Band";
    QTest::newRow("album folder in the artist folder")
        << true << true << "Band" << "disc: Cannot create directory <dest>/Band/Disc";
}

// Nothing is created, the folders stay as they were, and the user is told
// which folder or file could not be made.
void TestFaults::readOnlyDestination()
{
    QFETCH(bool, subArtist);
    QFETCH(bool, subAlbum);
    QFETCH(QString, locked);
    QFETCH(QString, errorLine);

#ifdef Q_OS_UNIX
    QVERIFY(writeFile(src + "/disc.wav", wavSource(2, 44100, 16, 1000)));
    RunOptions options;
    options.subArtist = subArtist;
    options.subAlbum = subAlbum;
    const QString cue = sheet("disc", { "PERFORMER \"Band\"", "TITLE \"Disc\"",
                                        "FILE \"disc.wav\" WAVE", "TRACK 01 AUDIO",
                                        "INDEX 01 00:00:00" });
    const QString lockedFolder = locked.isEmpty() ? dest : dest + '/' + locked;
    QVERIFY(QDir().mkpath(lockedFolder));
    const auto readable = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    const auto enterable = QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
    // Sheet and source stay readable for the user the run writes as.
    for (const QString &path : { tmp->path(), src, dest })
        QVERIFY(QFile::setPermissions(path, readable | enterable | QFileDevice::WriteOwner));
    for (const QString &path : { cue, src + "/disc.wav" })
        QVERIFY(QFile::setPermissions(path, readable | QFileDevice::WriteOwner));
    QVERIFY(QFile::setPermissions(lockedFolder, readable | enterable));
    const QStringList before = tree(dest);

    WMain window;
    prepare(window, options, { cue });
    QList<MessageBoxCloser::Box> boxes;
    {
        AsNobody nobody;
        if (!nobody.active)
            QSKIP("running as root without a user \"nobody\" to write as; permission bits "
                  "would not stop root");
        if (folderTakesNewFiles(lockedFolder))
            QSKIP("a read-only folder is writable here (file system or rights ignore the bits)");
        if (!QFile(cue).open(QIODevice::ReadOnly))
            QSKIP("the temporary folder cannot be read without root rights here");
        boxes = run(window);
    }

    verifyFailedRun(window, boxes,
                    QString(errorLine)
                        .replace("<cue>", QDir::toNativeSeparators(cue))
                        .replace("<dest>", QDir::toNativeSeparators(dest)));
    QCOMPARE(tree(dest), before);
#else
    QSKIP("read-only folders are a POSIX permission matter");
#endif
}

// --- Existing files, overwriting off ----------------------------------------

void TestFaults::existingLeftAlone_data()
{
    QTest::addColumn<QString>("kind"); // what bears the first track's name

    QTest::newRow("file") << "file";
    QTest::newRow("empty file") << "empty";
    QTest::newRow("folder") << "folder";
#ifdef Q_OS_UNIX
    QTest::newRow("link to a file elsewhere") << "link";
    QTest::newRow("link to nothing") << "dangling";
#endif
}

// Skipped means untouched: the same bytes and the same time of writing,
// also for what the program wrote itself when the sheet is extracted again.
void TestFaults::existingLeftAlone()
{
    QFETCH(QString, kind);

    QVERIFY(writeFile(src + "/disc.wav", wavSource(2, 44100, 16, 1000)));
    const QString first = dest + "/01.wav";
    const QString second = dest + "/02.wav";
    const QString elsewhere = tmp->filePath("elsewhere.wav");
    QString watched = first; // the file whose bytes and time must stay
    if (kind == "file") {
        QVERIFY(writeFile(first, "older"));
    } else if (kind == "empty") {
        QVERIFY(writeFile(first, QByteArray()));
    } else if (kind == "folder") {
        QVERIFY(QDir().mkpath(first));
        watched = first + "/inside.wav";
        QVERIFY(writeFile(watched, "inside"));
    } else if (kind == "link") {
        QVERIFY(writeFile(elsewhere, "elsewhere"));
        QVERIFY(QFile::link(elsewhere, first));
        watched = elsewhere;
    } else {
        // Writing through it would create a file outside the destination.
        QVERIFY(QFile::link(elsewhere, first));
    }
    if (kind != "dangling")
        QVERIFY(setModified(watched, longAgo));
    const QString watchedBefore = fileState(watched);
    QStringList treeBefore = tree(dest) + QStringList({ "02.wav" });
    treeBefore.sort();

    const QString cue = sheet("disc", { "PERFORMER \"Band\"", "TITLE \"Disc\"",
                                        "FILE \"disc.wav\" WAVE", "TRACK 01 AUDIO",
                                        "INDEX 01 00:00:00", "TRACK 02 AUDIO",
                                        "INDEX 01 00:00:01" });
    WMain window;
    prepare(window, {}, { cue });
    const QString skipped = "disc: Skipping existing file " + QDir::toNativeSeparators(first);

    QVERIFY(run(window).isEmpty());
    QCOMPARE(logTexts(window).count(skipped), 1);
    QCOMPARE(fileState(watched), watchedBefore);
    QCOMPARE(QFileInfo(first).symLinkTarget(), kind == "link" || kind == "dangling" ? elsewhere : QString());
    QCOMPARE(QFileInfo::exists(elsewhere), kind == "link");
    QVERIFY(readFile(second) == trackFile(2, 44100, 588, 412));
    QCOMPARE(tree(dest), treeBefore);

    // Again, now that the program's own track is there too.
    QVERIFY(setModified(second, longAgo));
    const QString secondBefore = fileState(second);
    window.addFileList({ cue });
    QVERIFY(run(window).isEmpty());
    QCOMPARE(logTexts(window).count(skipped), 2);
    QVERIFY(logTexts(window).contains("disc: Skipping existing file "
                                       + QDir::toNativeSeparators(second)));
    QCOMPARE(fileState(watched), watchedBefore);
    QCOMPARE(fileState(second), secondBefore);
    QCOMPARE(tree(dest), treeBefore);
    QCOMPARE(logTexts(window).last(), QStringLiteral("Extraction completed ----------------"));
}

// --- Files the user never asked to write -----------------------------------

void TestFaults::onlyTracksWritten_data()
{
    QTest::addColumn<QString>("setup");        // what stands where before the run
    QTest::addColumn<QStringList>("sheets");   // "name|album title|track title[|performer]", image name.wav
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("overwrite");
    QTest::addColumn<QString>("survivor");     // under the temporary folder: keeps its bytes
    QTest::addColumn<QString>("track");        // under the temporary folder: the first track, or ""
    QTest::addColumn<QStringList>("lines");    // the extracting pass's log, <src> <dest> for paths

    const QString nul(QChar(0));
    const QString extracting = QStringLiteral("[normal] Extracting tracks from <src>/%1.cue");
    const QString succeeded = QStringLiteral("[normal] <src>/%1.cue: Extraction successful");
    const QString completed = QStringLiteral("[normal] Extraction completed ----------------");
    const QString failed = QStringLiteral("[error] Extraction failed ----------------");

    // The sheet's own folder is the destination, overwriting off: the name
    // before the NUL is the image or a file of the user's.
    QTest::newRow("NUL in a title, the image before it")
        << "into src" << QStringList({ "disc|Disc|disc.wav" + nul }) << "%3" << false
        << "src/disc.wav" << "src/disc.wav.wav"
        << QStringList({ extracting.arg("disc"), "[normal] disc: Writing <src>/disc.wav.wav...",
                         succeeded.arg("disc"), completed });
    QTest::newRow("NUL in a title, a file of the user's before it")
        << "into src, notes" << QStringList({ "disc|Disc|notes" + nul }) << "%3" << false
        << "src/notes" << "src/notes.wav"
        << QStringList({ extracting.arg("disc"), "[normal] disc: Writing <src>/notes.wav...",
                         succeeded.arg("disc"), completed });
    QTest::newRow("NUL past the cleaning")
        << "into src, notes, NUL kept" << QStringList({ "disc|Disc|notes" + nul }) << "%3" << false
        << "src/notes" << ""
        << QStringList({ extracting.arg("disc"),
                         "[error] disc: Cannot write file <src>/notes" + nul + ".wav", failed });
    QTest::newRow("NUL past the cleaning, in the album folder's name")
        << "NUL kept, folders" << QStringList({ "disc|Disc" + nul + "|One" }) << "%1" << false
        << "src/disc.wav" << ""
        << QStringList({ extracting.arg("disc"),
                         "[error] disc: Cannot create directory <dest>/Band/Disc" + nul, failed });
    QTest::newRow("NUL past the cleaning, in the artist folder's name")
        << "NUL kept, folders" << QStringList({ "disc|Disc|One|Band" + nul }) << "%1" << false
        << "src/disc.wav" << ""
        << QStringList({ extracting.arg("disc"),
                         "[error] <src>/disc.cue: Cannot create directory <dest>/Band" + nul, failed });

    // Overwriting on: another name of the image is still the image.
    QTest::newRow("hard link to the image")
        << "hard link" << QStringList({ "disc|Disc|One" }) << "%1" << true << "src/disc.wav" << ""
        << QStringList({ extracting.arg("disc"), "[error] disc: Cannot write file <dest>/01.wav", failed });
    // Nor is it taken for a track of the user's with overwriting off: the
    // track would be missing while the run says it succeeded.
    QTest::newRow("hard link to the image, overwriting off")
        << "hard link" << QStringList({ "disc|Disc|One" }) << "%1" << false << "src/disc.wav" << ""
        << QStringList({ extracting.arg("disc"), "[error] disc: Cannot write file <dest>/01.wav", failed });
    QTest::newRow("image of a later sheet, overwriting off")
        << "into src" << QStringList({ "a|b|One", "b|Second|One" }) << "%4" << false << "src/b.wav"
        << ""
        << QStringList({ extracting.arg("a"), "[error] a: Cannot write file <src>/b.wav", failed });
    QTest::newRow("image of a later sheet")
        << "into src" << QStringList({ "a|b|One", "b|Second|One" }) << "%4" << true << "src/b.wav"
        << ""
        << QStringList({ extracting.arg("a"), "[error] a: Cannot write file <src>/b.wav", failed });
    QTest::newRow("image of an earlier sheet")
        << "into src" << QStringList({ "a|First|One", "b|a|One" }) << "%4" << true << "src/a.wav"
        << "src/First.wav"
        << QStringList({ extracting.arg("a"), "[normal] a: Writing <src>/First.wav...",
                         succeeded.arg("a"), extracting.arg("b"),
                         "[error] b: Cannot write file <src>/a.wav", failed });

#ifdef Q_OS_UNIX
    // A link at the track's name is replaced by the track; what it leads to
    // stays as it was. The image stays out of reach through a link as well.
    QTest::newRow("link to a file elsewhere")
        << "link to elsewhere" << QStringList({ "disc|Disc|One" }) << "%1" << true
        << "elsewhere.wav" << "out/01.wav"
        << QStringList({ extracting.arg("disc"), "[normal] disc: Overwriting existing file <dest>/01.wav",
                         "[normal] disc: Writing <dest>/01.wav...", succeeded.arg("disc"), completed });
    QTest::newRow("link to nothing")
        << "dangling link" << QStringList({ "disc|Disc|One" }) << "%1" << true << "elsewhere.wav"
        << "out/01.wav"
        << QStringList({ extracting.arg("disc"), "[normal] disc: Overwriting existing file <dest>/01.wav",
                         "[normal] disc: Writing <dest>/01.wav...", succeeded.arg("disc"), completed });
    QTest::newRow("link to the image")
        << "link to the image" << QStringList({ "disc|Disc|One" }) << "%1" << true << "src/disc.wav"
        << ""
        << QStringList({ extracting.arg("disc"), "[error] disc: Cannot write file <dest>/01.wav", failed });
    // Links as the destination, artist and album folders are folders.
    QTest::newRow("folders that are links")
        << "folder links" << QStringList({ "disc|Disc|One" }) << "%1" << false
        << "artist/notes" << "album/01.wav"
        << QStringList({ extracting.arg("disc"), "[normal] disc: Writing <dest>/Band/Disc/01.wav...",
                         succeeded.arg("disc"), completed });
#endif
}

void TestFaults::onlyTracksWritten()
{
    QFETCH(QString, setup);
    QFETCH(QStringList, sheets);
    QFETCH(QString, format);
    QFETCH(bool, overwrite);
    QFETCH(QString, survivor);
    QFETCH(QString, track);
    QFETCH(QStringList, lines);

    // The toolkit warns of a path it refuses; the writer must not hand it one.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("filename"),
                                            QRegularExpression::CaseInsensitiveOption));

    QStringList cues;
    for (const QString &entry : sheets) {
        const QStringList parts = entry.split('|');
        // 24-bit, so a track written over it cannot pass for it.
        QVERIFY(writeFile(src + '/' + parts[0] + ".wav", wavSource(2, 44100, 24, 1000)));
        const QString performer = parts.value(3, QStringLiteral("Band"));
        cues.append(sheet(parts[0], { "PERFORMER \"" + performer + "\"", "TITLE \"" + parts[1] + "\"",
                                      "FILE \"" + parts[0] + ".wav\" WAVE", "TRACK 01 AUDIO",
                                      "TITLE \"" + parts[2] + "\"", "INDEX 01 00:00:00" }));
    }
    const QString image = src + "/disc.wav";
    const QString first = dest + "/01.wav";
    const QString elsewhere = tmp->filePath("elsewhere.wav");
    QString destination = dest;
    RunOptions options;
    options.format = format;
    options.overwrite = overwrite;
    if (setup.startsWith("into src"))
        destination = src;
    if (setup.contains("notes"))
        QVERIFY(writeFile(src + "/notes", "the user's notes"));
    if (setup == "hard link")
        QVERIFY(hardLink(image, first));
    if (setup == "link to elsewhere")
        QVERIFY(writeFile(elsewhere, "elsewhere"));
    if (setup == "link to elsewhere" || setup == "dangling link")
        QVERIFY(QFile::link(elsewhere, first));
    if (setup == "link to the image")
        QVERIFY(QFile::link(image, first));
    if (setup.contains("folder")) {
        options.subArtist = true;
        options.subAlbum = true;
    }
    if (setup == "folder links") {
        // out/ itself is reached through a link, Band and Disc are links too.
        QVERIFY(QDir().mkpath(tmp->filePath("artist")) && QDir().mkpath(tmp->filePath("album")));
        QVERIFY(writeFile(tmp->filePath("artist/notes"), "the user's notes"));
        QVERIFY(QFile::link(tmp->filePath("artist"), dest + "/Band"));
        QVERIFY(QFile::link(tmp->filePath("album"), tmp->filePath("artist/Disc")));
        destination = tmp->filePath("destination");
        QVERIFY(QFile::link(dest, destination));
    }
    const QString survivorPath = tmp->filePath(survivor);
    const bool survivorExisted = QFileInfo::exists(survivorPath);
    const QByteArray survivorBytes = readFile(survivorPath);

    NulKeepingWindow window;
    window.keepNul = setup.contains("NUL kept");
    prepare(window, options, cues);
    window.destPath->setText(destination);
    run(window);

    QCOMPARE(QFileInfo::exists(survivorPath), survivorExisted);
    QVERIFY(readFile(survivorPath) == survivorBytes);
    if (!track.isEmpty()) {
        const QString trackPath = tmp->filePath(track);
        QVERIFY(!QFileInfo(trackPath).isSymLink());
        QVERIFY(readFile(trackPath) == trackFile(2, 44100, 0, 1000));
    }
    const QStringList log = logLines(window);
    QStringList expected;
    for (const QString &line : std::as_const(lines)) {
        expected.append(QString(line)
                            .replace("<src>", QDir::toNativeSeparators(src))
                            .replace("<dest>", QDir::toNativeSeparators(destination)));
    }
    QCOMPARE(log.mid(log.indexOf("[normal] Extracting files...") + 1), expected);
}

QTEST_MAIN(TestFaults)
#include "tst_faults.moc"
