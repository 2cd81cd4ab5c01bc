#include "pendingfile.h"

#include "hiddenname.h"
#include "usablepath.h"

#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#else
#include <QDir>
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace {

QString folderOf(const QString &path)
{
    return QFileInfo(path).path();
}

PendingFile::Temporary chosenTemporary = PendingFile::Temporary::UnnamedWherePossible;

} // namespace

PendingFile::Temporary PendingFile::defaultTemporary()
{
    return chosenTemporary;
}

void PendingFile::setDefaultTemporary(Temporary temporary)
{
    chosenTemporary = temporary;
}

PendingFile::PendingFile(Temporary temporary) : kind(temporary) {}

PendingFile::~PendingFile()
{
    discard();
}

bool PendingFile::discard()
{
    output.close();
    return removeTemporary();
}

bool PendingFile::removeTemporary()
{
    if (temporary.isEmpty())
        return true;
    if (!QFile::remove(temporary))
        return false;
    temporary.clear();
    return true;
}

PendingFile::Commit PendingFile::commit()
{
    if (!output.isOpen())
        return Commit::NotMoved;
    if (temporary.isEmpty() && !giveTemporaryName())
        return Commit::NotMoved;
    // Closed before it gets its name: a write the system reports only now
    // must not leave a damaged file there.
    output.close();
    if (output.error() != QFileDevice::NoError)
        return Commit::WriteFailed;
    if (!moveIntoPlace())
        return Commit::NotMoved;
    temporary.clear();
    return Commit::Done;
}

bool PendingFile::create(const QString &path, bool replace)
{
    discard();
    finalPath = path;
    replaceTarget = replace;
    keptPermissions = -1;
    if (!isUsablePath(path) || !nameMayBeTaken())
        return false;
    const QString folder = folderOf(path);
    return (kind == Temporary::UnnamedWherePossible && createUnnamed(folder)) || createNamed(folder);
}

#ifdef Q_OS_UNIX

bool PendingFile::nameMayBeTaken()
{
    const QByteArray name = QFile::encodeName(finalPath);
    struct stat entry;
    if (::lstat(name.constData(), &entry) != 0) {
        // A name too long, a folder that cannot be searched: the name could
        // never be given at the end either.
        return errno == ENOENT;
    }
    if (!replaceTarget)
        return false;
    if (S_ISLNK(entry.st_mode))
        return true;
    // A file its owner made read-only stays as it is.
    if (!S_ISREG(entry.st_mode) || ::faccessat(AT_FDCWD, name.constData(), W_OK, AT_EACCESS) != 0)
        return false;
    keptPermissions = int(entry.st_mode & 07777);
    return true;
}

// The new file in output; what replaces a file keeps the permissions it had.
bool PendingFile::adopt(int fd)
{
    if (keptPermissions >= 0)
        ::fchmod(fd, mode_t(keptPermissions));
    if (!output.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

bool PendingFile::createUnnamed(const QString &folder)
{
#ifdef O_TMPFILE
    // The file is named at the end through /proc: without it, it never could be.
    if (::access("/proc/self/fd", X_OK) != 0)
        return false;
    const int fd = ::open(QFile::encodeName(folder).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    return fd >= 0 && adopt(fd);
#else
    Q_UNUSED(folder);
    return false;
#endif
}

bool PendingFile::createNamed(const QString &folder)
{
    for (int attempt = 0; attempt < hiddenname::attempts; ++attempt) {
        const QString candidate = hiddenname::in(folder);
        const int fd = ::open(QFile::encodeName(candidate).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return false;
        }
        temporary = candidate;
        if (adopt(fd))
            return true;
        removeTemporary();
        return false;
    }
    return false;
}

// An unnamed file gets a hidden name first, so that it can be closed (and
// its last writes checked) before it takes the real one.
bool PendingFile::giveTemporaryName()
{
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(output.handle());
    const QString folder = folderOf(finalPath);
    for (int attempt = 0; attempt < hiddenname::attempts; ++attempt) {
        const QString candidate = hiddenname::in(folder);
        if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, QFile::encodeName(candidate).constData(),
                     AT_SYMLINK_FOLLOW) == 0) {
            temporary = candidate;
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

bool PendingFile::moveIntoPlace()
{
    const QByteArray from = QFile::encodeName(temporary);
    const QByteArray to = QFile::encodeName(finalPath);
    struct stat entry;
    if (replaceTarget) {
        // Only what may be replaced: a folder, pipe or device put at the
        // name meanwhile stays.
        if (::lstat(to.constData(), &entry) == 0 && !S_ISREG(entry.st_mode) && !S_ISLNK(entry.st_mode))
            return false;
        return ::rename(from.constData(), to.constData()) == 0;
    }
    // The name must still be free: whatever came there meanwhile stays.
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return false;
#endif
    // A file system without that rename: a second name, which must be new.
    if (::link(from.constData(), to.constData()) == 0) {
        ::unlink(from.constData());
        return true;
    }
    if (errno == EEXIST)
        return false;
    // Nor hard links (FAT): the name is tested, then taken.
    if (::lstat(to.constData(), &entry) == 0 || errno != ENOENT)
        return false;
    return ::rename(from.constData(), to.constData()) == 0;
}

#else

namespace {

const wchar_t *wide(const QString &path)
{
    return reinterpret_cast<const wchar_t *>(path.utf16());
}

} // namespace

bool PendingFile::nameMayBeTaken()
{
    const QFileInfo entry(finalPath);
    if (!entry.isSymLink() && !entry.exists())
        return true;
    return replaceTarget && (entry.isSymLink() || (entry.isFile() && entry.isWritable()));
}

bool PendingFile::createUnnamed(const QString &)
{
    return false;
}

bool PendingFile::createNamed(const QString &folder)
{
    for (int attempt = 0; attempt < hiddenname::attempts; ++attempt) {
        const QString candidate = hiddenname::in(folder);
        output.setFileName(candidate);
        if (output.open(QIODevice::WriteOnly | QIODevice::Unbuffered | QIODevice::NewOnly)) {
            temporary = candidate;
            ::SetFileAttributesW(wide(QDir::toNativeSeparators(candidate)), FILE_ATTRIBUTE_HIDDEN);
            return true;
        }
        if (!QFileInfo::exists(candidate))
            return false;
    }
    return false;
}

bool PendingFile::giveTemporaryName()
{
    return !temporary.isEmpty();
}

bool PendingFile::moveIntoPlace()
{
    const QString from = QDir::toNativeSeparators(temporary);
    const QString to = QDir::toNativeSeparators(finalPath);
    // The track is not to stay hidden under its own name.
    ::SetFileAttributesW(wide(from), FILE_ATTRIBUTE_NORMAL);
    DWORD flags = 0;
    if (replaceTarget) {
        const QFileInfo entry(finalPath);
        if (entry.exists() && !entry.isSymLink() && !entry.isFile())
            return false;
        flags = MOVEFILE_REPLACE_EXISTING;
    }
    // Without MOVEFILE_REPLACE_EXISTING the move fails if the name is taken.
    return ::MoveFileExW(wide(from), wide(to), flags) != 0;
}

#endif
