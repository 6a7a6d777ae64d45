// Ninja ranks, stored in save data and documents by their names.
#pragma once

#include <optional>
#include <string_view>

enum class NinjaRank : int { Genin = 0, Chunin = 1, Jounin = 2, SpecialJounin = 3, NinjaTutor = 4 };

// The stored name; the empty text for a number that names no rank.
constexpr std::string_view ToString(NinjaRank rank) {
    switch (rank) {
        case NinjaRank::Genin: return "Genin";
        case NinjaRank::Chunin: return "Chunin";
        case NinjaRank::Jounin: return "Jounin";
        case NinjaRank::SpecialJounin: return "SpecialJounin";
        case NinjaRank::NinjaTutor: return "NinjaTutor";
    }
    return {};
}

// The rank of that exact name; none for any other text.
constexpr std::optional<NinjaRank> ParseNinjaRank(std::string_view name) {
    for (NinjaRank rank : {NinjaRank::Genin, NinjaRank::Chunin, NinjaRank::Jounin, NinjaRank::SpecialJounin,
                           NinjaRank::NinjaTutor}) {
        if (ToString(rank) == name) return rank;
    }
    return std::nullopt;
}
