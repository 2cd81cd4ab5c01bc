#include <QImage>
#include <QImageReader>
#include <QTest>

#include <utility>

namespace {

// How many pixels are fully transparent and how many fully opaque.
std::pair<int, int> clearAndSolid(const QImage &image)
{
    int clear = 0, solid = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const int alpha = qAlpha(image.pixel(x, y));
            clear += alpha == 0;
            solid += alpha == 255;
        }
    }
    return {clear, solid};
}

} // namespace

class TestIcons : public QObject
{
    Q_OBJECT

private slots:
    void bundledIcon_data();
    void bundledIcon();
};

void TestIcons::bundledIcon_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("palette");

    for (const char *name : {"addfiles", "editdelete", "gear", "stopme", "block", "lognormal",
                             "logerror", "folder_sound"}) {
        QTest::newRow(name) << QStringLiteral(":/%1.png").arg(QLatin1String(name)) << false;
    }
    QTest::newRow("sound") << QStringLiteral(":/sound.png") << true;
}

// Each icon is a 16 x 16 PNG with a drawn picture on a clear ground;
// ":/sound.png" keeps its colours in a palette with transparency.
void TestIcons::bundledIcon()
{
    QFETCH(QString, path);
    QFETCH(bool, palette);

    QImageReader reader(path);
    QCOMPARE(reader.format(), QByteArray("png"));
    const QImage image = reader.read();
    QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
    QCOMPARE(image.size(), QSize(16, 16));
    if (palette) {
        QCOMPARE(image.format(), QImage::Format_Indexed8);
        QVERIFY(image.hasAlphaChannel());
    } else {
        QCOMPARE(image.format(), QImage::Format_ARGB32);
    }

    const auto [clear, solid] = clearAndSolid(image);
    QVERIFY(clear > 0);
    QVERIFY(solid > 0);
}

QTEST_MAIN(TestIcons)
#include "tst_icons.moc"
