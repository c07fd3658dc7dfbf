#pragma once

#include "platform/os/AppError.h"

#include <QString>
#include <functional>

// The text of the AppError the action raises; empty when it raises none.
inline QString errorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const AppError& error) {
        return error.text();
    }
    return QString();
}
