#pragma once

#include <QString>
#include <array>

// What the candidate has written of an own item: its type, choice texts and key.
struct OwnItemAnswers {
    bool multiple = false;
    std::array<QString, 6> choices;
    std::array<bool, 6> keys{};
};

// Why an item could never be answered right, in words that say what to change; empty when it
// can be. A key on a choice without text counts: that choice is never shown.
QString UnanswerableReason(const OwnItemAnswers& item);
