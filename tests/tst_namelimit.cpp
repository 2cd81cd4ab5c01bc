// The longest name a folder's file system takes, asked where the folder is or,
// for folders not made yet, at the deepest one that is; and a name's length
// in the units that limit counts.

#include "namelimit.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#ifndef Q_OS_WIN
#include <unistd.h>
#endif

namespace {

// What the system answers for a folder that exists.
int systemLimit(const QString &folder)
{
#ifdef Q_OS_WIN
    Q_UNUSED(folder);
    return 255;
#else
    return int(pathconf(QFile::encodeName(folder).constData(), _PC_NAME_MAX));
#endif
}

} // namespace

class TestNameLimit : public QObject
{
    Q_OBJECT

private slots:
    void longestName_data();
    void longestName();
    void relativeFolderNotMade();
    void nameLength_data();
    void nameLength();
};

void TestNameLimit::longestName_data()
{
    QTest::addColumn<QString>("made");       // a folder made first, or empty
    QTest::addColumn<QString>("file");       // a file made first, or empty
    QTest::addColumn<QString>("asked");      // under the temporary folder
    QTest::addColumn<QString>("answeredAt"); // the folder whose limit counts

    QTest::newRow("a folder that exists") << "" << "" << "" << "";
    QTest::newRow("a folder not made yet") << "" << "" << "Band" << "";
    QTest::newRow("two folders not made yet") << "" << "" << "Band/Disc" << "";
    QTest::newRow("inside a folder that exists") << "Band" << "" << "Band/Disc" << "Band";
    QTest::newRow("below a file") << "" << "notes" << "notes/Disc" << "";
    QTest::newRow("below a name holding a NUL")
        << "Band" << "" << "Band/Disc" + QString(QChar(0)) + "/x" << "Band";
}

void TestNameLimit::longestName()
{
    QFETCH(QString, made);
    QFETCH(QString, file);
    QFETCH(QString, asked);
    QFETCH(QString, answeredAt);
    // The toolkit warns of a path it refuses; none may reach it.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("filename"),
                                            QRegularExpression::CaseInsensitiveOption));

    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    if (!made.isEmpty())
        QVERIFY(QDir(tmp.path()).mkpath(made));
    if (!file.isEmpty()) {
        QFile notes(tmp.filePath(file));
        QVERIFY(notes.open(QIODevice::WriteOnly));
    }
    const QString folder = tmp.path() + (asked.isEmpty() ? QString() : '/' + asked);
    const int expected = systemLimit(tmp.path() + (answeredAt.isEmpty() ? QString() : '/' + answeredAt));
    QVERIFY(expected > 0);
    QCOMPARE(namelimit::longestName(folder), expected);
}

// A relative destination lies under the working folder, as the files
// written there do.
void TestNameLimit::relativeFolderNotMade()
{
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(tmp.path()));
    const int limit = namelimit::longestName(QStringLiteral("Band/Disc"));
    QVERIFY(QDir::setCurrent(before));
    QVERIFY(limit > 0);
    QCOMPARE(limit, systemLimit(tmp.path()));
}

void TestNameLimit::nameLength_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("bytes");      // in UTF-8, what Unix counts
    QTest::addColumn<int>("utf16Units"); // what Windows counts

    QTest::newRow("empty") << "" << 0 << 0;
    QTest::newRow("plain letters") << "Song.wav" << 8 << 8;
    QTest::newRow("two-byte letters") << QString::fromUtf8("Caf\xC3\xA9 \xC3\xA9t\xC3\xA9") << 11 << 8;
    QTest::newRow("three-byte letters") << QString::fromUtf8("\xE2\x82\xAC\xE2\x82\xAC") << 6 << 2;
    QTest::newRow("four-byte letters, two UTF-16 units each")
        << QString::fromUtf8("\xF0\x9F\x8E\xB5 a") << 6 << 4;
}

void TestNameLimit::nameLength()
{
    QFETCH(QString, name);
    QFETCH(int, bytes);
    QFETCH(int, utf16Units);

#ifdef Q_OS_WIN
    QCOMPARE(namelimit::nameLength(name), utf16Units);
#else
    Q_UNUSED(utf16Units);
    QCOMPARE(QFile::encodeName(name).size(), bytes); // the tests run in a UTF-8 locale
    QCOMPARE(namelimit::nameLength(name), bytes);
#endif
}

QTEST_GUILESS_MAIN(TestNameLimit)
#include "tst_namelimit.moc"
