/*
 * Fills a copy of the 44-byte template with a source's channels, rate and planned data size, then
 * rewrites both size fields once the real data length is known; trackHeader comes first, and
 * finish runs after the samples are written.
 */
#include "wavheader.h"

#include <QtEndian>

namespace wavheader {

namespace {

constexpr int riffSizeOffset = 4;
constexpr int channelsOffset = 22;
constexpr int sampleRateOffset = 24;
constexpr int byteRateOffset = 28;
constexpr int blockAlignOffset = 32;
constexpr int dataSizeOffset = 40;

void put16(Header &header, int offset, quint16 value)
{
    qToLittleEndian(value, header.data() + offset);
}

void put32(Header &header, int offset, quint32 value)
{
    qToLittleEndian(value, header.data() + offset);
}

// Saturates instead of wrapping: 5 GiB of data gives 0xFFFFFFFF, 4 GiB - 1.
quint32 sizeField(quint64 bytes)
{
    return bytes > 0xFFFFFFFFu ? 0xFFFFFFFFu : quint32(bytes);
}

} // namespace

const Header wavHeaderTemplate = {
    'R', 'I', 'F', 'F', '\xF8', '\x25', 0, 0,           // RIFF size 9720
    'W', 'A', 'V', 'E', 'f', 'm', 't', ' ',
    16, 0, 0, 0,                                        // fmt chunk size
    1, 0, 2, 0,                                         // PCM, 2 channels
    '\x44', '\xAC', 0, 0,                               // 44100 Hz
    '\x10', '\xB1', '\x02', 0,                          // 176400 bytes/s
    4, 0, 16, 0,                                        // block align, bits
    'd', 'a', 't', 'a', 0, 0, 0, 0,                     // data size 0
};

Header trackHeader(int channels, int sampleRate, quint64 plannedDataBytes)
{
    Header header = wavHeaderTemplate;
    const quint32 blockAlign = quint32(channels) * bytesPerSample;
    put16(header, channelsOffset, quint16(channels));
    put32(header, sampleRateOffset, quint32(sampleRate));
    // Widened to 64 bits so rate times block align cannot overflow before the cut; 44100 × 4 gives
    // 176400.
    put32(header, byteRateOffset, quint32(quint64(quint32(sampleRate)) * blockAlign));
    put16(header, blockAlignOffset, quint16(blockAlign));
    put32(header, dataSizeOffset, sizeField(plannedDataBytes));
    return header;
}

void finish(Header &header, quint64 dataBytes)
{
    // The RIFF size counts everything after its own first 8 bytes: 1000 data bytes give 1036.
    put32(header, riffSizeOffset, sizeField(dataBytes + headerBytes - 8));
    put32(header, dataSizeOffset, sizeField(dataBytes));
}

} // namespace wavheader
