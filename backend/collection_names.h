// Names of the store's shared collections that the access layer and the screens both name.
#pragma once

#include <string_view>

struct CollectionNames {
    static constexpr std::string_view Raids = "raids";
    static constexpr std::string_view Pvp = "pvp";
};
