#pragma once

#include "platform/ui/Form.h"

class QLabel;

// The about box: the logo, a few lines about the program and its web site.
class TAboutForm : public Form {
    Q_OBJECT
public:
    explicit TAboutForm(QWidget* parent = nullptr);

    QLabel* Logo = nullptr; // from the first showing on

protected:
    // The contents are made when the box is first shown: most starts never show it, and its
    // texts would load a font the launcher does not use.
    void beforeFirstShow() override;
};
