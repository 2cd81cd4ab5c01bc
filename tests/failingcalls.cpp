// read and close of the whole test program. The definitions here come before
// the C library's for the toolkit's own calls too, since the program is
// searched first; with AddressSanitizer they also take the place of its read
// interceptor, which is only a weak alias. Both forward to the next
// definition (the C library's) and fail only for the file of an armed fault.
// Nothing here allocates: every thread of the process reads and closes
// through these.

// The C library's inline read checks would clash with the definition here.
#undef _FORTIFY_SOURCE

#include "failingcalls.h"

#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using ReadCall = ssize_t (*)(int, void *, size_t);
using CloseCall = int (*)(int);

ssize_t systemRead(int fd, void *buffer, size_t count)
{
    static const auto call = reinterpret_cast<ReadCall>(::dlsym(RTLD_NEXT, "read"));
    return call(fd, buffer, count);
}

int systemClose(int fd)
{
    static const auto call = reinterpret_cast<CloseCall>(::dlsym(RTLD_NEXT, "close"));
    return call(fd);
}

// Set while disarmed; read by any thread once armed is seen true.
struct ReadFault
{
    std::atomic<bool> armed{ false };
    dev_t device = 0;
    ino_t inode = 0;
    off_t from = 0;
    std::atomic<int> failures{ 0 };
};

struct CloseFault
{
    std::atomic<bool> armed{ false };
    char folder[PATH_MAX] = {}; // canonical, with a trailing '/'
    std::size_t folderLength = 0;
    int error = 0;
    std::atomic<int> toGo{ 0 };
    std::atomic<int> failures{ 0 };
};

ReadFault readFault;
CloseFault closeFault;

bool isFaultyFile(int fd)
{
    struct stat file;
    return ::fstat(fd, &file) == 0 && S_ISREG(file.st_mode) && file.st_dev == readFault.device
        && file.st_ino == readFault.inode;
}

// Open for writing only, holding bytes, and directly in the folder: also
// without a name, where the system's link reads "<folder>/#<inode> (deleted)".
// Empty files are passed over: the run asks a folder how it treats case
// with one.
bool isWrittenInFolder(int fd)
{
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || (flags & O_ACCMODE) != O_WRONLY)
        return false;
    struct stat file;
    if (::fstat(fd, &file) != 0 || file.st_size == 0)
        return false;
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[PATH_MAX];
    const ssize_t length = ::readlink(link, target, sizeof target - 1);
    if (length <= 0)
        return false;
    target[length] = '\0';
    const std::size_t prefix = closeFault.folderLength;
    return std::size_t(length) > prefix && std::strncmp(target, closeFault.folder, prefix) == 0
        && std::strchr(target + prefix, '/') == nullptr;
}

} // namespace

extern "C" ssize_t read(int fd, void *buffer, size_t count)
{
    if (readFault.armed.load(std::memory_order_acquire) && count > 0 && isFaultyFile(fd)) {
        const off_t at = ::lseek(fd, 0, SEEK_CUR);
        if (at >= readFault.from) {
            readFault.failures.fetch_add(1);
            errno = EIO;
            return -1;
        }
        if (at >= 0 && off_t(count) > readFault.from - at)
            count = size_t(readFault.from - at);
    }
    return systemRead(fd, buffer, count);
}

// The descriptor is gone either way, as after a real failed close.
extern "C" int close(int fd)
{
    const bool watched = closeFault.armed.load(std::memory_order_acquire) && isWrittenInFolder(fd);
    const int result = systemClose(fd);
    if (result != 0 || !watched || closeFault.toGo.fetch_sub(1) != 1)
        return result;
    closeFault.failures.fetch_add(1);
    errno = closeFault.error;
    return -1;
}

namespace failingcalls {

FailingRead::FailingRead(const QString &path, qint64 offset)
{
    struct stat file;
    if (::stat(QFile::encodeName(path).constData(), &file) != 0)
        return;
    readFault.device = file.st_dev;
    readFault.inode = file.st_ino;
    readFault.from = off_t(offset);
    readFault.failures = 0;
    readFault.armed.store(true, std::memory_order_release);
    active = true;
}

FailingRead::~FailingRead()
{
    readFault.armed = false;
}

int FailingRead::failures() const
{
    return readFault.failures;
}

FailingClose::FailingClose(const QString &folder, int which, int error)
{
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    const QByteArray name = QFile::encodeName(canonical) + '/';
    if (canonical.isEmpty() || std::size_t(name.size()) >= sizeof closeFault.folder)
        return;
    std::memcpy(closeFault.folder, name.constData(), std::size_t(name.size()) + 1);
    closeFault.folderLength = std::size_t(name.size());
    closeFault.error = error;
    closeFault.toGo = which;
    closeFault.failures = 0;
    closeFault.armed.store(true, std::memory_order_release);
    active = true;
}

FailingClose::~FailingClose()
{
    closeFault.armed = false;
}

int FailingClose::failures() const
{
    return closeFault.failures;
}

} // namespace failingcalls
