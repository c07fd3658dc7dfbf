#pragma once

#include "core/ReviewEntries.h"

#include <QString>
#include <array>

// The windows of grading and review that the exam window opens; they live in a later layer,
// so the exam window knows them only by these interfaces.

// The items review list.
class ItemsReviewList {
public:
    virtual ~ItemsReviewList() = default;
    // Replaces every entry; `reviewing` chooses the legend row shown.
    virtual void fillList(const QList<ReviewEntry>& entries, bool reviewing) = 0;
    // Shows the list modally, "Go to the selected question" disabled until a selection.
    virtual void showList() = 0;
    // Closes the list if it is open: its entries no longer tell the state of the exam.
    virtual void closeList() = 0;
};

// The note window of the current item.
class NoteWindow {
public:
    virtual ~NoteWindow() = default;
    virtual void showNote(const QString& itemLine) = 0;
    // Before the exam record moves or the exam closes under an open window: a note typed and
    // not yet saved is stored on its item, then the window closes. Nothing when it is closed.
    virtual void finishNote() = 0;
};

// The texts of one printed item.
struct ItemPage {
    QString examTitle;
    int itemNumber = 0;
    QString itemText;
    std::array<QString, 6> choices;
    QString explanation;
};

// Prints one item on a page, through the print dialog.
class ItemPrinter {
public:
    virtual ~ItemPrinter() = default;
    virtual void printItem(const ItemPage& page) = 0;
};
