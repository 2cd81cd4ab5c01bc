#pragma once

#include <QtGlobal>

#include <unordered_map>

class QIODevice;

// The chain of chunk headers that follows "fmt " in a RIFF WAVE source. Every
// chunk is stepped over, whatever its id.
//
// An odd-sized body is followed by a pad byte, but some writers leave it out.
// Where the two readings part, each is looked ahead along, header by header
// (only headers are read), taking either reading again at every further odd
// body: a reading holds when it comes to a "data" chunk, or, once the audio
// has been met, to the exact end of the source or of the RIFF chunk; it fails
// at an id that is not four printable characters (writers use nothing else,
// so a reading that meets one is likely out of step), at a header cut short,
// or (before the audio) past the walk's end bound. The padded reading is
// taken unless only the unpadded one holds. Each position is judged once
// before the audio and once after it.
//
// The walk ends at the end bound (a body at or past RIFF size + 4), at a
// header cut short by the end of the source, and after maxHeaders chunk
// headers: a source whose "data" chunk lies beyond them is refused. Looking
// ahead has a budget of its own, maxLookAheadHeaders headers for the whole
// walk; once it is spent, a reading not judged yet fails, so the padded one
// is taken. Opening a source of up to 4 GiB thus reads at most
// maxHeaders + maxLookAheadHeaders headers, whatever its bytes.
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

    // The chunk headers the walk reads at most, "data" included: far more
    // than any real source holds.
    static constexpr int maxHeaders = 10000;
    // The headers looking ahead reads at most, over the whole walk: enough to
    // follow a chain of maxHeaders odd chunks with their pad bytes to its end,
    // or of half as many without (where each padded reading costs a header).
    static constexpr int maxLookAheadHeaders = maxHeaders;

    // source: open and random-access, sourceSize bytes long; riffSize: the
    // size field of the RIFF header.
    ChunkChain(QIODevice &source, qint64 sourceSize, qint64 riffSize);

    // Replaces chunk by the one that follows it; false when the walk ends
    // there. audioSeen: a "data" chunk has been met on the way.
    bool next(Chunk &chunk, bool audioSeen);

private:
    enum class Verdict { Holds, Fails, Open };

    bool readHeader(qint64 position, Chunk &chunk, int &headersLeft);
    qint64 following(const Chunk &chunk, bool audioSeen);
    Verdict judge(qint64 position, bool audioSeen, qint64 next[2], int &nextCount);
    bool holds(qint64 position, bool audioSeen);

    QIODevice &source;
    qint64 sourceSize;
    qint64 riffEnd;    // the end of the RIFF chunk: RIFF size + 8
    qint64 endBound;   // bodies must start before RIFF size + 4
    int walkHeadersLeft = maxHeaders;
    int lookAheadHeadersLeft = maxLookAheadHeaders;
    std::unordered_map<qint64, bool> known;  // position: a reading from there holds
    bool knownWithAudio = false;             // what known was judged for
};
