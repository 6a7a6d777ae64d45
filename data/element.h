// The five elements a character is born with, and their names as saves and documents hold them.
#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <utility>

// The numbers are the ones battle records and fighters store; None is a fighter without one.
enum class Element : int { Fire = 0, Water = 1, Earth = 2, Lightning = 3, Wind = 4, None = 5 };

// The one table of elements: each with its stored name ("Fire", ...).
inline constexpr std::array<std::pair<Element, std::string_view>, 5> kElements{{
    {Element::Fire, "Fire"},
    {Element::Water, "Water"},
    {Element::Wind, "Wind"},
    {Element::Lightning, "Lightning"},
    {Element::Earth, "Earth"},
}};

// The element a stored name names, matched exactly; none for any other text.
constexpr std::optional<Element> ElementOf(std::string_view name) {
    for (const auto& [element, text] : kElements) {
        if (text == name) return element;
    }
    return std::nullopt;
}

// "None" for a fighter without an element.
constexpr std::string_view ElementName(Element element) {
    for (const auto& [e, text] : kElements) {
        if (e == element) return text;
    }
    return "None";
}
