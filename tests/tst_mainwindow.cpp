/*
 * Tests the main window class WMain with Qt Test. The areas covered are settings restored and
 * saved, the form built by Ui_WMain, the track-name preview, the log list, the CUE list, drag and
 * drop, the destination field, and the About and Exit actions. Every test builds its own window.
 * init empties the settings store and makes a fresh temporary folder the working folder, and
 * cleanup leaves and deletes it, so no test sees files or settings from another. makeEntries fills
 * that folder from a short text notation, and inFolder puts the folder's canonical path in place
 * of "%B" in data rows. Dialogs are answered by FileDialogCloser or whenModalShown, so no test
 * waits for a user.
 */
#include "asnobody.h"
#include "filedialogcloser.h"
#include "iconsources.h"
#include "paintedtexts.h"
#include "scratchsettings.h"
#include "screenpicture.h"
#include "stocklog.h"
#include "windowlists.h"
#include "wmain.h"

#include <QtTest>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QUrl>

#include <functional>
#include <memory>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {

using windowlists::cueListTexts;

// Sorted, as the store lists them.
const QStringList settingsKeys = {"destPath", "overwriteExisting", "subfolderAlbums",
                                  "subfolderArtists", "trackFormat"};

// Every message printed while it lives, instead of the default output.
class MessageCatcher
{
public:
    // The previous handler is kept only so the destructor can put it back; the handler is a static
    // function because qInstallMessageHandler takes a plain function pointer with no object to
    // call on.
    MessageCatcher() { previous = qInstallMessageHandler(&MessageCatcher::catchMessage); }
    // Restoring the kept handler ends the capture at the end of the catcher's scope, so output
    // from later tests goes where it went before.
    ~MessageCatcher() { qInstallMessageHandler(previous); }
    // Static, and so shared by every catcher and kept after each one ends; nothing here empties
    // it, so a test clears it before it builds a catcher.
    static QStringList messages;

private:
    // The message type and context are ignored, so debug lines, warnings and critical messages all
    // land in the list alike.
    static void catchMessage(QtMsgType, const QMessageLogContext &, const QString &text)
    {
        messages.append(text);
    }
    QtMessageHandler previous;
};
QStringList MessageCatcher::messages;

// The toolkit's file dialogs open where its last one was left; forgetting
// that, a dialog given no folder opens in the working folder.
void forgetLastFolder()
{
    // The dialog is never shown or executed; setting an empty folder on it is the whole point, and
    // the dialog is destroyed when the function returns.
    QFileDialog dialog;
    dialog.setDirectory(QString());
}

// Runs action on the modal dialog as soon as it is shown, so that a test can
// open a dialog that would otherwise wait for a user.
void whenModalShown(const std::function<void(QWidget *)> &action, int triesLeft = 200)
{
    // Polls every 10 ms from the event loop, which a modal dialog's exec keeps running. With the
    // default 200, there are at most 201 checks, about two seconds, before giving up silently. It
    // must therefore be called before the call that opens the dialog, since that call does not
    // return until the dialog closes.
    QTimer::singleShot(10, [action, triesLeft] {
        // The active modal widget may be a dialog other than the one expected, so the action has
        // to check its type itself, as aboutBox does.
        if (QWidget *modal = QApplication::activeModalWidget())
            action(modal);
        else if (triesLeft > 0)
            whenModalShown(action, triesLeft - 1);
    });
}

// A line far wider than the log, as a run writes them.
const QString wideLine = QStringLiteral("Writing /music/").repeated(20);

// Whether a row of the log is shown whole: from its top to its bottom inside
// the viewport, and so clear of the horizontal bar.
bool showsRowWhole(const LogListWidget *log, int row)
{
    // visualItemRect is in viewport coordinates; shifting it by the viewport's position puts it in
    // the list's own coordinates, the same ones the viewport's geometry uses.
    const QRect rect = log->visualItemRect(log->item(row)).translated(log->viewport()->pos());
    const QRect viewport = log->viewport()->geometry();
    // A row cut off at the top or the bottom of the viewport fails at once.
    if (rect.top() < viewport.top() || rect.bottom() > viewport.bottom())
        return false;
    const QScrollBar *bar = log->horizontalScrollBar();
    // The bar's top edge is mapped into the list's coordinates, and the row must end above it;
    // with no visible bar, the viewport check alone decides.
    return !bar->isVisible() || rect.bottom() < bar->mapTo(log, QPoint(0, 0)).y();
}

// A row for each layout direction, in the column "direction".
void addDirectionRows()
{
    // A data function that calls this runs its test once per direction, and the test fetches the
    // value as "direction".
    QTest::addColumn<Qt::LayoutDirection>("direction");

    QTest::newRow("left to right") << Qt::LeftToRight;
    QTest::newRow("right to left") << Qt::RightToLeft;
}

// Widgets built while it lives are laid out in the direction given, as the
// toolkit's -reverse option does for right to left.
class LayoutDirectionFor
{
public:
    // Sets the application-wide direction, which widgets built afterwards take on; widgets that
    // already exist are not what the tests here depend on.
    explicit LayoutDirectionFor(Qt::LayoutDirection direction)
    {
        QGuiApplication::setLayoutDirection(direction);
    }
    // Always goes back to left to right, not to whatever was set before, so every test after it
    // starts left to right.
    ~LayoutDirectionFor() { QGuiApplication::setLayoutDirection(Qt::LeftToRight); }
};

} // namespace

// Stands in for the web browser.
class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    // Every URL handed to the handler, in the order received; aboutBox counts these to tell
    // whether the home page was opened.
    QList<QUrl> opened;

public slots:
    // A slot, because QDesktopServices::setUrlHandler calls its handler by method name, here
    // "open".
    void open(const QUrl &url) { opened.append(url); }
};

// Qt Test runs each private slot as a test, calling init before and cleanup after every test
// function and every data row; each function ending in _data feeds the rows of its namesake.
class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    // Runs once, before any test.
    void initTestCase();
    // Runs before each test row: settings cleared, new folder made current.
    void init();
    // Runs after each test row, even a failed one.
    void cleanup();

    void firstStartDefaults();
    void storedSettingsRestored_data();
    void storedSettingsRestored();
    void settingsStoredAtExit_data();
    void settingsStoredAtExit();
    void settingsWrittenOnlyAtExit();

    void formObjects_data();
    void formObjects();
    void formProperties_data();
    void formProperties();
    void formActions_data();
    void formActions();
    void formWindow();
    void formBeforeSettings();
    void menusAndToolBar();
    void tabOrder();
    void trackFormatItems();
    void slotTable_data();
    void slotTable();
    void metacast_data();
    void metacast();
    void noWarningAtConstruction_data();
    void noWarningAtConstruction();

    void previewFollowsFormat_data();
    void previewFollowsFormat();
    void namingMembers();

    void logLineAppended_data();
    void logLineAppended();
    void logLinesShareIcons();
    void logShowsNewestLine_data();
    void logShowsNewestLine();
    void logLineReadableInFull_data();
    void logLineReadableInFull();
    void logRowsAsTallAsTheirLines();
    void logFollowsHorizontalBar_data();
    void logFollowsHorizontalBar();
    void logPageKeys_data();
    void logPageKeys();
    void logAsStockList_data();
    void logAsStockList();
    void clearEmptiesLog();
    void clearedLogForgetsLongLines();
    void logRowsFollowFont();
    void clearDuringAppend();

    void addFileList_data();
    void addFileList();
    void addCueFilesDialog_data();
    void addCueFilesDialog();
    void dragAndDrop_data();
    void dragAndDrop();
    void removeSelected_data();
    void removeSelected();
    void selectCue_data();
    void selectCue();

    void destinationEditingFinished_data();
    void destinationEditingFinished();
    void browseDestination_data();
    void browseDestination();
    void aboutBox_data();
    void aboutBox();
    void exitClosesWindow();

private:
    // Files and folders for one test: "name" is a small file, "name=N" a file
    // of N bytes, "name/" a folder, "name!" a file nobody may read, "name|" a
    // named pipe and "name@target" a link to target.
    void makeEntries(const QStringList &wanted);
    // "%B" stands for the test's folder.
    QString inFolder(const QString &text) const;
    // Takes the list by value and rewrites each element through the single-text overload.
    QStringList inFolder(QStringList texts) const;

    ScratchSettings scratchSettings;
    // A pointer so that init can create a new folder for each row and cleanup can delete it, with
    // its contents, after the working folder has moved away.
    std::unique_ptr<QTemporaryDir> folder;
    // The canonical path of the current temporary folder; inFolder puts it in place of "%B".
    QString base;
    // The working folder before any test, restored by cleanup.
    QString startDir;
};

// The organization and application names set here pick the store every default-constructed
// QSettings in the tests reads and writes, so they are set before any test touches settings.
void TestMainWindow::initTestCase()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Kelvane"));
    QCoreApplication::setApplicationName(QStringLiteral("Dravent"));
    // Every test depends on a usable scratch store; without one, the whole case stops here.
    QVERIFY(scratchSettings.isValid());
    // Kept so cleanup can leave each test's temporary folder before that folder is removed.
    startDir = QDir::currentPath();

    // The icons the window draws from are in the bundle, and an icon made from
    // one of them can be told apart from one made from another.
    for (const char *name : {":/addfiles.png", ":/editdelete.png", ":/gear.png", ":/stopme.png",
                             ":/block.png", ":/lognormal.png", ":/logerror.png"})
        QVERIFY2(showsResource(QIcon(QLatin1String(name)), QLatin1String(name)), name);
    // A negative check: if showsResource accepted any icon for any name, every icon check below
    // would pass without proving anything.
    QVERIFY(!showsResource(QIcon(":/block.png"), ":/logerror.png"));
}

void TestMainWindow::init()
{
    // Each test starts as a first start; settingsWrittenOnlyAtExit relies on the store being empty
    // here.
    QSettings().clear();
    // A fresh folder per row, so files made by one row never reach another.
    folder = std::make_unique<QTemporaryDir>();
    QVERIFY(folder->isValid());
    // The canonical form, as the working folder reports it.
    base = QDir(folder->path()).canonicalPath();
    // Relative paths in data rows, such as "a.cue", "sub" or "./sub/../a.cue", resolve inside the
    // test's folder. The canonical path is used because the working folder reports that form, so
    // expected paths compare equal.
    QVERIFY(QDir::setCurrent(base));
}

void TestMainWindow::cleanup()
{
    // The working folder is left before the temporary folder is deleted, so the deletion is not
    // blocked by the folder being in use.
    QDir::setCurrent(startDir);
    // Deleting the QTemporaryDir removes the folder and everything makeEntries put in it.
    folder.reset();
}

void TestMainWindow::makeEntries(const QStringList &wanted)
{
    // The item is copied, not referenced, so its suffixes can be chopped off in place.
    for (QString item : wanted) {
        if (item.endsWith(QLatin1Char('/'))) {
            // mkpath also makes any missing folders above the named one, relative to the test's
            // folder.
            QVERIFY(QDir(base).mkpath(item));
            continue;
        }
#ifdef Q_OS_UNIX
        if (item.endsWith(QLatin1Char('|'))) {
            item.chop(1);
            // A named pipe readable and writable by the owner only; this branch exists only on
            // Unix.
            QCOMPARE(::mkfifo(QFile::encodeName(base + QLatin1Char('/') + item).constData(), 0600), 0);
            continue;
        }
#endif
        // The '@' test comes before the '!' and '=' tests, so a link's target is used exactly as
        // written after the '@'.
        const int linkAt = item.indexOf(QLatin1Char('@'));
        if (linkAt >= 0) {
            // The target is passed as written, so "a.cue" names a file beside the link, while
            // "/dev/zero" names the device.
            QVERIFY(QFile::link(item.mid(linkAt + 1), base + QLatin1Char('/') + item.left(linkAt)));
            continue;
        }
        const bool unreadable = item.endsWith(QLatin1Char('!'));
        if (unreadable)
            item.chop(1);
        // Ten bytes unless an "=N" suffix gives another size; "empty.cue=0" gives an empty file.
        qint64 size = 10;
        // The last '=' splits name from size: "max.cue=100000" gives the name "max.cue" and the
        // size 100000.
        const int sizeAt = item.lastIndexOf(QLatin1Char('='));
        if (sizeAt >= 0) {
            size = item.mid(sizeAt + 1).toLongLong();
            item.truncate(sizeAt);
        }
        QFile file(base + QLatin1Char('/') + item);
        QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(file.fileName()));
        // A short write would leave the file smaller than the size the row tests, so the byte
        // count written must match exactly.
        QCOMPARE(file.write(QByteArray(size, 'x')), size);
        file.close();
        // Permissions are removed only after the file is written and closed, since writing needed
        // them.
        if (unreadable)
            QVERIFY(file.setPermissions(QFileDevice::Permissions()));
    }
}

// Every "%B" is replaced on a copy: "%B/a.cue" becomes the folder's path plus "/a.cue", while a
// text without "%B", such as "a.cue" or "sub", comes back unchanged.
QString TestMainWindow::inFolder(const QString &text) const
{
    return QString(text).replace(QLatin1String("%B"), base);
}

// The list is taken by value, so the caller's list is left as it was.
QStringList TestMainWindow::inFolder(QStringList texts) const
{
    for (QString &text : texts)
        text = inFolder(text);
    return texts;
}

// ---- settings ----

void TestMainWindow::firstStartDefaults()
{
    // init emptied the store, so this is what a first start shows.
    WMain window;

    // The form's first-start values: no destination, artist and album subfolders on, overwrite
    // off, and the fourth format item selected.
    QCOMPARE(window.destPath->text(), QString());
    QVERIFY(window.subArtist->isChecked());
    QVERIFY(window.subAlbum->isChecked());
    QVERIFY(!window.cbOverwrite->isChecked());
    QCOMPARE(window.trackFormat->currentText(), QStringLiteral("%1 %2 - %3"));
    // The preview is built from "%1 %2 - %3": %1 gives "01", %2 gives "Artist", %3 gives "Track
    // Name", and ".wav" is added, giving "01 Artist - Track Name.wav".
    QCOMPARE(window.trackFormatLabel->text(), QStringLiteral("01 Artist - Track Name.wav"));
}

// Each row stores five values, then expects the window to show them and the matching preview. The
// rows show that blanks around the format are dropped from the preview, " %3 " giving "Track
// Name.wav". They also show that %4 stands for "Album", and that an empty format leaves only
// ".wav".
void TestMainWindow::storedSettingsRestored_data()
{
    QTest::addColumn<QString>("destination");
    QTest::addColumn<bool>("artists");
    QTest::addColumn<bool>("albums");
    QTest::addColumn<bool>("overwrite");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("preview");

    QTest::newRow("options flipped") << "/music/out" << false << false << true << "%2 - %3"
                                     << "Artist - Track Name.wav";
    QTest::newRow("blanks kept as stored") << "  /no/such folder  " << true << true << false
                                           << " %3 " << "Track Name.wav";
    QTest::newRow("format equal to the form's") << "" << true << false << false << "%1 %2 - %3"
                                                << "01 Artist - Track Name.wav";
    QTest::newRow("format none of the items") << "" << false << true << false << "%4 - %3"
                                              << "Album - Track Name.wav";
    QTest::newRow("empty format") << "" << true << true << true << "" << ".wav";
}

void TestMainWindow::storedSettingsRestored()
{
    QFETCH(QString, destination);
    QFETCH(bool, artists);
    QFETCH(bool, albums);
    QFETCH(bool, overwrite);
    QFETCH(QString, format);
    QFETCH(QString, preview);
    {
        // Scoped so the QSettings object is destroyed, and its values written, before the window
        // is built and reads them.
        QSettings settings;
        settings.setValue("destPath", destination);
        settings.setValue("subfolderArtists", artists);
        settings.setValue("subfolderAlbums", albums);
        settings.setValue("overwriteExisting", overwrite);
        settings.setValue("trackFormat", format);
    }

    // The window reads the store while it is constructed, so nothing needs to happen between
    // construction and the checks.
    WMain window;

    QCOMPARE(window.destPath->text(), destination);
    QCOMPARE(window.subArtist->isChecked(), artists);
    QCOMPARE(window.subAlbum->isChecked(), albums);
    QCOMPARE(window.cbOverwrite->isChecked(), overwrite);
    QCOMPARE(window.trackFormat->currentText(), format);
    QCOMPARE(window.trackFormatLabel->text(), preview);
    // The stored format is only the edit text: items and current item stay.
    QCOMPARE(window.trackFormat->count(), 4);
    QCOMPARE(window.trackFormat->itemText(3), QStringLiteral("%1 %2 - %3"));
    QCOMPARE(window.trackFormat->currentIndex(), 3);
}

// The rows include blanks around a path and a format, to show the values are stored as typed, not
// trimmed.
void TestMainWindow::settingsStoredAtExit_data()
{
    QTest::addColumn<QString>("destination");
    QTest::addColumn<bool>("artists");
    QTest::addColumn<bool>("albums");
    QTest::addColumn<bool>("overwrite");
    QTest::addColumn<QString>("format");

    QTest::newRow("blanks kept") << "  /a b/c  " << true << false << true << " %3 ";
    QTest::newRow("options off") << "/music" << false << false << false << "%1 %2 - %3";
    QTest::newRow("empty") << "" << true << true << false << "";
}

void TestMainWindow::settingsStoredAtExit()
{
    QFETCH(QString, destination);
    QFETCH(bool, artists);
    QFETCH(bool, albums);
    QFETCH(bool, overwrite);
    QFETCH(QString, format);
    {
        // The window exists only inside this block. Its destruction at the closing brace is when
        // the values are written, so they are read back after it.
        WMain window;
        window.destPath->setText(destination);
        window.subArtist->setChecked(artists);
        window.subAlbum->setChecked(albums);
        window.cbOverwrite->setChecked(overwrite);
        // setEditText changes only the editable text, which is what gets stored, not a selected
        // item.
        window.trackFormat->setEditText(format);
    }

    // A new QSettings object reads what the destroyed window wrote.
    QSettings settings;
    QCOMPARE(settings.value("destPath").toString(), destination);
    QCOMPARE(settings.value("subfolderArtists").toBool(), artists);
    QCOMPARE(settings.value("subfolderAlbums").toBool(), albums);
    QCOMPARE(settings.value("overwriteExisting").toBool(), overwrite);
    QCOMPARE(settings.value("trackFormat").toString(), format);
}

void TestMainWindow::settingsWrittenOnlyAtExit()
{
    // Held by a pointer so the test can destroy the window at a chosen point between two checks.
    auto window = std::make_unique<WMain>();
    // Nothing is written by construction alone.
    QVERIFY(QSettings().allKeys().isEmpty());

    // Destruction is what writes the settings.
    window.reset();
    // The keys are sorted to match settingsKeys, so the comparison also proves no extra key was
    // written.
    QStringList keys = QSettings().allKeys();
    keys.sort();
    QCOMPARE(keys, settingsKeys);
}

// ---- the form ----

void TestMainWindow::formObjects_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("className");

    // Each object name the form must create, paired with the class it must be or inherit; every
    // pair becomes one data row.
    const QList<QPair<const char *, const char *>> objects = {
        {"actionAdd", "QAction"},          {"actionQuit", "QAction"},
        {"actionStartExtraction", "QAction"}, {"actionRemove", "QAction"},
        {"actionAbout", "QAction"},        {"actionStop", "QAction"},
        {"layoutWidget", "QWidget"},       {"gridLayout", "QGridLayout"},
        {"cuelist", "QListWidget"},        {"frame3", "QFrame"},
        {"gridLayout1", "QGridLayout"},    {"loglist", "QListWidget"},
        {"line1", "QFrame"},               {"textLabel1", "QLabel"},
        {"btnClearLog", "QToolButton"},    {"frame4", "QFrame"},
        {"gridLayout2", "QGridLayout"},    {"destPath", "QLineEdit"},
        {"btnBrowse", "QToolButton"},      {"textLabel2", "QLabel"},
        {"subArtist", "QCheckBox"},        {"trackFormat", "QComboBox"},
        {"subAlbum", "QCheckBox"},         {"cbOverwrite", "QCheckBox"},
        {"textLabel3", "QLabel"},          {"hboxLayout", "QHBoxLayout"},
        {"btnExtract", "QPushButton"},     {"btnStop", "QPushButton"},
        {"textLabel4", "QLabel"},          {"trackFormatLabel", "QLabel"},
        {"MenuBarEditor", "QMenuBar"},     {"File", "QMenu"},
        {"Help", "QMenu"},                 {"toolBar", "QToolBar"},
    };
    for (const auto &object : objects)
        QTest::newRow(object.first) << QString::fromLatin1(object.first) << QByteArray(object.second);
}

void TestMainWindow::formObjects()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, className);
    WMain window;

    // findChildren searches the whole tree below the window, so a nested or duplicate object of
    // the same name would make the count differ from one.
    const QList<QObject *> found = window.findChildren<QObject *>(name);
    QCOMPARE(found.size(), 1);
    // inherits accepts subclasses, so loglist passes as a QListWidget although it is a
    // LogListWidget; on failure the message names the class actually found.
    QVERIFY2(found.first()->inherits(className.constData()), found.first()->metaObject()->className());
}

void TestMainWindow::formProperties_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QVariant>("value");

    // Rows are named by object and property, such as "subArtist shortcut", so a failure says which
    // one.
    auto row = [](const char *name, const char *property, const QVariant &value) {
        QTest::addRow("%s %s", name, property) << QString::fromLatin1(name) << QByteArray(property)
                                               << value;
    };
    // Wraps the text in a QVariant holding a QKeySequence, so the QVariant comparison compares key
    // sequences with key sequences rather than strings.
    auto keys = [](const char *text) { return QVariant::fromValue(QKeySequence(QLatin1String(text))); };

    row("textLabel1", "text", "Log:");
    row("btnClearLog", "text", "Clear");
    row("btnBrowse", "text", "...");
    row("textLabel2", "text", "&Destination path:");
    // The '&' before a letter makes the shortcut in the row after it: "A&rtists" goes with Alt+R.
    row("subArtist", "text", "Create subfolders for A&rtists");
    row("subArtist", "shortcut", keys("Alt+R"));
    row("subAlbum", "text", "Create subfolders for Al&bums");
    row("subAlbum", "shortcut", keys("Alt+B"));
    row("cbOverwrite", "text", "&Overwrite existing files");
    row("cbOverwrite", "shortcut", keys("Alt+O"));
    row("textLabel3", "text", "&Track file name format:");
    row("btnExtract", "text", "&Extract");
    row("btnExtract", "shortcut", keys("Ctrl+Alt+Shift+3"));
    row("btnStop", "text", "&Stop");
    row("btnStop", "shortcut", keys("Ctrl+Alt+Shift+4"));
    row("textLabel4", "text", "%1 = Track Number\n%2 = Artist\n%3 = Track Name\n%4 = Album");
    row("File", "title", "&File");
    row("Help", "title", "&Help");

    // Every control listed here is enabled at start; only btnStop, in the row after the loop,
    // starts disabled.
    for (const char *name : {"cuelist", "destPath", "btnBrowse", "subArtist", "subAlbum",
                             "cbOverwrite", "trackFormat", "btnExtract", "btnClearLog", "loglist"})
        row(name, "enabled", true);
    row("btnStop", "enabled", false);

    row("trackFormat", "editable", true);
    row("cuelist", "selectionMode", QVariant::fromValue(QAbstractItemView::ExtendedSelection));
    row("cuelist", "selectionBehavior", QVariant::fromValue(QAbstractItemView::SelectRows));
    row("loglist", "selectionMode", QVariant::fromValue(QAbstractItemView::NoSelection));
    // The same height as minimum and maximum fixes frame3 at 140 pixels tall, while 32767, the
    // toolkit's largest widget size, leaves its width free; frame4 is fixed at 300 wide in the
    // same way.
    row("frame3", "minimumSize", QSize(0, 140));
    row("frame3", "maximumSize", QSize(32767, 140));
    row("frame4", "minimumSize", QSize(300, 0));
    row("frame4", "maximumSize", QSize(300, 32767));
    row("btnClearLog", "minimumSize", QSize(64, 0));
    row("btnClearLog", "maximumSize", QSize(64, 32767));
    row("btnBrowse", "minimumSize", QSize(20, 20));
    row("textLabel4", "alignment", QVariant::fromValue(Qt::Alignment(Qt::AlignTop)));

    row("toolBar", "windowTitle", "Toolbar");
    row("toolBar", "movable", false);
    row("toolBar", "allowedAreas", QVariant::fromValue(Qt::ToolBarAreas(Qt::TopToolBarArea)));
    row("toolBar", "iconSize", QSize(16, 16));
    row("toolBar", "toolButtonStyle", QVariant::fromValue(Qt::ToolButtonTextBesideIcon));
}

void TestMainWindow::formProperties()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, property);
    QFETCH(QVariant, value);
    WMain window;

    // findChild returns the first match in the tree; formObjects checks that there is only one.
    QObject *object = window.findChild<QObject *>(name);
    QVERIFY(object);
    const QVariant actual = object->property(property.constData());
    // property returns an invalid QVariant for a name the object does not have, so a misspelt
    // property fails here rather than in the comparison.
    QVERIFY2(actual.isValid(), "no such property");
    QCOMPARE(actual, value);
}

void TestMainWindow::formActions_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("iconText");
    QTest::addColumn<QString>("shortcut");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<bool>("enabled");

    // Columns: object name, text, icon text, shortcut text ("" for none), icon resource ("" for
    // none) and whether the action starts enabled.
    QTest::newRow("actionAdd") << "actionAdd" << "&Add CUE files..." << "Add CUE files..."
                               << "Ins" << ":/addfiles.png" << true;
    QTest::newRow("actionQuit") << "actionQuit" << "E&xit" << "E&xit" << "" << "" << true;
    QTest::newRow("actionStartExtraction") << "actionStartExtraction" << "Start &extraction"
                                           << "Start extraction" << "Alt+E" << ":/gear.png" << true;
    // The Remove texts end in a blank.
    QTest::newRow("actionRemove") << "actionRemove" << "&Remove selected " << "Remove selected "
                                  << "Del" << ":/editdelete.png" << true;
    QTest::newRow("actionAbout") << "actionAbout" << "&About..." << "About..." << "" << "" << true;
    QTest::newRow("actionStop") << "actionStop" << "&Stop extraction" << "Stop extraction"
                                << "Alt+S" << ":/stopme.png" << false;
}

void TestMainWindow::formActions()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QString, iconText);
    QFETCH(QString, shortcut);
    QFETCH(QString, icon);
    QFETCH(bool, enabled);
    WMain window;

    auto *action = window.findChild<QAction *>(name);
    QVERIFY(action);
    // Each action belongs directly to the window, not to a menu or the toolbar.
    QCOMPARE(action->parent(), &window);
    QCOMPARE(action->text(), text);
    QCOMPARE(action->iconText(), iconText);
    // An empty shortcut text gives an empty QKeySequence, so actions without a shortcut are
    // checked too.
    QCOMPARE(action->shortcut(), QKeySequence(shortcut));
    QCOMPARE(action->shortcutContext(), Qt::WindowShortcut);
    // An action with no resource in its row must have no icon at all.
    if (icon.isEmpty())
        QVERIFY(action->icon().isNull());
    else
        QVERIFY(showsResource(action->icon(), icon));
    QCOMPARE(action->isEnabled(), enabled);
}

void TestMainWindow::formWindow()
{
    WMain window;

    // The checks below cover the window itself: name, title, size, drop acceptance, and which form
    // widgets fill the central, menu and toolbar places.
    QCOMPARE(window.objectName(), QStringLiteral("WMain"));
    QCOMPARE(window.windowTitle(), QStringLiteral("Dravent 1.1"));
    QCOMPARE(window.size(), QSize(742, 539));
    QVERIFY(window.acceptDrops());
    QVERIFY(!window.parent());
    QCOMPARE(window.centralWidget(), window.layoutWidget);
    QCOMPARE(window.menuBar(), window.MenuBarEditor);
    QCOMPARE(window.toolBarArea(window.toolBar), Qt::TopToolBarArea);
    QVERIFY(showsResource(window.btnExtract->icon(), ":/gear.png"));
    QVERIFY(showsResource(window.btnStop->icon(), ":/stopme.png"));
    QVERIFY(window.trackFormatLabel->font().bold());
    QCOMPARE(window.textLabel2->buddy(), window.destPath);
    QCOMPARE(window.textLabel3->buddy(), window.trackFormat);
    // Both lists start empty.
    QVERIFY(window.cuelist->count() == 0 && window.loglist->count() == 0);
    // A plain list would lay out every line again for each line added.
    QVERIFY(qobject_cast<LogListWidget *>(window.loglist));
    // The list gets the focus before the window is first shown.
    QCOMPARE(window.focusWidget(), window.cuelist);
}

void TestMainWindow::formBeforeSettings()
{
    QMainWindow plain;
    // The generated form set up on a plain main window shows what the form gives before WMain
    // applies its own defaults and the stored settings.
    Ui_WMain form;
    form.setupUi(&plain);

    // The form already selects the last format item, as WMain does.
    QCOMPARE(form.trackFormat->currentText(), QStringLiteral("%1 %2 - %3"));
    // The form's label holds a placeholder text that WMain replaces with the preview.
    QCOMPARE(form.trackFormatLabel->text(), QStringLiteral("textLabel1"));
    // Both subfolder boxes start off in the form; firstStartDefaults shows WMain turning them on.
    QVERIFY(!form.subArtist->isChecked() && !form.subAlbum->isChecked());
    QVERIFY(form.destPath->text().isEmpty());
}

void TestMainWindow::menusAndToolBar()
{
    WMain window;
    // A menu shows as its own name, a separator as "|".
    auto actions = [](QWidget *widget) {
        QStringList names;
        for (QAction *action : widget->actions()) {
            if (action->isSeparator())
                names.append(QStringLiteral("|"));
            else
                names.append(action->menu() ? action->menu()->objectName() : action->objectName());
        }
        return names;
    };

    // The menu bar holds File, a separator, then Help.
    QCOMPARE(actions(window.MenuBarEditor), QStringList({"File", "|", "Help"}));
    QCOMPARE(actions(window.File), QStringList({"actionAdd", "actionRemove",
                                                "actionStartExtraction", "actionStop", "|",
                                                "actionQuit"}));
    QCOMPARE(actions(window.Help), QStringList({"actionAbout"}));
    // The toolbar holds only Add and Remove.
    QCOMPARE(actions(window.toolBar), QStringList({"actionAdd", "actionRemove"}));
}

void TestMainWindow::tabOrder()
{
    // The expected order in which Tab moves among the named widgets.
    const QStringList order = {"cuelist",  "destPath",  "btnBrowse", "subArtist",
                               "subAlbum", "cbOverwrite", "trackFormat", "btnExtract",
                               "btnStop",  "btnClearLog", "loglist"};
    WMain window;

    // The chain also holds other widgets (the format box's editor, menus):
    // only the order of the named ones counts.
    QStringList chain;
    // Walks the focus chain from cuelist until it returns to cuelist; nextInFocusChain wraps
    // around, so the loop always ends.
    QWidget *widget = window.cuelist;
    do {
        // Only the first visit to each named widget counts, so a widget met twice cannot change
        // the order found.
        if (order.contains(widget->objectName()) && !chain.contains(widget->objectName()))
            chain.append(widget->objectName());
        widget = widget->nextInFocusChain();
    } while (widget != window.cuelist);
    QCOMPARE(chain, order);
}

void TestMainWindow::trackFormatItems()
{
    WMain window;

    QStringList items;
    for (int i = 0; i < window.trackFormat->count(); ++i)
        items.append(window.trackFormat->itemText(i));
    // Four items, the last being the form's default "%1 %2 - %3".
    QCOMPARE(items, QStringList({"%3", "%1 %3", "%2 - %3", "%1 %2 - %3"}));
    QCOMPARE(window.trackFormat->currentIndex(), 3);
}

void TestMainWindow::slotTable_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QByteArray>("signature");
    QTest::addColumn<QByteArray>("returnType");
    QTest::addColumn<QByteArray>("parameterNames");

    // WMain's own methods in declaration order: signature, return type and parameter names joined
    // by commas ("" for none). The row number is the method's index after the inherited ones.
    const QList<QList<const char *>> table = {
        {"on_actionStartExtraction_triggered()", "void", ""},
        {"on_actionStop_triggered()", "void", ""},
        {"on_btnBrowse_clicked()", "void", ""},
        {"on_destPath_editingFinished()", "void", ""},
        {"on_actionAdd_triggered()", "void", ""},
        {"on_actionRemove_triggered()", "void", ""},
        {"on_actionQuit_triggered()", "void", ""},
        {"on_btnClearLog_clicked()", "void", ""},
        {"on_trackFormat_textChanged(QString)", "void", ""},
        {"on_actionAbout_triggered()", "void", ""},
        {"on_btnStop_clicked()", "void", ""},
        {"on_btnExtract_clicked()", "void", ""},
        {"unpackCue(QString,bool)", "int", "fname,checkOnly"},
        {"addFileList(QStringList)", "void", "lst"},
        {"selectCue(QString)", "void", "s_"},
        {"lognormal(QString)", "void", "s"},
        {"logerror(QString)", "void", "s"},
        {"doExtract()", "void", ""},
    };
    for (int i = 0; i < table.size(); ++i)
        QTest::addRow("%d %s", i, table[i][0]) << i << QByteArray(table[i][0])
                                               << QByteArray(table[i][1]) << QByteArray(table[i][2]);
}

void TestMainWindow::slotTable()
{
    QFETCH(int, number);
    QFETCH(QByteArray, signature);
    QFETCH(QByteArray, returnType);
    QFETCH(QByteArray, parameterNames);

    // staticMetaObject describes the class without building a window.
    const QMetaObject &meta = WMain::staticMetaObject;
    QCOMPARE(meta.className(), "WMain");
    QCOMPARE(meta.superClass(), &QMainWindow::staticMetaObject);
    // Exactly 18 own methods, the number of rows in the table, so no signal or slot beyond the
    // table exists.
    QCOMPARE(meta.methodCount() - meta.methodOffset(), 18);
    // Equal count and offset means WMain adds no properties; the enumerator check means the same
    // for enums.
    QCOMPARE(meta.propertyCount(), meta.propertyOffset());
    QCOMPARE(meta.enumeratorCount(), meta.enumeratorOffset());

    // methodOffset skips the methods inherited from QMainWindow and its bases.
    const QMetaMethod method = meta.method(meta.methodOffset() + number);
    QCOMPARE(method.methodSignature(), signature);
    QCOMPARE(method.methodType(), QMetaMethod::Slot);
    QCOMPARE(method.access(), QMetaMethod::Public);
    QCOMPARE(QByteArray(method.typeName()), returnType);
    // parameterNames gives one name per parameter, and joining them with commas matches the
    // table's form, such as "fname,checkOnly".
    QCOMPARE(method.parameterNames().join(','), parameterNames);
}

void TestMainWindow::metacast_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QString>("answer");

    // "window" means the QMainWindow part of the window is expected, "form" the Ui_WMain part, and
    // "null" no match; name matching is exact and case-sensitive.
    QTest::newRow("WMain") << QByteArray("WMain") << "window";
    QTest::newRow("Ui_WMain") << QByteArray("Ui_WMain") << "form";
    QTest::newRow("QMainWindow") << QByteArray("QMainWindow") << "window";
    QTest::newRow("QWidget") << QByteArray("QWidget") << "window";
    QTest::newRow("case counts") << QByteArray("ui_wmain") << "null";
    QTest::newRow("unknown") << QByteArray("QDialog") << "null";
    QTest::newRow("null name") << QByteArray() << "null";
}

void TestMainWindow::metacast()
{
    QFETCH(QByteArray, name);
    QFETCH(QString, answer);
    WMain window;

    // Under multiple inheritance a base part can start at a different address from the window, so
    // the expected pointer is found by casting to that base, as qt_metacast's answer must be.
    void *expected = nullptr;
    if (answer == QLatin1String("window"))
        expected = static_cast<QMainWindow *>(&window);
    else if (answer == QLatin1String("form"))
        expected = static_cast<Ui_WMain *>(&window);
    // A null QByteArray's constData is not a null pointer, so the null-name row passes nullptr
    // explicitly.
    QCOMPARE(window.qt_metacast(name.isNull() ? nullptr : name.constData()), expected);
}

void TestMainWindow::noWarningAtConstruction_data()
{
    QTest::addColumn<QString>("format");

    // A null string means nothing is stored, so the window starts from defaults.
    QTest::newRow("nothing stored") << QString();
    QTest::newRow("format none of the items") << "%2 (%1)";
}

void TestMainWindow::noWarningAtConstruction()
{
    QFETCH(QString, format);
    // isNull, not isEmpty, tells "nothing stored" apart from an empty format.
    if (!format.isNull())
        QSettings().setValue("trackFormat", format);

    // The message list is static and outlives earlier catchers, so it is emptied before this run.
    MessageCatcher::messages.clear();
    {
        // The catcher covers construction, an empty addFileList call and destruction, so a message
        // from any of the three fails the test.
        MessageCatcher catcher;
        WMain window;
        window.addFileList(QStringList());
    }
    // Among others, connectSlotsByName names every slot it cannot connect.
    QVERIFY2(MessageCatcher::messages.isEmpty(), qPrintable(MessageCatcher::messages.join('\n')));
}

// ---- the name preview ----

void TestMainWindow::previewFollowsFormat_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("preview");

    // An item index of -1 means the format is typed instead of selected. The "%10" row gives
    // "010.wav": the %1 becomes "01" and the trailing 0 stays as typed. A format of blanks alone
    // leaves only ".wav".
    QTest::newRow("item %3") << 0 << "" << "Track Name.wav";
    QTest::newRow("item %1 %3") << 1 << "" << "01 Track Name.wav";
    QTest::newRow("item %2 - %3") << 2 << "" << "Artist - Track Name.wav";
    QTest::newRow("typed with album") << -1 << "[%4] %3" << "[Album] Track Name.wav";
    QTest::newRow("typed %10") << -1 << "%10" << "010.wav";
    QTest::newRow("typed blanks") << -1 << "   " << ".wav";
}

void TestMainWindow::previewFollowsFormat()
{
    QFETCH(int, item);
    QFETCH(QString, typed);
    QFETCH(QString, preview);
    WMain window;
    // The preview starts from the default format, so a change afterwards shows the new format was
    // picked up.
    QCOMPARE(window.trackFormatLabel->text(), QStringLiteral("01 Artist - Track Name.wav"));

    if (item >= 0) {
        window.trackFormat->setCurrentIndex(item);
    } else {
        // The edit text is emptied first, so the typed keys are not added to the default format.
        window.trackFormat->clearEditText();
        QTest::keyClicks(window.trackFormat->lineEdit(), typed);
        // Confirms the keys reached the combo box's text before the preview is checked.
        QCOMPARE(window.trackFormat->currentText(), typed);
    }
    QCOMPARE(window.trackFormatLabel->text(), preview);
}

void TestMainWindow::namingMembers()
{
    WMain window;

    // The expected value shows the slash becoming a dash, the colon an underscore, the quotes
    // dropped and the outer blanks trimmed.
    QCOMPARE(window.cleanFileName(" AC/DC: \"Live\" "), QStringLiteral("AC-DC_ Live"));
    // Only the last extension goes: "live.2001.cue" gives "live.2001: ", with the folder part
    // dropped.
    QCOMPARE(window.logPrefix(base + "/live.2001.cue"), QStringLiteral("live.2001: "));
}

// ---- the log ----

void TestMainWindow::logLineAppended_data()
{
    QTest::addColumn<bool>("error");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("icon");

    QTest::newRow("normal") << false << "Extraction started" << ":/lognormal.png";
    QTest::newRow("error") << true << "Cannot find x.wav" << ":/logerror.png";
    QTest::newRow("empty normal") << false << "" << ":/lognormal.png";
    QTest::newRow("empty error") << true << "" << ":/logerror.png";
}

void TestMainWindow::logLineAppended()
{
    QFETCH(bool, error);
    QFETCH(QString, text);
    QFETCH(QString, icon);
    WMain window;
    LogListWidget *log = window.loglist;

    // A first line, so the current row has to move when the second one is added.
    window.lognormal("first");
    QCOMPARE(log->currentRow(), 0);
    if (error)
        window.logerror(text);
    else
        window.lognormal(text);

    // The rows cover both kinds of line, including empty text, which still makes a row with its
    // icon.
    QCOMPARE(log->count(), 2);
    QCOMPARE(log->item(0)->text(), QStringLiteral("first"));
    QCOMPARE(log->item(1)->text(), text);
    QVERIFY(showsResource(log->item(1)->icon(), icon));
    // The current row follows the newest line, yet nothing is selected.
    QCOMPARE(log->currentRow(), 1);
    QVERIFY(log->selectedItems().isEmpty());
}

// Every line of a kind shows the one icon of its kind, the same object for
// all of them (an icon of its own costs a line about 2 KB), also after Clear.
void TestMainWindow::logLinesShareIcons()
{
    WMain window;
    // Adds a normal line, an error line and a Stop line, twice over, so each kind appears twice.
    const auto logEach = [&window] {
        window.lognormal("normal");
        window.logerror("error");
        window.on_actionStop_triggered();
        window.lognormal("normal again");
        window.logerror("error again");
        window.on_actionStop_triggered();
    };
    const QStringList expected = {"[normal] normal", "[error] error", "[stop] Stop!",
                                  "[normal] normal again", "[error] error again", "[stop] Stop!"};
    // Equal cache keys mean two items share the same icon data, not just icons that look alike.
    const auto iconKey = [&window](int row) { return window.loglist->item(row)->icon().cacheKey(); };

    logEach();
    QCOMPARE(windowlists::logLines(window), expected);
    const qint64 normalKey = iconKey(0);
    const qint64 errorKey = iconKey(1);
    const qint64 stopKey = iconKey(2);
    // The three kinds must have three different icons.
    QVERIFY(normalKey != errorKey && errorKey != stopKey && stopKey != normalKey);
    QCOMPARE(iconKey(3), normalKey);
    QCOMPARE(iconKey(4), errorKey);
    QCOMPARE(iconKey(5), stopKey);

    // After Clear, the same keys show the icons were kept, not rebuilt.
    window.btnClearLog->click();
    logEach();
    QCOMPARE(windowlists::logLines(window), expected);
    QCOMPARE(iconKey(0), normalKey);
    QCOMPARE(iconKey(1), errorKey);
    QCOMPARE(iconKey(2), stopKey);
}

void TestMainWindow::logShowsNewestLine_data()
{
    QTest::addColumn<QString>("older");
    QTest::addColumn<QString>("newer");
    QTest::addColumn<bool>("scrolledUp");

    // Each row gives the text of the 30 older lines, the text of the five newer ones, and whether
    // the log is scrolled to its top before the newer lines come.
    QTest::newRow("short lines") << QStringLiteral("line") << QStringLiteral("newer") << true;
    QTest::newRow("lines wider than the log") << wideLine << wideLine << true;
    // The horizontal bar comes with the line and takes the bottom of the log.
    QTest::newRow("the first wide line in a full log") << QStringLiteral("line") << wideLine << false;
    QTest::newRow("the first wide line, scrolled up") << QStringLiteral("line") << wideLine << true;
    QTest::newRow("lines of two lines")
            << QStringLiteral("line") << QStringLiteral("Writing /music/Side A\nSide B.wav") << false;
}

// After every line, also when the user had scrolled up to older lines.
void TestMainWindow::logShowsNewestLine()
{
    QFETCH(QString, older);
    QFETCH(QString, newer);
    QFETCH(bool, scrolledUp);
    WMain window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    LogListWidget *log = window.loglist;
    // Thirty lines overflow the log's fixed 140-pixel frame, so it must scroll for each new line
    // to be shown whole.
    for (int i = 0; i < 30; ++i) {
        window.lognormal(older + QString::number(i));
        QVERIFY2(showsRowWhole(log, i), qPrintable(QString::number(i)));
    }
    if (scrolledUp) {
        // Scrolled so row 29 is entirely out of view; each new line must then bring the view back
        // down.
        log->scrollToTop();
        QVERIFY(!log->viewport()->rect().intersects(log->visualItemRect(log->item(29))));
    }

    for (int i = 30; i < 35; ++i) {
        window.logerror(newer + QString::number(i));
        // The newest log line carries the "[error] " prefix and the number just added.
        QCOMPARE(windowlists::logLines(window).constLast(),
                 QStringLiteral("[error] ") + newer + QString::number(i));
        QVERIFY2(showsRowWhole(log, i), qPrintable(QString::number(i)));
    }
    // Thirty older lines plus five newer ones.
    QCOMPARE(log->count(), 35);
}

void TestMainWindow::logLineReadableInFull_data()
{
    QTest::addColumn<bool>("error");
    QTest::addColumn<int>("shortLinesAfter");

    QTest::newRow("normal line, then a short one") << false << 1;
    QTest::newRow("error line, then many short ones") << true << 40;
}

// Whatever comes after it, a line far wider than the window can be scrolled
// to its end and is painted whole.
void TestMainWindow::logLineReadableInFull()
{
    QFETCH(bool, error);
    QFETCH(int, shortLinesAfter);
    WMain window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    LogListWidget *log = window.loglist;
    // A line that overflows the viewport by more than twice its width, to be read after scrolling.
    const QString longLine = QStringLiteral("    SONGWRITER \"A very long songwriter credit")
            + QStringLiteral(", and another name").repeated(12) + QStringLiteral(" to see\"");
    // The text and the icon before it.
    const int longWidth = QFontMetrics(log->font()).horizontalAdvance(longLine)
            + log->style()->pixelMetric(QStyle::PM_ListViewIconSize, nullptr, log);
    // Makes sure the test can only pass by scrolling: the line is more than two viewport widths
    // wide.
    QVERIFY(longWidth > 2 * log->viewport()->width());

    window.lognormal("Extraction started ----------------");
    if (error)
        window.logerror(longLine);
    else
        window.lognormal(longLine);
    for (int i = 0; i < shortLinesAfter; ++i)
        window.lognormal("Extraction completed ----------------");

    QListWidgetItem *item = log->item(1);
    // The scroll range plus one page must cover the whole width of the line, or its end could
    // never be shown.
    QVERIFY(log->horizontalScrollBar()->maximum() + log->viewport()->width() >= longWidth);
    // The line is brought to the top and scrolled fully right, so its end must now lie inside the
    // viewport.
    log->scrollToItem(item, QAbstractItemView::PositionAtTop);
    log->horizontalScrollBar()->setValue(log->horizontalScrollBar()->maximum());
    QVERIFY(log->visualItemRect(item).left() + longWidth <= log->viewport()->width());
    // The long line must be painted in one piece, not cut off where the viewport or a row ended.
    const QStringList painted = paintedtexts::paintedTexts(log->viewport());
    QVERIFY2(painted.contains(longLine), qPrintable(painted.join('\n')));
}

// A line holding a line break (a path may hold one) is shown in full, in a
// row of its own height; the rows around it keep the height of one line.
void TestMainWindow::logRowsAsTallAsTheirLines()
{
    WMain window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    LogListWidget *log = window.loglist;
    window.lognormal("Extraction started");
    // The height of a one-line row, measured before any taller row exists.
    const int oneLine = log->visualItemRect(log->item(0)).height();
    const QString broken = QStringLiteral("Writing /music/Side A\nSide B/01 Intro.wav...");
    window.logerror(broken);
    window.lognormal("Extraction completed");

    QCOMPARE(windowlists::logLines(window),
             (QStringList{"[normal] Extraction started", "[error] " + broken,
                          "[normal] Extraction completed"}));
    const QRect first = log->visualItemRect(log->item(0));
    const QRect second = log->visualItemRect(log->item(1));
    const QRect third = log->visualItemRect(log->item(2));
    // The rows before and after the two-line row keep the one-line height.
    QCOMPARE(first.height(), oneLine);
    QCOMPARE(third.height(), oneLine);
    // The two-line row is at least as tall as two lines of the log's font.
    QVERIFY(second.height() >= 2 * QFontMetrics(log->font()).height());
    // A QRect's bottom is its top plus its height minus one, so each row starts on the pixel right
    // after the one before: no gap and no overlap.
    QCOMPARE(second.top(), first.bottom() + 1);
    QCOMPARE(third.top(), second.bottom() + 1);
    const QStringList painted = paintedtexts::paintedTexts(log->viewport());
    // Both halves of the broken line must be painted, so neither is hidden by a row too short to
    // hold it.
    QVERIFY2(painted.contains("Writing /music/Side A") && painted.contains("Side B/01 Intro.wav..."),
             qPrintable(painted.join('\n')));
}

void TestMainWindow::logFollowsHorizontalBar_data()
{
    addDirectionRows();
}

// The lines begin where the direction begins and scroll the way the bar's
// slider does not, so that the bar at its start shows how the lines begin.
void TestMainWindow::logFollowsHorizontalBar()
{
    QFETCH(Qt::LayoutDirection, direction);
    LayoutDirectionFor layout(direction);
    WMain window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    LogListWidget *log = window.loglist;
    QCOMPARE(log->layoutDirection(), direction);
    window.lognormal("short");
    window.lognormal(wideLine);
    // Re-measured each time, because the row's position changes as the bar moves.
    const auto shortRow = [log] { return log->visualItemRect(log->item(0)); };
    const QRect viewport = log->viewport()->rect();
    // Right to left mirrors every edge checked below.
    const bool reversed = direction == Qt::RightToLeft;
    QScrollBar *bar = log->horizontalScrollBar();
    QVERIFY(bar->isVisible());

    // The bar starts at its minimum, showing where the lines begin: the left edge in left to
    // right, the right edge in right to left.
    QCOMPARE(bar->value(), bar->minimum());
    QCOMPARE(reversed ? shortRow().right() : shortRow().left(),
             reversed ? viewport.right() : viewport.left());

    const int before = shortRow().left();
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QVERIFY(bar->value() > bar->minimum());
    // A step to value v moves the row by v pixels against the slider's direction: for v = 20, left
    // to right shifts the row 20 pixels left, and right to left shifts it 20 pixels right.
    QCOMPARE(shortRow().left() - before, reversed ? bar->value() : -bar->value());
    QVERIFY(screenpicture::showsFreshPicture(log->viewport()));

    // At the far end, the short row's far edge meets the viewport's edge, which happens only if
    // every row spans the whole scrolled width.
    bar->setValue(bar->maximum());
    QCOMPARE(reversed ? shortRow().left() : shortRow().right(),
             reversed ? viewport.left() : viewport.right());
}

void TestMainWindow::logPageKeys_data()
{
    QTest::addColumn<QString>("tallLine");

    // The rows are all one line tall, or every fifth row (1, 6, 11 and so on) is three lines tall,
    // so pages hold differing numbers of rows.
    QTest::newRow("rows of one line") << QString();
    QTest::newRow("some rows of three lines") << QStringLiteral("one\ntwo\nthree");
}

// Page Up and Page Down go as far as a page holds and no further: the row
// left and the row reached are both shown whole.
void TestMainWindow::logPageKeys()
{
    QFETCH(QString, tallLine);
    WMain window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    LogListWidget *log = window.loglist;
    const int rows = 40;
    for (int i = 0; i < rows; ++i)
        window.lognormal(i % 5 == 1 && !tallLine.isEmpty() ? tallLine : QString::number(i));
    // Whether rows first to last fit in the viewport together.
    const auto fit = [log](int first, int last) {
        return log->visualItemRect(log->item(last)).bottom()
                - log->visualItemRect(log->item(first)).top() < log->viewport()->height();
    };

    // End moves to the last row, where paging up starts.
    QTest::keyClick(log, Qt::Key_End);
    QCOMPARE(log->currentRow(), rows - 1);
    // Each Page Up must move up and land on the row farthest up that still fits on one page with
    // the row left. It may go no further, unless the top has been reached, and both rows must be
    // shown whole.
    for (int row = rows - 1; row > 0;) {
        QTest::keyClick(log, Qt::Key_PageUp);
        const int reached = log->currentRow();
        // The failure message names the row left and the row reached.
        const QByteArray where = QByteArray::number(row) + " to " + QByteArray::number(reached);
        const char *at = where.constData();
        QVERIFY2(reached < row, at);
        QVERIFY2(fit(reached, row), at);
        QVERIFY2(reached == 0 || !fit(reached - 1, row), at);
        QVERIFY2(showsRowWhole(log, reached) && showsRowWhole(log, row), at);
        row = reached;
    }
    // Page Down is checked the same way, from the first row to the last.
    for (int row = 0; row < rows - 1;) {
        QTest::keyClick(log, Qt::Key_PageDown);
        const int reached = log->currentRow();
        const QByteArray where = QByteArray::number(row) + " to " + QByteArray::number(reached);
        const char *at = where.constData();
        QVERIFY2(reached > row, at);
        QVERIFY2(fit(row, reached), at);
        QVERIFY2(reached == rows - 1 || !fit(row, reached + 1), at);
        QVERIFY2(showsRowWhole(log, reached) && showsRowWhole(log, row), at);
        row = reached;
    }
}

void TestMainWindow::logAsStockList_data()
{
    addDirectionRows();
}

// Line by line, and scrolled by hand either way, the log shows what a stock
// list given the same lines shows.
void TestMainWindow::logAsStockList()
{
    QFETCH(Qt::LayoutDirection, direction);
    LayoutDirectionFor layout(direction);
    WMain window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    LogListWidget *log = window.loglist;
    // Also run at other scales (tests/CMakeLists.txt): the one asked for is the one painted at.
    QCOMPARE(log->devicePixelRatioF(), qEnvironmentVariable("QT_SCALE_FACTOR", "1").toDouble());
    StockLog stock(log);
    QVERIFY(QTest::qWaitForWindowExposed(&stock.list));

    QStringList lines;
    // Sixteen lines in all, mixing one-line, wide, two-line, three-line and empty ones.
    for (int i = 0; i < 8; ++i)
        lines << QStringLiteral("Checking CUE files... %1").arg(i);
    lines << wideLine << "short" << "Writing /music/Side A\nSide B.wav" << wideLine + wideLine
          << "one\ntwo\nthree" << "short" << "short" << "";
    for (int i = 0; i < lines.size(); ++i) {
        // Every fifth line is an error line (indices 4, 9 and 14), so both icons appear among all
        // kinds of text.
        const bool error = i % 5 == 4;
        if (error)
            window.logerror(lines[i]);
        else
            window.lognormal(lines[i]);
        // The stock list gets the same text and the resource of the icon the window uses for that
        // kind of line.
        stock.append(error ? QStringLiteral(":/logerror.png") : QStringLiteral(":/lognormal.png"),
                     lines[i]);
        // The comparison is made after every line, not only at the end.
        const QString differences = stock.differences(log);
        QVERIFY2(differences.isEmpty(), qPrintable(QString::number(i) + ": " + differences));
        QVERIFY2(screenpicture::showsFreshPicture(log->viewport()), qPrintable(QString::number(i)));
    }

    // Both bars of both lists moved by hand.
    struct Move
    {
        const char *name;
        std::function<void(QScrollBar *)> apply;
    };
    // Each move is applied to both bars of both lists, then the two lists are compared.
    const Move moves[] = {
        {"at the end", [](QScrollBar *bar) { bar->setValue(bar->maximum()); }},
        {"half way", [](QScrollBar *bar) { bar->setValue(bar->maximum() / 2); }},
        {"a step back",
         [](QScrollBar *bar) { bar->triggerAction(QAbstractSlider::SliderSingleStepSub); }},
        {"at the start", [](QScrollBar *bar) { bar->setValue(bar->minimum()); }},
    };
    for (const Move &move : moves) {
        for (QAbstractScrollArea *list : {static_cast<QAbstractScrollArea *>(log),
                                          static_cast<QAbstractScrollArea *>(&stock.list)}) {
            move.apply(list->horizontalScrollBar());
            move.apply(list->verticalScrollBar());
        }
        const QString differences = stock.differences(log);
        QVERIFY2(differences.isEmpty(), qPrintable(QLatin1String(move.name) + ": " + differences));
        QVERIFY2(screenpicture::showsFreshPicture(log->viewport()), move.name);
    }

    // Rows taken out through the list widget's own calls, the three-line one among them.
    for (QListWidget *list : {static_cast<QListWidget *>(log), &stock.list}) {
        // Row 12 is taken before row 1, so index 12 still names the three-line row; takeItem hands
        // the item to the caller, so it is deleted here.
        delete list->takeItem(12);
        delete list->takeItem(1);
    }
    const QString differences = stock.differences(log);
    QVERIFY2(differences.isEmpty(), qPrintable("rows taken out: " + differences));
}

void TestMainWindow::clearEmptiesLog()
{
    WMain window;
    window.lognormal("one");
    window.logerror("two");

    // Clicking the button goes through the same connection a user's click would.
    window.btnClearLog->click();
    QCOMPARE(window.loglist->count(), 0);

    window.lognormal("after");
    QCOMPARE(window.loglist->count(), 1);
    // A line after Clear starts the log anew: one row, current row 0.
    QCOMPARE(window.loglist->currentRow(), 0);
}

// Lines after a Clear are as wide as they need, not as the cleared ones were.
void TestMainWindow::clearedLogForgetsLongLines()
{
    WMain window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    LogListWidget *log = window.loglist;
    // Forty copies of a 15-character text, 600 characters, make the horizontal bar's range
    // positive.
    window.lognormal(QStringLiteral("Writing /music/").repeated(40));
    QVERIFY(log->horizontalScrollBar()->maximum() > 0);

    window.btnClearLog->click();
    // Clear alone brings the range back to zero, with no new line needed.
    QCOMPARE(log->horizontalScrollBar()->maximum(), 0);
    window.lognormal("short");

    // A short line afterwards needs no scrolling, so the old width is not remembered.
    QCOMPARE(log->horizontalScrollBar()->maximum(), 0);
}

// A larger font makes every line taller and wider: still readable in full.
void TestMainWindow::logRowsFollowFont()
{
    WMain window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    LogListWidget *log = window.loglist;
    const QString longLine = QStringLiteral("Writing /music/").repeated(40);
    window.lognormal(longLine);
    window.lognormal("short");

    QFont larger = log->font();
    // Twice the point size, set after the lines are already in the log.
    larger.setPointSizeF(larger.pointSizeF() * 2);
    log->setFont(larger);

    const QFontMetrics metrics(larger);
    // The longer line must still fit within the scroll range plus one page at the new width.
    QVERIFY(log->horizontalScrollBar()->maximum() + log->viewport()->width()
            >= metrics.horizontalAdvance(longLine));
    // Row 1, the short line, must be at least one line of the larger font tall.
    QVERIFY(log->visualItemRect(log->item(1)).height() >= metrics.height());
}


// The line being appended when Clear is handled goes with the others, and
// the append returns without touching it again.
void TestMainWindow::clearDuringAppend()
{
    WMain window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.lognormal("one");

    // Clear is pressed while the next line is handing control to the event loop.
    QMetaObject::invokeMethod(window.btnClearLog, &QAbstractButton::click, Qt::QueuedConnection);
    window.logerror("two");
    // Count zero after the append returns means the line being appended went with the others.
    QCOMPARE(window.loglist->count(), 0);

    window.lognormal("three");
    // Only the line added after the Clear remains, and it is the current row.
    QCOMPARE(windowlists::logTexts(window), QStringList{"three"});
    QCOMPARE(window.loglist->currentRow(), 0);
}

// ---- the CUE list ----

void TestMainWindow::addFileList_data()
{
    // Columns: entries to make, paths added first, paths offered next, and the paths expected in
    // the list afterwards; "%B" stands for the test's folder.
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("offered");
    QTest::addColumn<QStringList>("listed");

    QTest::newRow("lower-case extension")
        << QStringList{"a.cue"} << QStringList() << QStringList{"%B/a.cue"}
        << QStringList{"%B/a.cue"};
    QTest::newRow("upper and mixed case extension, listed as written")
        << QStringList{"B.CUE", "c.Cue"} << QStringList() << QStringList{"%B/B.CUE", "%B/c.Cue"}
        << QStringList{"%B/B.CUE", "%B/c.Cue"};
#ifndef Q_OS_WIN
    // Not on Windows, where a file name cannot end in a blank.
    QTest::newRow("blank after the extension kept")
        << QStringList{"d.cue "} << QStringList() << QStringList{"%B/d.cue "}
        << QStringList{"%B/d.cue "};
#endif
    QTest::newRow("further extension, wav and no dot refused")
        << QStringList{"e.cue.txt", "e.wav", "ecue"} << QStringList()
        << QStringList{"%B/e.cue.txt", "%B/e.wav", "%B/ecue"} << QStringList();
    // 100000 bytes is the largest size listed; one byte more is refused.
    QTest::newRow("100000 bytes listed, 100001 refused")
        << QStringList{"max.cue=100000", "over.cue=100001"} << QStringList()
        << QStringList{"%B/max.cue", "%B/over.cue"} << QStringList{"%B/max.cue"};
    QTest::newRow("empty sheet listed")
        << QStringList{"empty.cue=0"} << QStringList() << QStringList{"%B/empty.cue"}
        << QStringList{"%B/empty.cue"};
    QTest::newRow("missing path dropped, others kept")
        << QStringList{"a.cue"} << QStringList() << QStringList{"%B/gone.cue", "%B/a.cue"}
        << QStringList{"%B/a.cue"};
    QTest::newRow("unreadable file dropped, others kept")
        << QStringList{"locked.cue!", "a.cue"} << QStringList()
        << QStringList{"%B/locked.cue", "%B/a.cue"} << QStringList{"%B/a.cue"};
    QTest::newRow("folder named x.cue refused")
        << QStringList{"x.cue/", "a.cue"} << QStringList() << QStringList{"%B/x.cue", "%B/a.cue"}
        << QStringList{"%B/a.cue"};
#ifdef Q_OS_UNIX
    // Reading either would never end; a link to a sheet is a sheet.
    QTest::newRow("pipe and device refused, link to a sheet listed")
        << QStringList{"p.cue|", "z.cue@/dev/zero", "a.cue", "l.cue@a.cue"} << QStringList()
        << QStringList{"%B/p.cue", "%B/z.cue", "%B/l.cue"} << QStringList{"%B/l.cue"};
#endif
    QTest::newRow("same path twice in one call")
        << QStringList{"a.cue"} << QStringList() << QStringList{"%B/a.cue", "%B/a.cue"}
        << QStringList{"%B/a.cue"};
    QTest::newRow("path already listed")
        << QStringList{"a.cue", "b.cue"} << QStringList{"%B/a.cue"}
        << QStringList{"%B/a.cue", "%B/b.cue"} << QStringList{"%B/a.cue", "%B/b.cue"};
    // The folder "sub/" is made so paths through it exist; relative, absolute and dotted forms of
    // a.cue all give one entry.
    QTest::newRow("relative and absolute forms give one entry")
        << QStringList{"a.cue", "sub/"} << QStringList()
        << QStringList{"a.cue", "%B/a.cue", "./sub/../a.cue", "%B//sub/./../a.cue"}
        << QStringList{"%B/a.cue"};
    // Paths differing only in case count as different sheets.
    QTest::newRow("case-different path gives a second entry")
        << QStringList{"Song.cue", "song.cue"} << QStringList{"%B/Song.cue"}
        << QStringList{"%B/song.cue"} << QStringList{"%B/Song.cue", "%B/song.cue"};
    QTest::newRow("sorted whatever the offer order")
        << QStringList{"b.cue", "c.cue", "a.cue"} << QStringList()
        << QStringList{"%B/c.cue", "%B/a.cue", "%B/b.cue"}
        << QStringList{"%B/a.cue", "%B/b.cue", "%B/c.cue"};
    QTest::newRow("later entries sorted in")
        << QStringList{"b.cue", "c.cue", "a.cue"} << QStringList{"%B/b.cue"}
        << QStringList{"%B/c.cue", "%B/a.cue"} << QStringList{"%B/a.cue", "%B/b.cue", "%B/c.cue"};
    // Even a call that offers nothing leaves the list sorted, after "before" added b before a.
    QTest::newRow("empty call keeps the list sorted")
        << QStringList{"b.cue", "a.cue"} << QStringList{"%B/b.cue", "%B/a.cue"} << QStringList()
        << QStringList{"%B/a.cue", "%B/b.cue"};
    QTest::newRow("nothing offered") << QStringList() << QStringList() << QStringList()
                                     << QStringList();
}

void TestMainWindow::addFileList()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, before);
    QFETCH(QStringList, offered);
    QFETCH(QStringList, listed);
    makeEntries(files);
    // A failed makeEntries returns only from itself, so the test stops here instead of running on
    // without its files.
    if (QTest::currentTestFailed())
        return;
    WMain window;

    if (!before.isEmpty())
        window.addFileList(inFolder(before));
    // The folder is opened to others so a.cue stays readable when read as another user; otherwise
    // a.cue would be dropped along with locked.cue.
    if (files.contains("locked.cue!")) {
        // Permission bits do not stop root: offered as a user they stop.
        QVERIFY(QFile::setPermissions(base, QFile::permissions(base) | QFileDevice::ReadOther
                                                | QFileDevice::ExeOther));
        AsNobody nobody;
        // The test is skipped, not failed, when the files cannot be read as another user.
        if (!nobody.active)
            QSKIP("running as root without a user \"nobody\" to read as");
        // A file system that ignores permission bits makes this row meaningless, so it is skipped.
        if (QFileInfo(base + "/locked.cue").isReadable())
            QSKIP("an unreadable file is readable here (file system or rights ignore the bits)");
        // Control check: a.cue must be readable here, so its presence in the list is a real test.
        QVERIFY(QFileInfo(base + "/a.cue").isReadable());
        window.addFileList(inFolder(offered));
    } else {
        window.addFileList(inFolder(offered));
    }

    QStringList expected;
    for (const QString &path : listed)
        expected.append(QDir::toNativeSeparators(inFolder(path)));
    QStringList found = cueListTexts(window);
    QStringList foundSorted = found;
    foundSorted.sort();
    expected.sort();
    // The sorted comparison gives a clear message for missing or extra paths; the loop then checks
    // the list's own order with the item comparison that sorting uses.
    QCOMPARE(foundSorted, expected);
    // Ascending as the list itself orders its entries.
    for (int row = 1; row < window.cuelist->count(); ++row)
        QVERIFY(!(*window.cuelist->item(row) < *window.cuelist->item(row - 1)));
    QVERIFY(window.cuelist->isSortingEnabled());
    for (int row = 0; row < window.cuelist->count(); ++row)
        QVERIFY(showsResource(window.cuelist->item(row)->icon(), ":/block.png"));
}

void TestMainWindow::addCueFilesDialog_data()
{
    QTest::addColumn<QStringList>("before");
    // An empty "chosen" means Cancel.
    QTest::addColumn<QStringList>("chosen"); // none: Cancel
    QTest::addColumn<QStringList>("listed");

    QTest::newRow("Cancel adds nothing")
        << QStringList{"%B/a.cue"} << QStringList() << QStringList{"%B/a.cue"};
    // big.cue is over the size limit, so the dialog's choice goes through the same size rule as
    // addFileList.
    QTest::newRow("chosen files admitted by the list's rules")
        << QStringList() << QStringList{"%B/b.cue", "%B/C.CUE", "%B/big.cue"}
        << QStringList{"%B/b.cue", "%B/C.CUE"};
    QTest::newRow("a listed sheet chosen again stays once")
        << QStringList{"%B/a.cue"} << QStringList{"%B/a.cue", "%B/b.cue"}
        << QStringList{"%B/a.cue", "%B/b.cue"};
}

void TestMainWindow::addCueFilesDialog()
{
    QFETCH(QStringList, before);
    QFETCH(QStringList, chosen);
    QFETCH(QStringList, listed);
    // The folder "dest/" lets the test show the dialog does not open in the destination folder.
    makeEntries({"a.cue", "b.cue", "C.CUE", "big.cue=100001", "dest/"});
    if (QTest::currentTestFailed())
        return;
    // With the last folder forgotten, a dialog given no folder opens in the working folder, which
    // is the test's folder.
    forgetLastFolder();
    WMain window;
    window.destPath->setText(base + "/dest");
    if (!before.isEmpty())
        window.addFileList(inFolder(before));

    // The closer answers the file dialog with the chosen paths, or cancels when the list is empty.
    FileDialogCloser closer(inFolder(chosen));
    window.actionAdd->trigger();

    // Exactly one file dialog opened, and no other kind of dialog.
    QCOMPARE(closer.otherDialogs, 0);
    QCOMPARE(closer.dialogs.size(), 1);
    const FileDialogCloser::Dialog &dialog = closer.dialogs.first();
    QCOMPARE(dialog.title, QStringLiteral("Add CUE files"));
    QCOMPARE(dialog.nameFilters, QStringList{"CUE files (*.cue)"});
    QCOMPARE(dialog.fileMode, QFileDialog::ExistingFiles);
    QCOMPARE(dialog.options, QFileDialog::Options());
    QCOMPARE(dialog.parent, &window);
    // Given no folder, not the destination either.
    QCOMPARE(dialog.directory, base);

    QStringList found = cueListTexts(window);
    found.sort();
    QStringList expected;
    for (const QString &path : listed)
        expected.append(QDir::toNativeSeparators(inFolder(path)));
    expected.sort();
    QCOMPARE(found, expected);
}

void TestMainWindow::dragAndDrop_data()
{
    // Columns: links dropped ("%B" ones are local files), whether a run is in progress, whether
    // the window accepts the drag and drop, and the sorted paths expected in the list.
    QTest::addColumn<QStringList>("urls");
    QTest::addColumn<bool>("running");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QStringList>("listed");

    QTest::newRow("three sheets and a text file")
        << QStringList{"%B/one.cue", "%B/notes.txt", "%B/two.CUE", "%B/three.cue"} << false << true
        << QStringList{"%B/one.cue", "%B/three.cue", "%B/two.CUE"};
    QTest::newRow("a wav file") << QStringList{"%B/track.wav"} << false << true << QStringList();
    QTest::newRow("a sheet with a further extension")
        << QStringList{"%B/one.cue.txt"} << false << true << QStringList();
    // A web link is accepted but adds nothing; acceptance depends on links being present and no
    // run going, not on what they point to.
    QTest::newRow("a web link") << QStringList{"https://example.org/one.cue"} << false << true
                                << QStringList();
    QTest::newRow("a missing sheet") << QStringList{"%B/gone.cue"} << false << true
                                     << QStringList();
    // A drag with only text and no links is refused.
    QTest::newRow("no links at all") << QStringList() << false << false << QStringList();
    QTest::newRow("during a run") << QStringList{"%B/one.cue"} << true << false << QStringList();
}

void TestMainWindow::dragAndDrop()
{
    QFETCH(QStringList, urls);
    QFETCH(bool, running);
    QFETCH(bool, accepted);
    QFETCH(QStringList, listed);
    makeEntries({"one.cue", "two.CUE", "three.cue", "notes.txt", "track.wav", "one.cue.txt"});
    if (QTest::currentTestFailed())
        return;
    WMain window;
    // The test marks a run as going by enabling the Stop action.
    window.actionStop->setEnabled(running);

    QMimeData mime;
    if (urls.isEmpty()) {
        // Plain text, no URLs.
        mime.setText("one.cue");
    } else {
        QList<QUrl> links;
        for (const QString &url : urls)
            links.append(url.startsWith("%B") ? QUrl::fromLocalFile(inFolder(url)) : QUrl(url));
        mime.setUrls(links);
    }

    // The toolkit hands both events over unaccepted.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    enter.setAccepted(false);
    QApplication::sendEvent(&window, &enter);
    // The window must accept the drag itself for a drop to follow.
    QCOMPARE(enter.isAccepted(), accepted);
    // The drop action stays Copy.
    QCOMPARE(enter.dropAction(), Qt::CopyAction);

    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    drop.setAccepted(false);
    QApplication::sendEvent(&window, &drop);
    // The drop's acceptance must match the drag's.
    QCOMPARE(drop.isAccepted(), accepted);

    QStringList expected;
    for (const QString &path : listed)
        expected.append(QDir::toNativeSeparators(inFolder(path)));
    // Not sorted before comparing, so the list order itself must be the sorted one.
    QCOMPARE(cueListTexts(window), expected);
}

void TestMainWindow::removeSelected_data()
{
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<QStringList>("left");

    // Rows 0, 2 and 4 selected leave b and d; with nothing selected, all five stay.
    QTest::newRow("several places") << QList<int>{0, 2, 4} << QStringList{"b.cue", "d.cue"};
    QTest::newRow("one") << QList<int>{1} << QStringList{"a.cue", "c.cue", "d.cue", "e.cue"};
    QTest::newRow("all") << QList<int>{0, 1, 2, 3, 4} << QStringList();
    QTest::newRow("none") << QList<int>() << QStringList{"a.cue", "b.cue", "c.cue", "d.cue", "e.cue"};
}

void TestMainWindow::removeSelected()
{
    QFETCH(QList<int>, selected);
    QFETCH(QStringList, left);
    const QStringList names = {"a.cue", "b.cue", "c.cue", "d.cue", "e.cue"};
    makeEntries(names);
    if (QTest::currentTestFailed())
        return;
    WMain window;
    QStringList paths;
    for (const QString &name : names)
        paths.append(base + QLatin1Char('/') + name);
    window.addFileList(paths);
    // The selection is set directly on the items before Remove is triggered.
    for (int row : selected)
        window.cuelist->item(row)->setSelected(true);

    window.actionRemove->trigger();

    QStringList expected;
    for (const QString &name : left)
        expected.append(QDir::toNativeSeparators(base + QLatin1Char('/') + name));
    QCOMPARE(cueListTexts(window), expected);
    // Nothing stays selected after Remove, even when rows remain.
    QVERIFY(window.cuelist->selectedItems().isEmpty());
}

void TestMainWindow::selectCue_data()
{
    QTest::addColumn<QList<int>>("before");
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QList<int>>("marked");
    QTest::addColumn<QList<int>>("selected");

    // A matching sheet gets the error icon and is added to the selection. Existing selections
    // stay, and a path that differs only in case matches nothing.
    QTest::newRow("entry marked and selected") << QList<int>() << "%B/b.cue" << QList<int>{1}
                                               << QList<int>{1};
    QTest::newRow("other selections kept") << QList<int>{0} << "%B/c.cue" << QList<int>{2}
                                           << QList<int>{0, 2};
    QTest::newRow("no match changes nothing") << QList<int>{2} << "%B/z.cue" << QList<int>()
                                              << QList<int>{2};
    QTest::newRow("case counts") << QList<int>() << "%B/B.cue" << QList<int>() << QList<int>();
}

void TestMainWindow::selectCue()
{
    QFETCH(QList<int>, before);
    QFETCH(QString, sheet);
    QFETCH(QList<int>, marked);
    QFETCH(QList<int>, selected);
    makeEntries({"a.cue", "b.cue", "c.cue"});
    if (QTest::currentTestFailed())
        return;
    WMain window;
    window.addFileList({base + "/a.cue", base + "/b.cue", base + "/c.cue"});
    QListWidget *list = window.cuelist;
    for (int row : before)
        list->item(row)->setSelected(true);
    // Kept to show that marking a sheet does not move the current row.
    const int current = list->currentRow();

    // The sheet reader hands the path back in the form it was given.
    window.selectCue(inFolder(sheet));

    for (int row = 0; row < list->count(); ++row) {
        // Unmarked rows keep the plain block icon.
        const QString icon = marked.contains(row) ? ":/logerror.png" : ":/block.png";
        QVERIFY2(showsResource(list->item(row)->icon(), icon), qPrintable(list->item(row)->text()));
        QCOMPARE(list->item(row)->isSelected(), selected.contains(row));
    }
    QCOMPARE(list->currentRow(), current);
}

// ---- destination, About, Exit ----

void TestMainWindow::destinationEditingFinished_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("result");
    QTest::addColumn<bool>("native");

    // The rows show that an existing folder is trimmed, cleaned of "." and ".." parts and trailing
    // slashes, made absolute from the working folder and shown with native separators. Blanks
    // alone give an empty field, and text naming no folder, or naming a file, stays exactly as
    // typed.
    QTest::newRow("folder with blanks and a trailing slash") << "  %B/sub/  " << "%B/sub" << true;
    QTest::newRow("folder with dot parts") << "%B/sub/./../sub" << "%B/sub" << true;
    QTest::newRow("relative folder") << "sub" << "%B/sub" << true;
    QTest::newRow("relative folder with blanks") << " ./sub/ " << "%B/sub" << true;
#ifndef Q_OS_WIN
    QTest::newRow("root") << " / " << "/" << true;
#endif
    QTest::newRow("blanks only") << "   " << "" << true;
    QTest::newRow("missing folder stays as typed") << "  %B/gone  " << "  %B/gone  " << false;
    QTest::newRow("file stays as typed") << " %B/file.txt " << " %B/file.txt " << false;
}

void TestMainWindow::destinationEditingFinished()
{
    QFETCH(QString, typed);
    QFETCH(QString, result);
    QFETCH(bool, native);
    makeEntries({"sub/", "file.txt"});
    if (QTest::currentTestFailed())
        return;
    WMain window;

    // Typed into the empty field key by key; Return then ends the editing.
    QTest::keyClicks(window.destPath, inFolder(typed));
    QTest::keyClick(window.destPath, Qt::Key_Return);

    const QString expected = inFolder(result);
    // Native separators are expected only where the window rewrote the text; text left as typed
    // keeps its own separators.
    QCOMPARE(window.destPath->text(), native ? QDir::toNativeSeparators(expected) : expected);
}

void TestMainWindow::browseDestination_data()
{
    // For a field that names no folder, the dialog opens in the test's folder, because
    // forgetLastFolder makes the working folder the fallback.
    QTest::addColumn<QString>("field");   // the destination before
    QTest::addColumn<QString>("chosen");  // "": Cancel
    QTest::addColumn<QString>("startIn"); // the folder the dialog opens in
    QTest::addColumn<QString>("result");

    QTest::newRow("opens in the field's folder, Cancel keeps it")
        << "%B/sub" << "" << "%B/sub" << "%B/sub";
    QTest::newRow("Cancel keeps a text naming no folder")
        << "  %B/gone  " << "" << "%B" << "  %B/gone  ";
    QTest::newRow("chosen folder in normal form") << "" << "%B/sub/./" << "%B" << "%B/sub";
    QTest::newRow("chosen folder replaces the field")
        << "%B/other" << "%B/other/../sub/" << "%B/other" << "%B/sub";
#ifndef Q_OS_WIN
    QTest::newRow("root") << "%B/sub" << "/" << "%B/sub" << "/";
#endif
}

void TestMainWindow::browseDestination()
{
    QFETCH(QString, field);
    QFETCH(QString, chosen);
    QFETCH(QString, startIn);
    QFETCH(QString, result);
    makeEntries({"sub/", "other/"});
    if (QTest::currentTestFailed())
        return;
    forgetLastFolder();
    WMain window;
    window.destPath->setText(inFolder(field));

    // An empty list makes the closer cancel.
    FileDialogCloser closer(chosen.isEmpty() ? QStringList() : QStringList{inFolder(chosen)});
    // The click opens the dialog, and the closer answers it before the click returns.
    window.btnBrowse->click();

    QCOMPARE(closer.otherDialogs, 0);
    QCOMPARE(closer.dialogs.size(), 1);
    const FileDialogCloser::Dialog &dialog = closer.dialogs.first();
    QCOMPARE(dialog.title, QStringLiteral("Select a destination path for extraction"));
    QCOMPARE(dialog.fileMode, QFileDialog::Directory);
    QCOMPARE(dialog.options, QFileDialog::Options(QFileDialog::ShowDirsOnly));
    QCOMPARE(dialog.parent, &window);
    // The dialog opens in the field's folder when that names one, and otherwise in the test's
    // folder.
    QCOMPARE(dialog.directory, inFolder(startIn));

    const QString expected = inFolder(result);
    // After Cancel the text is left untouched; a chosen folder is shown cleaned, with native
    // separators.
    QCOMPARE(window.destPath->text(), chosen.isEmpty() ? expected : QDir::toNativeSeparators(expected));
}

void TestMainWindow::aboutBox_data()
{
    QTest::addColumn<QString>("leaveBy");
    QTest::addColumn<bool>("opensHomePage");

    // Home Page is the only way out of the box that opens the browser.
    QTest::newRow("Home Page") << "home page" << true;
    QTest::newRow("Close") << "close" << false;
    QTest::newRow("Return") << "return" << false;
    QTest::newRow("Escape") << "escape" << false;
    QTest::newRow("title bar") << "window close" << false;
}

void TestMainWindow::aboutBox()
{
    QFETCH(QString, leaveBy);
    QFETCH(bool, opensHomePage);
    UrlCatcher browser;
    // Both web schemes go to the catcher, so the Home Page button opens no real browser; the
    // handlers are removed once the box is gone.
    QDesktopServices::setUrlHandler("https", &browser, "open");
    QDesktopServices::setUrlHandler("http", &browser, "open");
    // The program names an application icon; the box shows the window's.
    QApplication::setWindowIcon(QIcon(":/gear.png"));
    WMain window;

    // These locals are filled by the callback while the box is open and checked after it closes.
    bool shown = false;
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    Qt::TextFormat format = Qt::AutoText;
    QStringList buttons;
    QString homePageText;
    bool closeIsDefault = false;
    bool stayedOpen = false;
    QWidget *parent = nullptr;
    QIcon boxIcon;
    // Set up before the action is triggered, because the box blocks until closed, and the callback
    // then reads the box and leaves it.
    whenModalShown([&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        // Any other modal dialog is closed at once, so the test cannot hang on it; shown then
        // stays false and the test fails.
        if (!box) {
            modal->close();
            return;
        }
        shown = true;
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        format = box->textFormat();
        parent = box->parentWidget();
        boxIcon = box->windowIcon();
        for (QAbstractButton *button : box->buttons())
            buttons.append(button->text());
        // The Yes button carries the home-page text; Close must be the default button.
        QAbstractButton *home = box->button(QMessageBox::Yes);
        QAbstractButton *close = box->button(QMessageBox::Close);
        homePageText = home ? home->text() : QString();
        closeIsDefault = close && box->defaultButton() == close;

        // Leaves the box the way the row names: a button click, a key press, or closing it as the
        // title bar would.
        if (leaveBy == "home page" && home)
            home->click();
        else if (leaveBy == "close" && close)
            close->click();
        else if (leaveBy == "return")
            QTest::keyClick(box, Qt::Key_Return);
        else if (leaveBy == "escape")
            QTest::keyClick(box, Qt::Key_Escape);
        else
            box->close();
        // Each way out must close the box; if one does not, done closes it anyway and the test
        // fails.
        stayedOpen = box->isVisible();
        if (stayedOpen) // never left waiting for a user
            box->done(QMessageBox::Close);
    });

    // Returns once the box is closed, so the checks below see what the callback recorded.
    window.actionAbout->trigger();
    QDesktopServices::unsetUrlHandler("https");
    QDesktopServices::unsetUrlHandler("http");
    // The application icon is reset so later tests do not inherit it.
    QApplication::setWindowIcon(QIcon());

    QVERIFY(shown);
    QVERIFY(!stayedOpen);
    QCOMPARE(title, QStringLiteral("About..."));
    QCOMPARE(icon, QMessageBox::Information);
    QCOMPARE(format, Qt::PlainText);
    QCOMPARE(parent, &window);
    QVERIFY(showsResource(boxIcon, ":/gear.png"));
    const QStringList lines = text.split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 5);
    QCOMPARE(lines[0], QStringLiteral("Dravent 1.1"));
    QVERIFY(!lines[1].trimmed().isEmpty()); // the copyright line
    QCOMPARE(lines[2], QString());
    QCOMPARE(lines[3], QStringLiteral("This is an individual track wave extraction utility"));
    QCOMPARE(lines[4], QStringLiteral("for CUE/WAV sets."));
    QCOMPARE(buttons.size(), 2);
    QCOMPARE(homePageText, QStringLiteral("Home Page"));
    QVERIFY(closeIsDefault);

    // Only Home Page opens a URL, and it is an https one with a host.
    QCOMPARE(browser.opened.size(), opensHomePage ? 1 : 0);
    if (opensHomePage) {
        QCOMPARE(browser.opened.first().scheme(), QStringLiteral("https"));
        QVERIFY(!browser.opened.first().host().isEmpty());
    }
}

void TestMainWindow::exitClosesWindow()
{
    WMain window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // Exit, triggered through the action, must hide the shown window.
    window.actionQuit->trigger();

    QVERIFY(!window.isVisible());
}

// Builds the widget application and runs every test slot; the moc include is needed because
// UrlCatcher and TestMainWindow declare Q_OBJECT in this source file.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
