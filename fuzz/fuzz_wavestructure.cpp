// Builds a well-formed WAV source from the input and checks that WaveReader
// opens it where it was written: a PCM "fmt " chunk (format tag 1 and 16
// bytes or more, or WAVE_FORMAT_EXTENSIBLE with the PCM sub-format), a list
// of chunks with odd or even sizes, "data", then a few more chunks, perhaps
// ending with a "smpl" chunk whose loop cuts the audio. The ids of the other
// chunks are printable, or any four bytes, per chunk. The pad byte after every
// odd body is written or left out, per source; its value comes from the
// input. Bodies come from the input too, so they can be made to look like
// headers when read one byte on.
//
// Where a pad byte may be missing, two readings part. A reference walk of its
// own (recursive, over the bytes) says which one the rule takes and where
// that leads; the reader must agree with it. Where it takes the chunks as
// written, the audio must be found where it was written. With printable ids
// only, it may take another reading only when the pad bytes were left out
// and the padded reading holds as well.

#include "fuzzcheck.h"
#include "wavereader.h"

#include <QBuffer>
#include <QByteArray>
#include <QtEndian>

#include <cstddef>
#include <cstdint>
#include <map>

namespace {

// Sources stay below 4000 bytes: the walk reads fewer than 500 headers, and
// looking ahead, which judges each position at most twice, fewer than 8000,
// so neither of the reader's caps on headers is what ends it.
constexpr int maxSourceBytes = 4000;
// A "smpl" chunk: its header, the 36-byte fixed part and one loop record.
constexpr int samplerChunkBytes = 8 + 36 + 24;

class Input
{
public:
    Input(const uint8_t *data, size_t size) : data(data), size(size) {}
    int byte() { return taken < size ? data[taken++] : 0; }
    int word() { return byte() | byte() << 8; }
    QByteArray bytes(int count)
    {
        QByteArray out(count, '\0');
        for (int i = 0; i < count; ++i)
            out[i] = char(byte());
        return out;
    }

private:
    const uint8_t *data;
    size_t size;
    size_t taken = 0;
};

QByteArray le32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

QByteArray le16(quint16 value)
{
    QByteArray bytes(2, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

// What a source is, and where its audio was written.
struct Source
{
    QByteArray bytes;
    bool padded = false;
    bool printable = true;  // every id, as written, four printable characters
    qint64 frameSize = 0;
    qint64 dataOffset = 0;
    qint64 frameCount = 0;
};

bool isPrintable(const QByteArray &id)
{
    for (char c : id) {
        if (uchar(c) < 0x20 || uchar(c) > 0x7e)
            return false;
    }
    return true;
}

Source build(Input &in)
{
    Source source;
    const int flags = in.byte();
    source.padded = flags & 1;
    const bool streamed = flags & 2;  // RIFF size of a file written as a stream
    const int bits = flags & 4 ? 24 : 16;
    const int channels = 1 + (flags >> 3) % 6;
    source.frameSize = channels * bits / 8;
    const int rate = 1 + in.word();

    QByteArray chunks;
    const auto add = [&](const QByteArray &id, const QByteArray &body) {
        chunks += id + le32(quint32(body.size())) + body;
        if (body.size() % 2 == 1 && source.padded)
            chunks += char(in.byte());
    };
    const QByteArray formatFields = le16(quint16(channels)) + le32(quint32(rate))
        + le32(quint32(rate * source.frameSize)) + le16(quint16(source.frameSize)) + le16(quint16(bits));
    const int formatByte = in.byte();
    if (formatByte & 0x80) {
        // 40 bytes: cbSize 22, valid bits, channel mask, the PCM GUID.
        add("fmt ", le16(0xfffe) + formatFields + le16(22) + le16(quint16(bits)) + le32(0)
                        + QByteArray("\x01\x00\x00\x00\x00\x00\x10\x00\x80\x00\x00\xaa\x00\x38\x9b\x71", 16));
    } else {
        add("fmt ", le16(1) + formatFields + in.bytes((formatByte & 0x7f) % 24));
    }

    // At least 5 bytes: a body must start before RIFF size + 4.
    const int frames = 3 + in.byte() % 48;
    const int dataSize = int(frames * source.frameSize + in.byte() % source.frameSize);
    // Bytes kept free for what is still to come.
    int reserved = 9 + dataSize + samplerChunkBytes;
    // A chunk other than "data" and "smpl"; false when it would not fit.
    const auto addOther = [&]() {
        QByteArray id = in.bytes(4);
        const int word = in.word();
        // The size's top bit keeps the id's bytes as they are; without it,
        // they are made printable (printable bytes stay as they are).
        if (!(word & 0x8000)) {
            for (char &c : id)
                c = char(0x20 + (uchar(c) + 63) % 95);
        }
        if (id == "data" || id == "smpl")
            id[0] = 'x';
        const int size = (word & 0x7fff) % 2048;
        if (12 + chunks.size() + 9 + size + reserved > maxSourceBytes)
            return false;
        source.printable = source.printable && isPrintable(id);
        add(id, in.bytes(size));
        return true;
    };
    for (int count = in.byte() % 12; count > 0; --count) {
        if (!addOther())
            break;
    }
    source.dataOffset = 12 + chunks.size() + 8;
    source.frameCount = dataSize / source.frameSize;
    add("data", in.bytes(dataSize));

    reserved = samplerChunkBytes;
    const int after = in.byte();
    for (int count = after % 4; count > 0; --count) {
        if (!addOther())
            break;
    }
    if (after & 4) {
        // No loop, one or two; the first may end inside the audio or past it.
        const int loops = in.byte() % 3;
        const qint64 end = in.word() % (frames + 8);
        add("smpl", QByteArray(28, '\0') + le32(quint32(loops)) + le32(0) + le32(0) + le32(0) + le32(0)
                        + le32(quint32(end)) + le32(0) + le32(0));
        if (loops > 0)
            source.frameCount = qMin(end + 1, source.frameCount);
    }

    const quint32 riffSize = streamed ? 0xffffffffu : quint32(4 + chunks.size());
    source.bytes = "RIFF" + le32(riffSize) + "WAVE" + chunks;
    return source;
}

// The reading rule on plain bytes: every chunk is stepped over, whatever its
// id, until a header cut short or a body at or past RIFF size + 4. At an odd
// body, the padded position is taken unless only the unpadded one leads on,
// through ids of four printable characters, to "data" (or, after it, to the
// exact end of the source or of the RIFF chunk).
class Reference
{
public:
    explicit Reference(const QByteArray &bytes)
        : bytes(bytes), riffSize(qFromLittleEndian<quint32>(bytes.constData() + 4))
    {
    }

    bool header(qint64 at, QByteArray &id, qint64 &size) const
    {
        if (at < 0 || at + 8 > bytes.size())
            return false;
        id = bytes.mid(at, 4);
        size = qFromLittleEndian<quint32>(bytes.constData() + at + 4);
        return true;
    }

    bool leadsOn(qint64 at, bool audio)
    {
        if (at == bytes.size() || at == riffSize + 8)
            return audio;
        const auto key = std::make_pair(at, audio);
        const auto found = known.find(key);
        if (found != known.end())
            return found->second;
        QByteArray id;
        qint64 size = 0;
        bool result = false;
        if (header(at, id, size) && isPrintable(id)) {
            const bool inside = at + 8 < riffSize + 4;
            const qint64 end = at + 8 + size;
            if (inside && id == "data")
                result = true;
            else if (inside || audio)
                result = (size % 2 == 1 && leadsOn(end + 1, audio)) || leadsOn(end, audio);
        }
        known[key] = result;
        return result;
    }

    qint64 after(qint64 at, qint64 size, bool audio)
    {
        const qint64 end = at + 8 + size;
        if (size % 2 == 0)
            return end;
        return leadsOn(end + 1, audio) || !leadsOn(end, audio) ? end + 1 : end;
    }

    const QByteArray &bytes;
    const qint64 riffSize;
    std::map<std::pair<qint64, bool>, bool> known;
};

struct Expected
{
    bool found = false;
    qint64 dataOffset = 0;
    qint64 frameCount = 0;
    bool misread = false;  // a reading other than the chunks as written
};

Expected walk(const Source &source)
{
    Reference reference(source.bytes);
    Expected expected;
    qint64 dataFrames = 0;
    QByteArray id = "fmt ";
    qint64 at = 12;
    qint64 size = qFromLittleEndian<quint32>(source.bytes.constData() + 16);
    for (;;) {
        const qint64 next = reference.after(at, size, expected.found);
        if (next != at + 8 + size + (source.padded ? size % 2 : 0))
            expected.misread = true;
        if (!reference.header(next, id, size) || next + 8 >= reference.riffSize + 4)
            break;
        at = next;
        const qint64 body = at + 8;
        if (id == "data") {
            expected.found = true;
            expected.dataOffset = body;
            dataFrames = qMin<qint64>(size, source.bytes.size() - body) / source.frameSize;
            expected.frameCount = dataFrames;
        } else if (id == "smpl") {
            QByteArray sampler = source.bytes.mid(body, int(qMin<qint64>(size, 60)));
            sampler += QByteArray(60 - sampler.size(), '\0');
            if (qFromLittleEndian<qint32>(sampler.constData() + 28) > 0 && expected.found) {
                const qint64 end = qFromLittleEndian<quint32>(sampler.constData() + 48);
                expected.frameCount = qMin(end + 1, dataFrames);
            }
        }
    }
    return expected;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    dropQtWarnings();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Input in(data, size);
    const Source source = build(in);
    const Expected expected = walk(source);
    if (!expected.misread) {
        FUZZ_CHECK(expected.found);
        FUZZ_CHECK(expected.dataOffset == source.dataOffset);
        FUZZ_CHECK(expected.frameCount == source.frameCount);
    }
    if (source.printable) {
        FUZZ_CHECK(!expected.misread || !source.padded);
        FUZZ_CHECK(expected.found);
    }

    QByteArray bytes = source.bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    WaveReader reader;
    FUZZ_CHECK(reader.open(&buffer) == (expected.found ? 1 : -2));
    FUZZ_CHECK(reader.formatTag == 1);
    if (expected.found) {
        FUZZ_CHECK(reader.dataOffset == expected.dataOffset);
        FUZZ_CHECK(reader.frameCount == expected.frameCount);
    }
    return 0;
}
