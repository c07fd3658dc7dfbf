#include "platform/ui/SpinEdit.h"

#include <QLineEdit>

int SpinEdit::typedValue() const {
    return valueFromText(lineEdit()->text());
}

QValidator::State SpinEdit::validate(QString&, int&) const {
    return QValidator::Acceptable;
}

int SpinEdit::valueFromText(const QString& text) const {
    bool ok = false;
    const qlonglong number = text.trimmed().toLongLong(&ok, 10);
    if (!ok)
        return minimum();
    return int(std::clamp<qlonglong>(number, minimum(), maximum()));
}

void SpinEdit::fixup(QString& input) const {
    input = QString::number(valueFromText(input));
}
