/*
 * Re-emits each edit-text change of the combo box as textChanged.
 */
#include "trackformatbox.h"

TrackFormatBox::TrackFormatBox(QWidget *parent)
    : QComboBox(parent)
{
    connect(this, &QComboBox::editTextChanged, this, &TrackFormatBox::textChanged);
}
