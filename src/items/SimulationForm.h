#pragma once

#include "platform/ui/Form.h"

#include <array>

class QPushButton;
class SimBox;

// What the two drag-and-drop simulation windows share: four source and four target boxes
// whose texts are the window's arrangement, and "OK" (Enter) and "Cancel" (Escape). The
// arrangement lives in the window for the whole run; only drops and ResetArrangement change it.
class SimulationForm : public Form {
    Q_OBJECT
public:
    // The starting arrangement: the four texts in the sources, the targets empty.
    void ResetArrangement();
    // Every target holds its required text (exact, case-sensitive, whole texts).
    bool RightArrangement() const;

    // The box picked up with Space, waiting for the box to swap with; none most of the time.
    SimBox* pickedBox() const { return m_picked; }

    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

protected:
    explicit SimulationForm(QWidget* parent);

    // Sets up the boxes the window has built: their drag and keyboard handlers, the tab order
    // (sources, then targets, then the buttons), the texts of the start and of a right answer.
    void setBoxes(const std::array<SimBox*, 4>& sources, const std::array<SimBox*, 4>& targets,
                  const std::array<QString, 4>& startTexts,
                  const std::array<QString, 4>& requiredTexts);
    void makeButtons(QWidget* parent, const QRect& ok, const QRect& cancel);

    // The drag handlers shared by every box of the window: a box takes the drop of another
    // box of this window, and the drop swaps their two texts.
    bool BoxDragOver(SimBox* target, QObject* source) const;
    void BoxDragDrop(SimBox* target, SimBox* source);
    // Space on a box: picks it up, swaps it with the box picked before, or puts it down.
    void BoxPick(SimBox* box);

    void showEvent(QShowEvent* event) override;

private:
    void dropPick();

    std::array<SimBox*, 4> m_sources{};
    std::array<SimBox*, 4> m_targets{};
    std::array<QString, 4> m_startTexts;
    std::array<QString, 4> m_requiredTexts;
    SimBox* m_picked = nullptr;
};
