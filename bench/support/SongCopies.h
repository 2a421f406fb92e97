#pragma once

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

// `count` copies of the song `first` below `root`, a hundred to a folder ("Album 0000/ 0 - A song
// title.mp3", ...), in that order; empty when a folder or a copy could not be made.
inline QStringList songCopiesInAlbums(const QString& root, const QString& first, int count) {
    QStringList songs;
    for (int i = 0; i < count; ++i) {
        const QString folder = root + QStringLiteral("/Album %1").arg(i / 100, 4, 10, QChar(u'0'));
        if (i % 100 == 0 && !QDir().mkpath(folder))
            return {};
        const QString song = folder + QStringLiteral("/%1 - A song title.mp3").arg(i % 100, 2);
        if (!QFile::copy(first, song))
            return {};
        songs << song;
    }
    return songs;
}
