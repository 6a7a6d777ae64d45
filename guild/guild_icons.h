// The guild icon set: a guild stores the name of its icon's picture, screens show the picture.
#pragma once

#include <string>
#include <vector>

// Read from ResourceManager's guildIcons, in their order. Main thread only.
struct GuildIcons {
    // The stored names ("emblem_0"), in the set's order; empty without a resource manager.
    static std::vector<std::string> Names();
    // The picture reference of the icon of that name; empty for a name the set does not hold.
    static std::string Picture(const std::string& name);
    // The stored name of a picture reference: its file name without the extension.
    static std::string NameOf(const std::string& reference);
};
