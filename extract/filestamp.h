#pragma once

#include <QtGlobal>

class QFile;

// Which file an open file is and how it stands now: equal stamps taken at two
// moments mean nobody replaced, cut, grew or rewrote it in between (a rewrite
// moves its time of last change).
struct FileStamp
{
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = -1;
    qint64 modifiedNs = 0;

    bool operator==(const FileStamp &other) const
    {
        return device == other.device && inode == other.inode && size == other.size
            && modifiedNs == other.modifiedNs;
    }
    bool operator!=(const FileStamp &other) const { return !(*this == other); }
};

// The stamp of an open file; an empty stamp (size -1) when it cannot be had.
FileStamp stampOf(const QFile &file);
