// The one lookup rule of every catalogue: a copy of the first entry in list order that matches.
#pragma once

#include <optional>
#include <vector>

namespace catalogue_lookup {

template <class T, class Match>
std::optional<T> FirstCopy(const std::vector<T>& list, Match&& match) {
    for (const T& entry : list) {
        if (match(entry)) return entry;
    }
    return std::nullopt;
}

}  // namespace catalogue_lookup
