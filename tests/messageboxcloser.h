#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QTimer>

// Closes every message box that opens while it lives, the way a user pressing
// Ok would, and keeps what each box showed. Its timer keeps looking for the
// active modal widget, so a box opened deep inside a run is found as well.
class MessageBoxCloser : public QObject
{
public:
    struct Box
    {
        QString title;
        QString text;
        QMessageBox::StandardButtons buttons;
    };

    MessageBoxCloser()
    {
        connect(&timer, &QTimer::timeout, this, &MessageBoxCloser::closeActiveBox);
        timer.start(10);
    }

    QList<Box> boxes;

private:
    void closeActiveBox()
    {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        boxes.append({ box->windowTitle(), box->text(), box->standardButtons() });
        if (QAbstractButton *ok = box->button(QMessageBox::Ok))
            ok->click();
        else
            box->reject();
    }

    QTimer timer;
};
