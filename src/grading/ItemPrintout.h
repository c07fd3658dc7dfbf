#pragma once

#include "exam/GradingWindows.h"
#include "platform/ui/PageReport.h"

#include <QObject>

class QWidget;

// The printed page of one item: the exam title, the item's number and text, the choices and
// the explanation; neither the key nor the candidate's selections.
class ItemPrintout : public QObject, public ItemPrinter {
    Q_OBJECT
public:
    explicit ItemPrintout(QWidget* dialogParent = nullptr);

    PageReport ItemReport;

    // The lines of the choices and the explanation: a. and b. always, c. to f. when given,
    // an empty line after each letter whether printed or not, one more, the explanation.
    static QString ChoiceLines(const ItemPage& page);
    // Sets every text of the page.
    void fill(const ItemPage& page);
    // Fills the page and prints it through the print dialog.
    void printItem(const ItemPage& page) override;

private:
    void buildReport();

    QWidget* m_dialogParent;
};
