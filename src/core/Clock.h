#pragma once

#include <QDate>
#include <functional>

// Where the program reads the time: a steady count for the exam clock and today's date for
// the name dialog and the printed pages. Tests replace both together.
struct Clock {
    std::function<qint64()> steadyMs; // milliseconds on a steady clock
    std::function<QDate()> today;

    static Clock system();
};
