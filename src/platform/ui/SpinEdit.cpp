#include "platform/ui/SpinEdit.h"

#include <QLineEdit>
#include <QRegularExpression>

int SpinEdit::typedValue() const {
    return valueFromText(lineEdit()->text());
}

QValidator::State SpinEdit::validate(QString&, int&) const {
    return QValidator::Acceptable;
}

int SpinEdit::valueFromText(const QString& text) const {
    const QString typed = text.trimmed();
    bool ok = false;
    const qlonglong number = typed.toLongLong(&ok, 10);
    if (ok)
        return int(std::clamp<qlonglong>(number, minimum(), maximum()));
    // Digits too many for any number are still a number beyond the limits, on the side of
    // their sign.
    static const QRegularExpression digits(QStringLiteral("^[+-]?[0-9]+$"));
    if (digits.match(typed).hasMatch())
        return typed.startsWith(u'-') ? minimum() : maximum();
    return minimum();
}

void SpinEdit::fixup(QString& input) const {
    input = QString::number(valueFromText(input));
}
