/*
 * Opens without blocking, checks what the descriptor really is, then clears O_NONBLOCK before
 * handing the descriptor to QFile.
 */
#include "regularfile.h"

#ifdef Q_OS_UNIX

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool openRegularFile(QFile &file, const QByteArray &name, int flags, QIODevice::OpenMode mode)
{
    const int fd = ::open(name.constData(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0)
        return false;
    struct stat info;
    const int status = ::fcntl(fd, F_GETFL);
    // fstat judges the opened file itself, not whatever the name leads to by now. Every failure
    // closes the descriptor.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || status == -1
        || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) == -1
        || !file.open(fd, mode, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

#endif
