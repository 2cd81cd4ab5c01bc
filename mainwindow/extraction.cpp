#include "wmain.h"

void WMain::on_actionStartExtraction_triggered()
{
}

void WMain::on_btnExtract_clicked()
{
    actionStartExtraction->trigger();
}

void WMain::on_actionStop_triggered()
{
    stopRequested = true;
    appendLogLine(QStringLiteral(":/stopme.png"), QStringLiteral("Stop!"));
}

void WMain::on_btnStop_clicked()
{
    actionStop->trigger();
}

void WMain::doExtract()
{
}
