/*
 * Builds a hidden temporary name from six random letters, giving 26^6 (308915776) candidates per
 * folder.
 */
#include "hiddenname.h"

#include <QRandomGenerator>

namespace hiddenname {

QString in(const QString &folder)
{
    QString name = folder + QLatin1String("/.dravent-");
    for (int i = 0; i < 6; ++i)
        name += QLatin1Char(char('a' + QRandomGenerator::global()->bounded(26)));
    return name + QLatin1String(".tmp");
}

} // namespace hiddenname
