#pragma once

#include <QFile>
#include <QString>

// A file that appears under its name only once it is whole. It is written
// without a name where the system allows it (Linux: O_TMPFILE), else under a
// hidden temporary name in the same folder (".dravent-XXXXXX.tmp", which no
// track name can be: those end in ".wav"), and moved to its name by commit().
// A kill, a crash or a power cut before that leaves nothing at the name; at
// most that hidden file. Two programs writing one name each leave a whole
// file there, never a mix.
//
// A symbolic link at the name is replaced, never written through, and only
// at commit(). A folder, a pipe, a device or a socket at the name is never
// replaced, nor a regular file this process may not write (as an open for
// writing would refuse it). Nothing is synced to disk, as copying tools do
// not: after a power cut soon after commit() the file system may show the
// file shorter than written, as it would any fresh copy.
class PendingFile
{
public:
    // Named: always a hidden temporary name (what systems without unnamed
    // files get; tests choose it to see that path).
    enum class Temporary { UnnamedWherePossible, Named };

    enum class Commit {
        Done,        // the file bears its name
        WriteFailed, // what was written did not all reach the disk
        NotMoved,    // the name could not be given to it (taken, or refused)
    };

    explicit PendingFile(Temporary temporary = defaultTemporary());

    // What a PendingFile made without saying takes: UnnamedWherePossible,
    // unless tests ask for the path of systems without unnamed files.
    static Temporary defaultTemporary();
    static void setDefaultTemporary(Temporary temporary);
    ~PendingFile();
    PendingFile(const PendingFile &) = delete;
    PendingFile &operator=(const PendingFile &) = delete;

    // Starts the file that is to bear path, open write-only and unbuffered.
    // replace: what stands at path may be replaced (see above); otherwise
    // nothing may stand there. False, with nothing left behind, when what
    // stands at path may not be replaced, or the file cannot be made.
    bool create(const QString &path, bool replace);
    QFile &file() { return output; }

    // Closes the finished file and gives it its name. On failure what stood
    // at the name is as it was, and the file waits for discard().
    Commit commit();

    // Closes and removes what was written and not given its name (also done
    // on destruction); false when a hidden temporary file remains because it
    // could not be deleted (temporaryPath names it).
    bool discard();

    // The hidden temporary name, once there is one; empty while unnamed.
    QString temporaryPath() const { return temporary; }

private:
    bool nameMayBeTaken();
#ifdef Q_OS_UNIX
    bool adopt(int fd);
#endif
    bool createUnnamed(const QString &folder);
    bool createNamed(const QString &folder);
    bool giveTemporaryName();
    bool moveIntoPlace();
    bool removeTemporary();

    const Temporary kind;
    QFile output;
    QString finalPath;
    QString temporary;       // empty while the file has no name
    bool replaceTarget = false;
    int keptPermissions = -1; // of a regular file being replaced
};
