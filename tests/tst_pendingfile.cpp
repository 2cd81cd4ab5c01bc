// A file that bears its name only once it is whole, on both of its paths:
// without a name (where the system has unnamed files) and under a hidden
// temporary one. What stands at the name before, during and after: nothing,
// a file, a link, a pipe, a folder; and what is left when the file is given
// up or a second writer takes the name first.

#include "asnobody.h"
#include "openfiles.h"
#include "openwatch.h"
#include "pendingfile.h"
#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

Q_DECLARE_METATYPE(PendingFile::Temporary)

namespace {

using testfiles::readFile;
using testfiles::tree;
using testfiles::writeFile;

using Kind = PendingFile::Temporary;

bool isHiddenTemporary(const QString &name)
{
    return name.startsWith(QLatin1String(".dravent-")) && name.endsWith(QLatin1String(".tmp"))
        && name.size() == int(sizeof(".dravent-XXXXXX.tmp") - 1);
}

bool makePipe(const QString &path)
{
#ifdef Q_OS_UNIX
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
#else
    Q_UNUSED(path);
    return false;
#endif
}

} // namespace

class TestPendingFile : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void nameOnlyWhenWhole_data();
    void nameOnlyWhenWhole();
    void refusedAtName_data();
    void refusedAtName();
    void nameTakenMeanwhile_data();
    void nameTakenMeanwhile();
    void discardLeavesNothing_data();
    void discardLeavesNothing();
    void undeletableTemporary();

private:
    std::unique_ptr<QTemporaryDir> tmp;
    QString folder;
    QString path; // the name the file is to bear
};

void TestPendingFile::init()
{
    tmp = std::make_unique<QTemporaryDir>();
    QVERIFY(tmp->isValid());
    folder = tmp->filePath(QStringLiteral("out"));
    QVERIFY(QDir().mkdir(folder));
    path = folder + QStringLiteral("/01 Song.wav");
}

void TestPendingFile::cleanup()
{
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    tmp.reset();
}

void TestPendingFile::nameOnlyWhenWhole_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("before"); // what stands at the name: "", "file" or "link"
    QTest::addColumn<bool>("replace");

    for (const Kind kind : { Kind::UnnamedWherePossible, Kind::Named }) {
        const char *name = kind == Kind::Named ? "named" : "unnamed";
        QTest::addRow("%s, free name", name) << kind << "" << false;
        QTest::addRow("%s, free name, replacing allowed", name) << kind << "" << true;
        QTest::addRow("%s, over a longer file", name) << kind << "file" << true;
        QTest::addRow("%s, over a link", name) << kind << "link" << true;
        QTest::addRow("%s, over a link to nothing", name) << kind << "dangling" << true;
    }
}

// Until commit the name shows what stood there before, and no file but a
// hidden one appears beside it; after it, the name holds the whole file.
// A link is replaced, not written through; a replaced file keeps its
// permissions.
void TestPendingFile::nameOnlyWhenWhole()
{
    QFETCH(Kind, kind);
    QFETCH(QString, before);
    QFETCH(bool, replace);

    const QString target = tmp->filePath(QStringLiteral("elsewhere.wav"));
    const QByteArray old = QByteArray("an older and longer file than the new one ").repeated(10);
    if (before == "file") {
        QVERIFY(writeFile(path, old));
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                | QFileDevice::ReadGroup));
    } else if (before == "link" || before == "dangling") {
        if (before == "link")
            QVERIFY(writeFile(target, old));
        QVERIFY(QFile::link(target, path));
    }
    const QStringList entriesBefore = tree(folder);
    const QByteArray contents = "RIFF and what follows";

    PendingFile pending(kind);
    QVERIFY(pending.create(path, replace));
    QCOMPARE(pending.file().write(contents), qint64(contents.size()));

    QStringList during = tree(folder);
    if (pending.temporaryPath().isEmpty()) {
        QVERIFY(kind == Kind::UnnamedWherePossible);
    } else {
        QVERIFY2(kind == Kind::Named || !openfiles::makesUnnamedFiles(folder), "fell back to a name");
        const QString hidden = QFileInfo(pending.temporaryPath()).fileName();
        QVERIFY2(isHiddenTemporary(hidden), qPrintable(hidden));
        QCOMPARE(QFileInfo(pending.temporaryPath()).path(), folder);
        QVERIFY(during.removeOne(hidden));
    }
    QCOMPARE(during, entriesBefore);
    if (before == "file")
        QCOMPARE(readFile(path), old);

    QCOMPARE(pending.commit(), PendingFile::Commit::Done);
    QCOMPARE(tree(folder), QStringList({ "01 Song.wav" }));
    QVERIFY(!QFileInfo(path).isSymLink());
    QCOMPARE(readFile(path), contents);
    if (before == "link")
        QCOMPARE(readFile(target), old);
    if (before == "dangling")
        QVERIFY(!QFileInfo::exists(target));
#ifdef Q_OS_UNIX
    if (before == "file")
        QCOMPARE(QFileInfo(path).permissions() & 0x0777,
                 QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ReadGroup);
#endif
}

void TestPendingFile::refusedAtName_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<bool>("replace");

    QTest::newRow("a file, replacing not allowed") << "file" << false;
    QTest::newRow("a link, replacing not allowed") << "link" << false;
    QTest::newRow("a folder") << "folder" << true;
#ifdef Q_OS_UNIX
    QTest::newRow("a pipe") << "pipe" << true;
    QTest::newRow("a file its owner may not write") << "read-only file" << true;
#endif
    QTest::newRow("a name too long for the file system") << "long name" << true;
    QTest::newRow("a NUL in the name") << "NUL" << true;
}

// Nothing is made, and what stands at the name is not opened or changed.
void TestPendingFile::refusedAtName()
{
    QFETCH(QString, before);
    QFETCH(bool, replace);

    if (before == "file" || before == "read-only file")
        QVERIFY(writeFile(path, "older"));
    else if (before == "link")
        QVERIFY(QFile::link(tmp->filePath(QStringLiteral("elsewhere")), path));
    else if (before == "folder")
        QVERIFY(QDir().mkdir(path));
    else if (before == "pipe")
        QVERIFY(makePipe(path));
    else if (before == "long name")
        path = folder + QLatin1Char('/') + QString(300, QLatin1Char('a')) + QStringLiteral(".wav");
    else if (before == "NUL")
        path = folder + QStringLiteral("/01") + QChar(0) + QStringLiteral(".wav");
    const QStringList entriesBefore = tree(folder);

    PendingFile pending(Kind::UnnamedWherePossible);
    if (before == "read-only file") {
#ifdef Q_OS_UNIX
        // Any user may make files in the folder: only the file's own bits refuse.
        QVERIFY(::chmod(QFile::encodeName(tmp->path()).constData(), 0755) == 0);
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0777) == 0);
        QVERIFY(::chmod(QFile::encodeName(path).constData(), 0444) == 0);
        AsNobody nobody;
        if (!nobody.active)
            QSKIP("running as root without a user \"nobody\"; permission bits would not stop root");
        PendingFile probe(Kind::Named);
        if (!probe.create(folder + QStringLiteral("/probe.wav"), false))
            QSKIP("nobody cannot reach the temporary folder here");
        QVERIFY(probe.discard());
        QVERIFY(!pending.create(path, replace));
#endif
    } else {
        OpenWatch watch(path);
        QVERIFY(!pending.create(path, replace));
        if (watch.active)
            QVERIFY2(!watch.opened(), "what stands at the name was opened");
    }
    QVERIFY(!pending.file().isOpen());
    QCOMPARE(tree(folder), entriesBefore);
    if (before.endsWith("file"))
        QCOMPARE(readFile(path), QByteArray("older"));
}

void TestPendingFile::nameTakenMeanwhile_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<bool>("replace");

    for (const Kind kind : { Kind::UnnamedWherePossible, Kind::Named }) {
        const char *name = kind == Kind::Named ? "named" : "unnamed";
        QTest::addRow("%s, a file, replacing not allowed", name) << kind << "file" << false;
        QTest::addRow("%s, a link, replacing not allowed", name) << kind << "link" << false;
        QTest::addRow("%s, a folder", name) << kind << "folder" << true;
#ifdef Q_OS_UNIX
        QTest::addRow("%s, a pipe", name) << kind << "pipe" << true;
#endif
    }
}

// Something came to the name while the file was written, as another program
// could put it there: it stays, and the file waits to be given up.
void TestPendingFile::nameTakenMeanwhile()
{
    QFETCH(Kind, kind);
    QFETCH(QString, meanwhile);
    QFETCH(bool, replace);

    PendingFile pending(kind);
    QVERIFY(pending.create(path, replace));
    QCOMPARE(pending.file().write("new"), qint64(3));
    if (meanwhile == "file")
        QVERIFY(writeFile(path, "theirs"));
    else if (meanwhile == "link")
        QVERIFY(QFile::link(tmp->filePath(QStringLiteral("elsewhere")), path));
    else if (meanwhile == "folder")
        QVERIFY(QDir().mkdir(path));
    else
        QVERIFY(makePipe(path));

    QCOMPARE(pending.commit(), PendingFile::Commit::NotMoved);
    QVERIFY(pending.discard());
    QCOMPARE(tree(folder), QStringList({ "01 Song.wav" }));
    if (meanwhile == "file")
        QCOMPARE(readFile(path), QByteArray("theirs"));
    if (meanwhile == "link")
        QVERIFY(QFileInfo(path).isSymLink());
    if (meanwhile == "folder")
        QVERIFY(QFileInfo(path).isDir());
    if (meanwhile == "pipe")
        QVERIFY(!QFileInfo(path).isFile() && QFileInfo(path).exists());
}

void TestPendingFile::discardLeavesNothing_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::newRow("unnamed") << Kind::UnnamedWherePossible;
    QTest::newRow("named") << Kind::Named;
}

// Given up, or never committed: no trace beside the name, and an older file
// at the name as it was.
void TestPendingFile::discardLeavesNothing()
{
    QFETCH(Kind, kind);
    QVERIFY(writeFile(path, "older"));

    {
        PendingFile pending(kind);
        QVERIFY(pending.create(path, true));
        QCOMPARE(pending.file().write("new"), qint64(3));
        QVERIFY(pending.discard());
        QVERIFY(pending.temporaryPath().isEmpty());
        QVERIFY(!pending.file().isOpen());
        QCOMPARE(tree(folder), QStringList({ "01 Song.wav" }));
    }
    {
        PendingFile abandoned(kind);
        QVERIFY(abandoned.create(path, true));
        QCOMPARE(abandoned.file().write("new"), qint64(3));
    }
    QCOMPARE(tree(folder), QStringList({ "01 Song.wav" }));
    QCOMPARE(readFile(path), QByteArray("older"));
}

// A hidden temporary file in a folder that became read-only stays, and
// discard says so and names it.
void TestPendingFile::undeletableTemporary()
{
#ifndef Q_OS_UNIX
    QSKIP("folder permission bits are a Unix matter");
#else
    // Root gives the folder to nobody, who may then lock and unlock it.
    QVERIFY(::chmod(QFile::encodeName(tmp->path()).constData(), 0755) == 0);
    const passwd *nobodyUser = getpwnam("nobody");
    if (geteuid() == 0 && nobodyUser)
        QVERIFY(::chown(QFile::encodeName(folder).constData(), nobodyUser->pw_uid, gid_t(-1)) == 0);
    AsNobody nobody;
    if (!nobody.active)
        QSKIP("running as root without a user \"nobody\"; permission bits would not stop root");
    if (!folderTakesNewFiles(folder))
        QSKIP("nobody cannot reach the temporary folder here");
    const QByteArray folderName = QFile::encodeName(folder);

    PendingFile pending(Kind::Named);
    QVERIFY(pending.create(path, false));
    QCOMPARE(pending.file().write("half a track"), qint64(12));
    const QString temporary = pending.temporaryPath();
    QVERIFY(::chmod(folderName.constData(), 0555) == 0);
    if (folderTakesNewFiles(folder))
        QSKIP("a read-only folder is writable here (file system or rights ignore the bits)");

    QVERIFY(!pending.discard());
    QCOMPARE(pending.temporaryPath(), temporary);
    QCOMPARE(readFile(temporary), QByteArray("half a track"));
    QVERIFY(!QFileInfo::exists(path));

    QVERIFY(::chmod(folderName.constData(), 0755) == 0);
    QVERIFY(pending.discard());
    QVERIFY(tree(folder).isEmpty());
#endif
}

QTEST_GUILESS_MAIN(TestPendingFile)
#include "tst_pendingfile.moc"
