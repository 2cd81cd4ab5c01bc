#include "wmain.h"

#include <QApplication>
#include <QStringList>

int main(int argc, char *argv[])
{
    QCoreApplication::setOrganizationName(QStringLiteral("Kelvane"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("kelvane.com"));
    QCoreApplication::setApplicationName(QStringLiteral("Dravent"));

    // Takes the toolkit's own options out of argc and argv.
    QApplication app(argc, argv);

    WMain window;

    // What is left are CUE sheets, in the system's 8-bit encoding.
    QStringList sheets;
    for (int i = 1; i < argc; ++i)
        sheets.append(QString::fromLocal8Bit(argv[i]));
    window.addFileList(sheets);

    window.show();
    return app.exec();
}
