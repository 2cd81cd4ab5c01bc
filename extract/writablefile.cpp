#include "writablefile.h"

#include "regularfile.h"
#include "usablepath.h"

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
    if (!isUsablePath(path))
        return false;
    const QByteArray name = QFile::encodeName(path);
    struct stat entry;
    if (::lstat(name.constData(), &entry) == 0) {
        if (S_ISLNK(entry.st_mode)) {
            if (::unlink(name.constData()) != 0)
                return false;
        } else if (!S_ISREG(entry.st_mode)) {
            // A folder, pipe, device or socket is never a track file.
            return false;
        }
    }
    // O_NOFOLLOW: a link put back at the name in the meantime fails the open
    // instead of being written through.
    return openRegularFile(file, name, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW,
                           QIODevice::WriteOnly | QIODevice::Unbuffered);
}

#else

// Windows has no open that refuses a link, so the link goes first and the
// file that replaces it must then be new.
bool open(QFile &file, const QString &path)
{
    if (!isUsablePath(path))
        return false;
    const QFileInfo entry(path);
    QIODevice::OpenMode mode = QIODevice::WriteOnly | QIODevice::Unbuffered;
    if (entry.isSymbolicLink()) {
        if (!QFile::remove(path))
            return false;
        mode |= QIODevice::NewOnly;
    } else if (entry.exists() && !entry.isFile()) {
        return false;
    }
    file.setFileName(path);
    return file.open(mode);
}

#endif

} // namespace writablefile
