#pragma once

// WAV sources with a known sample at every position, the track files a slice
// of them must become, and small file helpers; shared by the tests that run
// whole extractions and by the fixture tool of the real-display test.

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QtEndian>

namespace trackfixtures {

// The 16-bit value of every sample of the generated sources; it differs from
// frame to frame and channel to channel, so a slice shows where it came from.
inline qint16 sampleAt(qint64 frame, int channel)
{
    return qint16(quint16(frame * 13 + channel * 5003 + 1));
}

inline QByteArray le32(quint32 value)
{
    QByteArray bytes(4, Qt::Uninitialized);
    qToLittleEndian(value, bytes.data());
    return bytes;
}

inline QByteArray le16(quint16 value)
{
    QByteArray bytes(2, Qt::Uninitialized);
    qToLittleEndian(value, bytes.data());
    return bytes;
}

// A RIFF WAVE source of frames frames; 24-bit samples carry the 16-bit value
// in their upper two bytes and noise in the lowest.
inline QByteArray wavSource(int channels, int rate, int bits, qint64 frames)
{
    const int sampleBytes = bits / 8;
    const quint32 dataBytes = quint32(frames * channels * sampleBytes);
    QByteArray wav;
    wav.reserve(int(44 + dataBytes));
    wav += "RIFF" + le32(36 + dataBytes) + "WAVEfmt " + le32(16) + le16(1) + le16(quint16(channels))
        + le32(quint32(rate)) + le32(quint32(rate * channels * sampleBytes))
        + le16(quint16(channels * sampleBytes)) + le16(quint16(bits)) + "data" + le32(dataBytes);
    QByteArray data(int(dataBytes), Qt::Uninitialized);
    char *out = data.data();
    for (qint64 f = 0; f < frames; ++f) {
        for (int c = 0; c < channels; ++c) {
            if (sampleBytes == 3)
                *out++ = char(0x5A ^ (f + c));
            qToLittleEndian<qint16>(sampleAt(f, c), out);
            out += 2;
        }
    }
    return wav + data;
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
    QByteArray data(int(count * channels * 2), Qt::Uninitialized);
    char *out = data.data();
    for (qint64 f = start; f < start + count; ++f)
        for (int c = 0; c < channels; ++c, out += 2)
            qToLittleEndian<qint16>(sampleAt(f, c), out);
    return trackHeader(channels, rate, quint32(36 + data.size()), quint32(data.size())) + data;
}

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every file and folder under root, relative, sorted.
inline QStringList tree(const QString &root)
{
    QStringList entries;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        entries.append(QDir(root).relativeFilePath(it.next()));
    entries.sort();
    return entries;
}

} // namespace trackfixtures
