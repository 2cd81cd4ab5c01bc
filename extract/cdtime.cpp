#include "cdtime.h"

#include <limits>

namespace cdtime {

namespace {

constexpr qint64 saturated = std::numeric_limits<qint64>::max();

// Both helpers take non-negative operands, which is all a sheet can write.
qint64 multiply(qint64 a, qint64 b)
{
    return (b != 0 && a > saturated / b) ? saturated : a * b;
}

qint64 add(qint64 a, qint64 b)
{
    return a > saturated - b ? saturated : a + b;
}

} // namespace

qint64 cdFrames(qint64 mm, qint64 ss, qint64 ff)
{
    return add(multiply(add(multiply(mm, 60), ss), framesPerSecond), ff);
}

qint64 sampleFrame(qint64 cdFrames, qint64 sampleRate)
{
    // Whole seconds first, so the product stays in range for any real position;
    // the result equals cdFrames x sampleRate / 75 truncated.
    const qint64 seconds = cdFrames / framesPerSecond;
    const qint64 rest = cdFrames % framesPerSecond;
    return add(multiply(seconds, sampleRate), rest * sampleRate / framesPerSecond);
}

} // namespace cdtime
