// Asset references, small lookup tables and the two account lists the backend fills.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <string_view>
#include <vector>

#include "data/asset_ref.h"
#include "data/division_type.h"
#include "data/effect.h"
#include "data/ninja_rank.h"
#include "data/so_jutsu.h"
#include "engine/game_object.h"
#include "ui/geometry.h"

struct EnemyList {
    NinjaRank rank = NinjaRank::Genin;
    std::vector<AssetRef> enemies;
    friend bool operator==(const EnemyList&, const EnemyList&) = default;
};

struct RankList {
    NinjaRank rank = NinjaRank::Genin;
    AssetRef badge;
    friend bool operator==(const RankList&, const RankList&) = default;
};

struct ElementIcon {
    // The element's name as the player data stores it ("Fire").
    std::string name;
    AssetRef icon;
    friend bool operator==(const ElementIcon&, const ElementIcon&) = default;
};

struct EffectIconInfo {
    EffectKind effectName = EffectKind::Strengthen;
    AssetRef icon;
    friend bool operator==(const EffectIconInfo&, const EffectIconInfo&) = default;
};

struct Division {
    DivisionType division = DivisionType::Intelligence;
    SOJutsu jutsu;
    friend bool operator==(const Division&, const Division&) = default;
};

// The sprite library that draws a body in the clothing ids minId to maxId, both included.
struct ClothingSet {
    AssetRef spriteLibraryAsset;
    int minId = 0;
    int maxId = 0;
    friend bool operator==(const ClothingSet&, const ClothingSet&) = default;
};

struct VillageUi {
    std::string name;
    AssetRef assetRef;
    friend bool operator==(const VillageUi&, const VillageUi&) = default;
};

// One recruitable ally of the tavern, which shows and charges these values.
class AllyNpcEntry {
public:
    AssetRef allyRef;
    std::string id;
    AssetRef icon;
    // The ally's element icon.
    AssetRef element;
    std::string name;

    int Level() const { return level_; }
    void SetLevel(int value) { level_ = value; }
    int Gold() const { return goldCost_; }
    void SetGold(int value) { goldCost_ = value; }
    int Token() const { return tokenCost_; }
    void SetToken(int value) { tokenCost_ = value; }

    friend bool operator==(const AllyNpcEntry&, const AllyNpcEntry&) = default;

private:
    int level_ = 0;
    int goldCost_ = 0;
    int tokenCost_ = 0;
};

// The authored lists, as the catalogue files fill them.
struct ResourceLists {
    // The player character's battle object.
    AssetRef mainPlayer;
    // Indexed by battle-back id.
    std::vector<AssetRef> battleBacks;
    std::vector<AssetRef> specialBosses;
    std::vector<VillageUi> uis;
    std::vector<AllyNpcEntry> allyList;
    std::vector<ClothingSet> clothingSets;
    std::vector<EnemyList> enemyLists;
    // One badge per rank, in rank order (Genin first).
    std::vector<RankList> ranks;
    std::vector<ElementIcon> elements;
    std::vector<Division> divisions;
    // Indexed by guild icon number.
    std::vector<AssetRef> guildIcons;
    std::vector<EffectIconInfo> effectIcons;
    // Fixed positions: 0 the gold reward icon of the level-up rewards, 1 tokens, 4 gold,
    // 8 TP; other screens use further positions.
    std::vector<AssetRef> miscSprites;
    std::vector<Effect> elementalPerkEffects;
    std::vector<std::string> guildVillageNames;
    std::vector<std::string> whiteListNames;
    std::vector<std::string> callouts;
    std::vector<ui::Color> nameColors;
    // E-mail fragments barred from play; filled from the backend at start.
    std::vector<std::string> blackListEmails;
    // Character ids the team screen refuses and leaves out of its searches; from the backend.
    std::vector<std::string> whiteListCharacterIds;
};

// A component of the main scene's catalogue object, registered as `Instance` when created
// unless a live one is registered already. The authored lists never change at run time; the
// two account lists are replaced when the backend answers. Main thread only.
class ResourceManager : public engine::Behaviour, public ResourceLists {
public:
    static inline ResourceManager* Instance = nullptr;

    // Uniform from 0 to the number of backgrounds minus 1; 0 when there are none.
    int GetRandomBattleBackId() const;
    std::optional<AssetRef> GetElementIcon(std::string_view name) const;
    std::optional<AssetRef> GetNpcAlly(std::string_view id) const;
    std::optional<std::vector<AssetRef>> GetEnemyList(NinjaRank rank) const;
    std::optional<AssetRef> GetRankBadge(NinjaRank rank) const;
    // The library of the first set whose range holds the id.
    std::optional<AssetRef> GetClothingLibrary(int clothingId) const;

    // What the backend reads hand over; a missing document gives none, which empties the list.
    void SetBlackListEmails(std::optional<std::vector<std::string>> emails);
    void SetWhiteListCharacterIds(std::optional<std::vector<std::string>> ids);
    // Whether the backend has answered for the list; the authored content no longer applies.
    bool HasBackendBlackListEmails() const { return backendBlackList_; }
    bool HasBackendWhiteListCharacterIds() const { return backendWhiteList_; }

protected:
    void Awake() override;
    // Asks the backend for the two account lists, one request after the other without
    // waiting; a failed read leaves the list as it is.
    void Start() override;
    void OnDestroy() override;

private:
    bool backendBlackList_ = false;
    bool backendWhiteList_ = false;
};
