// Placing fighters on the field.
#include "battle/spawn_system.h"

#include <algorithm>
#include <cmath>

#include "battle/character.h"
#include "data/battle_data.h"

engine::Vec2 SpawnSystem::PlacePoint(int position) const {
    if (position < 0 || position >= static_cast<int>(places.size())) return places[0];
    return places[static_cast<std::size_t>(position)];
}

void SpawnSystem::Place(const std::vector<Character*>& fighters) {
    std::erase_if(onField, [](Character* c) { return !c || !c->gameObject() || c->gameObject()->destroyPending(); });
    for (Character* c : fighters) {
        if (!c) continue;
        auto* t = c->GetComponent<engine::Transform2D>();
        const engine::Vec2 home = PlacePoint(c->position) + c->spawnOffset;
        if (t) t->SetWorldPosition(home);
        c->originalPosition = home;
        c->isAlly = IsWestPosition(c->position);
        if (IsEastPosition(c->position) != c->isFlipped) c->Flip();
        if (std::find(onField.begin(), onField.end(), c) == onField.end()) onField.push_back(c);
    }
}

void SpawnSystem::ChangeCharactersBodySortingOrder() {
    for (Character* c : onField) {
        if (!c) continue;
        // A place lower on the screen (smaller y) draws later: ten orders per world unit.
        const int base = static_cast<int>(std::lround((10.0f - c->originalPosition.y) * 10.0f));
        for (std::size_t i = 0; i < c->bodyParts.size(); ++i) {
            if (c->bodyParts[i]) c->bodyParts[i]->sortingOrder = base + static_cast<int>(i);
        }
        c->LoadBodyPartsOriginalOrderLayer();
    }
}

int SpawnSystem::GetEnemyCount() const {
    int count = 0;
    for (Character* c : onField) count += c && !c->isDead && !c->isAlly ? 1 : 0;
    return count;
}
