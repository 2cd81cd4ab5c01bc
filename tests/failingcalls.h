#pragma once

// Faults of the system itself, for one file at a time, on Linux: a read that
// the disk or a dropped share refuses (EIO), and a close that reports a write
// that failed late (EIO, or EDQUOT as NFS and quotas do). The test program
// defines read and close itself (failingcalls.cpp); the toolkit's files go
// through them, and every call that no fault is armed for reaches the
// system's own as it was. One fault of each kind at a time; the faults are
// armed and disarmed while no other thread uses the file in question.

#include <QString>

namespace failingcalls {

// While it lives, the bytes of the file at path from offset on cannot be
// read, as from a bad sector: a read that reaches offset delivers what lies
// before it, one that starts there or later fails with EIO. The file itself
// stays as it is, and so does every other file.
class FailingRead
{
public:
    FailingRead(const QString &path, qint64 offset);
    ~FailingRead();
    FailingRead(const FailingRead &) = delete;
    FailingRead &operator=(const FailingRead &) = delete;

    bool active = false; // false when path could not be found
    int failures() const; // the reads refused so far
};

// While it lives, the which-th close (1: the next) of a file open for
// writing only that holds bytes, directly in folder, closes the file and then
// reports error,
// as close does where a write fails only when the file is closed.
class FailingClose
{
public:
    FailingClose(const QString &folder, int which, int error);
    ~FailingClose();
    FailingClose(const FailingClose &) = delete;
    FailingClose &operator=(const FailingClose &) = delete;

    bool active = false; // false when folder could not be found
    int failures() const; // the closes that reported the error
};

} // namespace failingcalls
