// Divisions a special jounin or higher belongs to, stored by their names.
#pragma once

#include <optional>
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

// The division of that exact name; none for any other text.
constexpr std::optional<DivisionType> ParseDivisionType(std::string_view name) {
    for (DivisionType division : {DivisionType::Intelligence, DivisionType::Sensation, DivisionType::Assault,
                                  DivisionType::Offense, DivisionType::Medical}) {
        if (ToString(division) == name) return division;
    }
    return std::nullopt;
}
