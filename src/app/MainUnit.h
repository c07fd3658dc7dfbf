/*
 * Declares the launcher window: a Form subclass holding a logo label, a panel and three shape
 * buttons with one click handler each, plus creation, close and paint hooks; every widget pointer
 * starts null.
 */
#pragma once

#include "platform/ui/Form.h"

class QLabel;
class QFrame;
class ShapeButton;

// The launcher: the program's main window; closing it ends the program.
class TMainForm : public Form {
    Q_OBJECT
public:
    explicit TMainForm(QWidget* parent = nullptr);

    QLabel* Logo = nullptr;
    QFrame* Panel1 = nullptr;
    ShapeButton* StartTestBtn = nullptr;
    ShapeButton* SamplerBtn = nullptr;
    ShapeButton* fcShapeBtn3 = nullptr;

    void StartTestBtnClick();
    void SamplerBtnClick();
    void fcShapeBtn3Click();

protected:
    void FormCreate();
    void FormClose() override;
    void paintEvent(QPaintEvent* event) override;
};
