#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// A sheet larger than this is refused, by the list and by the reader.
constexpr qint64 maxCueSheetBytes = 100000;

// What a CUE sheet says: album names, the WAV source, and per track (the five
// lists are parallel) its number, names and its span in CD frames.
// -1 marks a position not given; a passed sheet's last end is -1, meaning
// "to the end of the audio".
struct CueSheet
{
    QString albumPerformer;
    QString albumTitle;
    QString wavPath;
    QVector<QString> trackNumbers;
    QVector<QString> trackPerformers;
    QVector<QString> trackTitles;
    QVector<qint64> trackStarts;
    QVector<qint64> trackEnds;
};
