// The five elements a character is born with, and their names as saves and documents hold them.
#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <utility>

enum class Element { Fire, Water, Wind, Lightning, Earth };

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

constexpr std::string_view ElementName(Element element) {
    for (const auto& [e, text] : kElements) {
        if (e == element) return text;
    }
    return {};
}
