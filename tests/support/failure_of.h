#pragma once

#include <functional>
#include <string>

#include "base/failure.h"

/// The message of the failure the action raises, or "ok" when it raises none.
inline std::string FailureOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const CargoError& failure) {
        return failure.what();
    }
    return "ok";
}

/// The failure's message with the place it names in front ("data.txt, строка 2: Invalid
/// input"), or "ok".
inline std::string LocatedFailureOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const CargoError& failure) {
        return failure.Located();
    }
    return "ok";
}
