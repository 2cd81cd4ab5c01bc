#pragma once

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTimer>

// Answers every file dialog that opens while it lives, as a user would: types
// the paths it was given into the dialog's file name field and presses Open
// (for a folder: Choose), or, given none, cancels. Keeps what each dialog showed. Any other
// dialog that opens meanwhile (such as a box saying a file does not exist) is
// closed and counted, and a file dialog that refused its answer is then
// cancelled, so a test never waits for a user.
class FileDialogCloser : public QObject
{
public:
    struct Dialog
    {
        QString title;
        QStringList nameFilters;
        QString directory; // the folder it opened in
        QFileDialog::FileMode fileMode;
        QFileDialog::Options options;
        QWidget *parent;
    };

    explicit FileDialogCloser(const QStringList &chosen = QStringList()) : chosen(chosen)
    {
        connect(&timer, &QTimer::timeout, this, &FileDialogCloser::answerActiveDialog);
        timer.start(10);
    }

    QList<Dialog> dialogs;
    int otherDialogs = 0;

private:
    void answerActiveDialog()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        if (!dialog) {
            ++otherDialogs;
            if (auto *other = qobject_cast<QDialog *>(modal))
                other->reject();
            else
                modal->close();
            return;
        }
        for (const QPointer<QFileDialog> &earlier : std::as_const(answered)) {
            if (earlier == dialog) {
                dialog->reject();
                return;
            }
        }
        answered.append(dialog);
        dialogs.append({ dialog->windowTitle(), dialog->nameFilters(),
                         dialog->directory().absolutePath(), dialog->fileMode(),
                         dialog->options(), dialog->parentWidget() });
        auto *fileName = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        auto *buttons = dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
        QPushButton *open = buttons ? buttons->button(QDialogButtonBox::Open) : nullptr;
        if (chosen.isEmpty() || !fileName || !open) {
            dialog->reject();
            return;
        }
        // The dialog's own way of naming several files: each in quotes.
        fileName->setText(QLatin1Char('"') + chosen.join(QLatin1String("\" \"")) + QLatin1Char('"'));
        open->click();
    }

    QStringList chosen;
    QList<QPointer<QFileDialog>> answered;
    QTimer timer;
};
