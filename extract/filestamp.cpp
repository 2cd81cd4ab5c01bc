/*
 * Builds the stamp of an open file from its descriptor: identity first, then size and the
 * modification and change times in nanoseconds, through fstat on Unix and Qt's file times
 * elsewhere. Any failure returns the empty stamp.
 */
#include "filestamp.h"

#include <QDateTime>
#include <QFile>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {

#ifdef Q_OS_UNIX
qint64 nanoseconds(const struct timespec &time)
{
    // Whole seconds and the nanosecond part in one count: 2 s and 5 ns give 2000000005.
    return qint64(time.tv_sec) * 1000000000 + time.tv_nsec;
}
#endif

} // namespace

FileStamp stampOf(const QFile &file)
{
    FileStamp stamp;
    // The descriptor, not the path: the file may have no name here, or the
    // name may lead elsewhere by now.
    const std::optional<fileidentity::FileId> id = fileidentity::fileIdOf(file);
    if (!id)
        return stamp;
#ifdef Q_OS_UNIX
    struct stat info;
    if (::fstat(file.handle(), &info) != 0)
        return stamp;
    stamp.size = qint64(info.st_size);
#if defined(Q_OS_DARWIN)
    stamp.modifiedNs = nanoseconds(info.st_mtimespec);
    stamp.changedNs = nanoseconds(info.st_ctimespec);
#else
    stamp.modifiedNs = nanoseconds(info.st_mtim);
    stamp.changedNs = nanoseconds(info.st_ctim);
#endif
#else
    stamp.size = file.size();
    // Qt's times come in milliseconds, so 1500 ms becomes 1500000000 ns and anything finer is
    // lost.
    stamp.modifiedNs = file.fileTime(QFileDevice::FileModificationTime).toMSecsSinceEpoch() * 1000000;
    stamp.changedNs = file.fileTime(QFileDevice::FileMetadataChangeTime).toMSecsSinceEpoch() * 1000000;
#endif
    stamp.id = *id;
    return stamp;
}
