// A catalogue file of the content, read and parsed once and kept for the program's life.
#pragma once

#include <optional>
#include <string>

#include "content/delivery.h"
#include "engine/debug_log.h"
#include "engine/paths.h"

// The parsed file in `cached`, reading `reference` and parsing it with `parse(text, error)` the
// first time; a missing file or a refused parse logs "failed to load <what>: ..." and gives
// null, and the next call tries again.
template <class T, class Parse>
const T* LoadContentOnce(std::optional<T>& cached, const char* reference, const char* what, Parse parse) {
    if (cached) return &*cached;
    const auto path = content::Delivery::Resolve(reference);
    const std::optional<std::string> text = path ? engine::ReadFile(*path) : std::nullopt;
    if (!text) {
        engine::DebugLog::Error(std::string("failed to load ") + what + ": content not found: " + reference);
        return nullptr;
    }
    std::string error;
    cached = parse(*text, error);
    if (!cached) {
        engine::DebugLog::Error(std::string("failed to load ") + what + ": " + error);
        return nullptr;
    }
    return &*cached;
}
