// Builds a well-formed WAV source from the input and checks that WaveReader
// opens it where it was written: a "fmt " chunk of 16 bytes or more, a list
// of chunks with printable ids and odd or even sizes, then "data" last. The
// pad byte after every odd body is written or left out, per source; its value
// comes from the input. Bodies come from the input too, so they can be made
// to look like headers when read one byte on.
//
// A source whose pad bytes were left out may be valid both ways: read with
// pad bytes its chain of headers may hold as well, and then the padded
// reading wins. A reference walk of its own (recursive, over the bytes) says
// where that leads; without such a tie it must lead to the chunks as written.

#include "fuzzcheck.h"
#include "wavereader.h"

#include <QBuffer>
#include <QByteArray>
#include <QtEndian>

#include <cstddef>
#include <cstdint>
#include <map>

namespace {

// Sources stay below 4000 bytes: each position is judged at most twice, so
// the walk's cap on headers read is never what ends it.
constexpr int maxSourceBytes = 4000;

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
    qint64 frameSize = 0;
    qint64 dataOffset = 0;
    qint64 frameCount = 0;
};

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
    const int formatSize = 16 + in.byte() % 24;
    add("fmt ", le16(1) + le16(quint16(channels)) + le32(quint32(rate))
                    + le32(quint32(rate * source.frameSize)) + le16(quint16(source.frameSize))
                    + le16(quint16(bits)) + in.bytes(formatSize - 16));

    // At least 5 bytes: a body must start before RIFF size + 4.
    const int frames = 3 + in.byte() % 48;
    const int dataSize = int(frames * source.frameSize + in.byte() % source.frameSize);
    for (int count = in.byte() % 12; count > 0; --count) {
        QByteArray id(4, '\0');
        for (char &c : id)
            c = char(0x20 + (in.byte() + 63) % 95);  // printable bytes stay as they are
        if (id == "data" || id == "smpl")
            id[0] = 'x';
        const int size = in.word() % 2048;
        if (12 + chunks.size() + 9 + size + 9 + dataSize > maxSourceBytes)
            break;
        add(id, in.bytes(size));
    }
    source.dataOffset = 12 + chunks.size() + 8;
    source.frameCount = dataSize / source.frameSize;
    add("data", in.bytes(dataSize));

    const quint32 riffSize = streamed ? 0xffffffffu : quint32(4 + chunks.size());
    source.bytes = "RIFF" + le32(riffSize) + "WAVE" + chunks;
    return source;
}

// The reading rule on plain bytes: at an odd body, the padded position unless
// only the unpadded one leads on to "data" (or, after it, to the exact end of
// the source or of the RIFF chunk); the walk stops at a header cut short, an
// id that is not four printable characters, or a body at or past RIFF size + 4.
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
        for (char c : id) {
            if (uchar(c) < 0x20 || uchar(c) > 0x7e)
                return false;
        }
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
        if (header(at, id, size)) {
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
    bool paddedWon = false;  // read with a pad byte where none was written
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
        if (!source.padded && next != at + 8 + size)
            expected.paddedWon = true;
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
    // A source read as it was written, pad bytes and all, unless the padded
    // reading of one without them holds as well.
    FUZZ_CHECK(expected.found);
    if (!expected.paddedWon) {
        FUZZ_CHECK(expected.dataOffset == source.dataOffset);
        FUZZ_CHECK(expected.frameCount == source.frameCount);
    }

    QByteArray bytes = source.bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    WaveReader reader;
    FUZZ_CHECK(reader.open(&buffer) == 1);
    FUZZ_CHECK(reader.dataOffset == expected.dataOffset);
    FUZZ_CHECK(reader.frameCount == expected.frameCount);
    return 0;
}
