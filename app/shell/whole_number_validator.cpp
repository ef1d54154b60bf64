/*
 * Makes the integer validator read through the C locale and reject group separators, whatever the
 * language.
 */
#include "shell/whole_number_validator.h"

#include <QLocale>

WholeNumberValidator::WholeNumberValidator(QObject* parent) : QIntValidator(parent)
{
    QLocale plain = QLocale::c();
    plain.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    setLocale(plain);
}
