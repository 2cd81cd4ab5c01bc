/*
 * Gives a file an identity made of its device or volume and its inode or file index, taken from a
 * path or from an open QFile; an empty optional means none could be read. On Unix it uses stat or
 * fstat, and on Linux also statfs or fstatfs, whose file system type sets the third field to false
 * where inode numbers do not last. On Windows it reads the information behind a file handle and
 * the third field is always true; the path variant opens its own handle and closes it again.
 */
#include "fileidentity.h"

#include <QFile>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#ifdef Q_OS_LINUX
#include <sys/vfs.h>
#endif
#else
#include <QDir>
#include <io.h>
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace fileidentity {

#ifdef Q_OS_UNIX

namespace {

#ifdef Q_OS_LINUX
// FUSE, FAT and exFAT hand out inode numbers that last only while the
// kernel holds the file.
bool keptOn(const struct statfs &system)
{
    constexpr long fuseMagic = 0x65735546;
    constexpr long fatMagic = 0x4d44;
    constexpr long exfatMagic = 0x2011BAB0;
    const long type = long(system.f_type);
    return type != fuseMagic && type != fatMagic && type != exfatMagic;
}
#endif

FileId idFrom(const struct stat &info, bool numbersKept)
{
    return FileId{quint64(info.st_dev), quint64(info.st_ino), numbersKept};
}

} // namespace

std::optional<FileId> fileIdOf(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info;
    if (path.isEmpty() || ::stat(name.constData(), &info) != 0)
        return std::nullopt;
#ifdef Q_OS_LINUX
    struct statfs system;
    // A failing statfs counts as numbers not kept.
    return idFrom(info, ::statfs(name.constData(), &system) == 0 && keptOn(system));
#else
    return idFrom(info, true);
#endif
}

std::optional<FileId> fileIdOf(const QFile &file)
{
    struct stat info;
    if (!file.isOpen() || ::fstat(file.handle(), &info) != 0)
        return std::nullopt;
#ifdef Q_OS_LINUX
    struct statfs system;
    return idFrom(info, ::fstatfs(file.handle(), &system) == 0 && keptOn(system));
#else
    return idFrom(info, true);
#endif
}

#else

namespace {

std::optional<FileId> idOfHandle(HANDLE handle)
{
    BY_HANDLE_FILE_INFORMATION info;
    if (::GetFileInformationByHandle(handle, &info) == 0)
        return std::nullopt;
    // The 64-bit index is joined from its high and low halves.
    return FileId{quint64(info.dwVolumeSerialNumber),
                  (quint64(info.nFileIndexHigh) << 32) | info.nFileIndexLow, true};
}

} // namespace

std::optional<FileId> fileIdOf(const QString &path)
{
    if (path.isEmpty())
        return std::nullopt;
    // No access asked for: the file's identity only. Folders open with
    // backup semantics.
    const QString native = QDir::toNativeSeparators(path);
    // Access 0 asks for no read or write rights, and all three share modes avoid blocking other
    // users of the file.
    const HANDLE handle = ::CreateFileW(reinterpret_cast<const wchar_t *>(native.utf16()), 0,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return std::nullopt;
    // The handle is closed whether or not the query succeeded.
    const std::optional<FileId> id = idOfHandle(handle);
    ::CloseHandle(handle);
    return id;
}

std::optional<FileId> fileIdOf(const QFile &file)
{
    if (!file.isOpen())
        return std::nullopt;
    // The handle belongs to the QFile's descriptor and is left open here.
    return idOfHandle(reinterpret_cast<HANDLE>(::_get_osfhandle(file.handle())));
}

#endif

} // namespace fileidentity
