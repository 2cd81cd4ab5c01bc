#pragma once

#include <QString>

// The hidden files the program makes beside the tracks it writes: a track
// being written, and the probe that asks a folder whether it folds case.
namespace hiddenname {

// Tries at a free name before giving up.
constexpr int attempts = 100;

// "<folder>/.dravent-", six random lower-case letters and ".tmp": hidden
// where a leading dot hides, never a track's name (those end in ".wav"), and
// different in every letter once upper-cased.
QString in(const QString &folder);

} // namespace hiddenname
