/*
 * Checks a candidate's own item for the three ways it could never be answered right, and returns
 * the first problem found as translated text that names the tab to change it on.
 */
#include "core/OwnItemCheck.h"

#include <QCoreApplication>

namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("OwnItemCheck", text);
}

} // namespace

QString UnanswerableReason(const OwnItemAnswers& item) {
    const QString letters = QStringLiteral("abcdef");
    int ticked = 0;
    // Ticked keys are counted while scanning, but a ticked choice without text returns at once,
    // before the count is complete, so that reason comes before the no-tick and single-response
    // checks.
    for (std::size_t n = 0; n < 6; ++n) {
        if (!item.keys[n])
            continue;
        ++ticked;
        if (item.choices[n].isEmpty())
            return tr("Choice %1 is marked as correct but has no text, so it is never shown.\r"
                      "Enter its text or clear its tick on the tab \"Responce choices\".")
                .arg(letters.at(qsizetype(n)));
    }
    if (ticked == 0)
        return tr("No choice is marked as correct, so this item could never be answered "
                  "right.\rTick the correct choice on the tab \"Responce choices\".");
    if (!item.multiple && ticked > 1)
        return tr("This item is a \"Single responce\" item, but %1 choices are marked as "
                  "correct.\rTick only one, or choose \"Multiple responces\" on the tab "
                  "\"Type, Section\".")
            .arg(ticked);
    return {};
}
