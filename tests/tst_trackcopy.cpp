// The copy of one track through the transfer block: step sizes for any
// channel count, samples across step boundaries, a source that ends early, a
// device that takes less than a block, and the stop after a block.

#include "trackcopy.h"
#include "wavfixtures.h"

#include <QBuffer>
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QTest>

namespace {

using Request = QPair<qint64, int>; // first frame, frame count

// A source of frameCount frames whose samples tell their own position.
struct FakeSource
{
    int channels = 2;
    qint64 frameCount = 0;
    qint64 failsFrom = -1; // a request reaching past this frame fails
    QList<Request> requests;

    trackcopy::FrameSource reader()
    {
        return [this](qint64 frame, int count, qint16 *out) {
            requests.append({ frame, count });
            if (failsFrom >= 0 && frame + count > failsFrom)
                return -1;
            const qint64 available = qMax<qint64>(0, frameCount - frame);
            const int delivered = int(qMin<qint64>(count, available));
            for (int f = 0; f < delivered; ++f)
                for (int c = 0; c < channels; ++c)
                    out[qint64(f) * channels + c] = wavfixtures::sampleAt(frame + f, c);
            return delivered;
        };
    }
};

// Takes capacity bytes, then fails; a write that does not fit is cut short.
class FullDevice : public QIODevice
{
public:
    explicit FullDevice(qint64 capacity) : capacity(capacity) { open(QIODevice::WriteOnly); }
    qint64 written = 0;

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *, qint64 len) override
    {
        const qint64 taken = qMin(len, capacity - written);
        if (taken <= 0)
            return -1;
        written += taken;
        return taken;
    }

private:
    qint64 capacity;
};

} // namespace

Q_DECLARE_METATYPE(QList<Request>)

class TestTrackCopy : public QObject
{
    Q_OBJECT

private slots:
    void framesPerStep_data();
    void framesPerStep();
    void steps_data();
    void steps();
    void sourceEndsEarly();
    void sourceFails();
    void shortWriteFails();
    void stopAfterBlock_data();
    void stopAfterBlock();
};

void TestTrackCopy::framesPerStep_data()
{
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("frames");

    QTest::newRow("mono") << 1 << 2097152;
    QTest::newRow("stereo") << 2 << 2097152;
    QTest::newRow("three channels") << 3 << 1398101;
    QTest::newRow("six channels") << 6 << 699050;
    QTest::newRow("no channels") << 0 << 0;
}

void TestTrackCopy::framesPerStep()
{
    QFETCH(int, channels);
    QFETCH(int, frames);
    QCOMPARE(trackcopy::framesPerStep(channels), frames);
}

void TestTrackCopy::steps_data()
{
    QTest::addColumn<int>("channels");
    QTest::addColumn<qint64>("start");
    QTest::addColumn<qint64>("frames");
    QTest::addColumn<QList<Request>>("requests");

    QTest::newRow("nothing to copy") << 2 << qint64(5) << qint64(0) << QList<Request>();
    QTest::newRow("a few frames") << 2 << qint64(88200) << qint64(3)
                                  << QList<Request>({ { 88200, 3 } });
    QTest::newRow("exactly one step") << 2 << qint64(1) << qint64(2097152)
                                      << QList<Request>({ { 1, 2097152 } });
    QTest::newRow("one frame past a step") << 2 << qint64(10) << qint64(2097153)
                                           << QList<Request>({ { 10, 2097152 }, { 2097162, 1 } });
    QTest::newRow("six channels") << 6 << qint64(0) << qint64(699051)
                                  << QList<Request>({ { 0, 699050 }, { 699050, 1 } });
}

void TestTrackCopy::steps()
{
    QFETCH(int, channels);
    QFETCH(qint64, start);
    QFETCH(qint64, frames);
    QFETCH(QList<Request>, requests);

    FakeSource source;
    source.channels = channels;
    source.frameCount = start + frames + 100;
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    int blocks = 0;

    const trackcopy::CopyResult result = trackcopy::copyFrames(
        source.reader(), channels, start, frames, out, [&] { ++blocks; return false; });

    QCOMPARE(result.end, trackcopy::CopyEnd::Complete);
    QCOMPARE(result.framesWritten, frames);
    QCOMPARE(source.requests, requests);
    QCOMPARE(blocks, requests.size());
    QVERIFY(out.data() == wavfixtures::audioBytes(channels, 16, start, frames));
}

// Sheet positions past the end of the audio: the copy stops asking once the
// source delivers nothing, and says how far it got.
void TestTrackCopy::sourceEndsEarly()
{
    FakeSource source;
    source.frameCount = 1000;
    QBuffer out;
    out.open(QIODevice::WriteOnly);

    const trackcopy::CopyResult result
        = trackcopy::copyFrames(source.reader(), 2, 900, 500, out, {});

    QCOMPARE(result.end, trackcopy::CopyEnd::SourceEnded);
    QCOMPARE(result.framesWritten, qint64(100));
    QCOMPARE(source.requests, QList<Request>({ { 900, 500 }, { 1000, 400 } }));
    QVERIFY(out.data() == wavfixtures::audioBytes(2, 16, 900, 100));
}

// A source that can no longer give what it holds (cut short by another
// program, a read error) is not taken for the end of the audio.
void TestTrackCopy::sourceFails()
{
    FakeSource source;
    source.frameCount = 3000000;
    source.failsFrom = 2500000;
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    int blocks = 0;

    const trackcopy::CopyResult result = trackcopy::copyFrames(
        source.reader(), 2, 0, 3000000, out, [&] { ++blocks; return false; });

    QCOMPARE(result.end, trackcopy::CopyEnd::SourceFailed);
    QCOMPARE(result.framesWritten, qint64(2097152));
    QCOMPARE(blocks, 1);
    QCOMPARE(out.size(), qint64(2097152) * 4);
}

void TestTrackCopy::shortWriteFails()
{
    FakeSource source;
    source.frameCount = 100;
    FullDevice out(100);
    int blocks = 0;

    const trackcopy::CopyResult result = trackcopy::copyFrames(
        source.reader(), 2, 0, 100, out, [&] { ++blocks; return false; });

    QCOMPARE(result.end, trackcopy::CopyEnd::WriteFailed);
    QCOMPARE(blocks, 0);
}

void TestTrackCopy::stopAfterBlock_data()
{
    QTest::addColumn<int>("stopAtBlock");
    QTest::addColumn<qint64>("framesWritten");

    QTest::newRow("after the first block") << 1 << qint64(2097152);
    // The last block is followed by the test too: a stop there still counts.
    QTest::newRow("after the last block") << 2 << qint64(2097153);
}

void TestTrackCopy::stopAfterBlock()
{
    QFETCH(int, stopAtBlock);
    QFETCH(qint64, framesWritten);

    FakeSource source;
    source.frameCount = 2097153;
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    int blocks = 0;

    const trackcopy::CopyResult result = trackcopy::copyFrames(
        source.reader(), 2, 0, 2097153, out, [&] { return ++blocks == stopAtBlock; });

    QCOMPARE(result.end, trackcopy::CopyEnd::Stopped);
    QCOMPARE(result.framesWritten, framesWritten);
    QCOMPARE(blocks, stopAtBlock);
    QCOMPARE(source.requests.size(), stopAtBlock);
}

QTEST_GUILESS_MAIN(TestTrackCopy)
#include "tst_trackcopy.moc"
