/*
 * Gathers every command-line argument after the program name, in order.
 */
#include "sheetarguments.h"

QStringList sheetArguments(int argc, const char *const *argv)
{
    QStringList sheets;
    for (int i = 1; i < argc; ++i)
        sheets.append(QString::fromLocal8Bit(argv[i]));
    return sheets;
}
