// The track file header: the template's bytes, the fields filled for a
// source, and the final sizes.

#include "wavheader.h"

#include <QByteArray>
#include <QTest>
#include <QtEndian>

namespace {

// Copies the header's full size into a QByteArray, so QCOMPARE can match whole byte ranges and
// slices taken with left and mid.
QByteArray bytes(const wavheader::Header &header)
{
    return QByteArray(header.data(), int(header.size()));
}

// Reads a 32-bit little-endian field at a byte offset; callers keep the offset plus four inside
// the header.
quint32 field32(const wavheader::Header &header, int offset)
{
    return qFromLittleEndian<quint32>(header.data() + offset);
}

quint16 field16(const wavheader::Header &header, int offset)
{
    return qFromLittleEndian<quint16>(header.data() + offset);
}

} // namespace

class TestWavHeader : public QObject
{
    Q_OBJECT

private slots:
    void templateBytes();
    void trackFields_data();
    void trackFields();
    void finishedSizes_data();
    void finishedSizes();
};

void TestWavHeader::templateBytes()
{
    // The template is compared byte for byte, so any change to its fields must be mirrored in this
    // expected value.
    const QByteArray expected = QByteArray::fromHex(
        "52494646" "f8250000" "57415645" "666d7420" "10000000" "0100" "0200"
        "44ac0000" "10b10200" "0400" "1000" "64617461" "00000000");
    QCOMPARE(bytes(wavheader::wavHeaderTemplate), expected);
}

void TestWavHeader::trackFields_data()
{
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("sampleRate");
    QTest::addColumn<quint64>("dataBytes");
    QTest::addColumn<quint32>("byteRate");
    QTest::addColumn<quint16>("blockAlign");
    QTest::addColumn<quint32>("dataSize");

    // The expected values follow from 16-bit samples: byte rate is rate times channels times two
    // (44100 × 2 × 2 = 176400), and block align is channels times two (2 × 2 = 4).
    QTest::newRow("CD stereo") << 2 << 44100 << quint64(4000) << 176400u << quint16(4) << 4000u;
    QTest::newRow("mono 22050") << 1 << 22050 << quint64(2) << 44100u << quint16(2) << 2u;
    QTest::newRow("six channels 48000") << 6 << 48000 << quint64(12) << 576000u << quint16(12) << 12u;
    QTest::newRow("data near 4 GiB") << 2 << 44100 << quint64(0xFFFFFFF0u) << 176400u << quint16(4)
                                     << 0xFFFFFFF0u;
    // A data length of 0x100000004 does not fit the 32-bit field, so the expected data size is
    // held at 0xFFFFFFFF instead of wrapping to 4.
    QTest::newRow("data past 4 GiB") << 2 << 44100 << quint64(0x100000004ull) << 176400u
                                     << quint16(4) << 0xFFFFFFFFu;
}

void TestWavHeader::trackFields()
{
    QFETCH(int, channels);
    QFETCH(int, sampleRate);
    QFETCH(quint64, dataBytes);
    QFETCH(quint32, byteRate);
    QFETCH(quint16, blockAlign);
    QFETCH(quint32, dataSize);

    const wavheader::Header header = wavheader::trackHeader(channels, sampleRate, dataBytes);
    QCOMPARE(bytes(header).left(4), QByteArray("RIFF"));
    // The RIFF size is the same for every row, whatever dataBytes was planned.
    QCOMPARE(field32(header, 4), 9720u); // still being written
    QCOMPARE(bytes(header).mid(8, 8), QByteArray("WAVEfmt "));
    QCOMPARE(field32(header, 16), 16u);
    QCOMPARE(field16(header, 20), quint16(1));
    QCOMPARE(field16(header, 22), quint16(channels));
    QCOMPARE(field32(header, 24), quint32(sampleRate));
    QCOMPARE(field32(header, 28), byteRate);
    QCOMPARE(field16(header, 32), blockAlign);
    QCOMPARE(field16(header, 34), quint16(16));
    QCOMPARE(bytes(header).mid(36, 4), QByteArray("data"));
    QCOMPARE(field32(header, 40), dataSize);
}

void TestWavHeader::finishedSizes_data()
{
    QTest::addColumn<quint64>("dataBytes");
    QTest::addColumn<quint32>("riffSize");
    QTest::addColumn<quint32>("dataSize");

    // The expected RIFF size is the data length plus 36, so 40 data bytes give 76 and an empty
    // track gives 36.
    QTest::newRow("no samples") << quint64(0) << 36u << 0u;
    QTest::newRow("ten stereo frames") << quint64(40) << 76u << 40u;
    QTest::newRow("beyond 2 GiB") << quint64(0x90000000u) << 0x90000024u << 0x90000000u;
    // 0xFFFFFFDB plus 36 is exactly 0xFFFFFFFF, the largest RIFF size that still fits.
    QTest::newRow("RIFF size at its limit") << quint64(0xFFFFFFDBu) << 0xFFFFFFFFu << 0xFFFFFFDBu;
    // Here both sizes are held at 0xFFFFFFFF rather than wrapping.
    QTest::newRow("past the limit") << quint64(0xFFFFFFFFu) << 0xFFFFFFFFu << 0xFFFFFFFFu;
}

void TestWavHeader::finishedSizes()
{
    QFETCH(quint64, dataBytes);
    QFETCH(quint32, riffSize);
    QFETCH(quint32, dataSize);

    // Planned larger than written: the header must end up describing the file.
    wavheader::Header header = wavheader::trackHeader(2, 44100, dataBytes + 400);
    // finish rewrites both size fields from the written length alone, so the 400 extra planned
    // bytes leave no trace in the expected values.
    wavheader::finish(header, dataBytes);
    QCOMPARE(field32(header, 4), riffSize);
    QCOMPARE(field32(header, 40), dataSize);
    // The channel count set by trackHeader must survive finish unchanged.
    QCOMPARE(field16(header, 22), quint16(2));
}

QTEST_GUILESS_MAIN(TestWavHeader)
#include "tst_wavheader.moc"
