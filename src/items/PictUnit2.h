#pragma once

#include "items/ExhibitForm.h"

// "Exhibit 2": an ordinary sizeable frame with minimise and maximise buttons.
class TPict2Form : public ExhibitForm {
    Q_OBJECT
public:
    explicit TPict2Form(QWidget* parent = nullptr);

protected:
    void setClientSize(const QSize& size) override;
};
