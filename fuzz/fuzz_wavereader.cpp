// Feeds arbitrary bytes to WaveReader as an in-memory source. It opens PCM
// only and refuses any other format as such. When it opens, the description
// must fit the bytes, and reading everything in steps whose sizes come from
// the input must hand out exactly the frames the source holds, sample for
// sample as the bytes say. Then the source shrinks under the open
// reader, as a file cut by another program would: reads up to what is left
// hand out true samples, and a read past it fails instead of coming up short.

#include "fuzzcheck.h"
#include "wavereader.h"

#include <QBuffer>
#include <QByteArray>
#include <QtEndian>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

// Keeps the output arrays small whatever channel count the header claims.
constexpr qint64 maxSamplesPerRead = 1 << 20;

// What the source bytes say sample `index` (counted from the first of the
// audio, all channels interleaved) is as 16 bits: copied, or the upper 16
// bits of a 24-bit sample.
qint16 expectedSample(const QByteArray &bytes, const WaveReader &reader, qint64 index)
{
    const uchar *at = reinterpret_cast<const uchar *>(bytes.constData()) + reader.dataOffset
        + index * reader.bytesPerSample;
    if (reader.bytesPerSample == 2)
        return qint16(quint16(at[0] | (at[1] << 8)));
    return qint16(quint16(at[1] | (at[2] << 8)));
}

// Step sizes cycle through the input's bytes from its end: mostly small steps
// (1 to 240 frames), now and then a power of two up to 32768.
class Steps
{
public:
    Steps(const uint8_t *data, size_t size) : data(data), size(size) {}
    int next()
    {
        const uint8_t byte = data[size - 1 - (taken++ % size)];
        return byte < 240 ? byte + 1 : 1 << (byte - 240);
    }

private:
    const uint8_t *data;
    size_t size;
    size_t taken = 0;
};

void checkDescription(const WaveReader &reader, qint64 sourceSize)
{
    FUZZ_CHECK(reader.bitsPerSample == 16 || reader.bitsPerSample == 24);
    FUZZ_CHECK(reader.bytesPerSample == reader.bitsPerSample / 8);
    FUZZ_CHECK(reader.channels > 0);
    FUZZ_CHECK(reader.sampleRate > 0);
    FUZZ_CHECK(reader.dataOffset >= 0 && reader.dataOffset <= sourceSize);
    FUZZ_CHECK(reader.frameCount >= 0);
    const qint64 frameSize = qint64(reader.channels) * reader.bytesPerSample;
    FUZZ_CHECK(reader.frameCount <= (sourceSize - reader.dataOffset) / frameSize);
}

// Reads from frame 0 on in steps until the audio ends; returns the frames
// read. sourceSize: what the source holds now. A step that reaches past what
// is left of a source cut short fails as a whole (-1): it never passes for
// the end of the audio.
qint64 readAll(WaveReader &reader, const QByteArray &bytes, qint64 sourceSize, Steps &steps)
{
    const qint64 maxFrames = qMax<qint64>(1, maxSamplesPerRead / reader.channels);
    const qint64 frameSize = qint64(reader.channels) * reader.bytesPerSample;
    const qint64 framesLeft = qBound<qint64>(0, (sourceSize - reader.dataOffset) / frameSize, reader.frameCount);
    std::vector<qint16> out;
    qint64 frame = 0;
    for (;;) {
        const int count = int(qMin<qint64>(steps.next(), maxFrames));
        // Exactly as large as asked for, so a write past it is caught.
        out.assign(size_t(count) * size_t(reader.channels), 0);
        const int delivered = reader.read(frame, count, out.data());
        const qint64 expected = qBound<qint64>(0, reader.frameCount - frame, qint64(count));
        if (frame + expected > framesLeft) {
            FUZZ_CHECK(delivered == -1);
            return frame;
        }
        FUZZ_CHECK(delivered == expected);
        const qint64 samples = qint64(delivered) * reader.channels;
        for (qint64 i = 0; i < samples; ++i)
            FUZZ_CHECK(out[size_t(i)] == expectedSample(bytes, reader, frame * reader.channels + i));
        if (delivered == 0)
            break;
        frame += delivered;
    }
    FUZZ_CHECK(frame == reader.frameCount);
    return frame;
}

void checkReads(WaveReader &reader, const QByteArray &bytes, Steps &steps)
{
    FUZZ_CHECK(readAll(reader, bytes, bytes.size(), steps) == reader.frameCount);

    qint16 sample[1] = {0x5a5a};
    FUZZ_CHECK(reader.read(-1, 1, sample) == 0);
    FUZZ_CHECK(reader.read(0, 0, sample) == 0);
    FUZZ_CHECK(sample[0] == 0x5a5a);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    dropQtWarnings();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    QByteArray source = bytes;
    QBuffer buffer(&source);
    // Unbuffered: the reader must see the cut below at once.
    buffer.open(QIODevice::ReadOnly | QIODevice::Unbuffered);

    WaveReader reader;
    const int result = reader.open(&buffer);
    FUZZ_CHECK(result == 1 || result == -2 || result == -3 || result == -4);
    // Not PCM is told before the sample size: a source refused for its
    // samples is PCM too.
    if (result == 1 || result == -3)
        FUZZ_CHECK(reader.formatTag == 1);
    if (result == -4)
        FUZZ_CHECK(reader.formatTag != 1);
    if (result != 1)
        return 0;
    checkDescription(reader, qint64(size));
    const qint64 frameCount = reader.frameCount;
    const qint64 dataOffset = reader.dataOffset;
    Steps steps(data, size);
    checkReads(reader, bytes, steps);

    // Opening again, with the read buffer already there, describes the same.
    FUZZ_CHECK(reader.open(&buffer) == 1);
    FUZZ_CHECK(reader.frameCount == frameCount && reader.dataOffset == dataOffset);

    // Cut the source somewhere from the start of the audio on; the description
    // stays as it was read.
    const qint64 audioBytes = qint64(size) - dataOffset;
    source.truncate(qsizetype(dataOffset + qint64(data[0] | (data[size / 2] << 8)) % (audioBytes + 1)));
    readAll(reader, bytes, source.size(), steps);
    return 0;
}
