/*
 * Checks the program's icons: the bundled 16 px toolbar PNGs, the per-size window icons used
 * outside Windows, and the Windows .ico file. clearAndSolid counts fully transparent and fully
 * opaque pixels, so a test can require both a clear ground and a drawn picture.
 * windowsIconDirectory parses the .ico header and its 16-byte directory entries by hand with
 * le16At and le32At. windowsIconImages then decodes the same file through Qt's ico reader and
 * compares each paletted image with the 32-bit image of its size.
 */
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTest>
#include <QtEndian>

#include <map>
#include <utility>

namespace {

// How many pixels are fully transparent and how many fully opaque.
std::pair<int, int> clearAndSolid(const QImage &image)
{
    // Partly transparent pixels count toward neither total; each bool comparison adds 0 or 1.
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

// One image of an .ico file as its directory describes it.
struct IcoEntry
{
    int size;
    int colourCount;
    int planes;
    int bitsPerPixel;
    quint32 byteCount;
    quint32 offset;
};

// Has no bounds check, so callers must first make sure the array holds at + 2 bytes, as
// windowsIconDirectory does before reading.
quint16 le16At(const QByteArray &bytes, qsizetype at)
{
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}

quint32 le32At(const QByteArray &bytes, qsizetype at)
{
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

// The 256 px entry must begin with these eight bytes, since it is stored as PNG rather than as a
// bitmap.
const QByteArray pngSignature("\x89PNG\r\n\x1a\n", 8);

} // namespace

class TestIcons : public QObject
{
    Q_OBJECT

private slots:
    void bundledIcon_data();
    void bundledIcon();
    void programIcon_data();
    void programIcon();
    void windowsIconDirectory();
    void windowsIconImages();
};

void TestIcons::bundledIcon_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("palette");

    for (const char *name : {"addfiles", "editdelete", "gear", "stopme", "block", "lognormal",
                             "logerror", "folder_sound"}) {
        // Each name becomes a row such as ":/gear.png" with palette false; only "sound" expects a
        // palette.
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
    // format() looks at the content rather than the suffix, so a file named .png that holds
    // another format fails here.
    QCOMPARE(reader.format(), QByteArray("png"));
    const QImage image = reader.read();
    QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
    QCOMPARE(image.size(), QSize(16, 16));
    if (palette) {
        QCOMPARE(image.format(), QImage::Format_Indexed8);
        // For an indexed image, this is true only if the palette carries transparency.
        QVERIFY(image.hasAlphaChannel());
    } else {
        QCOMPARE(image.format(), QImage::Format_ARGB32);
    }

    const auto [clear, solid] = clearAndSolid(image);
    QVERIFY(clear > 0);
    QVERIFY(solid > 0);
}

void TestIcons::programIcon_data()
{
    QTest::addColumn<int>("size");
    for (int size : {16, 32, 48, 256})
        QTest::addRow("%d px", size) << size;
}

// Outside Windows the program keeps its icon for the window in its own resource.
void TestIcons::programIcon()
{
#ifdef Q_OS_WIN
    QSKIP("Windows takes the program's icon from the program file");
#else
    QFETCH(int, size);

    // The arg gives paths such as ":/app/dravent-48.png", one per row of programIcon_data.
    const QImage image(QStringLiteral(":/app/dravent-%1.png").arg(size));
    QVERIFY(!image.isNull());
    QCOMPARE(image.size(), QSize(size, size));
    QVERIFY(image.hasAlphaChannel());
    const auto [clear, solid] = clearAndSolid(image);
    QVERIFY(clear > 0);
    QVERIFY(solid > 0);
#endif
}

// The icon of the Windows program file: 16, 32 and 48 pixels in 16 colours,
// 256 colours and 32-bit colour, each a bitmap with doubled height followed
// by its masks, and 256 pixels stored as PNG.
void TestIcons::windowsIconDirectory()
{
    QFile file(QStringLiteral(DRAVENT_APP_DIR "/dravent.ico"));
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.errorString()));
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.size() >= 6);
    // The header holds a reserved 0, type 1 for an icon, and an image count of 10; 6 + 10 * 16 =
    // 166 bytes cover the header and the directory.
    QCOMPARE(le16At(bytes, 0), quint16(0));
    QCOMPARE(le16At(bytes, 2), quint16(1));
    QCOMPARE(le16At(bytes, 4), quint16(10));
    QVERIFY(bytes.size() >= 6 + 10 * 16);

    std::map<std::pair<int, int>, int> found;
    // Starts just past the directory, at 166; each image must begin where the previous one ended.
    quint32 end = 6 + 10 * 16;
    for (int i = 0; i < 10; ++i) {
        const qsizetype at = 6 + i * 16;
        // A width byte of 0 stands for 256 in the .ico directory.
        const IcoEntry entry{quint8(bytes[at]) == 0 ? 256 : quint8(bytes[at]), quint8(bytes[at + 2]),
                             le16At(bytes, at + 4), le16At(bytes, at + 6), le32At(bytes, at + 8),
                             le32At(bytes, at + 12)};
        const QByteArray row = "image " + QByteArray::number(i);
        QVERIFY2(quint8(bytes[at + 1]) == quint8(bytes[at]), row.constData()); // square
        QCOMPARE(entry.planes, 1);
        // A 4-bit entry declares 16 colours; 8-bit and 32-bit entries declare 0.
        QCOMPARE(entry.colourCount, entry.bitsPerPixel == 4 ? 16 : 0);
        // Counting each (size, bits) pair lets the final map comparison catch a duplicate as a
        // count of 2.
        ++found[{entry.size, entry.bitsPerPixel}];

        // The images follow the directory one after another.
        QCOMPARE(entry.offset, end);
        end += entry.byteCount;
        QVERIFY2(end <= quint32(bytes.size()), row.constData());
        const QByteArray image = bytes.mid(entry.offset, entry.byteCount);

        if (entry.size == 256) {
            QVERIFY2(image.startsWith(pngSignature), row.constData());
            continue;
        }
        const int bits = entry.bitsPerPixel;
        const int paletteBytes = bits <= 8 ? (1 << bits) * 4 : 0;
        // Rows are padded to 4 bytes. For 16 px at 4 bits: palette 64, colourRow (64+31)/32*4 = 8,
        // maskRow (16+31)/32*4 = 4, total 40+64+12*16 = 296.
        const int colourRow = (entry.size * bits + 31) / 32 * 4;
        const int maskRow = (entry.size + 31) / 32 * 4;
        QCOMPARE(int(entry.byteCount), 40 + paletteBytes + (colourRow + maskRow) * entry.size);
        QCOMPARE(le32At(image, 0), quint32(40));
        QCOMPARE(qint32(le32At(image, 4)), entry.size);
        // The height is doubled because the colour rows and the mask rows are stacked in one
        // bitmap.
        QCOMPARE(qint32(le32At(image, 8)), 2 * entry.size);
        QCOMPARE(int(le16At(image, 12)), 1);
        QCOMPARE(int(le16At(image, 14)), bits);
        QCOMPARE(le32At(image, 16), quint32(0)); // uncompressed
    }
    // No bytes may follow the last image.
    QCOMPARE(end, quint32(bytes.size()));

    std::map<std::pair<int, int>, int> expected{{{256, 32}, 1}};
    for (int size : {16, 32, 48}) {
        for (int bits : {4, 8, 32})
            expected[{size, bits}] = 1;
    }
    // Equality means each of the nine bitmap pairs and the PNG pair appears exactly once, with
    // nothing extra.
    QVERIFY(found == expected);
}

// Every image of the file decodes; the paletted ones show the same outline
// as the 32-bit image of their size, and the 256-colour ones its colours.
void TestIcons::windowsIconImages()
{
    if (!QImageReader::supportedImageFormats().contains("ico"))
        QSKIP("This Qt has no reader for .ico files");

    QFile file(QStringLiteral(DRAVENT_APP_DIR "/dravent.ico"));
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.errorString()));
    QByteArray bytes = file.readAll();

    QBuffer buffer(&bytes);
    QImageReader reader(&buffer, "ico");
    QCOMPARE(reader.imageCount(), 10);
    std::map<std::pair<int, int>, QImage> images;
    for (int i = 0; i < 10; ++i) {
        QVERIFY(reader.jumpToImage(i));
        // Converting every image to ARGB32 lets paletted and 32-bit pixels be compared in one
        // form.
        const QImage image = reader.read().convertToFormat(QImage::Format_ARGB32);
        QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
        // Offset 6 + i * 16 + 6 is entry i's bits-per-pixel field, which the converted image no
        // longer shows.
        const int bits = le16At(bytes, 6 + i * 16 + 6);
        QVERIFY(image.width() == image.height());
        images[{image.width(), bits}] = image;
    }
    // Ten keys prove that no two images share both size and depth.
    QCOMPARE(images.size(), size_t(10));

    for (int size : {16, 32, 48}) {
        const QImage &full = images[{size, 32}];
        QCOMPARE(full.size(), QSize(size, size));
        for (int bits : {4, 8}) {
            const QImage &paletted = images[{size, bits}];
            for (int y = 0; y < size; ++y) {
                for (int x = 0; x < size; ++x) {
                    const QRgb want = full.pixel(x, y), got = paletted.pixel(x, y);
                    const QByteArray where = QStringLiteral("%1 px, %2 bits, at %3,%4")
                                                     .arg(size).arg(bits).arg(x).arg(y)
                                                     .toLatin1();
                    // The outline threshold is alpha 128: a paletted pixel must be fully opaque
                    // exactly where the 32-bit one has alpha of at least 128.
                    QVERIFY2((qAlpha(got) == 255) == (qAlpha(want) >= 128), where.constData());
                    if (bits == 8 && qAlpha(got) == 255) {
                        // Each channel may differ by up to 40, so a wanted red of 200 accepts
                        // anything from 160 to 240.
                        QVERIFY2(qAbs(qRed(got) - qRed(want)) <= 40
                                         && qAbs(qGreen(got) - qGreen(want)) <= 40
                                         && qAbs(qBlue(got) - qBlue(want)) <= 40,
                                 where.constData());
                    }
                }
            }
        }
    }
    // The PNG-stored 256 px image is checked only for its size.
    QCOMPARE(images[std::make_pair(256, 32)].size(), QSize(256, 256));
}

QTEST_MAIN(TestIcons)
#include "tst_icons.moc"
