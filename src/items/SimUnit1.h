#pragma once

#include "items/SimulationForm.h"

class QFrame;
class QLabel;

// The printing-components simulation: four components to be placed on a network diagram.
class TSimForm1 : public SimulationForm {
    Q_OBJECT
public:
    explicit TSimForm1(QWidget* parent = nullptr);

    // The drag handlers of all eight boxes.
    bool LP1DragOver(SimBox* target, QObject* source) const;
    void LP1DragDrop(SimBox* target, SimBox* source);

    // LP1..LP4 the components (sources), LP5..LP8 their places on the diagram (targets).
    SimBox* LP[8] = {};

    QFrame* DiagramPanel = nullptr;
    QLabel* Image1 = nullptr; // the network diagram, sim1net.bmp of the program's folder
    QFrame* LowerPanel = nullptr;

protected:
    // The diagram is read when the window is first shown: most runs never show it.
    void beforeFirstShow() override;
};
