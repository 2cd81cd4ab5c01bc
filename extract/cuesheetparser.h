#pragma once

#include "cuesheet.h"

#include <QString>
#include <QStringList>

// Reads the part of the CUE grammar that the program accepts, one line at a
// time, so the caller can let the GUI breathe between lines:
//   PERFORMER "..."   TITLE "..."   FILE "..." WAVE   TRACK nn AUDIO
//   INDEX 01 mm:ss:ff   INDEX 00 mm:ss:ff
// (keywords in any letter case), blank lines, and lines starting with
// "CATALOG", "FLAGS", "REM " or "ISRC" (exactly so) which are skipped. Any
// other line fails the sheet. The WAV source is looked for beside the sheet.
//
// On failure errorLines() holds the log lines that say why, complete with
// their prefixes; the sheet is then of no further use. Most lines begin with
// the sheet's path; the few that name the sheet by its name begin with the
// caller's namePrefix.
class CueSheetParser
{
public:
    // sheetPath: the sheet as the list holds it (absolute, native separators);
    // namePrefix: what starts the lines that name the sheet by its name.
    CueSheetParser(const QString &sheetPath, const QString &namePrefix);

    // One line as read from the sheet, line end removed. False: the sheet fails.
    bool parseLine(const QString &line);
    // Applies the end-of-sheet rules after the last line. False: the sheet fails.
    bool finish();

    const CueSheet &sheet() const { return cue; }
    const QStringList &errorLines() const { return errors; }

private:
    bool parsePerformer(const QString &value);
    bool parseTitle(const QString &value);
    bool parseFile(const QString &value);
    bool parseTrack(const QString &number);
    bool parseIndex01(qint64 position);
    bool parseIndex00(qint64 position);
    bool fail(const QString &message);
    bool failWithPrefix(const QString &prefix, const QString &message);

    QString sheetPath;
    QString namePrefix;
    CueSheet cue;
    QStringList errors;
};

// What parsing a whole sheet text gave: the sheet when ok, else the log lines.
struct CueParseResult
{
    bool ok = false;
    CueSheet sheet;
    QStringList errorLines;
};

// Parses a whole sheet text, split into lines as a QTextStream reads them.
// For tests and fuzzers; the window reads the file itself, with a stop check
// before every line.
CueParseResult parseCueSheet(const QString &sheetPath, const QString &namePrefix,
                             const QString &text);
