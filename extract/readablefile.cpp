#include "readablefile.h"

#include "regularfile.h"
#include "usablepath.h"

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#else
#include <QFileInfo>
#endif

bool openReadableFile(QFile &file, const QString &path, QIODevice::OpenMode mode)
{
    if (file.isOpen())
        file.close();
    if (!isUsablePath(path))
        return false;
#ifdef Q_OS_UNIX
    const QByteArray name = QFile::encodeName(path);
    // Looked at before it is opened: opening some devices already acts (a tape
    // rewinds when it is closed again).
    struct stat info;
    if (::stat(name.constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    // The path may have been replaced since: judge what was really opened.
    return openRegularFile(file, name, O_RDONLY, mode);
#else
    if (!QFileInfo(path).isFile())
        return false;
    file.setFileName(path);
    return file.open(mode);
#endif
}
