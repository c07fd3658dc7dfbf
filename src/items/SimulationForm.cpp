#include "items/SimulationForm.h"

#include "items/SimBox.h"

#include <QPushButton>

SimulationForm::SimulationForm(QWidget* parent) : Form(parent) {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
}

void SimulationForm::makeButtons(QWidget* parent, const QRect& ok, const QRect& cancel) {
    OKBtn = new QPushButton(tr("OK"), parent);
    OKBtn->setGeometry(ok);
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(tr("Cancel"), parent);
    CancelBtn->setGeometry(cancel);
    // Only Enter and Escape answer the window: Space on a box must never press a button.
    OKBtn->setAutoDefault(false);
    CancelBtn->setAutoDefault(false);
    connect(OKBtn, &QPushButton::clicked, this, [this] { setModalResult(mrOk); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { setModalResult(mrCancel); });
}

void SimulationForm::setBoxes(const std::array<SimBox*, 4>& sources,
                              const std::array<SimBox*, 4>& targets,
                              const std::array<QString, 4>& startTexts,
                              const std::array<QString, 4>& requiredTexts) {
    m_sources = sources;
    m_targets = targets;
    m_startTexts = startTexts;
    m_requiredTexts = requiredTexts;
    QWidget* previous = nullptr;
    for (const auto& group : {sources, targets}) {
        for (SimBox* box : group) {
            box->OnPick = [this](SimBox* picked) { BoxPick(picked); };
            if (previous)
                setTabOrder(previous, box);
            previous = box;
        }
    }
    setTabOrder(previous, OKBtn);
    setTabOrder(OKBtn, CancelBtn);
    ResetArrangement();
}

void SimulationForm::ResetArrangement() {
    dropPick();
    for (SimBox* target : m_targets)
        target->setBoxText(QString());
    for (std::size_t i = 0; i < m_sources.size(); ++i)
        m_sources[i]->setBoxText(m_startTexts[i]);
}

bool SimulationForm::RightArrangement() const {
    for (std::size_t i = 0; i < m_targets.size(); ++i)
        if (m_targets[i]->boxText() != m_requiredTexts[i])
            return false;
    return true;
}

bool SimulationForm::BoxDragOver(SimBox* target, QObject* source) const {
    // Only the boxes of this window count; the picture, the labels and the background take
    // nothing, so a drop there changes nothing.
    auto* box = qobject_cast<SimBox*>(source);
    return target && box && target->window() == this && box->window() == this;
}

void SimulationForm::BoxDragDrop(SimBox* target, SimBox* source) {
    dropPick();
    if (target == source)
        return;
    const QString former = target->boxText();
    target->setBoxText(source->boxText());
    source->setBoxText(former);
}

void SimulationForm::BoxPick(SimBox* box) {
    if (!m_picked) {
        m_picked = box;
        box->setPicked(true);
        return;
    }
    SimBox* first = m_picked;
    dropPick();
    // The same rules as a drag of the first box onto this one.
    if (first != box && box->OnDragOver && box->OnDragOver(box, first) && box->OnDragDrop)
        box->OnDragDrop(box, first);
}

void SimulationForm::dropPick() {
    if (m_picked)
        m_picked->setPicked(false);
    m_picked = nullptr;
}

void SimulationForm::showEvent(QShowEvent* event) {
    // Every opening starts with nothing picked up, at the first source, in the middle of the
    // screen.
    dropPick();
    centreOnScreen();
    Form::showEvent(event);
    if (!m_sources.empty() && m_sources[0])
        m_sources[0]->setFocus(Qt::OtherFocusReason);
}
