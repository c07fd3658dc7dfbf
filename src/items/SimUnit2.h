#pragma once

#include "items/SimulationForm.h"

class QFrame;
class QLabel;

// The subnet-mask simulation: four masks to be matched to four network IDs.
class TSimForm2 : public SimulationForm {
    Q_OBJECT
public:
    explicit TSimForm2(QWidget* parent = nullptr);

    // The drag handlers of all eight boxes.
    bool DP1DragOver(SimBox* target, QObject* source) const;
    void DP1DragDrop(SimBox* target, SimBox* source);

    // DP1..DP4 the masks (sources), DP5..DP8 the places of rows A..D (targets).
    SimBox* DP[8] = {};

    QFrame* TopPanel = nullptr;
    QLabel* InstructionLabel = nullptr;
    QFrame* MaskPanel = nullptr;
    QLabel* MaskTitle = nullptr;
    QFrame* NetworkPanel = nullptr;
    QLabel* NetworkIdTitle = nullptr;
    QLabel* SubnetsTitle = nullptr;
    QFrame* Row[4] = {};
    QFrame* BottomPanel = nullptr;
};
