#pragma once

// Which resource an icon was made from. Comparing pictures cannot tell two
// icons apart that happen to look alike; the file names an icon records can.

#include <QByteArray>
#include <QDataStream>
#include <QIODevice>
#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <QStringList>

// The files an icon was built from, as the icon records them when it is
// written to a stream.
inline QStringList iconSources(const QIcon &icon)
{
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << icon;
    }
    QDataStream in(bytes);
    QString engine;
    int count = 0;
    in >> engine >> count;
    if (engine != QLatin1String("QPixmapIconEngine"))
        return {};
    QStringList files;
    for (int i = 0; i < count; ++i) {
        QPixmap pixmap;
        QString file;
        QSize size;
        uint mode = 0;
        uint state = 0;
        in >> pixmap >> file >> size >> mode >> state;
        files.append(file);
    }
    return in.status() == QDataStream::Ok ? files : QStringList();
}

// Whether an icon was made from a resource that holds a picture.
inline bool showsResource(const QIcon &icon, const QString &resource)
{
    return !icon.pixmap(16, 16).isNull() && iconSources(icon) == QStringList(resource);
}
