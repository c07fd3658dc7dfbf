#pragma once

#include "core/ItemState.h"

#include <QList>
#include <QString>
#include <QStringList>

// One line of the items review list: the item's number and selected letters, and its icon.
struct ReviewEntry {
    enum Icon { Incomplete = 0, Complete = 1, Marked = 2, Incorrect = 3 };
    QString caption;
    Icon icon = Incomplete;
    // The entry in words, for a screen reader: the icon says it only as a picture and the
    // caption reads as "7  B" ("Item 7: answered B, marked"; "Item 7: incorrect, your answer B").
    QString spoken;
};

// The entries of every item in exam order. While testing the icon tells marked, answered or
// not; while reviewing correct (the Complete icon) or incorrect, never marked.
// `simulations` tells which items are simulations (none when empty): their outcome is kept as
// choice e (wrong) or f (right), so while testing an answered one shows a neutral "*" instead
// of that letter, which would give the verdict away before grading.
inline QList<ReviewEntry> ReviewEntries(const ItemStateArray& items, bool reviewing,
                                        const std::vector<bool>& simulations = {}) {
    QList<ReviewEntry> entries;
    entries.reserve(qsizetype(items.size()));
    for (std::size_t i = 0; i < items.size(); ++i) {
        const ItemState& item = items[i];
        ReviewEntry entry;
        entry.caption = QString::number(i + 1) + QStringLiteral("  ");
        bool answered = false;
        QString letters;
        for (int n = 0; n < 6; ++n) {
            if (item.choice(n)) {
                letters += QChar(u'A' + n);
                answered = true;
            }
        }
        const bool simulation = i < simulations.size() && simulations[i];
        const bool hideLetters = simulation && answered && !reviewing;
        entry.caption += hideLetters ? QStringLiteral("*") : letters;
        if (reviewing)
            entry.icon = item.Correct ? ReviewEntry::Complete : ReviewEntry::Incorrect;
        else if (item.Marked)
            entry.icon = ReviewEntry::Marked;
        else
            entry.icon = answered ? ReviewEntry::Complete : ReviewEntry::Incomplete;
        QStringList spokenLetters;
        for (const QChar letter : std::as_const(letters))
            spokenLetters.append(QString(letter));
        const QString chosen = spokenLetters.join(u' ');
        entry.spoken = QStringLiteral("Item %1: ").arg(i + 1);
        if (reviewing) {
            entry.spoken += item.Correct ? QStringLiteral("correct") : QStringLiteral("incorrect");
            entry.spoken += answered ? QStringLiteral(", your answer ") + chosen
                                     : QStringLiteral(", not answered");
        } else {
            entry.spoken += !answered     ? QStringLiteral("unanswered")
                            : hideLetters ? QStringLiteral("answered")
                                          : QStringLiteral("answered ") + chosen;
            if (item.Marked)
                entry.spoken += QStringLiteral(", marked");
        }
        entries.append(entry);
    }
    return entries;
}
