#pragma once

// WAV sources with a known sample at every position, and the track files a
// slice of them must become; shared by the reader, copy and extraction tests
// and by the fixture tool of the real-display test.

#include <QByteArray>
#include <QtEndian>

namespace wavfixtures {

inline QByteArray le16(quint16 value)
{
    QByteArray bytes(2, Qt::Uninitialized);
    qToLittleEndian(value, bytes.data());
    return bytes;
}

inline QByteArray le32(quint32 value)
{
    QByteArray bytes(4, Qt::Uninitialized);
    qToLittleEndian(value, bytes.data());
    return bytes;
}

// The 16-bit value of every sample of the generated audio. It differs from
// channel to channel and from frame to frame, also 65536 frames on, so a
// slice shows where it came from.
inline qint16 sampleAt(qint64 frame, int channel)
{
    return qint16(quint16(frame * 13 + (frame >> 16) * 12345 + channel * 5003 + 1));
}

// Frames [start, start + count) of the generated audio as a source of bits
// (16 or 24) holds them; 24-bit samples carry the 16-bit value in their upper
// two bytes and noise in the lowest.
inline QByteArray audioBytes(int channels, int bits, qint64 start, qint64 count)
{
    const int sampleBytes = bits / 8;
    QByteArray bytes(int(count * channels * sampleBytes), Qt::Uninitialized);
    char *out = bytes.data();
    for (qint64 f = start; f < start + count; ++f) {
        for (int c = 0; c < channels; ++c) {
            if (sampleBytes == 3)
                *out++ = char(0x5A ^ (f + c));
            qToLittleEndian<qint16>(sampleAt(f, c), out);
            out += 2;
        }
    }
    return bytes;
}

// A RIFF WAVE source of frames frames, with the plain 44-byte header.
inline QByteArray wavSource(int channels, int rate, int bits, qint64 frames)
{
    const int sampleBytes = bits / 8;
    const quint32 dataBytes = quint32(frames * channels * sampleBytes);
    return "RIFF" + le32(36 + dataBytes) + "WAVEfmt " + le32(16) + le16(1) + le16(quint16(channels))
        + le32(quint32(rate)) + le32(quint32(rate * channels * sampleBytes))
        + le16(quint16(channels * sampleBytes)) + le16(quint16(bits)) + "data" + le32(dataBytes)
        + audioBytes(channels, bits, 0, frames);
}

inline QByteArray trackHeader(int channels, int rate, quint32 riffSize, quint32 dataSize)
{
    return "RIFF" + le32(riffSize) + "WAVEfmt " + le32(16) + le16(1) + le16(quint16(channels))
        + le32(quint32(rate)) + le32(quint32(rate * channels * 2)) + le16(quint16(channels * 2))
        + le16(16) + "data" + le32(dataSize);
}

// The complete track file for frames [start, start + count) of a source.
inline QByteArray trackFile(int channels, int rate, qint64 start, qint64 count)
{
    const QByteArray data = audioBytes(channels, 16, start, count);
    return trackHeader(channels, rate, quint32(36 + data.size()), quint32(data.size())) + data;
}

} // namespace wavfixtures
