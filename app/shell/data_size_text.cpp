/*
 * Turns byte counts into locale-formatted text with a translated unit from B to TB, dividing by
 * 1024 for each step; of_file shows whole bytes or two decimals, one_decimal always one decimal,
 * and both treat negative counts as zero.
 */
#include "shell/data_size_text.h"

#include <QCoreApplication>
#include <QLocale>

#include <cmath>

namespace data_size_text {

QString number(double value, int decimals)
{
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    return locale.toString(value, 'f', decimals);
}

QString with_unit(const QString& number, int power)
{
    switch (power) {
    case 0:
        return QCoreApplication::translate("DataSizeText", "%1 B").arg(number);
    case 1:
        return QCoreApplication::translate("DataSizeText", "%1 KB").arg(number);
    case 2:
        return QCoreApplication::translate("DataSizeText", "%1 MB").arg(number);
    case 3:
        return QCoreApplication::translate("DataSizeText", "%1 GB").arg(number);
    default:
        return QCoreApplication::translate("DataSizeText", "%1 TB").arg(number);
    }
}

QString of_file(qint64 bytes)
{
    bytes = qMax<qint64>(0, bytes);
    int power = 0;
    double size = double(bytes);
    // A size that two decimals round up to 1024 reads as one of the next unit.
    while (power < 4 && (size >= 1024 || (power > 0 && std::round(size * 100) >= 1024 * 100))) {
        size /= 1024;
        ++power;
    }
    return with_unit(power == 0 ? number(double(bytes), 0) : number(size, 2), power);
}

QString one_decimal(qint64 bytes)
{
    double size = double(qMax<qint64>(0, bytes));
    int power = 0;
    // The strict comparison keeps exactly 1024 bytes as "1024.0 B".
    while (size > 1024 && power < 4) {
        size /= 1024;
        ++power;
    }
    return with_unit(number(size, 1), power);
}

}  // namespace data_size_text
