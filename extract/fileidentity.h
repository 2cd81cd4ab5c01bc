#pragma once

#include <QHashFunctions>
#include <QString>

#include <optional>

class QFile;

// Which file a path leads to, as the file system numbers it.
namespace fileidentity {

// A file's device and inode number (on Windows its volume and file index).
// numbersKept is false where the file system does not keep that number:
// FUSE file systems (exFAT and FAT through FUSE, sshfs) number a file afresh
// once the kernel forgets it, and give each spelling of a name that their
// folders fold together a number of its own; the kernel's FAT and exFAT
// drivers renumber a file once it leaves the cache too. There, the number
// tells nothing about whether two paths, or one path at two moments, are
// one file.
struct FileId
{
    quint64 device = 0;
    quint64 inode = 0;
    bool numbersKept = false;

    bool operator==(const FileId &other) const
    {
        return device == other.device && inode == other.inode;
    }
};

inline size_t qHash(const FileId &id, size_t seed = 0)
{
    return qHashMulti(seed, id.device, id.inode);
}

// The file path leads to, links followed; nothing when it cannot be
// examined. A path holding a NUL must be refused before (isUsablePath): the
// file system would see it cut short.
std::optional<FileId> fileIdOf(const QString &path);
// The file an open file is, whatever its name leads to by now.
std::optional<FileId> fileIdOf(const QFile &file);

} // namespace fileidentity
