// The guild icon set by name.
#include "guild/guild_icons.h"

#include <filesystem>

#include "data/resource_manager.h"

std::string GuildIcons::NameOf(const std::string& reference) {
    // Keeps only the last path part without its final extension, so "icons/emblem_0.png" gives
    // "emblem_0" and "a.b.png" gives "a.b".
    return std::filesystem::path(reference).stem().string();
}

std::vector<std::string> GuildIcons::Names() {
    std::vector<std::string> names;
    if (!ResourceManager::Instance) return names;
    for (const AssetRef& icon : ResourceManager::Instance->guildIcons) names.push_back(NameOf(icon.reference));
    return names;
}

std::string GuildIcons::Picture(const std::string& name) {
    if (!ResourceManager::Instance || name.empty()) return {};
    // Compares stems, not whole references, so if two icons share a file name the earlier one in
    // the set answers.
    for (const AssetRef& icon : ResourceManager::Instance->guildIcons)
        if (NameOf(icon.reference) == name) return icon.reference;
    return {};
}
