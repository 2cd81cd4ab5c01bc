#include "chunkchain.h"
#include "testfiles.h"
#include "wavereader.h"
#include "wavfixtures.h"

#include <QBuffer>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>

#include <vector>

namespace {

using namespace wavfixtures;

// A chunk as a RIFF writer lays it out; pad = false leaves out the pad byte
// after an odd body, as some writers do.
QByteArray chunk(const char *id, const QByteArray &body, bool pad = true)
{
    QByteArray bytes = QByteArray(id, 4) + le32(quint32(body.size())) + body;
    if (pad && body.size() % 2 == 1)
        bytes += '\0';
    return bytes;
}

QByteArray riff(const QByteArray &chunks, qint64 riffSize = -1)
{
    return "RIFF" + le32(quint32(riffSize < 0 ? 4 + chunks.size() : riffSize)) + "WAVE" + chunks;
}

QByteArray fmtBody(int channels, int rate, int bits, int tag = 1)
{
    const int blockAlign = channels * bits / 8;
    // Unsigned: with 32768 channels the byte rate does not fit an int.
    return le16(tag) + le16(channels) + le32(quint32(rate)) + le32(quint32(rate) * quint32(blockAlign))
            + le16(blockAlign) + le16(bits);
}

// A "fmt " chunk of the given size: 18 and 40 carry an extension, below 16
// the body is cut short.
QByteArray fmt(int channels, int rate, int bits, int size = 16)
{
    QByteArray body = fmtBody(channels, rate, bits);
    if (size >= 18)
        body += le16(size - 18) + QByteArray(size - 18, '\x5a');
    return chunk("fmt ", body.left(size));
}

// A WAVE_FORMAT_EXTENSIBLE "fmt " chunk as sox and ffmpeg write it: 40
// bytes, valid bits as the sample size, a channel mask, and the sub-format
// GUID 0000xxxx-0000-0010-8000-00aa00389b71 with subFormat as its tag.
QByteArray extensibleFmt(int channels, int rate, int bits, quint32 channelMask, quint16 subFormat = 1)
{
    const QByteArray guidTail("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xaa\x00\x38\x9b\x71", 14);
    return chunk("fmt ", fmtBody(channels, rate, bits, 0xfffe) + le16(22) + le16(bits) + le32(channelMask)
                             + le16(subFormat) + guidTail);
}

QByteArray smpl(const std::vector<std::pair<quint32, quint32>> &loops)
{
    QByteArray body(28, '\0');
    body += le32(quint32(loops.size())) + le32(0);
    for (const auto &loop : loops)
        body += le32(1) + le32(0) + le32(loop.first) + le32(loop.second) + le32(0) + le32(0);
    return chunk("smpl", body);
}

QByteArray pcm(qint64 frames, int channels, int bits)
{
    return audioBytes(channels, bits, 0, frames);
}

QByteArray stereo16(qint64 frames)
{
    return wavSource(2, 44100, 16, frames);
}

int openBytes(WaveReader &reader, QBuffer &buffer, const QByteArray &bytes)
{
    buffer.close();
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return reader.open(&buffer);
}

// The largest source a RIFF size can describe, a little over 4 GiB, whose
// bytes are made up as they are read: the plain 44-byte header, then the
// generated audio.
class ComputedSource : public QIODevice
{
public:
    ComputedSource(int channels, int bits)
        : channels(channels), bits(bits), frameBytes(channels * bits / 8),
          dataBytes((0xffffffffLL - 36) / frameBytes * frameBytes)
    {
        header = wavSource(channels, 44100, bits, 0).left(40) + le32(quint32(dataBytes));
        header.replace(4, 4, le32(quint32(36 + dataBytes)));
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }

    qint64 size() const override { return header.size() + dataBytes; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 start = pos();
        const qint64 length = qBound<qint64>(0, size() - start, maxSize);
        QByteArray bytes = start < header.size() ? header.mid(qsizetype(start), qsizetype(length)) : QByteArray();
        const qint64 audioStart = qMax<qint64>(start, header.size()) - header.size();
        const qint64 audioEnd = start + length - header.size();
        if (audioEnd > audioStart) {
            const qint64 firstFrame = audioStart / frameBytes;
            const qint64 frames = (audioEnd + frameBytes - 1) / frameBytes - firstFrame;
            bytes += audioBytes(channels, bits, firstFrame, frames)
                         .mid(audioStart - firstFrame * frameBytes, audioEnd - audioStart);
        }
        std::memcpy(data, bytes.constData(), size_t(bytes.size()));
        return bytes.size();
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    int channels;
    int bits;
    qint64 frameBytes;
    qint64 dataBytes;
    QByteArray header;
};

// Checks that out holds frames [first, first + frames) of the test pattern.
void verifySamples(const std::vector<qint16> &out, qint64 first, qint64 frames, int channels)
{
    for (qint64 frame = 0; frame < frames; ++frame) {
        for (int channel = 0; channel < channels; ++channel) {
            const qint16 got = out[size_t(frame * channels + channel)];
            if (got != sampleAt(first + frame, channel))
                QFAIL(qPrintable(QString("frame %1 channel %2: %3").arg(first + frame).arg(channel).arg(got)));
        }
    }
}

} // namespace

class TestWaveReader : public QObject
{
    Q_OBJECT

private slots:
    void layouts_data();
    void layouts();
    void formats_data();
    void formats();
    void readBounds_data();
    void readBounds();
    void readSteps_data();
    void readSteps();
    void sampleBytes_data();
    void sampleBytes();
    void largestSource_data();
    void largestSource();
    void sourceShrinksAfterOpen();
    void reopenFiles();
    void unusableDevice();
    void arbitraryBytes();
};

void TestWaveReader::layouts_data()
{
    QTest::addColumn<QByteArray>("wav");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("sampleRate");
    QTest::addColumn<qint64>("frameCount");
    QTest::addColumn<qint64>("dataOffset");
    QTest::addColumn<qint64>("loopStart");
    QTest::addColumn<qint64>("loopLength");

    const auto accepted = [](const char *name, const QByteArray &wav, int channels, int sampleRate,
                             qint64 frameCount, qint64 dataOffset, qint64 loopStart, qint64 loopLength) {
        QTest::newRow(name) << wav << 1 << channels << sampleRate << frameCount << dataOffset
                            << loopStart << loopLength;
    };
    const auto refused = [](const char *name, const QByteArray &wav, int result) {
        QTest::newRow(name) << wav << result << 0 << 0 << qint64(0) << qint64(0) << qint64(0) << qint64(0);
    };

    const QByteArray fmt16 = fmt(2, 44100, 16);
    const QByteArray data100 = chunk("data", pcm(100, 2, 16));
    const QByteArray oddList = chunk("LIST", "INFOx");
    const QByteArray mono24 = fmt(1, 96000, 24);
    const QByteArray data33 = pcm(33, 1, 24);  // 99 bytes: odd
    const QByteArray noLoop = smpl({});
    const QByteArray oneLoop = smpl({{10, 49}});
    const QByteArray twoLoops = smpl({{10, 49}, {0, 79}});

    accepted("fmt 16", riff(fmt16 + data100), 2, 44100, 100, 44, 100, 0);
    accepted("fmt 18", riff(fmt(2, 44100, 16, 18) + data100), 2, 44100, 100, 46, 100, 0);
    accepted("fmt 40", riff(fmt(2, 44100, 16, 40) + data100), 2, 44100, 100, 68, 100, 0);
    // Without its sample-size field the format takes the next chunk's id.
    refused("fmt 14", riff(fmt(2, 44100, 16, 14) + data100), -3);
    accepted("byte rate and block align ignored",
             riff(chunk("fmt ", le16(1) + le16(2) + le32(48000) + le32(0) + le16(0) + le16(24))
                  + chunk("data", pcm(50, 2, 24))),
             2, 48000, 50, 44, 50, 0);
    accepted("24-bit mono, odd data", riff(mono24 + chunk("data", data33)), 1, 96000, 33, 44, 33, 0);
    accepted("partial frame dropped", riff(fmt16 + chunk("data", pcm(100, 2, 16) + "xy")), 2, 44100, 100, 44, 100, 0);
    accepted("empty data", riff(fmt16 + chunk("data", {}) + oddList), 2, 44100, 0, 44, 0, 0);

    accepted("odd chunk padded", riff(fmt16 + oddList + data100), 2, 44100, 100, 58, 100, 0);
    accepted("odd chunk unpadded", riff(fmt16 + chunk("LIST", "INFOx", false) + data100), 2, 44100, 100, 57, 100, 0);
    // Without the pad, "IST" and the size's low byte 'A' read like an id too.
    accepted("odd chunk unpadded, then a look-alike",
             riff(fmt16 + chunk("LIST", "INFOx", false) + chunk("LIST", "INFO" + QByteArray(61, 'a')) + data100),
             2, 44100, 100, 131, 100, 0);
    // Read with the pad byte, "bcd\x10" and a size of 2 lead on to a "data"
    // header inside the next body: a reading through an id no writer uses,
    // so the unpadded one is taken.
    const QByteArray decoy = chunk("abcd", QByteArray(3, '\0') + "data" + le32(8) + QByteArray(517, '\0'));
    accepted("odd chunk unpadded, the padded reading through an unprintable id",
             riff(fmt16 + chunk("LIST", "INFOx", false) + decoy + data100), 2, 44100, 100, 49 + decoy.size() + 8, 100, 0);
    accepted("odd chunk with a printable pad byte", riff(fmt16 + chunk("LIST", "INFOx", false) + "x" + data100),
             2, 44100, 100, 58, 100, 0);
    // Read with its pad byte, "UNKB" and a size of 1 look like a chunk too.
    const QByteArray junk = chunk("JUNK", QByteArray(0x142, '\0'));
    accepted("odd chunk unpadded, then JUNK", riff(fmt16 + chunk("LIST", "INFOx", false) + junk + data100),
             2, 44100, 100, 49 + junk.size() + 8, 100, 0);
    accepted("odd chunks in a row, unpadded",
             riff(fmt16 + chunk("LIST", "INFOx", false) + chunk("abc ", "abc", false)
                  + chunk("id3 ", QByteArray("ID3\x03\0\0\0", 7), false) + data100),
             2, 44100, 100, 49 + 11 + 15 + 8, 100, 0);
    accepted("odd fmt unpadded", riff(chunk("fmt ", fmtBody(2, 44100, 16) + "z", false) + data100),
             2, 44100, 100, 45, 100, 0);
    // Without the pad byte "xLIS" is a chunk whose body holds a "data"
    // chunk; with it, "LIST" is followed by the real one.
    const QByteArray inner = pcm(300, 2, 16).replace(1095, 8, "data" + le32(40));
    accepted("both readings hold: the padded one wins",
             riff(fmt16 + chunk("LIST", "INFOx", false) + "x" + chunk("LIST", "abcd") + chunk("data", inner)),
             2, 44100, 300, 70, 300, 0);
    accepted("odd data, then smpl padded", riff(mono24 + chunk("data", data33) + smpl({{0, 9}})), 1, 96000, 10, 44, 0, 10);
    accepted("odd data, then smpl unpadded", riff(mono24 + chunk("data", data33, false) + smpl({{0, 9}})), 1, 96000, 10, 44, 0, 10);
    // Where a reading of the chunks after the audio ends cleanly: at the end
    // of the file, or of the RIFF chunk when bytes follow it.
    accepted("odd data unpadded, then smpl, streamed RIFF size",
             riff(mono24 + chunk("data", data33, false) + smpl({{0, 9}}), 0xffffffff), 1, 96000, 10, 44, 0, 10);
    accepted("odd data unpadded, then smpl cut short",
             riff(mono24 + chunk("data", data33, false) + smpl({{0, 9}})).chopped(4), 1, 96000, 10, 44, 0, 10);
    // Read with the pad byte, "ata" and a JUNK chunk inside the audio reach
    // the exact end of the file, but without any audio on the way.
    accepted("odd chunk unpadded, the padded reading runs to the end",
             riff(fmt16 + chunk("LIST", "INFOx", false)
                  + chunk("data", QByteArray(1, '\0') + "JUNK" + le32(55) + QByteArray(55, 'a'))),
             2, 44100, 16, 57, 16, 0);

    // Every chunk is stepped over, whatever its id: "\xa9nam" as some taggers
    // write it, or a header of zero bytes.
    const QByteArray tag = chunk("\xa9nam", "Titles");
    accepted("zero id and size before data", riff(fmt16 + QByteArray(8, '\0') + data100), 2, 44100, 100, 52, 100, 0);
    accepted("id above 0x7e before data", riff(fmt16 + tag + data100), 2, 44100, 100, 44 + tag.size(), 100, 0);
    accepted("odd chunk with an id above 0x7e, padded", riff(fmt16 + chunk("\xa9" "ART", "Odd") + data100),
             2, 44100, 100, 56, 100, 0);
    accepted("id above 0x7e between data and smpl", riff(fmt16 + data100 + tag + oneLoop), 2, 44100, 50, 44, 10, 40);

    accepted("smpl 0 loops after data", riff(fmt16 + data100 + noLoop), 2, 44100, 100, 44, 100, 0);
    accepted("smpl 1 loop after data", riff(fmt16 + data100 + oneLoop), 2, 44100, 50, 44, 10, 40);
    accepted("smpl 2 loops after data", riff(fmt16 + data100 + twoLoops), 2, 44100, 50, 44, 10, 40);
    accepted("smpl 0 loops before data", riff(fmt16 + noLoop + data100), 2, 44100, 100, 44 + noLoop.size(), 100, 0);
    accepted("smpl 1 loop before data", riff(fmt16 + oneLoop + data100), 2, 44100, 100, 44 + oneLoop.size(), 10, 40);
    accepted("smpl 2 loops before data", riff(fmt16 + twoLoops + data100), 2, 44100, 100, 44 + twoLoops.size(), 10, 40);
    accepted("loop ends past the audio", riff(fmt16 + data100 + smpl({{10, 999}}) + chunk("LIST", QByteArray(4000, 'z'))),
             2, 44100, 100, 44, 10, 990);

    accepted("data claims more than the file holds", riff(fmt16 + "data" + le32(4000) + pcm(100, 2, 16) + "xy"),
             2, 44100, 100, 44, 100, 0);
    accepted("streamed sizes", riff(fmt16 + "data" + le32(0xffffffff) + pcm(100, 2, 16), 0xffffffff),
             2, 44100, 100, 44, 100, 0);
    accepted("data body just inside RIFF size + 4", riff(fmt16 + data100, 41), 2, 44100, 100, 44, 100, 0);

    refused("data body at RIFF size + 4", riff(fmt16 + data100, 40), -2);
    refused("RIFF size 0", riff(fmt16 + data100, 0), -2);
    refused("no data chunk", riff(fmt16 + oneLoop + oddList), -2);
    refused("chunk size steps past the end", riff(fmt16 + "JUNK" + le32(0xffffffff) + data100), -2);
    // Size-0 chunks: the walk reads a header every 8 bytes.
    const QByteArray empty = chunk("JUNK", {});
    const int most = ChunkChain::maxHeaders;
    accepted("zero-filled chunk area", riff(fmt16 + QByteArray(8 * (most / 2), '\0') + data100),
             2, 44100, 100, 44 + 8 * (most / 2), 100, 0);
    accepted("data as the last header the walk reads", riff(fmt16 + empty.repeated(most - 1) + data100),
             2, 44100, 100, 44 + 8 * (most - 1), 100, 0);
    refused("data past the headers the walk reads", riff(fmt16 + empty.repeated(most) + data100), -2);
    // Where the pad byte is in doubt, the headers looked at ahead do not count.
    accepted("data as the last header, after odd chunks padded",
             riff(fmt16 + chunk("odd ", "x").repeated(most - 1) + data100), 2, 44100, 100, 44 + 10 * (most - 1), 100, 0);
    // Looking ahead from the first of n odd chunks without their pad bytes
    // reads 2n headers: one a byte on after each odd body (" \x01" ends its
    // id: it fails at once) and one along the chain, the last that of "data".
    // Its budget, the walk's bound again, follows such a chain of most / 2
    // chunks; an even chunk more (one header) is past it. The padded reading
    // is taken then: its header a byte into the second chunk claims 'x' << 24
    // bytes, so the walk steps past the end without meeting "data".
    const QByteArray unpadded = chunk("odd ", "x", false).repeated(most / 2);
    accepted("unpadded odd chunks as far as looking ahead reads", riff(fmt16 + unpadded + data100),
             2, 44100, 100, 44 + 9 * (most / 2), 100, 0);
    refused("unpadded odd chunks a header past looking ahead",
            riff(fmt16 + unpadded + chunk("JUNK", QByteArray(2, '\0')) + data100), -2);
    refused("not RIFF", "RIFX" + stereo16(100).mid(4), -2);
    refused("chunk before fmt", riff(oddList + fmt16 + data100), -2);
    refused("15 bytes", stereo16(100).left(15), -2);
    refused("empty file", QByteArray(), -2);
    refused("ends inside the format", stereo16(100).left(30), -2);
    refused("8-bit", riff(fmt(2, 44100, 8) + data100), -3);
    refused("32-bit", riff(fmt(2, 44100, 32) + data100), -3);
    refused("no channels", riff(fmt(0, 44100, 16) + data100), -3);
    refused("channels 32768", riff(fmt(32768, 44100, 16) + data100), -3);
    refused("sample rate 0", riff(fmt(2, 0, 16) + data100), -3);
    refused("sample rate 2^31", riff(fmt(2, int(0x80000000u), 16) + data100), -3);
}

void TestWaveReader::layouts()
{
    QFETCH(QByteArray, wav);
    QFETCH(int, result);

    WaveReader reader;
    QBuffer buffer;
    QCOMPARE(openBytes(reader, buffer, wav), result);
    qint16 out[4] = {};
    if (result != 1) {
        QCOMPARE(reader.read(0, 1, out), 0);
        return;
    }
    QTEST(reader.channels, "channels");
    QTEST(reader.sampleRate, "sampleRate");
    QTEST(reader.frameCount, "frameCount");
    QTEST(reader.dataOffset, "dataOffset");
    QTEST(reader.loopStart, "loopStart");
    QTEST(reader.loopLength, "loopLength");
    // Every frame counted is there to be read.
    std::vector<qint16> samples(size_t(reader.frameCount * reader.channels + 1));
    QCOMPARE(reader.read(0, int(reader.frameCount) + 1, samples.data()), int(reader.frameCount));
}

void TestWaveReader::formats_data()
{
    QTest::addColumn<QByteArray>("wav");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("bits");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("formatTag");

    // 50 frames of audio after the given "fmt " and other chunks.
    const auto row = [](const char *name, const QByteArray &format, int channels, int bits, int result,
                        int formatTag, const QByteArray &between = {}) {
        const QByteArray audio = bits == 16 || bits == 24 ? pcm(50, channels, bits)
                                                          : QByteArray(50 * channels * bits / 8, '\0');
        QTest::newRow(name) << riff(format + between + chunk("data", audio)) << channels << bits << result
                            << formatTag;
    };
    const auto tagged = [](int tag, int channels, int bits) {
        return chunk("fmt ", fmtBody(channels, 44100, bits, tag));
    };
    // ffmpeg's "LIST" chunk, between "fmt " and "data".
    const QByteArray software = chunk("LIST", "INFOISFT" + le32(14) + QByteArray("Lavf58.76.100\0", 14));
    // An extensible "fmt " without its sub-format: cbSize 0.
    const QByteArray extensible18 = chunk("fmt ", fmtBody(2, 44100, 16, 0xfffe) + le16(0));
    // A byte short of the sub-format, its pad byte left out: the GUID's last
    // byte, 0x71, is the next chunk's "q".
    const QByteArray extensible39 = chunk("fmt ", extensibleFmt(2, 44100, 16, 0x3).mid(8, 39), false)
            + chunk("qual", "abcd");
    // The sub-format's tag is 1, but the GUID is of another family.
    QByteArray otherFamily = extensibleFmt(2, 44100, 16, 0x3);
    otherFamily.replace(8 + 26, 14, QByteArray("\x00\x00\x21\x07\xd3\x11\x86\x44\xc8\xc1\xca\x00\x00\x00", 14));

    row("PCM, fmt 16", fmt(2, 44100, 16), 2, 16, 1, 1);
    row("PCM, fmt 18", fmt(2, 44100, 16, 18), 2, 16, 1, 1);
    row("extensible PCM, 24-bit stereo", extensibleFmt(2, 96000, 24, 0x3), 2, 24, 1, 1);
    row("extensible PCM, 16-bit 6 channels", extensibleFmt(6, 48000, 16, 0x60f), 6, 16, 1, 1, software);
    // Not PCM is told before the sample size is looked at.
    row("extensible IEEE float", extensibleFmt(2, 44100, 32, 0x3, 3), 2, 32, -4, 3);
    row("extensible, fmt 18: no sub-format", extensible18, 2, 16, -4, 0xfffe);
    row("extensible, fmt 39: no sub-format", extensible39, 2, 16, -4, 0xfffe);
    row("extensible, a GUID of another family", otherFamily, 2, 16, -4, 0xfffe);
    row("IEEE float (3), 24 bits claimed", tagged(3, 2, 24), 2, 24, -4, 3);
    row("AC-3 (0x2000), 16 bits claimed", tagged(0x2000, 2, 16), 2, 16, -4, 0x2000);
    row("WMA (0x161), 16 bits claimed", tagged(0x161, 2, 16), 2, 16, -4, 0x161);
    // The format is kept whatever refuses the source.
    row("PCM, 8-bit", fmt(2, 44100, 8), 2, 8, -3, 1);
    QTest::newRow("AC-3 without a data chunk") << riff(tagged(0x2000, 2, 16)) << 2 << 16 << -2 << 0x2000;
}

// Only PCM is read as samples: compressed audio in a WAV file, cut into
// tracks as if it were, would be noise.
void TestWaveReader::formats()
{
    QFETCH(QByteArray, wav);
    QFETCH(int, channels);
    QFETCH(int, bits);
    QFETCH(int, result);

    WaveReader reader;
    QBuffer buffer;
    QCOMPARE(openBytes(reader, buffer, wav), result);
    QTEST(reader.formatTag, "formatTag");
    std::vector<qint16> out(size_t(51 * channels));
    if (result != 1) {
        QCOMPARE(reader.read(0, 1, out.data()), 0);
        return;
    }
    QCOMPARE(reader.channels, channels);
    QCOMPARE(reader.bitsPerSample, bits);
    QCOMPARE(reader.read(0, 51, out.data()), 50);
    verifySamples(out, 0, 50, channels);
}

void TestWaveReader::readBounds_data()
{
    QTest::addColumn<qint64>("frame");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("delivered");

    QTest::newRow("more than there is") << qint64(0) << 100000 << 44100;
    QTest::newRow("middle") << qint64(1000) << 500 << 500;
    QTest::newRow("across the end") << qint64(44000) << 200 << 100;
    QTest::newRow("at the end") << qint64(44100) << 200 << 0;
    QTest::newRow("past the end") << qint64(50000) << 200 << 0;
    QTest::newRow("negative start") << qint64(-1) << 200 << 0;
    QTest::newRow("nothing asked") << qint64(0) << 0 << 0;
}

void TestWaveReader::readBounds()
{
    QFETCH(qint64, frame);
    QFETCH(int, count);
    QFETCH(int, delivered);

    WaveReader reader;
    QBuffer buffer;
    QCOMPARE(openBytes(reader, buffer, stereo16(44100)), 1);
    QCOMPARE(reader.frameCount, qint64(44100));

    const qint16 untouched = 0x7a7a;
    std::vector<qint16> out(size_t(count) * 2 + 2, untouched);
    QCOMPARE(reader.read(frame, count, out.data()), delivered);
    verifySamples(out, frame, delivered, 2);
    for (size_t i = size_t(delivered) * 2; i < out.size(); ++i)
        QCOMPARE(out[i], untouched);
}

void TestWaveReader::readSteps_data()
{
    QTest::addColumn<int>("bits");
    QTest::addColumn<int>("channels");
    QTest::addColumn<qint64>("frames");
    QTest::addColumn<qint64>("frame");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("delivered");

    // Steps of 65536, 43690, 131072 and 17476 frames.
    QTest::newRow("16-bit stereo") << 16 << 2 << qint64(200000) << qint64(0) << 100000 << 100000;
    QTest::newRow("24-bit stereo") << 24 << 2 << qint64(100000) << qint64(0) << 100000 << 100000;
    QTest::newRow("16-bit mono") << 16 << 1 << qint64(300000) << qint64(0) << 300000 << 300000;
    QTest::newRow("24-bit 5 channels to the end") << 24 << 5 << qint64(40000) << qint64(3) << 40000 << 39997;
}

void TestWaveReader::readSteps()
{
    QFETCH(int, bits);
    QFETCH(int, channels);
    QFETCH(qint64, frames);
    QFETCH(qint64, frame);
    QFETCH(int, count);
    QFETCH(int, delivered);

    WaveReader reader;
    QBuffer buffer;
    QCOMPARE(openBytes(reader, buffer, riff(fmt(channels, 44100, bits) + chunk("data", pcm(frames, channels, bits)))), 1);
    std::vector<qint16> out(size_t(count) * channels);
    QCOMPARE(reader.read(frame, count, out.data()), delivered);
    verifySamples(out, frame, delivered, channels);
}

void TestWaveReader::sampleBytes_data()
{
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("bits");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QByteArray>("expected");  // 16-bit little-endian

    QTest::newRow("24-bit keeps the upper bytes") << 1 << 24 << QByteArray("\x12\x34\x56\xab\xcd\xef") << QByteArray("\x34\x56\xcd\xef");
    QTest::newRow("24-bit cut, not rounded") << 1 << 24 << QByteArray("\xff\xff\x7f\x80\x00\x80\xff\xff\xff", 9)
                                             << QByteArray("\xff\x7f\x00\x80\xff\xff", 6);
    QTest::newRow("24-bit stereo order") << 2 << 24 << QByteArray("\x01\x02\x03\x04\x05\x06") << QByteArray("\x02\x03\x05\x06");
    QTest::newRow("16-bit mono copied") << 1 << 16 << QByteArray("\x01\x80\xff\x7f\x00\x00\x34\x12", 8)
                                        << QByteArray("\x01\x80\xff\x7f\x00\x00\x34\x12", 8);
}

void TestWaveReader::sampleBytes()
{
    QFETCH(int, channels);
    QFETCH(int, bits);
    QFETCH(QByteArray, data);
    QFETCH(QByteArray, expected);

    WaveReader reader;
    QBuffer buffer;
    QCOMPARE(openBytes(reader, buffer, riff(fmt(channels, 44100, bits) + chunk("data", data))), 1);
    const int frames = expected.size() / 2 / channels;
    std::vector<qint16> out(size_t(expected.size() / 2));
    QCOMPARE(reader.read(0, frames, out.data()), frames);
    QByteArray bytes;
    for (qint16 sample : out)
        bytes += le16(sample);
    QCOMPARE(bytes, expected);
}

void TestWaveReader::largestSource_data()
{
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("bits");
    QTest::addColumn<qint64>("frameCount");

    // (2^32 - 1 - 36) bytes of audio at most, in whole frames.
    QTest::newRow("16-bit stereo") << 2 << 16 << qint64(1073741814);
    QTest::newRow("24-bit mono") << 1 << 24 << qint64(1431655753);
}

// Audio past 2^31 bytes, at frames past 2^29: every offset must be 64 bits wide.
void TestWaveReader::largestSource()
{
    QFETCH(int, channels);
    QFETCH(int, bits);

    ComputedSource source(channels, bits);
    WaveReader reader;
    QCOMPARE(reader.open(&source), 1);
    QTEST(reader.frameCount, "frameCount");
    QCOMPARE(reader.dataOffset, qint64(44));
    std::vector<qint16> out(size_t(200 * channels));
    for (const qint64 frame : {(qint64(1) << 29) + 3, reader.frameCount - 150}) {
        const int delivered = int(qMin<qint64>(200, reader.frameCount - frame));
        QCOMPARE(reader.read(frame, 200, out.data()), delivered);
        verifySamples(out, frame, delivered, channels);
    }
}

// Cut by another program after it was opened: what is still there is read,
// and a read reaching past the cut fails, however much of it could be read.
void TestWaveReader::sourceShrinksAfterOpen()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("cut.wav");
    QVERIFY(testfiles::writeFile(path, stereo16(100000)));

    WaveReader reader;
    QCOMPARE(reader.open(path), 1);
    QCOMPARE(reader.frameCount, qint64(100000));
    // Cut inside frame 30000.
    QVERIFY(QFile::resize(path, 44 + 30000 * 4 + 2));
    std::vector<qint16> out(200000);
    QCOMPARE(reader.read(0, 30000, out.data()), 30000);
    verifySamples(out, 0, 30000, 2);
    QCOMPARE(reader.read(0, 100000, out.data()), -1);
    QCOMPARE(reader.read(29999, 2, out.data()), -1);
    QCOMPARE(reader.read(30000, 10, out.data()), -1);
    // Past the audio as it was when opened: the end, not a failure.
    QCOMPARE(reader.read(100000, 10, out.data()), 0);
}

void TestWaveReader::reopenFiles()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString stereo = dir.filePath("stereo.wav");
    const QString mono = dir.filePath("mono.wav");
    const QString broken = dir.filePath("broken.wav");
    QVERIFY(testfiles::writeFile(stereo, stereo16(44100)));
    QVERIFY(testfiles::writeFile(mono, riff(fmt(1, 48000, 24) + chunk("data", pcm(70000, 1, 24)))));
    QVERIFY(testfiles::writeFile(broken, riff(fmt(2, 44100, 16))));

    WaveReader reader;
    std::vector<qint16> out(200000);
    QCOMPARE(reader.open(dir.filePath("missing.wav")), -1);
    QCOMPARE(reader.read(0, 10, out.data()), 0);
    // Cut at the NUL, the name would be that of a usable source.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("filename"),
                                            QRegularExpression::CaseInsensitiveOption));
    QCOMPARE(reader.open(stereo + QChar(0) + QStringLiteral("x")), -1);

    QCOMPARE(reader.open(stereo), 1);
    QCOMPARE(reader.read(44000, 200, out.data()), 100);
    verifySamples(out, 44000, 100, 2);

    QCOMPARE(reader.open(mono), 1);
    QCOMPARE(reader.channels, 1);
    QCOMPARE(reader.sampleRate, 48000);
    QCOMPARE(reader.frameCount, qint64(70000));
    QCOMPARE(reader.read(0, 100000, out.data()), 70000);
    verifySamples(out, 0, 70000, 1);

    QCOMPARE(reader.open(broken), -2);
    QCOMPARE(reader.read(0, 10, out.data()), 0);

    QCOMPARE(reader.open(stereo), 1);
    QCOMPARE(reader.read(0, 100000, out.data()), 44100);
    verifySamples(out, 0, 44100, 2);
}

void TestWaveReader::unusableDevice()
{
    WaveReader reader;
    QCOMPARE(reader.open(static_cast<QIODevice *>(nullptr)), -1);
    QBuffer closed;
    closed.setData(stereo16(10));
    QCOMPARE(reader.open(&closed), -1);
    QBuffer writeOnly;
    QVERIFY(writeOnly.open(QIODevice::WriteOnly));
    QCOMPARE(reader.open(&writeOnly), -1);
}

// Cut and damaged sources: open never crashes or hangs, and what it accepts
// can be read as far as it says.
void TestWaveReader::arbitraryBytes()
{
    const QByteArray wav = riff(fmt(2, 44100, 24, 18) + chunk("LIST", "INFOx") + chunk("data", pcm(21, 2, 24))
                                + smpl({{2, 15}, {0, 3}}) + chunk("LIST", "abc", false));
    // A cut source opens once the "data" header is whole, with what follows.
    const int audio = int(wav.indexOf("data")) + 8;
    QRandomGenerator random(20240607);
    QList<QByteArray> inputs;
    for (int size = 0; size <= wav.size(); ++size)
        inputs << wav.left(size);
    const int damagedFrom = int(inputs.size());
    for (int i = 0; i < 3000; ++i) {
        QByteArray damaged = wav;
        for (int flips = 1 + random.bounded(4); flips > 0; --flips)
            damaged[random.bounded(damaged.size())] = char(random.bounded(256));
        inputs << damaged;
    }

    WaveReader reader;
    QBuffer buffer;
    std::vector<qint16> out;
    for (int i = 0; i < inputs.size(); ++i) {
        const QByteArray &input = inputs[i];
        const int result = openBytes(reader, buffer, input);
        if (i < damagedFrom)
            QCOMPARE(result, input.size() < audio ? -2 : 1);
        if (result != 1)
            continue;
        const qint64 frameSize = qint64(reader.channels) * reader.bytesPerSample;
        QVERIFY(reader.dataOffset + reader.frameCount * frameSize <= input.size());
        const int count = int(qBound(qint64(0), reader.frameCount + 1, qint64(1000)));
        out.assign(size_t(count) * size_t(reader.channels), 0);
        QCOMPARE(reader.read(0, count, out.data()), int(qMin<qint64>(reader.frameCount, count)));
    }
}

QTEST_GUILESS_MAIN(TestWaveReader)
#include "tst_wavereader.moc"
