/*
 * Builds the 44-byte header that the image writers put before their raw PCM samples, with two
 * channels fixed and every number little-endian.
 */
#pragma once

// The canonical 44-byte header of a PCM WAV file, for the benchmark's images.

#include <QByteArray>
#include <QtEndian>

#include <cstring>

inline QByteArray wavHeader(int sampleRate, int bitsPerSample, quint32 dataBytes)
{
    const int channels = 2;
    const int blockAlign = channels * bitsPerSample / 8;
    QByteArray header(44, '\0');
    char *h = header.data();
    memcpy(h, "RIFF", 4);
    // The RIFF size counts all bytes after its own eight: 36 header bytes plus the data.
    qToLittleEndian<quint32>(36 + dataBytes, h + 4);
    memcpy(h + 8, "WAVEfmt ", 8);
    qToLittleEndian<quint32>(16, h + 16);
    qToLittleEndian<quint16>(1, h + 20);
    qToLittleEndian<quint16>(channels, h + 22);
    qToLittleEndian<quint32>(sampleRate, h + 24);
    // Bytes per second: 44100 × 4 = 176400 for 16-bit stereo.
    qToLittleEndian<quint32>(sampleRate * blockAlign, h + 28);
    qToLittleEndian<quint16>(blockAlign, h + 32);
    qToLittleEndian<quint16>(bitsPerSample, h + 34);
    memcpy(h + 36, "data", 4);
    qToLittleEndian<quint32>(dataBytes, h + 40);
    return header;
}
