#include "writablefile.h"

#include <QFile>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#else
#include <QFileInfo>
#endif

namespace writablefile {

#ifdef Q_OS_UNIX

bool open(QFile &file, const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat entry;
    if (::lstat(name.constData(), &entry) == 0 && S_ISLNK(entry.st_mode)
        && ::unlink(name.constData()) != 0)
        return false;
    // O_NOFOLLOW: a link put back at the name in the meantime fails the open
    // instead of being written through.
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC,
                          0666);
    if (fd < 0)
        return false;
    if (!file.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

#else

// Windows has no open that refuses a link, so the link goes first and the
// file that replaces it must then be new.
bool open(QFile &file, const QString &path)
{
    QIODevice::OpenMode mode = QIODevice::WriteOnly | QIODevice::Unbuffered;
    if (QFileInfo(path).isSymbolicLink()) {
        if (!QFile::remove(path))
            return false;
        mode |= QIODevice::NewOnly;
    }
    file.setFileName(path);
    return file.open(mode);
}

#endif

} // namespace writablefile
