// Access layer: the name colour the guild and battle event entries carry.
#include <string>

#include "backend/firebase_manager.h"
#include "data/game_shell.h"

namespace {

// Reads the player's name colour from the running game shell and lets it through only as six hex
// digits; a missing shell or malformed text gives the default colour.
std::string NameColorOf(const GameShell* manager) { return manager ? manager->NameColor() : std::string(); }

}  // namespace

// A leading '#' makes seven characters and fails.
bool FirebaseManager::IsNameColor(std::string_view color) {
    if (color.size() != 6) return false;
    for (char c : color) {
        bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!hex) return false;
    }
    return true;
}

std::string FirebaseManager::OwnNameColor() {
    std::string color = NameColorOf(GameShell::Instance());
    return IsNameColor(color) ? color : std::string(kDefaultNameColor);
}
