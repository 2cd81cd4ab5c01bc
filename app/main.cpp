#include "sheetarguments.h"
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
    window.addFileList(sheetArguments(argc, argv));

    window.show();
    return app.exec();
}
