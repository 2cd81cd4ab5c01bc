#include "naming.h"

#include <QFileInfo>

namespace naming {

QString expandTrackName(const QString &format, const QString &number, const QString &performer,
                        const QString &title, const QString &album)
{
    QString name = format.trimmed();
    name.replace(QLatin1String("%1"), number, Qt::CaseSensitive);
    name.replace(QLatin1String("%2"), performer, Qt::CaseSensitive);
    name.replace(QLatin1String("%3"), title, Qt::CaseSensitive);
    name.replace(QLatin1String("%4"), album, Qt::CaseSensitive);
    return name.trimmed() + QLatin1String(".wav");
}

QString cleanFileName(const QString &text)
{
    QString name = text;
    name.replace(QLatin1Char('/'), QLatin1Char('-'));
    name.replace(QLatin1Char('\\'), QLatin1Char('_'));
    name.replace(QLatin1Char(':'), QLatin1Char('_'));
    name.replace(QLatin1String("&"), QLatin1String(" and "));
    name.replace(QLatin1Char('+'), QLatin1Char('_'));
    name.remove(QLatin1Char('"'));
    name.replace(QLatin1Char('`'), QLatin1Char('\''));
    name.remove(QLatin1Char('?'));
    name.replace(QLatin1Char('*'), QLatin1Char('-'));
    // No file system takes a NUL in a name, and the file calls would end
    // the name there.
    name.remove(QChar(0));
    name = name.simplified().trimmed();
    // "." and ".." name the folder itself and its parent: as an artist or album
    // folder they would put tracks beside or outside the destination.
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        name.fill(QLatin1Char('_'));
    return name;
}

QString logPrefix(const QString &path)
{
    return QFileInfo(path).completeBaseName() + QLatin1String(": ");
}

} // namespace naming
