#pragma once

#include "items/ExhibitForm.h"

// "Exhibit 1": a fixed dialog frame with a close button only.
class TPict1Form : public ExhibitForm {
    Q_OBJECT
public:
    explicit TPict1Form(QWidget* parent = nullptr);

protected:
    void setClientSize(const QSize& size) override;
};
