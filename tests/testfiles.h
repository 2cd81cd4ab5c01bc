#pragma once

// Files for the tests to write, read back and list.

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QString>
#include <QStringList>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace testfiles {

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Lines as a text file holds them in UTF-8, each ended by lineEnd.
inline QByteArray textFile(const QStringList &lines, const char *lineEnd = "\n")
{
    return lines.join(QLatin1String(lineEnd)).toUtf8() + lineEnd;
}

// Every entry under root (files, folders, links, pipes), relative, sorted.
inline QStringList tree(const QString &root)
{
    QStringList entries;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        entries.append(QDir(root).relativeFilePath(it.next()));
    entries.sort();
    return entries;
}

// Why a test of names at the 255-byte limit cannot run in folder; empty
// when it can.
inline QString whyNot255ByteNames(const QString &folder)
{
#ifdef Q_OS_UNIX
    if (::pathconf(QFile::encodeName(folder).constData(), _PC_NAME_MAX) != 255)
        return QStringLiteral("the temporary folder's file system does not limit names to 255 bytes");
    return QString();
#else
    Q_UNUSED(folder);
    return QStringLiteral("names are limited in bytes on POSIX file systems only");
#endif
}

} // namespace testfiles
