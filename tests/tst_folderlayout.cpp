// The artist and album folders of a sheet and what "%4" stands for, for every
// combination of the two options and a named or unnamed sheet.

#include "folderlayout.h"

#include <QTest>

class TestFolderLayout : public QObject
{
    Q_OBJECT

private slots:
    void layout_data();
    void layout();
};

namespace {
// Stands in as the performer of an unnamed sheet; the rows that pass it as performer are the
// unnamed-sheet cases.
const QString various = QStringLiteral("Various (No information)");
}

void TestFolderLayout::layout_data()
{
    QTest::addColumn<bool>("subArtist");
    QTest::addColumn<bool>("subAlbum");
    QTest::addColumn<QString>("performer");
    QTest::addColumn<QString>("artistFolder"); // "-" for none
    QTest::addColumn<QString>("albumFolder");  // "-" for none
    QTest::addColumn<QString>("album");

    const QString none = QStringLiteral("-");
    const QString p = QStringLiteral("Band");
    QTest::newRow("artists, albums") << true << true << p << p << "Disc" << "Disc";
    QTest::newRow("artists only") << true << false << p << p << none << "Disc";
    // With an unnamed sheet, the artists-only layout still expects an album folder "Disc", unlike
    // the named row above.
    QTest::newRow("artists only, unnamed sheet") << true << false << various << various << "Disc" << "Disc";
    // With only album folders, a named performer is prefixed to both folder and album, giving
    // "Band - Disc".
    QTest::newRow("albums only") << false << true << p << none << "Band - Disc" << "Band - Disc";
    // The placeholder performer is never prefixed, so folder and album stay "Disc".
    QTest::newRow("albums only, unnamed sheet") << false << true << various << none << "Disc" << "Disc";
    QTest::newRow("neither") << false << false << p << none << none << "Disc";
    QTest::newRow("neither, unnamed sheet") << false << false << various << none << "Disc" << "Disc";
}

void TestFolderLayout::layout()
{
    QFETCH(bool, subArtist);
    QFETCH(bool, subAlbum);
    QFETCH(QString, performer);
    QFETCH(QString, artistFolder);
    QFETCH(QString, albumFolder);
    QFETCH(QString, album);

    // The album title is fixed at "Disc", so rows differ only in options and performer.
    const FolderLayout layout = folderLayout(subArtist, subAlbum, performer,
                                             QStringLiteral("Disc"), various);
    // An absent folder maps to "-", so its name is compared only when its flag is set.
    QCOMPARE(layout.hasArtistFolder ? layout.artistFolder : QStringLiteral("-"), artistFolder);
    QCOMPARE(layout.hasAlbumFolder ? layout.albumFolder : QStringLiteral("-"), albumFolder);
    QCOMPARE(layout.album, album);
}

QTEST_GUILESS_MAIN(TestFolderLayout)
#include "tst_folderlayout.moc"
