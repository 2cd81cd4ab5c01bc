#include "wavereader.h"

#include "chunkchain.h"
#include "readablefile.h"

#include <QIODevice>
#include <QSysInfo>
#include <QtEndian>

#include <cstring>

namespace {

constexpr int pcmTag = 1;
constexpr int extensibleTag = 0xfffe;

// An extensible format names its sub-format by a GUID: a format tag in the
// first two bytes, then these, as in 00000001-0000-0010-8000-00aa00389b71
// (little-endian) for PCM.
constexpr char subFormatTail[14] = {0, 0, 0, 0, 0x10, 0, char(0x80),
                                     0, 0, char(0xaa), 0, 0x38, char(0x9b), 0x71};

quint32 le32(const char *bytes)
{
    return qFromLittleEndian<quint32>(bytes);
}

// 16-bit samples are read straight into the caller's array; only a
// big-endian host has to turn them around.
void fix16(qint16 *samples, qint64 count)
{
    if constexpr (QSysInfo::ByteOrder == QSysInfo::BigEndian) {
        for (qint64 i = 0; i < count; ++i)
            samples[i] = qFromLittleEndian(samples[i]);
    } else {
        Q_UNUSED(samples);
        Q_UNUSED(count);
    }
}

// Keeps the upper 16 bits of each little-endian 24-bit sample. Four samples
// (12 bytes) come from two overlapping 64-bit loads, which keeps the loop's
// speed independent of where the linker places it; the rest byte by byte.
void cut24(const char *in, qint64 samples, qint16 *out)
{
    qint64 i = 0;
    for (; i + 4 <= samples; i += 4, in += 12) {
        const quint64 low = qFromLittleEndian<quint64>(in);       // bytes 0..7
        const quint64 high = qFromLittleEndian<quint64>(in + 4);  // bytes 4..11
        out[i] = qint16(quint16(low >> 8));        // bytes 1, 2
        out[i + 1] = qint16(quint16(low >> 32));   // bytes 4, 5
        out[i + 2] = qint16(quint16(high >> 24));  // bytes 7, 8
        out[i + 3] = qint16(quint16(high >> 48));  // bytes 10, 11
    }
    const uchar *bytes = reinterpret_cast<const uchar *>(in);
    for (; i < samples; ++i, bytes += 3)
        out[i] = qint16(quint16(bytes[1] | (bytes[2] << 8)));
}

} // namespace

WaveReader::WaveReader() = default;
WaveReader::~WaveReader() = default;

int WaveReader::open(const QString &path)
{
    if (file.isOpen())
        file.close();
    reset();
    // Unbuffered: the steps of read are large, and every frame reported
    // comes from the file as it is now.
    if (!openReadableFile(file, path, QIODevice::ReadOnly | QIODevice::Unbuffered))
        return -1;
    openedStamp = stampOf(file);
    const int result = attach(&file);
    if (result != 1)
        file.close();
    return result;
}

bool WaveReader::changedSinceOpen() const
{
    return source == &file && !stampOf(file).matches(openedStamp);
}

int WaveReader::open(QIODevice *device)
{
    if (file.isOpen())
        file.close();
    reset();
    return attach(device);
}

int WaveReader::attach(QIODevice *device)
{
    // The walk and the reads seek, so a pipe or socket cannot serve.
    if (!device || !device->isOpen() || !device->isReadable() || device->isSequential())
        return -1;
    source = device;
    sourceSize = device->size();
    const int result = parse();
    if (result != 1) {
        // What the source holds instead of PCM is for the caller to name.
        const int format = formatTag;
        reset();
        formatTag = format;
    }
    return result;
}

void WaveReader::reset()
{
    openedStamp = FileStamp();
    formatTag = 0;
    source = nullptr;
    sourceSize = 0;
    dataOffset = 0;
    sampleRate = 0;
    channels = 0;
    bitsPerSample = 0;
    bytesPerSample = 0;
    frameCount = 0;
    loopStart = 0;
    loopLength = -1;
}

qint64 WaveReader::readAt(qint64 position, char *buffer, qint64 length)
{
    if (position < 0 || position >= sourceSize || length <= 0 || !source->seek(position))
        return 0;
    return qMax<qint64>(source->read(buffer, length), 0);
}

int WaveReader::parse()
{
    char head[36];
    if (readAt(0, head, 16) < 16 || std::memcmp(head, "RIFF", 4) != 0
        || std::memcmp(head + 8, "WAVEfmt ", 8) != 0)
        return -2;
    // A source that ends inside the format fields cannot hold audio.
    if (readAt(16, head + 16, 20) < 20)
        return -2;

    const quint32 formatSize = le32(head + 16);
    // The 16 bytes after the size are the format fields even when the chunk
    // says it is shorter.
    formatTag = qFromLittleEndian<quint16>(head + 20);
    char subFormat[16];
    if (formatTag == extensibleTag && formatSize >= 40 && readAt(44, subFormat, 16) == 16
        && std::memcmp(subFormat + 2, subFormatTail, sizeof subFormatTail) == 0)
        formatTag = qFromLittleEndian<quint16>(subFormat);
    channels = qFromLittleEndian<qint16>(head + 22);
    sampleRate = qFromLittleEndian<qint32>(head + 24);
    bitsPerSample = qFromLittleEndian<qint16>(head + 34);
    bytesPerSample = bitsPerSample / 8;
    loopLength = -1;

    bool dataFound = false;
    qint64 dataFrames = 0;
    ChunkChain chain(*source, sourceSize, le32(head + 4));
    // The walk starts from "fmt " itself: its size may be odd too.
    ChunkChain::Chunk chunk;
    chunk.position = 12;
    chunk.size = formatSize;
    while (chain.next(chunk, dataFound)) {
        const qint64 size = chunk.size;
        const qint64 body = chunk.body();
        if (chunk.is("data")) {
            // Compressed audio may claim 16-bit samples too: read as PCM, it
            // would be noise.
            if (formatTag != pcmTag)
                return -4;
            if ((bitsPerSample != 16 && bitsPerSample != 24) || channels <= 0 || sampleRate <= 0)
                return -3;
            // Only whole frames the source really holds: a truncated file, or
            // the all-ones size of a streamed one, claims more.
            const qint64 available = qBound<qint64>(0, sourceSize - body, size);
            dataOffset = body;
            dataFrames = available / (qint64(channels) * bytesPerSample);
            frameCount = dataFrames;
            dataFound = true;
            if (loopLength == -1) {
                loopStart = frameCount;
                loopLength = 0;
            }
        } else if (chunk.is("smpl")) {
            // Fixed part and first loop record; what the body lacks stays 0.
            char sampler[60] = {};
            readAt(body, sampler, qMin<qint64>(size, sizeof sampler));
            if (qFromLittleEndian<qint32>(sampler + 28) > 0) {
                const qint64 start = le32(sampler + 44);
                const qint64 end = le32(sampler + 48);  // included in the loop
                loopStart = start;
                loopLength = end - start + 1;
                // The loop may cut the audio, never stretch it over what
                // follows the "data" chunk.
                if (dataFound)
                    frameCount = qMin(end + 1, dataFrames);
            }
        }
    }
    return dataFound ? 1 : -2;
}

int WaveReader::read(qint64 frame, int count, qint16 *out)
{
    if (!source || count <= 0 || frame < 0 || frame >= frameCount)
        return 0;
    const bool direct = bytesPerSample == 2;
    if (!direct && !readBuffer)
        readBuffer.reset(new char[readBufferSize]);

    const int frameSize = channels * bytesPerSample;
    const qint64 framesPerStep = readBufferSize / frameSize;
    int total = 0;
    while (count > 0 && frame < frameCount) {
        const qint64 wanted = qMin(qMin<qint64>(count, frameCount - frame), framesPerStep);
        const qint64 bytes = wanted * frameSize;
        char *target = direct ? reinterpret_cast<char *>(out) : readBuffer.get();
        // The source held these frames when it was opened: less now means it
        // was cut short or cannot be read, never that the audio ended.
        if (!source->seek(dataOffset + frame * frameSize) || source->read(target, bytes) != bytes)
            return -1;
        const qint64 samples = wanted * channels;
        if (direct)
            fix16(out, samples);
        else
            cut24(readBuffer.get(), samples, out);
        total += int(wanted);
        count -= int(wanted);
        frame += wanted;
        out += samples;
    }
    return total;
}
