#pragma once

#include <QSpinBox>

// A number field with limits that takes whatever is typed: a number outside the limits is
// brought to the nearer one, and text that is no number counts as the minimum.
class SpinEdit : public QSpinBox {
    Q_OBJECT
public:
    using QSpinBox::QSpinBox;

    // The value the typed text stands for, within the limits.
    int typedValue() const;

protected:
    QValidator::State validate(QString& input, int& pos) const override;
    int valueFromText(const QString& text) const override;
    void fixup(QString& input) const override;
};
