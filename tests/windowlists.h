#pragma once

// The texts of the window's two lists, from the top row down.

#include "iconsources.h"
#include "wmain.h"

#include <QListWidget>
#include <QStringList>

namespace windowlists {

inline QStringList rowTexts(const QListWidget *list)
{
    QStringList texts;
    for (int row = 0; row < list->count(); ++row)
        texts.append(list->item(row)->text());
    return texts;
}

inline QStringList logTexts(const WMain &window)
{
    return rowTexts(window.loglist);
}

// The log's lines, each led by the kind its icon shows: "[normal] ",
// "[error] ", "[stop] " or, for any other icon, "[?] ".
inline QStringList logLines(const WMain &window)
{
    QStringList lines;
    for (int row = 0; row < window.loglist->count(); ++row) {
        const QListWidgetItem *item = window.loglist->item(row);
        QString kind = QStringLiteral("[?] ");
        if (showsResource(item->icon(), QStringLiteral(":/lognormal.png")))
            kind = QStringLiteral("[normal] ");
        else if (showsResource(item->icon(), QStringLiteral(":/logerror.png")))
            kind = QStringLiteral("[error] ");
        else if (showsResource(item->icon(), QStringLiteral(":/stopme.png")))
            kind = QStringLiteral("[stop] ");
        lines.append(kind + item->text());
    }
    return lines;
}

// The sheets' entries: their absolute native paths.
inline QStringList cueListTexts(const WMain &window)
{
    return rowTexts(window.cuelist);
}

} // namespace windowlists
