#include "chunkchain.h"

#include <QIODevice>
#include <QtEndian>

#include <cstring>
#include <vector>

namespace {

// What writers use as chunk ids: four printable ASCII characters. Only the
// look-ahead asks; the walk steps over any id.
bool isChunkId(const char *id)
{
    for (int i = 0; i < 4; ++i) {
        if (uchar(id[i]) < 0x20 || uchar(id[i]) > 0x7e)
            return false;
    }
    return true;
}

} // namespace

bool ChunkChain::Chunk::is(const char *name) const
{
    return std::memcmp(id, name, 4) == 0;
}

ChunkChain::ChunkChain(QIODevice &source, qint64 sourceSize, qint64 riffSize)
    : source(source), sourceSize(sourceSize), riffEnd(riffSize + 8), endBound(riffSize + 4)
{
}

bool ChunkChain::next(Chunk &chunk, bool audioSeen)
{
    if (walkHeadersLeft <= 0)
        return false;
    return readHeader(following(chunk, audioSeen), chunk, walkHeadersLeft) && chunk.body() < endBound;
}

bool ChunkChain::readHeader(qint64 position, Chunk &chunk, int &headersLeft)
{
    if (headersLeft <= 0 || position < 0 || position > sourceSize - 8 || !source.seek(position))
        return false;
    --headersLeft;
    char header[8];
    if (source.read(header, 8) != 8)
        return false;
    chunk.position = position;
    std::memcpy(chunk.id, header, 4);
    chunk.size = qFromLittleEndian<quint32>(header + 4);
    return true;
}

qint64 ChunkChain::following(const Chunk &chunk, bool audioSeen)
{
    const qint64 end = chunk.body() + chunk.size;
    if (chunk.size % 2 == 0)
        return end;
    if (audioSeen != knownWithAudio) {
        known.clear();
        knownWithAudio = audioSeen;
    }
    return holds(end + 1, audioSeen) || !holds(end, audioSeen) ? end + 1 : end;
}

ChunkChain::Verdict ChunkChain::judge(qint64 position, bool audioSeen, qint64 next[2], int &nextCount)
{
    // A clean end only counts once the audio is there: before, the reading
    // would leave the source without any.
    if (position == sourceSize || position == riffEnd)
        return audioSeen ? Verdict::Holds : Verdict::Fails;
    Chunk chunk;
    if (!readHeader(position, chunk, lookAheadHeadersLeft) || !isChunkId(chunk.id))
        return Verdict::Fails;
    const bool inside = chunk.body() < endBound;
    if (inside && chunk.is("data"))
        return Verdict::Holds;
    if (!inside && !audioSeen)
        return Verdict::Fails;
    const qint64 end = chunk.body() + chunk.size;
    nextCount = 0;
    if (chunk.size % 2 == 1)
        next[nextCount++] = end + 1;
    next[nextCount++] = end;
    return Verdict::Open;
}

// Depth first over the pad choices, padded first; every step moves on by at
// least a header, so the readings never meet a position twice on one path.
bool ChunkChain::holds(qint64 position, bool audioSeen)
{
    struct Step
    {
        qint64 position;
        qint64 next[2];
        int nextCount;
        int tried;
    };
    std::vector<Step> path;
    // 1: holds, 0: fails, -1: open, now on the path.
    const auto visit = [&](qint64 at) {
        const auto found = known.find(at);
        if (found != known.end())
            return found->second ? 1 : 0;
        Step step{at, {0, 0}, 0, 0};
        const Verdict verdict = judge(at, audioSeen, step.next, step.nextCount);
        if (verdict == Verdict::Open) {
            path.push_back(step);
            return -1;
        }
        known.emplace(at, verdict == Verdict::Holds);
        return verdict == Verdict::Holds ? 1 : 0;
    };

    int result = visit(position);
    while (result == -1) {
        Step &top = path.back();
        if (top.tried == top.nextCount) {
            known.emplace(top.position, false);
            path.pop_back();
            if (path.empty())
                result = 0;
            continue;
        }
        const qint64 at = top.next[top.tried++];
        if (visit(at) == 1) {
            for (const Step &step : path)
                known[step.position] = true;
            result = 1;
        }
    }
    return result == 1;
}
