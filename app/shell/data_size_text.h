#pragma once
// The one text of a data size in the chosen language: the number with the
// default locale's decimal separator (which follows the language, no group
// separator) and a translated unit symbol ("457,03 КБ", "29 Б").

#include <QString>

namespace data_size_text {

// A number of `decimals` decimals in the default locale.
QString number(double value, int decimals);
// `number` followed by the unit of 1024^power bytes (0: B .. 4: TB; beyond:
// TB) as the language writes the two together.
QString with_unit(const QString& number, int power);
// A file list's size: bytes whole below 1 KB, else two decimals in the
// largest unit the size reaches.
QString of_file(qint64 bytes);
// One decimal, divided by 1024 while above 1024, up to TB.
QString one_decimal(qint64 bytes);

}  // namespace data_size_text
