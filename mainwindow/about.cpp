#include "wmain.h"

#include <QDesktopServices>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

namespace {

const char homePageUrl[] = "https://www.kelvane.com/dravent/";
const char copyrightLine[] = "Copyright (C) 2026 Kelvane";

} // namespace

void WMain::on_actionAbout_triggered()
{
    QMessageBox box(QMessageBox::Information, QStringLiteral("About..."), QString(),
                    QMessageBox::Yes | QMessageBox::Close, this,
                    Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    if (!windowIcon().isNull())
        box.setWindowIcon(windowIcon());
    // Yes only carries the Home Page label, so exec returning Yes below means that button was
    // pressed.
    box.button(QMessageBox::Yes)->setText(tr("Home Page"));
    box.setDefaultButton(QMessageBox::Close);
    // Plain text, so characters in the window title are never read as markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(windowTitle() + QLatin1Char('\n') + QLatin1String(copyrightLine)
                + QLatin1String("\n\n")
                + tr("This is an individual track wave extraction utility\nfor CUE/WAV sets."));
    if (box.exec() == QMessageBox::Yes)
        QDesktopServices::openUrl(QUrl(QLatin1String(homePageUrl)));
}
