#pragma once

#include <QtGlobal>

#include <unordered_map>

class QIODevice;

// The chain of chunk headers that follows "fmt " in a RIFF WAVE source.
//
// An odd-sized body is followed by a pad byte, but some writers leave it out.
// Where the two readings part, each is followed on, header by header (only
// headers are read), taking either reading again at every further odd body:
// a reading holds when it comes to a "data" chunk, or, once the audio has been
// met, to the exact end of the source or of the RIFF chunk; it fails at four
// bytes that cannot be a chunk id, at a header cut short, or (before the
// audio) past the walk's end bound. The padded reading is taken unless only
// the unpadded one holds. Each position is judged once before the audio and
// once after it.
//
// The walk ends at the end bound (a body at or past RIFF size + 4), at what
// cannot be a chunk header, and after maxHeaders headers read in all, so no
// source of up to 4 GiB keeps it long, whatever its bytes.
class ChunkChain
{
public:
    struct Chunk
    {
        qint64 position = 0;  // of the id
        char id[4] = {};
        qint64 size = 0;      // of the body, pad byte not counted

        qint64 body() const { return position + 8; }
        bool is(const char *name) const;
    };

    // Far more headers than any real source holds.
    static constexpr int maxHeaders = 10000;

    // source: open and random-access, sourceSize bytes long; riffSize: the
    // size field of the RIFF header.
    ChunkChain(QIODevice &source, qint64 sourceSize, qint64 riffSize);

    // Replaces chunk by the one that follows it; false when the walk ends
    // there. audioSeen: a "data" chunk has been met on the way.
    bool next(Chunk &chunk, bool audioSeen);

private:
    enum class Verdict { Holds, Fails, Open };

    bool readHeader(qint64 position, Chunk &chunk);
    qint64 following(const Chunk &chunk, bool audioSeen);
    Verdict judge(qint64 position, bool audioSeen, qint64 next[2], int &nextCount);
    bool holds(qint64 position, bool audioSeen);

    QIODevice &source;
    qint64 sourceSize;
    qint64 riffEnd;    // the end of the RIFF chunk: RIFF size + 8
    qint64 endBound;   // bodies must start before RIFF size + 4
    int headersLeft = maxHeaders;
    std::unordered_map<qint64, bool> known;  // position: a reading from there holds
    bool knownWithAudio = false;             // what known was judged for
};
