#include "sheetarguments.h"
#include "wmain.h"

#include <QApplication>
#include <QIcon>
#include <QStringList>

int main(int argc, char *argv[])
{
    QCoreApplication::setOrganizationName(QStringLiteral("Kelvane"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("kelvane.com"));
    QCoreApplication::setApplicationName(QStringLiteral("Dravent"));

    // Takes the toolkit's own options out of argc and argv.
    QApplication app(argc, argv);
#ifndef Q_OS_WIN
    // Windows gives every window the program file's own icon; elsewhere the
    // windows and the desktop's entry for the program are named here.
    QIcon icon;
    for (int size : {16, 32, 48, 256})
        icon.addFile(QStringLiteral(":/app/dravent-%1.png").arg(size));
    QApplication::setWindowIcon(icon);
    QGuiApplication::setDesktopFileName(QStringLiteral("dravent"));
#endif

    WMain window;
    window.addFileList(sheetArguments(argc, argv));

    window.show();
    return app.exec();
}
