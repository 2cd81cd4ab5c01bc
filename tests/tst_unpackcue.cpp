// WMain::unpackCue on a real window: what one sheet leaves in the log and in
// the CUE list, in check-only mode and up to the WAV source in extracting mode,
// and a whole run that its WAV source ends in the checking pass.

#include "iconsources.h"
#include "messageboxcloser.h"
#include "scratchsettings.h"
#include "testfiles.h"
#include "wavfixtures.h"
#include "windowlists.h"
#include "wmain.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QStringConverter>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// The window that tells which kind of line each log line was, which sheets
// were marked, and that has a hand on the Stop button: pressed while a given
// log line is being written, as a user would while it shows. It can also name
// sheets in its own way.
class RecordingWindow : public WMain
{
public:
    QStringList lines;  // "<kind>: <text>"
    QStringList marked;
    QString stopAtLine;
    QString namePrefix; // when set, what logPrefix answers

    QString logPrefix(const QString &path) override
    {
        return namePrefix.isEmpty() ? WMain::logPrefix(path) : namePrefix;
    }

    void lognormal(const QString &s) override
    {
        lines.append(QStringLiteral("normal: ") + s);
        WMain::lognormal(s);
        if (!stopAtLine.isEmpty() && s.startsWith(stopAtLine))
            on_actionStop_triggered();
    }
    void logerror(const QString &s) override
    {
        lines.append(QStringLiteral("error: ") + s);
        WMain::logerror(s);
    }
    void on_actionStop_triggered() override
    {
        lines.append(QStringLiteral("stop: Stop!"));
        WMain::on_actionStop_triggered();
    }
    void selectCue(const QString &s_) override
    {
        marked.append(s_);
        WMain::selectCue(s_);
    }
};

// Presses Stop during the n-th turn of the event loop from now. Reading a
// sheet in check-only mode turns the loop once per stop test and nowhere else,
// so this stops at a chosen check point.
class StopAtTurn : public QObject
{
public:
    StopAtTurn(WMain &window, int turn)
        : window(window), turnsLeft(turn)
    {
        QCoreApplication::postEvent(this, new QEvent(QEvent::User));
    }

protected:
    void customEvent(QEvent *) override
    {
        // An event posted while events are delivered waits for the next turn.
        if (--turnsLeft == 0)
            window.on_actionStop_triggered();
        else
            QCoreApplication::postEvent(this, new QEvent(QEvent::User));
    }

private:
    WMain &window;
    int turnsLeft;
};

using testfiles::textFile;

// A short 16-bit stereo source, all the sheets here need.
QByteArray wavBytes()
{
    return wavfixtures::wavSource(2, 44100, 16, 10);
}

// The short source with the "fmt " chunk of WAVE_FORMAT_EXTENSIBLE as sox
// and ffmpeg write it (40 bytes), its sub-format GUID carrying subFormat:
// 1 for PCM, 3 for IEEE float.
QByteArray extensibleWavBytes(quint16 subFormat)
{
    using namespace wavfixtures;
    const QByteArray plain = wavBytes();
    QByteArray bytes = plain.left(36) + le16(22) + le16(16) + le32(0x3) + le16(subFormat)
        + QByteArray("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xaa\x00\x38\x9b\x71", 14) + plain.mid(36);
    bytes.replace(4, 4, le32(quint32(bytes.size() - 8)));
    bytes.replace(16, 6, le32(40) + le16(0xfffe));
    return bytes;
}

// The short source with another format tag: compressed audio whose sample
// size field says 16 bits.
QByteArray taggedWavBytes(quint16 tag)
{
    return wavBytes().replace(20, 2, wavfixtures::le16(tag));
}

QByteArray utf16(const QStringList &text, QStringConverter::Encoding encoding)
{
    auto encode = QStringEncoder(encoding, QStringConverter::Flag::WriteBom);
    return encode(text.join(QLatin1Char('\n')));
}

const QStringList validSheet{"PERFORMER \"Band\"", "TITLE \"Album\"", "FILE \"Disc.wav\" WAVE",
                             "TRACK 01 AUDIO", "INDEX 01 00:00:00"};

} // namespace

class TestUnpackCue : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void oneSheet_data();
    void oneSheet();
    void namePrefixFromWindow();
    void sheetFileChecks_data();
    void sheetFileChecks();
    void sheetGrewAfterListing();
    void notPcmInFullRun();
    void stopAtCheckPoint_data();
    void stopAtCheckPoint();

private:
    QString write(const QString &name, const QByteArray &bytes) const;
    QString listed(const QString &path);
    QStringList logLines() const;
    QStringList expanded(QStringList expected, const QString &sheet) const;
    void verifyMarked(const QString &sheet, bool failed) const;

    ScratchSettings scratchSettings;
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<RecordingWindow> window;
};

void TestUnpackCue::initTestCase()
{
    QVERIFY(scratchSettings.isValid());
    QCoreApplication::setOrganizationName(QStringLiteral("Kelvane"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("kelvane.com"));
    QCoreApplication::setApplicationName(QStringLiteral("Dravent"));
    QVERIFY(QFile::exists(QStringLiteral(":/logerror.png")));
}

void TestUnpackCue::init()
{
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    window = std::make_unique<RecordingWindow>();
    // Extracting mode goes on to write tracks: into this test's folder, never
    // under the root that an empty destination would name.
    window->destPath->setText(dir->path());
}

void TestUnpackCue::cleanup()
{
    window.reset();
    dir.reset();
}

QString TestUnpackCue::write(const QString &name, const QByteArray &bytes) const
{
    const QString path = dir->filePath(name);
    return testfiles::writeFile(path, bytes) ? QDir::toNativeSeparators(path) : QString();
}

// Lists the sheet as the user would and answers its entry's text.
QString TestUnpackCue::listed(const QString &path)
{
    window->addFileList({path});
    const QString entry = QDir::toNativeSeparators(path);
    const auto found = window->cuelist->findItems(entry, Qt::MatchExactly);
    return found.size() == 1 ? entry : QString();
}

// The recorded lines, after checking that each reached the log.
QStringList TestUnpackCue::logLines() const
{
    const QStringList &recorded = window->lines;
    if (window->loglist->count() != recorded.size())
        return {QStringLiteral("log holds %1 lines").arg(window->loglist->count())};
    for (int row = 0; row < recorded.size(); ++row) {
        const QString text = window->loglist->item(row)->text();
        if (!recorded[row].endsWith(QStringLiteral(": ") + text))
            return {QStringLiteral("log line %1 is %2").arg(row).arg(text)};
    }
    return recorded;
}

// Rows name the sheet's native path <sheet>, its folder <nativedir> in native
// form and <dir> with forward slashes.
QStringList TestUnpackCue::expanded(QStringList expected, const QString &sheet) const
{
    for (QString &line : expected) {
        line.replace(QLatin1String("<sheet>"), sheet);
        line.replace(QLatin1String("<nativedir>"), QDir::toNativeSeparators(dir->path()));
        line.replace(QLatin1String("<dir>"), dir->path());
    }
    return expected;
}

// A failed sheet is marked once, through selectCue, with the error icon and
// selected; a passed one keeps the icon it was listed with.
void TestUnpackCue::verifyMarked(const QString &sheet, bool failed) const
{
    QCOMPARE(window->marked, failed ? QStringList{sheet} : QStringList{});
    const auto found = window->cuelist->findItems(sheet, Qt::MatchExactly);
    QCOMPARE(found.size(), 1);
    QCOMPARE(found.first()->isSelected(), failed);
    QVERIFY(showsResource(found.first()->icon(),
                          failed ? QStringLiteral(":/logerror.png") : QStringLiteral(":/block.png")));
}

void TestUnpackCue::oneSheet_data()
{
    QTest::addColumn<bool>("checkOnly");
    QTest::addColumn<QByteArray>("sheet");
    QTest::addColumn<QByteArray>("wav");  // Disc.wav beside the sheet; empty: none
    QTest::addColumn<int>("result");      // -1: extracting mode goes on to the tracks
    QTest::addColumn<QStringList>("log");

    const QByteArray wav = wavBytes();
    const QStringList nothing;

    QTest::newRow("valid sheet passes and logs nothing")
        << true << textFile(validSheet) << wav << 1 << nothing;
    QTest::newRow("sheet without tracks passes")
        << true << textFile({"PERFORMER \"Band\"", "TITLE \"Album\""}) << wav << 1 << nothing;
    QTest::newRow("CRLF line ends") << true << textFile(validSheet, "\r\n") << wav << 1 << nothing;
    QTest::newRow("UTF-8 byte-order mark")
        << true << QByteArray("\xEF\xBB\xBF") + textFile(validSheet) << wav << 1 << nothing;
    QTest::newRow("UTF-16 little-endian with its mark")
        << true << utf16(validSheet, QStringConverter::Utf16LE) << wav << 1 << nothing;
    QTest::newRow("UTF-16 big-endian with its mark")
        << true << utf16(validSheet, QStringConverter::Utf16BE) << wav << 1 << nothing;
    QTest::newRow("UTF-8 without a mark")
        << true << textFile({"TITLE \"Ærø\"", QStringLiteral("SONGWRITER \"Ærø\"")}) << wav << 0
        << QStringList{"error: <sheet>: Invalid line found",
                       QStringLiteral("error:     SONGWRITER \"Ærø\"")};
    QTest::newRow("invalid line")
        << true << textFile({"TRACK 01 AUDIO", "  FLAGS DCP", "  PREGAP 00:02:00"}) << wav << 0
        << QStringList{"error: <sheet>: Invalid line found", "error:     PREGAP 00:02:00"};
    QTest::newRow("FILE after a track")
        << true << textFile({"TRACK 01 AUDIO", "FILE \"Disc.wav\" WAVE"}) << wav << 0
        << QStringList{"error: Disc: 'FILE' found after track enlisting"};
    QTest::newRow("FILE not beside the sheet")
        << true << textFile({"FILE \"C:\\Rips\\Other.wav\" WAVE"}) << wav << 0
        << QStringList{"error: <sheet>: Cannot find " + QDir::toNativeSeparators("<nativedir>/Other.wav")};
    QTest::newRow("track without an index at the end")
        << true << textFile({"TRACK 01 AUDIO"}) << wav << 0
        << QStringList{"error: <sheet>: Track without an index found"};
    QTest::newRow("no WAV source beside the sheet")
        << true << textFile({"TITLE \"Album\""}) << QByteArray() << 0
        << QStringList{"error: <sheet>: Failed to open " + QDir::toNativeSeparators("<nativedir>/Disc.wav")};
    // Named by a FILE line, the path keeps its forward slashes.
    QTest::newRow("WAV source that is not RIFF WAVE")
        << true << textFile(validSheet) << QByteArray("not a wave file at all, only text ......")
        << 0 << QStringList{"error: <sheet>: Failed to open <dir>/Disc.wav"};
    QTest::newRow("extensible PCM source passes")
        << true << textFile(validSheet) << extensibleWavBytes(1) << 1 << nothing;
    // The format as four hex digits, as the "fmt " chunk gives it.
    QTest::newRow("WAV source of AC-3 audio")
        << true << textFile(validSheet) << taggedWavBytes(0x2000) << 0
        << QStringList{"error: <sheet>: Failed to open <dir>/Disc.wav: not PCM audio (format 0x2000)"};
    QTest::newRow("WAV source of WMA audio")
        << true << textFile(validSheet) << taggedWavBytes(0x161) << 0
        << QStringList{"error: <sheet>: Failed to open <dir>/Disc.wav: not PCM audio (format 0x0161)"};
    QTest::newRow("extensible WAV source of float audio")
        << true << textFile(validSheet) << extensibleWavBytes(3) << 0
        << QStringList{"error: <sheet>: Failed to open <dir>/Disc.wav: not PCM audio (format 0x0003)"};
    QTest::newRow("extensible WAV source without its sub-format")
        << true << textFile(validSheet) << taggedWavBytes(0xfffe) << 0
        << QStringList{"error: <sheet>: Failed to open <dir>/Disc.wav: not PCM audio (format 0xFFFE)"};
    QTest::newRow("extracting: a line first, then on to the tracks")
        << false << textFile(validSheet) << wav << -1
        << QStringList{"normal: Extracting tracks from <sheet>"};
    QTest::newRow("extracting: a failure after the first line")
        << false << textFile({"INDEX 01 00:00:00"}) << wav << 0
        << QStringList{"normal: Extracting tracks from <sheet>",
                       "error: <sheet>: Index without a track found"};
}

void TestUnpackCue::oneSheet()
{
    QFETCH(bool, checkOnly);
    QFETCH(QByteArray, sheet);
    QFETCH(QByteArray, wav);
    QFETCH(int, result);
    QFETCH(QStringList, log);

    if (!wav.isEmpty())
        QVERIFY(!write(QStringLiteral("Disc.wav"), wav).isEmpty());
    const QString fname = listed(write(QStringLiteral("Disc.cue"), sheet));
    QVERIFY(!fname.isEmpty());

    const int answer = window->unpackCue(fname, checkOnly);
    if (result == -1) {
        // What follows the opened source belongs to the track writer.
        QVERIFY(logLines().size() >= log.size());
        QCOMPARE(logLines().mid(0, log.size()), expanded(log, fname));
        return;
    }
    QCOMPARE(answer, result);
    QCOMPARE(logLines(), expanded(log, fname));
    verifyMarked(fname, result == 0);
}

// Lines that name the sheet by its name begin with what the window's
// logPrefix answers, also where a subclass answers otherwise.
void TestUnpackCue::namePrefixFromWindow()
{
    window->namePrefix = QStringLiteral("[Disc] ");
    const QString fname =
        listed(write(QStringLiteral("Disc.cue"), textFile({"TRACK 01 AUDIO", "FILE \"Disc.wav\" WAVE"})));
    QVERIFY(!fname.isEmpty());
    QVERIFY(!write(QStringLiteral("Disc.wav"), wavBytes()).isEmpty());

    QCOMPARE(window->unpackCue(fname, true), 0);
    QCOMPARE(logLines(), QStringList{"error: [Disc] 'FILE' found after track enlisting"});
    verifyMarked(fname, true);
}

void TestUnpackCue::sheetFileChecks_data()
{
    // A size in bytes, or "missing" or "folder": the listed sheet since
    // removed, or replaced by a folder.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("error");

    QTest::newRow("largest sheet read") << "100000" << "";
    QTest::newRow("gone since listed") << "missing" << "File not found (<sheet>)";
    QTest::newRow("a folder of that name") << "folder" << "Cannot open <sheet> for reading";
}

void TestUnpackCue::sheetFileChecks()
{
    QFETCH(QString, kind);
    QFETCH(QString, error);

    QVERIFY(!write(QStringLiteral("Disc.wav"), wavBytes()).isEmpty());
    const QString path = dir->filePath(QStringLiteral("Disc.cue"));
    // A REM line pads the sheet to the size wanted.
    QByteArray bytes = textFile({"TITLE \"Album\"", "REM "});
    const int size = kind.toInt() > 0 ? kind.toInt() : int(bytes.size());
    bytes.insert(bytes.size() - 1, QByteArray(size - bytes.size(), 'x'));
    QVERIFY(!write(QStringLiteral("Disc.cue"), bytes).isEmpty());
    const QString fname = listed(path);
    QVERIFY(!fname.isEmpty());
    if (kind == QLatin1String("missing") || kind == QLatin1String("folder"))
        QVERIFY(QFile::remove(path));
    if (kind == QLatin1String("folder"))
        QVERIFY(QDir(dir->path()).mkdir(QStringLiteral("Disc.cue")));

    const int answer = window->unpackCue(fname, true);
    QCOMPARE(answer, error.isEmpty() ? 1 : 0);
    const QStringList log = error.isEmpty() ? QStringList() : QStringList{"error: " + error};
    QCOMPARE(logLines(), expanded(log, fname));
    verifyMarked(fname, answer == 0);
}

// The list takes sheets of up to 100000 bytes; one that grew after that is
// refused when it is read.
void TestUnpackCue::sheetGrewAfterListing()
{
    QVERIFY(!write(QStringLiteral("Disc.wav"), wavBytes()).isEmpty());
    QByteArray bytes = textFile({"TITLE \"Album\"", "REM "});
    bytes.insert(bytes.size() - 1, QByteArray(100000 - bytes.size(), 'x'));
    const QString fname = listed(write(QStringLiteral("Disc.cue"), bytes));
    QVERIFY(!fname.isEmpty());
    QVERIFY(!write(QStringLiteral("Disc.cue"), bytes + '\n').isEmpty());

    QCOMPARE(window->unpackCue(fname, true), 0);
    QCOMPARE(logLines(), QStringList{"error: File " + fname + " is too large"});
    verifyMarked(fname, true);
}

// A run whose one sheet names a WAV file of compressed audio ends in the
// checking pass: the line with the error icon, the sheet marked, and nothing
// written.
void TestUnpackCue::notPcmInFullRun()
{
    QVERIFY(!write(QStringLiteral("Disc.wav"), taggedWavBytes(0x2000)).isEmpty());
    const QString fname = listed(write(QStringLiteral("Disc.cue"), textFile(validSheet)));
    QVERIFY(!fname.isEmpty());

    MessageBoxCloser closer;
    window->actionStartExtraction->trigger();
    QCOMPARE(windowlists::logLines(*window),
             expanded({"[normal] Extraction started ----------------", "[normal] Checking CUE files...",
                       "[error] <sheet>: Failed to open <dir>/Disc.wav: not PCM audio (format 0x2000)",
                       "[error] Extraction failed ----------------"},
                      fname));
    QCOMPARE(closer.boxes.size(), 1);
    QVERIFY(closer.boxes[0].text.startsWith(QStringLiteral("CUE files contained errors")));
    verifyMarked(fname, true);
    QCOMPARE(testfiles::tree(dir->path()), (QStringList{"Disc.cue", "Disc.wav"}));
}

void TestUnpackCue::stopAtCheckPoint_data()
{
    QTest::addColumn<bool>("checkOnly");
    QTest::addColumn<QStringList>("sheet");
    QTest::addColumn<int>("turn");             // 0: not by turns
    QTest::addColumn<QString>("stopAtLine");   // empty: not at a log line
    QTest::addColumn<int>("result");
    QTest::addColumn<QStringList>("log");

    // Stop tests come before each line is read, before the read that finds the
    // end, and before the WAV source opens: six turns for three lines.
    const QStringList good{"PERFORMER \"Band\"", "REM x", "TITLE \"Album\""};
    const QStringList bad{"PERFORMER \"Band\"", "REM x", "TITLE Album"};
    const QStringList stopped{"stop: Stop!", "error: User termination"};

    QTest::newRow("before the first line") << true << bad << 1 << "" << 0 << stopped;
    QTest::newRow("before the bad line") << true << bad << 3 << "" << 0 << stopped;
    QTest::newRow("after the bad line: too late")
        << true << bad << 4 << "" << 0
        << QStringList{"error: <sheet>: Invalid line found", "stop: Stop!",
                       "error:     TITLE Album"};
    QTest::newRow("before the WAV source opens") << true << good << 5 << "" << 0 << stopped;
    QTest::newRow("after the sheet: not seen") << true << good << 6 << "" << 1 << QStringList{};
    QTest::newRow("extracting: at its first line")
        << false << bad << 0 << "Extracting tracks from" << 0
        << QStringList{"normal: Extracting tracks from <sheet>"} + stopped;
}

void TestUnpackCue::stopAtCheckPoint()
{
    QFETCH(bool, checkOnly);
    QFETCH(QStringList, sheet);
    QFETCH(int, turn);
    QFETCH(QString, stopAtLine);
    QFETCH(int, result);
    QFETCH(QStringList, log);

    QVERIFY(!write(QStringLiteral("Disc.wav"), wavBytes()).isEmpty());
    const QString fname = listed(write(QStringLiteral("Disc.cue"), textFile(sheet)));
    QVERIFY(!fname.isEmpty());

    window->stopAtLine = stopAtLine;
    std::unique_ptr<StopAtTurn> stop;
    if (turn > 0)
        stop = std::make_unique<StopAtTurn>(*window, turn);
    QCOMPARE(window->unpackCue(fname, checkOnly), result);
    QCOMPARE(logLines(), expanded(log, fname));
    verifyMarked(fname, result == 0);
}

QTEST_MAIN(TestUnpackCue)
#include "tst_unpackcue.moc"
