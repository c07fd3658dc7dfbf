#pragma once

#include "platform/store/StoreError.h"

#include <QString>
#include <functional>

// The text of the StoreError the action raises; empty when it raises none.
inline QString errorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const StoreError& error) {
        return error.text();
    }
    return QString();
}
