// The extraction run on a real window: the refusals at Start, the order of the
// two passes, what the list and the log show afterwards, the boxes that end a
// run, Stop, and the controls' running and idle states. The sheets' own work
// is simulated by a window whose unpackCue only reports what it was told to.

#include "iconsources.h"
#include "messageboxcloser.h"
#include "scratchsettings.h"
#include "windowlists.h"
#include "wmain.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QIcon>
#include <QLineEdit>
#include <QListWidget>
#include <QMetaObject>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

using windowlists::logTexts;

// Appended to the run's start, completion and failure lines; the tests compare whole log lines
// against it.
const QString separator = QStringLiteral(" ----------------");

// Expected for an empty, blank or missing destination, and for one that is a file. It is expected
// even when the list is also empty, so the destination is checked before the list.
const QString boxA = QStringLiteral("Destination path is not valid (does not exist).\n"
                                    "Please select the existing directory.");
// Expected only when the destination is valid and no sheet is listed.
const QString boxB = QStringLiteral("CUE list is empty - nothing to extract.");
// Expected once after a checking pass in which at least one sheet failed or was stopped. The
// extracting pass never follows it.
const QString boxC = QStringLiteral("CUE files contained errors or incompatible lines.\n"
                                    "Review CUE entries marked with the error icon.\n\n"
                                    "(We currently do not support all kind of CUE\n"
                                    "files, but only a subset of CUE/WAV format)");
// Expected when a sheet fails in the extracting pass. A sheet that ends because of Stop shows no
// box at all.
const QString boxD = QStringLiteral("An error occured during extraction.\n"
                                    "Review CUE entry marked with the error icon.\n\n"
                                    "(We currently do not support all kind of CUE\n"
                                    "files, but only a subset of CUE/WAV format)");

// Judges the item's current icon through showsResource. The tests use it to tell the error mark,
// the block icon and the normal log icon apart.
bool hasIcon(const QListWidgetItem *item, const QString &resource)
{
    return showsResource(item->icon(), resource);
}

// The listed sheets by name: "a" for ".../a.cue".
QStringList listedNames(const WMain &window)
{
    // completeBaseName keeps everything before the last dot, so "x.y.cue" would give "x.y".
    QStringList names;
    for (const QString &path : windowlists::cueListTexts(window))
        names.append(QFileInfo(path).completeBaseName());
    return names;
}

// Enabled state of every control a run switches, and of those it must not.
struct Controls
{
    // Twelve entries in a fixed order: destPath, subArtist, subAlbum, cbOverwrite, trackFormat,
    // btnExtract, cuelist, btnBrowse, then actionAdd, actionRemove, actionStartExtraction,
    // actionQuit. The tests compare against QList<bool>(12, …), so adding a control here means
    // changing those counts.
    QList<bool> locked;   // the eight widgets, then the four actions
    QList<bool> stopPair; // btnStop, actionStop
    // loglist, btnClearLog and actionAbout, which the tests expect to stay enabled while a run is
    // going.
    QList<bool> untouched;
};

// A window whose sheets pass or fail as the test says. A sheet passes unless
// named in failInCheck / failInExtract; every simulated sheet honours Stop at
// a check point before it reports, as the real reader does.
class RunWindow : public WMain
{
public:
    // Sheet names, not paths. A sheet listed here fails its checking call.
    QSet<QString> failInCheck;
    QSet<QString> failInExtract;
    // Matched against the whole text of a log line, so the entries must carry the full path and
    // the separator where the line has them.
    QStringList pressStopAt;           // log lines after which Stop is pressed
    QStringList calls;                 // "check a", "extract b", ...
    // Filled only by extracting calls. It shows which sheets are still listed at each call, and so
    // when a finished sheet leaves the list.
    QList<QStringList> listAtExtract;  // the list's texts at each extracting call
    QList<Controls> controlsDuringRun; // taken at every call of unpackCue
    QList<QPair<QString, bool>> lines; // text, is error line
    // Recorded only when calls holds exactly one entry. A test that starts a second run must clear
    // calls first, or nothing is recorded for that run.
    QList<QPair<bool, bool>> entriesAtFirstCall; // selected, block icon

    // Lets the tests check, after a run, that WMain has cleared its own stop flag.
    bool stopFlag() const { return stopRequested; }

    // A snapshot taken now. unpackCue calls it at every sheet, so controlsDuringRun shows the
    // state in the middle of a run.
    Controls controls() const
    {
        Controls c;
        for (QWidget *w : { static_cast<QWidget *>(destPath), static_cast<QWidget *>(subArtist),
                            static_cast<QWidget *>(subAlbum), static_cast<QWidget *>(cbOverwrite),
                            static_cast<QWidget *>(trackFormat), static_cast<QWidget *>(btnExtract),
                            static_cast<QWidget *>(cuelist), static_cast<QWidget *>(btnBrowse) })
            c.locked.append(w->isEnabled());
        for (QAction *a : { actionAdd, actionRemove, actionStartExtraction, actionQuit })
            c.locked.append(a->isEnabled());
        c.stopPair = { btnStop->isEnabled(), actionStop->isEnabled() };
        c.untouched = { loglist->isEnabled(), btnClearLog->isEnabled(), actionAbout->isEnabled() };
        return c;
    }

    // Returns 1 for a passed sheet and 0 for a failed one. The steps run in a fixed order: record
    // the call, log the extracting line, apply a forced failure, process events so a queued Stop
    // arrives, then look at the stop flag. A forced failure therefore wins over Stop, which the
    // "sheet fails for another cause" row depends on.
    int unpackCue(const QString &fname, bool checkOnly) override
    {
        const QString name = QFileInfo(fname).completeBaseName();
        calls.append((checkOnly ? QStringLiteral("check ") : QStringLiteral("extract ")) + name);
        controlsDuringRun.append(controls());
        // The first call of a run shows how the list looked once the run had reset it.
        // nextRunStartsClean checks that earlier selections and error marks are gone at that
        // point.
        if (calls.size() == 1) {
            entriesAtFirstCall.clear();
            for (int row = 0; row < cuelist->count(); ++row)
                entriesAtFirstCall.append({ cuelist->item(row)->isSelected(),
                                            hasIcon(cuelist->item(row), QStringLiteral(":/block.png")) });
        }
        // Only the extracting pass logs per sheet. A checking call that passes adds no line, as
        // the goodSheetsLeaveOneByOne log shows.
        if (!checkOnly) {
            listAtExtract.append(listedNames(*this));
            // Logged through the overridden lognormal, so a pressStopAt entry naming this line
            // queues Stop before the failure check below.
            lognormal(QStringLiteral("Extracting tracks from %1").arg(fname));
        }
        if ((checkOnly ? failInCheck : failInExtract).contains(name)) {
            logerror(name + QStringLiteral(": Invalid line found"));
            // The tests expect the failed entry to end selected and marked with the error icon.
            selectCue(fname);
            return 0;
        }
        // Stands for the real reader's check point. A Stop click queued earlier is handled here at
        // the latest, before the flag is read.
        QCoreApplication::processEvents();
        if (stopRequested) {
            logerror(tr("User termination"));
            selectCue(fname);
            return 0;
        }
        // Only the extracting pass has a success line. A passing check returns quietly.
        if (!checkOnly)
            lognormal(QStringLiteral("%1: Extraction successful").arg(fname));
        return 1;
    }

    void lognormal(const QString &s) override
    {
        lines.append({ s, false });
        // Stop is queued before the base append, and its event processing handles the click. That
        // is why the tests find "Stop!" directly after the line that triggered it.
        pressStopIfAsked(s);
        WMain::lognormal(s);
    }

    void logerror(const QString &s) override
    {
        // The boolean records that this is an error line, so tests can tell failure lines from
        // normal ones by kind as well as by text.
        lines.append({ s, true });
        pressStopIfAsked(s);
        WMain::logerror(s);
    }

private:
    // A click queued now is handled by the event processing at the end of
    // the log append, as a real click during the run would be.
    void pressStopIfAsked(const QString &s)
    {
        // A line matching several times queues one click each time, and each click logs its own
        // "Stop!".
        if (pressStopAt.contains(s))
            QMetaObject::invokeMethod(btnStop, &QAbstractButton::click, Qt::QueuedConnection);
    }
};

} // namespace

// Every test builds its own RunWindow. The run is started through actionStartExtraction or
// btnExtract while a MessageBoxCloser is alive, and the asserts read what the run left behind.
class TestExtractionRun : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void refusals_data();
    void refusals();
    void goodSheetsLeaveOneByOne();
    void checkingFailureMarksEveryFaultySheet();
    void extractingFailureEndsRun();
    void stopDuringChecking_data();
    void stopDuringChecking();
    void stopDuringExtracting_data();
    void stopDuringExtracting();
    void stopAfterLastCheckPointCompletes();
    void twoStopsLogTwoLines();
    void nextRunStartsClean();
    void controlsRunningAndIdle();

private:
    QString addSheets(RunWindow &window, const QStringList &names);
    QString sheetPath(const QString &name) const;

    // initTestCase fails the whole test case unless this is valid.
    ScratchSettings scratchSettings;
    // A fresh folder for every test row: created in init and deleted in cleanup, so the sheets and
    // destinations of one row never reach the next.
    QTemporaryDir *dir = nullptr;
};

void TestExtractionRun::initTestCase()
{
    QVERIFY(scratchSettings.isValid());
}

void TestExtractionRun::init()
{
    // The folder and all files in it are removed again when it is deleted in cleanup.
    dir = new QTemporaryDir;
    QVERIFY(dir->isValid());
}

void TestExtractionRun::cleanup()
{
    delete dir;
    dir = nullptr;
}

QString TestExtractionRun::sheetPath(const QString &name) const
{
    // Native separators, because the log lines the tests compare carry the paths in that form.
    return QDir::toNativeSeparators(dir->filePath(name + QStringLiteral(".cue")));
}

// Lists empty sheet files and sets the destination to the temporary folder.
QString TestExtractionRun::addSheets(RunWindow &window, const QStringList &names)
{
    // The sheets are empty files. Their content never matters, because RunWindow never reads them.
    QStringList paths;
    for (const QString &name : names) {
        QFile file(sheetPath(name));
        // Opening for writing creates the empty file, and the QFile destructor closes it at the
        // end of the iteration.
        file.open(QIODevice::WriteOnly);
        paths.append(sheetPath(name));
    }
    window.addFileList(paths);
    // Set after the sheets are added. Tests that need another destination overwrite the text
    // afterwards, as refusals does.
    window.destPath->setText(dir->path());
    return dir->path();
}

void TestExtractionRun::refusals_data()
{
    // "<dir>/nowhere" becomes a path that does not exist inside the temporary folder.
    QTest::addColumn<QString>("destination"); // "<dir>" and "<file>" stand for real ones
    QTest::addColumn<int>("sheets");
    QTest::addColumn<QString>("box");

    QTest::newRow("empty destination") << QString() << 1 << boxA;
    QTest::newRow("blank destination") << QStringLiteral("   ") << 1 << boxA;
    QTest::newRow("missing folder") << QStringLiteral("<dir>/nowhere") << 1 << boxA;
    QTest::newRow("a file as destination") << QStringLiteral("<file>") << 1 << boxA;
    QTest::newRow("empty list") << QStringLiteral("<dir>") << 0 << boxB;
    // Neither a destination nor a sheet: the destination's box alone is expected, and no second
    // box follows.
    QTest::newRow("both at fault") << QString() << 0 << boxA;
}

void TestExtractionRun::refusals()
{
    QFETCH(QString, destination);
    QFETCH(int, sheets);
    QFETCH(QString, box);

    RunWindow window;
    // mid(0, sheets) takes the first sheets names: 1 gives {"a"}, 0 gives {}. With no names, only
    // the destination is set.
    addSheets(window, QStringList({ QStringLiteral("a"), QStringLiteral("b") }).mid(0, sheets));
    QFile someFile(dir->filePath(QStringLiteral("file.txt")));
    QVERIFY(someFile.open(QIODevice::WriteOnly));
    destination.replace(QLatin1String("<dir>"), dir->path());
    destination.replace(QLatin1String("<file>"), someFile.fileName());
    window.destPath->setText(destination);
    // A refused run must not touch the controls. They are compared against this snapshot
    // afterwards.
    const Controls before = window.controls();

    MessageBoxCloser closer;
    // The run has finished by the time trigger returns, so every assert below sees its final
    // state.
    window.actionStartExtraction->trigger();

    QCOMPARE(closer.boxes.size(), 1);
    QCOMPARE(closer.boxes[0].title, QStringLiteral("Information"));
    QCOMPARE(closer.boxes[0].text, box);
    QCOMPARE(closer.boxes[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    // A refusal happens before any sheet is checked, and writes nothing to the log.
    QVERIFY(window.calls.isEmpty());
    QCOMPARE(window.loglist->count(), 0);
    QCOMPARE(window.controls().locked, before.locked);
    QCOMPARE(window.controls().stopPair, before.stopPair);
    // The destination text is kept as typed: "   " stays three spaces and is not trimmed.
    QCOMPARE(window.destPath->text(), destination);
}

void TestExtractionRun::goodSheetsLeaveOneByOne()
{
    RunWindow window;
    const QStringList names = { QStringLiteral("c"), QStringLiteral("a"), QStringLiteral("b") };
    // Called with no names, so it only sets the destination. The sheets are added below by hand.
    addSheets(window, {});
    // Added unsorted behind the list's back: the run sorts before it starts.
    window.cuelist->setSortingEnabled(false);
    for (const QString &name : names) {
        QFile(sheetPath(name)).open(QIODevice::WriteOnly);
        window.cuelist->addItem(sheetPath(name));
    }
    // Selects "a", the second row. The run must neither skip it nor treat it differently.
    window.cuelist->item(1)->setSelected(true);

    MessageBoxCloser closer;
    window.btnExtract->click();

    // Every sheet is checked before any sheet is extracted.
    QCOMPARE(window.calls, QStringList({ "check a", "check b", "check c", "extract a", "extract b",
                                         "extract c" }));
    // Each sheet leaves the list as soon as it has been extracted: three names, then two, then
    // one.
    QCOMPARE(window.listAtExtract,
             QList<QStringList>({ { "a", "b", "c" }, { "b", "c" }, { "c" } }));
    QCOMPARE(window.cuelist->count(), 0);
    QVERIFY(closer.boxes.isEmpty());
    QCOMPARE(logTexts(window),
             QStringList({ "Extraction started" + separator, "Checking CUE files...",
                           "Extracting files...",
                           "Extracting tracks from " + sheetPath("a"), sheetPath("a") + ": Extraction successful",
                           "Extracting tracks from " + sheetPath("b"), sheetPath("b") + ": Extraction successful",
                           "Extracting tracks from " + sheetPath("c"), sheetPath("c") + ": Extraction successful",
                           "Extraction completed" + separator }));
    QCOMPARE(window.lines.first().second, false);
    QCOMPARE(window.lines.last().second, false);
    QVERIFY(hasIcon(window.loglist->item(window.loglist->count() - 1),
                    QStringLiteral(":/lognormal.png")));
}

// A failure in checking does not end the pass. Every sheet is still checked, and only the faulty
// ones are selected and marked with the error icon.
void TestExtractionRun::checkingFailureMarksEveryFaultySheet()
{
    RunWindow window;
    addSheets(window, { "a", "b", "c", "d" });
    window.failInCheck = { "b", "d" };

    MessageBoxCloser closer;
    window.actionStartExtraction->trigger();

    QCOMPARE(window.calls, QStringList({ "check a", "check b", "check c", "check d" }));
    QCOMPARE(listedNames(window), QStringList({ "a", "b", "c", "d" }));
    const QList<bool> marked = { false, true, false, true };
    for (int row = 0; row < 4; ++row) {
        QListWidgetItem *item = window.cuelist->item(row);
        QCOMPARE(item->isSelected(), marked[row]);
        // Sheets that passed keep the block icon, the mark of a sheet the run has not finished.
        QVERIFY(hasIcon(item, marked[row] ? QStringLiteral(":/logerror.png")
                                          : QStringLiteral(":/block.png")));
    }
    QCOMPARE(window.lines.last(), qMakePair("Extraction failed" + separator, true));
    QVERIFY(hasIcon(window.loglist->item(window.loglist->count() - 1),
                    QStringLiteral(":/logerror.png")));
    // The extracting pass never starts after a failed check.
    QVERIFY(!logTexts(window).contains("Extracting files..."));
    QCOMPARE(closer.boxes.size(), 1);
    QCOMPARE(closer.boxes[0].text, boxC);
    QCOMPARE(closer.boxes[0].title, QStringLiteral("Information"));
}

void TestExtractionRun::extractingFailureEndsRun()
{
    RunWindow window;
    addSheets(window, { "a", "b", "c" });
    window.failInExtract = { "b" };

    MessageBoxCloser closer;
    window.actionStartExtraction->trigger();

    QCOMPARE(window.calls, QStringList({ "check a", "check b", "check c", "extract a",
                                         "extract b" }));
    // Sheet a was extracted and left the list. Sheet b failed and stays, and c is never reached.
    QCOMPARE(listedNames(window), QStringList({ "b", "c" }));
    QVERIFY(window.cuelist->item(0)->isSelected());
    QVERIFY(hasIcon(window.cuelist->item(0), QStringLiteral(":/logerror.png")));
    QVERIFY(!window.cuelist->item(1)->isSelected());
    QVERIFY(hasIcon(window.cuelist->item(1), QStringLiteral(":/block.png")));
    QCOMPARE(window.lines.last(), qMakePair("Extraction failed" + separator, true));
    QCOMPARE(closer.boxes.size(), 1);
    QCOMPARE(closer.boxes[0].text, boxD);
    // The Stop controls are disabled again after a run that failed while extracting.
    QCOMPARE(window.controls().stopPair, QList<bool>({ false, false }));
}

void TestExtractionRun::stopDuringChecking_data()
{
    QTest::addColumn<QString>("stopAt");
    QTest::addColumn<QStringList>("failInCheck");
    // A sheet that fails for its own reason logs its own line, not "User termination".
    QTest::addColumn<QStringList>("terminated"); // sheets that end with "User termination"

    // Stop is queued on the pass's first line, so all three sheets reach their check point with
    // the flag set. That gives three "User termination" lines.
    QTest::newRow("before the first sheet")
        << "Checking CUE files..." << QStringList() << QStringList({ "a", "b", "c" });
    // Sheet a fails for its own reason before its check point; only b and c are terminated, two
    // lines.
    QTest::newRow("at the first sheet's error")
        << "a: Invalid line found" << QStringList({ "a" }) << QStringList({ "b", "c" });
}

void TestExtractionRun::stopDuringChecking()
{
    QFETCH(QString, stopAt);
    QFETCH(QStringList, failInCheck);
    QFETCH(QStringList, terminated);

    RunWindow window;
    addSheets(window, { "a", "b", "c" });
    window.failInCheck = QSet<QString>(failInCheck.begin(), failInCheck.end());
    window.pressStopAt = { stopAt };

    MessageBoxCloser closer;
    window.actionStartExtraction->trigger();

    // Every row is still visited, and each sheet not yet tested fails.
    QCOMPARE(window.calls, QStringList({ "check a", "check b", "check c" }));
    const QStringList log = logTexts(window);
    // The Stop line follows right after the line it was queued on.
    QCOMPARE(log.at(log.indexOf(stopAt) + 1), QStringLiteral("Stop!"));
    QCOMPARE(log.count("User termination"), terminated.size());
    for (int row = 0; row < 3; ++row) {
        QVERIFY(window.cuelist->item(row)->isSelected());
        QVERIFY(hasIcon(window.cuelist->item(row), QStringLiteral(":/logerror.png")));
    }
    QCOMPARE(log.last(), "Extraction failed" + separator);
    QCOMPARE(closer.boxes.size(), 1);
    QCOMPARE(closer.boxes[0].text, boxC);
    // The flag is cleared when the run ends, so it cannot carry over into the next run.
    QVERIFY(!window.stopFlag());
}

void TestExtractionRun::stopDuringExtracting_data()
{
    QTest::addColumn<QStringList>("failInExtract");
    QTest::addColumn<QString>("lastLine");

    QTest::newRow("sheet stops at its check point") << QStringList() << "User termination";
    // The flag alone decides: a sheet failing for its own reason after Stop
    // ends the run just as quietly.
    QTest::newRow("sheet fails for another cause")
        << QStringList({ "b" }) << "b: Invalid line found";
}

void TestExtractionRun::stopDuringExtracting()
{
    QFETCH(QStringList, failInExtract);
    QFETCH(QString, lastLine);

    RunWindow window;
    addSheets(window, { "a", "b", "c" });
    window.failInExtract = QSet<QString>(failInExtract.begin(), failInExtract.end());
    // Stop is queued while b is being extracted and is handled during that line's own append,
    // before b's failure check.
    window.pressStopAt = { "Extracting tracks from " + sheetPath("b") };

    MessageBoxCloser closer;
    window.actionStartExtraction->trigger();

    QCOMPARE(window.calls.last(), QStringLiteral("extract b"));
    const QStringList log = logTexts(window);
    // These three lines end the log: no failure line, no completion line and no further sheet
    // after the stopped one.
    QCOMPARE(log.mid(log.size() - 3),
             QStringList({ "Extracting tracks from " + sheetPath("b"), "Stop!", lastLine }));
    // log.size() - 2 is the "Stop!" entry, which carries its own icon.
    QVERIFY(hasIcon(window.loglist->item(log.size() - 2), QStringLiteral(":/stopme.png")));
    QVERIFY(!log.contains("Extraction failed" + separator));
    QVERIFY(closer.boxes.isEmpty());
    // Sheet a was already extracted and left the list. The stopped sheet b stays selected, and c
    // keeps its block icon.
    QCOMPARE(listedNames(window), QStringList({ "b", "c" }));
    QVERIFY(window.cuelist->item(0)->isSelected());
    QVERIFY(hasIcon(window.cuelist->item(1), QStringLiteral(":/block.png")));
    // After a stopped run every control is enabled again, and the Stop pair is disabled.
    QCOMPARE(window.controls().locked, QList<bool>(12, true));
    QCOMPARE(window.controls().stopPair, QList<bool>({ false, false }));
    QVERIFY(!window.stopFlag());
}

// Stop pressed after the last sheet's success line is still logged. The run has nothing left to
// stop and completes normally, with no box.
void TestExtractionRun::stopAfterLastCheckPointCompletes()
{
    RunWindow window;
    addSheets(window, { "a", "b" });
    window.pressStopAt = { sheetPath("b") + ": Extraction successful" };

    MessageBoxCloser closer;
    window.actionStartExtraction->trigger();

    QCOMPARE(window.cuelist->count(), 0);
    // Compares the last three lines. logTexts has one entry for each loglist row, so the window's
    // count marks the end.
    QCOMPARE(logTexts(window).mid(window.loglist->count() - 3),
             QStringList({ sheetPath("b") + ": Extraction successful", "Stop!",
                           "Extraction completed" + separator }));
    QVERIFY(closer.boxes.isEmpty());
}

void TestExtractionRun::twoStopsLogTwoLines()
{
    RunWindow window;
    addSheets(window, { "a", "b" });
    // Both lines come before any sheet is checked. Each click logs its own "Stop!", even when the
    // flag is already set.
    window.pressStopAt = { "Extraction started" + separator, "Checking CUE files..." };

    MessageBoxCloser closer;
    window.actionStartExtraction->trigger();

    QCOMPARE(logTexts(window).count("Stop!"), 2);
    QCOMPARE(logTexts(window).mid(0, 4),
             QStringList({ "Extraction started" + separator, "Stop!", "Checking CUE files...",
                           "Stop!" }));
}

// A stopped run leaves nothing behind: the next one checks and extracts
// everything, with the earlier marks gone from the start.
void TestExtractionRun::nextRunStartsClean()
{
    RunWindow window;
    addSheets(window, { "a", "b" });
    // Sheet b fails its check and a is terminated, so the first run ends with the checking box and
    // both entries marked.
    window.failInCheck = { "b" };
    window.pressStopAt = { "Checking CUE files..." };
    MessageBoxCloser closer;
    window.actionStartExtraction->trigger();
    QCOMPARE(closer.boxes.size(), 1);
    QVERIFY(window.cuelist->item(1)->isSelected());

    window.failInCheck.clear();
    window.pressStopAt.clear();
    // Cleared so that the second run's first call counts as calls.size() == 1 and records
    // entriesAtFirstCall again.
    window.calls.clear();
    window.loglist->clear();
    // A selection made by the user before the run is also cleared when the run starts, as the
    // expected {false, true} pairs show.
    window.cuelist->item(0)->setSelected(true);
    window.actionStartExtraction->trigger();

    QCOMPARE(window.entriesAtFirstCall, (QList<QPair<bool, bool>>({ { false, true }, { false, true } })));
    QCOMPARE(window.calls, QStringList({ "check a", "check b", "extract a", "extract b" }));
    QCOMPARE(logTexts(window).last(), "Extraction completed" + separator);
    // Still the one box of the first run: the same closer is alive for both runs, and the clean
    // second run adds none.
    QCOMPARE(closer.boxes.size(), 1);
}

void TestExtractionRun::controlsRunningAndIdle()
{
    RunWindow window;
    addSheets(window, { "a" });
    const Controls idle = window.controls();
    QCOMPARE(idle.locked, QList<bool>(12, true));
    QCOMPARE(idle.stopPair, QList<bool>({ false, false }));

    MessageBoxCloser closer;
    window.actionStartExtraction->trigger();

    // One sheet gives two calls, one check and one extract, so there are two snapshots from inside
    // the run.
    QCOMPARE(window.controlsDuringRun.size(), 2);
    for (const Controls &running : std::as_const(window.controlsDuringRun)) {
        QCOMPARE(running.locked, QList<bool>(12, false));
        QCOMPARE(running.stopPair, QList<bool>({ true, true }));
        // The log, its clear button and About stay usable throughout the run.
        QCOMPARE(running.untouched, QList<bool>({ true, true, true }));
    }
    QCOMPARE(window.controls().locked, idle.locked);
    QCOMPARE(window.controls().stopPair, idle.stopPair);
    QVERIFY(!window.stopFlag());
}

QTEST_MAIN(TestExtractionRun)
#include "tst_extractionrun.moc"
