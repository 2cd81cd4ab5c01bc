#pragma once

#include "fileidentity.h"

#include <QtGlobal>

class QFile;

// Which file an open file is and how it stands now. Two stamps taken at two
// moments match when nobody replaced, cut, grew or rewrote the file in
// between: a write moves the time of last change (ctime), which no program
// can set back, even where it puts the time of last modification back.
// Where the file system does not keep inode numbers (FUSE, FAT, exFAT), a
// file that nobody held open in between may come back with another number:
// the number then does not count, the times and the size do.
struct FileStamp
{
    fileidentity::FileId id;
    qint64 size = -1;
    qint64 modifiedNs = 0;
    qint64 changedNs = 0;

    bool matches(const FileStamp &other) const
    {
        const bool numbersCount = id.numbersKept && other.id.numbersKept;
        return size == other.size && modifiedNs == other.modifiedNs
            && changedNs == other.changedNs && id.device == other.id.device
            && (!numbersCount || id.inode == other.id.inode);
    }
};

// The stamp of an open file; an empty stamp (size -1) when it cannot be had.
FileStamp stampOf(const QFile &file);
