/*
 * Checks the program's manifest file, read from the folder that DRAVENT_APP_DIR names at build
 * time. Each data row names an element and lists key=value pairs. findElement parses the whole
 * file with QXmlStreamReader and collects the attributes of the first element with that name. The
 * test then compares each expected value with the collected one, and a parse error anywhere in the
 * file fails the row even when the element was found.
 */
#include <QFile>
#include <QTest>
#include <QXmlStreamReader>

#include <map>

namespace {

using Attributes = std::map<QString, QString>;

// The attributes of the first element of that name, and whether there was one.
bool findElement(const QByteArray &xml, const QString &name, Attributes *attributes,
                 QString *error)
{
    QXmlStreamReader reader(xml);
    bool found = false;
    while (!reader.atEnd()) {
        // Reading goes on to the end after a match, so a fault later in the file still shows in
        // hasError; !found keeps later elements of the same name from overwriting the attributes.
        if (reader.readNext() == QXmlStreamReader::StartElement && !found
            && reader.name() == name) {
            found = true;
            for (const QXmlStreamAttribute &attribute : reader.attributes())
                (*attributes)[attribute.name().toString()] = attribute.value().toString();
        }
    }
    *error = reader.errorString();
    return found && !reader.hasError();
}

} // namespace

// The manifest of the Windows program file must be well-formed, or Windows
// refuses to start the program.
class TestManifest : public QObject
{
    Q_OBJECT

private slots:
    void element_data();
    void element();
};

void TestManifest::element_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("manifest version 1")
            << QStringLiteral("assembly") << QStringList{"manifestVersion=1.0"};
    QTest::newRow("runs with the user's rights")
            << QStringLiteral("requestedExecutionLevel")
            << QStringList{"level=asInvoker", "uiAccess=false"};
    QTest::newRow("common controls 6")
            << QStringLiteral("assemblyIdentity")
            << QStringList{"type=win32", "name=Microsoft.Windows.Common-Controls",
                           "version=6.0.0.0", "processorArchitecture=*",
                           "publicKeyToken=6595b64144ccf1df", "language=*"};
}

void TestManifest::element()
{
    QFETCH(QString, name);
    QFETCH(QStringList, expected);

    QFile file(QStringLiteral(DRAVENT_APP_DIR "/dravent.manifest"));
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.errorString()));
    Attributes attributes;
    QString error;
    QVERIFY2(findElement(file.readAll(), name, &attributes, &error), qPrintable(error));
    for (const QString &pair : expected) {
        const QString key = pair.section(QLatin1Char('='), 0, 0);
        QCOMPARE(attributes[key], pair.section(QLatin1Char('='), 1));
    }
}

QTEST_GUILESS_MAIN(TestManifest)
#include "tst_manifest.moc"
