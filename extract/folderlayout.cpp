/*
 * Picks the artist and album folders, and the album text used in track names, from the options and
 * the sheet's names.
 */
#include "folderlayout.h"

FolderLayout folderLayout(bool subArtist, bool subAlbum, const QString &performer,
                          const QString &title, const QString &variousText)
{
    const bool various = performer == variousText;
    FolderLayout layout;
    layout.album = title;
    if (subArtist) {
        layout.hasArtistFolder = true;
        layout.artistFolder = performer;
    }
    if (subAlbum || various) {
        // With performer "P", title "A" and only subAlbum set, both album and folder become "P -
        // A".
        if (!subArtist && !various)
            layout.album = performer + QLatin1String(" - ") + title;
        layout.hasAlbumFolder = true;
        layout.albumFolder = layout.album;
    }
    return layout;
}
