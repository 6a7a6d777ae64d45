// Divisions a special jounin or higher belongs to, stored by their names.
#pragma once

#include <string_view>

enum class DivisionType : int {
    Intelligence = 0,
    Sensation = 1,
    Assault = 2,
    Offense = 3,
    Medical = 4,
};

// The stored name; the empty text for a number that names no division.
constexpr std::string_view ToString(DivisionType division) {
    switch (division) {
        case DivisionType::Intelligence: return "Intelligence";
        case DivisionType::Sensation: return "Sensation";
        case DivisionType::Assault: return "Assault";
        case DivisionType::Offense: return "Offense";
        case DivisionType::Medical: return "Medical";
    }
    return {};
}
