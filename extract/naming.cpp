#include "naming.h"

#include <QFileInfo>

namespace naming {

QString expandTrackName(const QString &format, const QString &number, const QString &performer,
                        const QString &title, const QString &album)
{
    // One pass over the format: a "%n" that a value brings in is part of the
    // value, not a placeholder ("Give 100%2" stays as it is).
    const QString *const values[] = { &number, &performer, &title, &album };
    const QString pattern = format.trimmed();
    QString name;
    name.reserve(pattern.size() + number.size() + performer.size() + title.size() + album.size());
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (c == QLatin1Char('%') && i + 1 < pattern.size()) {
            const QChar digit = pattern.at(i + 1);
            if (digit >= QLatin1Char('1') && digit <= QLatin1Char('4')) {
                name += *values[digit.unicode() - '1'];
                ++i;
                continue;
            }
        }
        name += c;
    }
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
