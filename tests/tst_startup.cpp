#include "scratchsettings.h"
#include "sheetarguments.h"
#include "testfiles.h"
#include "wmain.h"

#include <QtTest>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <vector>

// The way from the command line into the list, and the program itself.
class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void sheetArguments_data();
    void sheetArguments();
    void nonAsciiSheetListed();
    void programStartsQuietly();

private:
    ScratchSettings scratchSettings;
};

namespace {

// The arguments as the program receives them, after its own name.
QStringList decode(const QList<QByteArray> &arguments)
{
    std::vector<const char *> argv = {"dravent"};
    for (const QByteArray &argument : arguments)
        argv.push_back(argument.constData());
    return sheetArguments(int(argv.size()), argv.data());
}

} // namespace

void TestStartup::initTestCase()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Kelvane"));
    QCoreApplication::setApplicationName(QStringLiteral("Dravent"));
    QVERIFY(scratchSettings.isValid());
}

void TestStartup::sheetArguments_data()
{
    QTest::addColumn<QList<QByteArray>>("arguments");
    QTest::addColumn<QStringList>("sheets");

    QTest::newRow("none") << QList<QByteArray>() << QStringList();
    QTest::newRow("order kept") << QList<QByteArray>{"b.cue", "/music/a.cue"}
                                << QStringList{"b.cue", "/music/a.cue"};
    QTest::newRow("blanks kept") << QList<QByteArray>{" x.cue "} << QStringList{" x.cue "};
#ifndef Q_OS_WIN
    // Elsewhere the system's 8-bit encoding is UTF-8.
    QTest::newRow("UTF-8 name") << QList<QByteArray>{"Caf\xc3\xa9 \xe2\x99\xab.cue"}
                                << QStringList{QStringLiteral("Caf\u00e9 \u266b.cue")};
#endif
}

void TestStartup::sheetArguments()
{
    QFETCH(QList<QByteArray>, arguments);
    QFETCH(QStringList, sheets);

    QCOMPARE(decode(arguments), sheets);
}

void TestStartup::nonAsciiSheetListed()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.path() + QStringLiteral("/Caf\u00e9.cue");
    QVERIFY(testfiles::writeFile(path, QByteArray()));
    WMain window;

    // The bytes a shell hands over for that name.
    window.addFileList(decode({QFile::encodeName(path)}));

    QCOMPARE(window.cuelist->count(), 1);
    QCOMPARE(window.cuelist->item(0)->text(), QDir::toNativeSeparators(path));
}

void TestStartup::programStartsQuietly()
{
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QString sheet = home.path() + QStringLiteral("/Caf\u00e9.cue");
    QVERIFY(testfiles::writeFile(sheet, QByteArray()));

    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("XDG_CONFIG_HOME", home.path() + "/config");
    environment.insert("XDG_RUNTIME_DIR", home.path());
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(DRAVENT_PROGRAM), {sheet});
    const bool started = program.waitForStarted();
    QVERIFY2(started, qPrintable(program.errorString()));

    // Still running a moment later: it shows its window and waits for the user.
    const bool ended = program.waitForFinished(1000);
    program.kill();
    program.waitForFinished();
    QStringList messages = QString::fromLocal8Bit(program.readAllStandardError())
                               .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QVERIFY2(!ended, qPrintable(messages.join(QLatin1Char('\n'))));

    // The offscreen platform's own notice is the only thing it may print.
    messages.removeAll(QStringLiteral("This plugin does not support propagateSizeHints()"));
    QVERIFY2(messages.isEmpty(), qPrintable(messages.join(QLatin1Char('\n'))));
    QCOMPARE(program.readAllStandardOutput(), QByteArray());
    // Killed, it never reached the destructor that saves the settings.
    QVERIFY(!QFileInfo::exists(home.path() + "/config/Kelvane"));
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
