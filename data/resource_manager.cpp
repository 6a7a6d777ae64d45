// Resource lookups and the backend-filled account lists.
#include "data/resource_manager.h"

#include <random>
#include <utility>

#include "data/user_access.h"
#include "engine/random.h"

void ResourceManager::Awake() { engine::RegisterInstance(Instance, this); }

void ResourceManager::OnDestroy() { engine::UnregisterInstance(Instance, this); }

// The answers can arrive after this component is destroyed, so each callback holds a checked
// reference and does nothing once it is gone. Without an access layer no request is sent, and both
// lists keep their authored content.
void ResourceManager::Start() {
    UserAccess* access = UserAccess::Instance();
    if (!access) return;
    auto self = RefAs(this);
    access->GetEmailBlacklist([self](std::optional<std::vector<std::string>> emails) {
        if (self) self->SetBlackListEmails(std::move(emails));
    });
    access->LoadWhitelist([self](std::optional<std::vector<std::string>> ids) {
        if (self) self->SetWhiteListCharacterIds(std::move(ids));
    });
}

// With 5 backgrounds `last` is 4. One background needs no draw, and an empty list also gives 0,
// which is then no valid index, so a caller must check the list before using it.
int ResourceManager::GetRandomBattleBackId() const {
    if (battleBacks.size() <= 1) return 0;
    int last = static_cast<int>(battleBacks.size()) - 1;
    return engine::Random::Shared().Range(0, last);
}

std::optional<AssetRef> ResourceManager::GetElementIcon(std::string_view name) const {
    for (const ElementIcon& element : elements) {
        if (element.name == name) return element.icon;
    }
    return std::nullopt;
}

std::optional<AssetRef> ResourceManager::GetNpcAlly(std::string_view id) const {
    for (const AllyNpcEntry& ally : allyList) {
        if (ally.id == id) return ally.allyRef;
    }
    return std::nullopt;
}

// None means that no entry has this rank; an entry without enemies gives an empty vector instead.
// The result is a copy.
std::optional<std::vector<AssetRef>> ResourceManager::GetEnemyList(NinjaRank rank) const {
    for (const EnemyList& list : enemyLists) {
        if (list.rank == rank) return list.enemies;
    }
    return std::nullopt;
}

std::optional<AssetRef> ResourceManager::GetRankBadge(NinjaRank rank) const {
    for (const RankList& entry : ranks) {
        if (entry.rank == rank) return entry.badge;
    }
    return std::nullopt;
}

// Both bounds belong to the set: 10 to 19 serves id 19, while id 20 goes on to the next set.
std::optional<AssetRef> ResourceManager::GetClothingLibrary(int clothingId) const {
    for (const ClothingSet& set : clothingSets) {
        if (set.minId <= clothingId && clothingId <= set.maxId) return set.spriteLibraryAsset;
    }
    return std::nullopt;
}

// The flag is set even when nothing was handed over, so an empty list from the backend can be told
// from one still waiting for its answer.
void ResourceManager::SetBlackListEmails(std::optional<std::vector<std::string>> emails) {
    blackListEmails = emails ? std::move(*emails) : std::vector<std::string>{};
    backendBlackList_ = true;
}

void ResourceManager::SetWhiteListCharacterIds(std::optional<std::vector<std::string>> ids) {
    whiteListCharacterIds = ids ? std::move(*ids) : std::vector<std::string>{};
    backendWhiteList_ = true;
}
