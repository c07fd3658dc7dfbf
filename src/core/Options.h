#pragma once

#include <QString>

// One display font as the settings hold it: the face, the colour, the size in points and
// the two styles. Underline and strike-out are not kept.
struct DisplayFont {
    QString name;     // empty: the control keeps its design face
    qint32 color = 0; // blue * 65536 + green * 256 + red; negative values are system colours
    int size = 10;    // points
    bool bold = false;
    bool italic = false;

    bool operator==(const DisplayFont&) const = default;
};

// The exam time a first run offers, in minutes.
inline constexpr int DefaultExamMinutes = 90;

// The user's options, with the defaults of a first run. The exam window keeps them in
// memory for the whole run; the store reads and writes them.
struct OptionValues {
    DisplayFont question;                                   // QText
    DisplayFont answers;                                    // the item area as a whole
    DisplayFont explanation{{}, 8388608, 10, false, false}; // ExpText, navy
    bool ShowLearnBtn = false;
    bool ShowCalcBtn = true;
    bool TimerOn = true;
    int DefaultTime = DefaultExamMinutes;
    QString CalcPath; // the system's calculator unless stored

    bool operator==(const OptionValues&) const = default;
};
