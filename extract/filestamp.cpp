#include "filestamp.h"

#include <QDateTime>
#include <QFile>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

FileStamp stampOf(const QFile &file)
{
    FileStamp stamp;
    if (!file.isOpen())
        return stamp;
#ifdef Q_OS_UNIX
    // The descriptor, not the path: the file may have no name here, or the
    // name may lead elsewhere by now.
    struct stat info;
    if (::fstat(file.handle(), &info) != 0)
        return stamp;
    stamp.device = quint64(info.st_dev);
    stamp.inode = quint64(info.st_ino);
    stamp.size = qint64(info.st_size);
#if defined(Q_OS_DARWIN)
    stamp.modifiedNs = qint64(info.st_mtimespec.tv_sec) * 1000000000 + info.st_mtimespec.tv_nsec;
#else
    stamp.modifiedNs = qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
#endif
#else
    stamp.size = file.size();
    stamp.modifiedNs = file.fileTime(QFileDevice::FileModificationTime).toMSecsSinceEpoch() * 1000000;
#endif
    return stamp;
}
