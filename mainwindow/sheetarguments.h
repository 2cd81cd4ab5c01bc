#pragma once

#include <QStringList>

// The CUE sheets named on the command line: every argument after the program
// itself, in order, decoded from the system's 8-bit encoding so that names
// outside ASCII reach the list as the user typed them.
QStringList sheetArguments(int argc, const char *const *argv);
