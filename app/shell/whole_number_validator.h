#pragma once
// The validator of a whole-number field: digits (with an optional sign)
// within bottom..top, read the same in every language. Qt's own integer
// validator takes the language's group separator ("1,000" in English,
// "1 000" in Russian and Hungarian) as acceptable, while the field's reader
// stops at it and applies 1.

#include <QIntValidator>

class WholeNumberValidator : public QIntValidator {
    Q_OBJECT

public:
    explicit WholeNumberValidator(QObject* parent = nullptr);
};
