#include "wmain.h"

#include "naming.h"

QString WMain::cleanFileName(const QString &text)
{
    return naming::cleanFileName(text);
}

QString WMain::logPrefix(const QString &path)
{
    return naming::logPrefix(path);
}

// The preview names a made-up track; its argument is not needed, the box is
// read directly.
void WMain::on_trackFormat_textChanged(const QString &)
{
    trackFormatLabel->setText(naming::expandTrackName(trackFormat->currentText(),
                                                      QStringLiteral("01"), tr("Artist"),
                                                      tr("Track Name"), tr("Album")));
}
