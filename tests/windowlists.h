#pragma once

// The texts of the window's two lists, from the top row down.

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

// The sheets' entries: their absolute native paths.
inline QStringList cueListTexts(const WMain &window)
{
    return rowTexts(window.cuelist);
}

} // namespace windowlists
