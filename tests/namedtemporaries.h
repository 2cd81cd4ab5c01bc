#pragma once

#include "pendingfile.h"

// While it lives, track files are written under a hidden temporary name, as
// on systems without unnamed files.
class NamedTemporaries
{
public:
    explicit NamedTemporaries(bool on) : before(PendingFile::defaultTemporary())
    {
        if (on)
            PendingFile::setDefaultTemporary(PendingFile::Temporary::Named);
    }
    ~NamedTemporaries() { PendingFile::setDefaultTemporary(before); }
    NamedTemporaries(const NamedTemporaries &) = delete;
    NamedTemporaries &operator=(const NamedTemporaries &) = delete;

private:
    PendingFile::Temporary before;
};
