#pragma once

#include <QHash>
#include <QIcon>
#include <QMainWindow>
#include <QStringList>

#include "filestamp.h"
#include "runfiles.h"
#include "ui_wmain.h"

struct CueSheet;
struct FolderLayout;
class WaveReader;

// The program's one window: the form, the persisted options, the CUE sheet
// list, the log and the extraction that runs inside the GUI thread.
class WMain : public QMainWindow, public Ui_WMain
{
    Q_OBJECT

public:
    WMain();
    ~WMain() override;

    // "<file name without its last extension>: ", the start of log lines about a sheet.
    virtual QString logPrefix(const QString &path);
    // Text made usable as a file or folder name.
    virtual QString cleanFileName(const QString &text);

public slots:
    virtual void on_actionStartExtraction_triggered();
    virtual void on_actionStop_triggered();
    virtual void on_btnBrowse_clicked();
    virtual void on_destPath_editingFinished();
    virtual void on_actionAdd_triggered();
    virtual void on_actionRemove_triggered();
    virtual void on_actionQuit_triggered();
    virtual void on_btnClearLog_clicked();
    virtual void on_trackFormat_textChanged(const QString &);
    virtual void on_actionAbout_triggered();
    virtual void on_btnStop_clicked();
    virtual void on_btnExtract_clicked();
    // Reads and checks one sheet; unless checkOnly, writes its tracks.
    // Returns 1 on success, 0 on failure or stop.
    virtual int unpackCue(const QString &fname, bool checkOnly);
    virtual void addFileList(QStringList lst);
    virtual void selectCue(const QString &s_);
    virtual void lognormal(const QString &s);
    virtual void logerror(const QString &s);
    virtual void doExtract();

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

    // Set by Stop, read at the check points of a running extraction.
    bool stopRequested = false;

private:
    // The WAV sources that the current run's checking pass opened, as they
    // were then: one that changed before its tracks are written fails its
    // sheet.
    QHash<QString, FileStamp> runSources;
    // The current run's sources, the track paths its checking pass planned
    // and the track files it wrote: no two tracks of a run share a file, and
    // no track is written over a source.
    RunFiles runFiles;

    // A stop check point: lets queued input run, then, if Stop was pressed,
    // logs "User termination", marks the sheet and answers true.
    bool userStopped(const QString &fname);
    // How every failure of a sheet ends: its lines logged as errors, its list
    // entry marked, and 0 for the caller.
    int sheetFailed(const QString &fname, const QStringList &errorLines);
    // The extracting half of unpackCue: folders, then every track's file.
    int writeTracks(const QString &fname, CueSheet &sheet, WaveReader &wav);
    // The checking pass's look at the sheet's track paths.
    int checkTrackPaths(const QString &fname, CueSheet sheet, const WaveReader &wav);
    // Cleans the sheet's album performer and title; the folders they make.
    FolderLayout sheetFolders(CueSheet &sheet);
    // Track i's file name, cleaned; album: what "%4" stands for.
    QString trackFileName(const CueSheet &sheet, int i, const QString &album);
    QString twoTracksLine(const QString &fname, const QString &trackPath);
    // The line that fails a sheet whose folder (isFolder) or track file at
    // path has a name longer than limit (namelimit::longestName of the
    // folder it goes into); empty if it fits.
    QString longNameLine(const QString &fname, const QString &path, int limit, bool isFolder);
    void appendLogLine(const QIcon &icon, const QString &text);

    // One icon for each kind of log line, shared by all its lines: an icon
    // of its own costs a line about 2 KB, and the log may hold many thousands.
    const QIcon logNormalIcon{QStringLiteral(":/lognormal.png")};
    const QIcon logErrorIcon{QStringLiteral(":/logerror.png")};
    const QIcon logStopIcon{QStringLiteral(":/stopme.png")};
};
