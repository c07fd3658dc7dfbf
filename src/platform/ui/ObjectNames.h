#pragma once

#include <QObject>
#include <initializer_list>
#include <utility>

// Gives each control of a window its name, so tests and tools find it by name.
inline void setObjectNames(std::initializer_list<std::pair<QObject*, const char*>> controls) {
    for (const auto& [control, name] : controls)
        control->setObjectName(QLatin1String(name));
}

// Names a row of controls Name1, Name2, ...
template <typename Control, std::size_t N>
void setObjectNames(Control* const (&controls)[N], const char* stem) {
    for (std::size_t i = 0; i < N; ++i)
        controls[i]->setObjectName(QLatin1String(stem) + QString::number(i + 1));
}
