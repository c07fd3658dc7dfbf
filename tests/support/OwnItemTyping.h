#pragma once

#include "platform/ui/DataControls.h"
#include "sampler/SamplerUnit.h"

#include <QString>
#include <QTabWidget>
#include <QTest>

// Types an own item that Save takes: its question text, and choice a ticked as the answer.
inline void typeAnswerableItem(TSamplerForm* sampler, const QString& text) {
    QTest::keyClicks(sampler->DBMemo1, text);
    sampler->PageControl1->setCurrentWidget(sampler->TabSheet3);
    QTest::keyClicks(sampler->ChoiceEdit[0], QStringLiteral("yes"));
    sampler->KeyBox[0]->click();
    sampler->PageControl1->setCurrentWidget(sampler->TabSheet1);
}
