// A minimal track splitter, the benchmark's reference point for what a plain
// loop achieves: no sheet grammar, no names, no window, no checks beyond the
// basics. Reads 256 KiB at a time, converts into one 8 MiB block and writes
// the block whole; 24-bit samples keep their upper 16 bits.
//
//   minsplit SOURCE.wav LIST OUTDIR
//
// LIST holds one line per track, "number start-frame end-frame" (end -1: to
// the end of the audio; lines starting with # are skipped). Track n is written
// as OUTDIR/nn.wav.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Both buffers live at namespace scope, not on the stack: 256 KiB of source bytes per read and 8
// MiB of converted 16-bit output per write.
const long readBytes = 262144;
const long blockBytes = 8 << 20;
unsigned char input[readBytes];
unsigned char block[blockBytes];

// Filled by openSource, which leaves file open; writeTrack later seeks it for every track.
struct Source
{
    std::FILE *file = nullptr;
    long dataOffset = 0;
    int64_t frameCount = 0;
    int channels = 0;
    int sampleRate = 0;
    int bytesPerSample = 0;
};

// Little-endian, as all RIFF fields are.
uint32_t le32(const unsigned char *p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void put16(unsigned char *p, uint32_t v)
{
    p[0] = (unsigned char)(v);
    p[1] = (unsigned char)(v >> 8);
}

// Low half first, so the four bytes come out little-endian.
void put32(unsigned char *p, uint32_t v)
{
    put16(p, v);
    put16(p + 2, v >> 16);
}

// Exits with status 1; a wrong argument count returns 2 instead.
[[noreturn]] void fail(const char *what, const char *name)
{
    std::fprintf(stderr, "minsplit: %s %s\n", what, name);
    std::exit(1);
}

// RIFF WAVE: "fmt " somewhere before "data"; other chunks are stepped over.
Source openSource(const char *path)
{
    Source s;
    s.file = std::fopen(path, "rb");
    if (!s.file)
        fail("cannot open", path);
    // Unbuffered, so each large fread is passed straight to the file without a stdio copy.
    std::setvbuf(s.file, nullptr, _IONBF, 0);
    unsigned char head[16];
    if (std::fread(head, 1, 12, s.file) != 12 || std::memcmp(head, "RIFF", 4) != 0
        || std::memcmp(head + 8, "WAVE", 4) != 0)
        fail("not a WAV file:", path);
    // Chunk headers start right after the 12-byte RIFF header.
    long position = 12;
    int bits = 0;
    for (;;) {
        if (std::fseek(s.file, position, SEEK_SET) != 0 || std::fread(head, 1, 8, s.file) != 8)
            fail("no audio in", path);
        const uint32_t size = le32(head + 4);
        if (std::memcmp(head, "fmt ", 4) == 0) {
            unsigned char format[16];
            // Only the first 16 bytes are read; bits comes from offset 14.
            if (size < 16 || std::fread(format, 1, 16, s.file) != 16)
                fail("bad format chunk in", path);
            s.channels = format[2] | format[3] << 8;
            s.sampleRate = int(le32(format + 4));
            bits = format[14] | format[15] << 8;
        } else if (std::memcmp(head, "data", 4) == 0) {
            // A "data" chunk met before any "fmt " leaves bits at 0 and fails here.
            if ((bits != 16 && bits != 24) || s.channels == 0)
                fail("neither 16-bit nor 24-bit PCM:", path);
            s.bytesPerSample = bits / 8;
            s.dataOffset = position + 8;
            // Truncated: stereo 24-bit has 6 bytes per frame, so 601 bytes give 100 frames.
            s.frameCount = size / (s.channels * s.bytesPerSample);
            return s;
        }
        // An odd body is followed by a pad byte: size 5 puts the next header at position + 14.
        position += 8 + long(size) + long(size & 1);
    }
}

void writeTrack(const Source &s, const char *path, int64_t start, int64_t end)
{
    std::FILE *out = std::fopen(path, "wb");
    if (!out)
        fail("cannot write", path);
    std::setvbuf(out, nullptr, _IONBF, 0);

    // An end at or before the start gives a track with a header and no audio.
    const int64_t frames = end > start ? end - start : 0;
    // Output is always 16-bit, 2 bytes per sample: 1000 stereo frames give 4000 bytes.
    const uint32_t dataBytes = uint32_t(frames * s.channels * 2);
    unsigned char header[44];
    std::memcpy(header, "RIFF", 4);
    // The RIFF size counts everything after its own 8 bytes: 44 - 8 + data.
    put32(header + 4, 36 + dataBytes);
    std::memcpy(header + 8, "WAVEfmt ", 8);
    put32(header + 16, 16);
    put16(header + 20, 1);
    put16(header + 22, uint32_t(s.channels));
    put32(header + 24, uint32_t(s.sampleRate));
    // Byte rate and then block align, both for 16-bit output.
    put32(header + 28, uint32_t(s.sampleRate * s.channels * 2));
    put16(header + 32, uint32_t(s.channels * 2));
    put16(header + 34, 16);
    std::memcpy(header + 36, "data", 4);
    put32(header + 40, dataBytes);
    if (std::fwrite(header, 1, 44, out) != 44)
        fail("cannot write", path);

    const long inFrameBytes = s.channels * s.bytesPerSample;
    // Stereo 24-bit gives 262144 / 6 = 43690 frames per read; stereo output gives 8388608 / 4 =
    // 2097152 frames per block.
    const int64_t framesPerRead = readBytes / inFrameBytes;
    const int64_t framesPerBlock = blockBytes / (s.channels * 2);
    // Seeks to the track's first frame; a wrong start shows up as a short read below.
    if (std::fseek(s.file, s.dataOffset + long(start * inFrameBytes), SEEK_SET) != 0)
        fail("cannot seek in the source for", path);

    int64_t left = frames;
    while (left > 0) {
        int64_t inBlock = 0;
        while (inBlock < framesPerBlock && left > 0) {
            int64_t n = left < framesPerRead ? left : framesPerRead;
            // n is capped by both the read buffer and the room left in the block, so neither
            // overflows.
            if (n > framesPerBlock - inBlock)
                n = framesPerBlock - inBlock;
            const size_t bytes = size_t(n * inFrameBytes);
            if (std::fread(input, 1, bytes, s.file) != bytes)
                fail("short read for", path);
            unsigned char *to = block + inBlock * s.channels * 2;
            const int64_t samples = n * s.channels;
            if (s.bytesPerSample == 2) {
                std::memcpy(to, input, bytes);
            } else {
                const unsigned char *from = input;
                // A 24-bit little-endian sample is bytes low, middle, high; dropping the low byte
                // keeps the upper 16 bits.
                for (int64_t i = 0; i < samples; ++i, from += 3, to += 2) {
                    to[0] = from[1];
                    to[1] = from[2];
                }
            }
            inBlock += n;
            left -= n;
        }
        // The last block of a track is usually only partly filled.
        const size_t bytes = size_t(inBlock * s.channels * 2);
        if (std::fwrite(block, 1, bytes, out) != bytes)
            fail("cannot write", path);
    }
    if (std::fclose(out) != 0)
        fail("cannot write", path);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: minsplit SOURCE.wav LIST OUTDIR\n");
        return 2;
    }
    const Source source = openSource(argv[1]);
    std::FILE *list = std::fopen(argv[2], "r");
    if (!list)
        fail("cannot open", argv[2]);

    char line[256];
    char path[4096];
    while (std::fgets(line, sizeof line, list)) {
        long long number, start, end;
        // Lines without three numbers are skipped like comments.
        if (line[0] == '#' || std::sscanf(line, "%lld %lld %lld", &number, &start, &end) != 3)
            continue;
        // -1, or any end past the audio, means up to the last frame.
        if (end < 0 || end > source.frameCount)
            end = source.frameCount;
        // At least two digits: track 3 becomes 03.wav, track 123 stays 123.wav.
        std::snprintf(path, sizeof path, "%s/%02lld.wav", argv[3], number);
        writeTrack(source, path, start, end);
    }
    std::fclose(list);
    std::fclose(source.file);
    return 0;
}
