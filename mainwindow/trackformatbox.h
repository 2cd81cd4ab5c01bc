#pragma once

#include <QComboBox>

// The track name format box. Besides editTextChanged() it announces every change
// of its edit text as textChanged(QString), the signal the window's preview slot
// is connected to by name.
class TrackFormatBox : public QComboBox
{
    Q_OBJECT

public:
    explicit TrackFormatBox(QWidget *parent = nullptr);

signals:
    void textChanged(const QString &text);
};
