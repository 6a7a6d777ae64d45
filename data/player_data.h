// The in-memory state of one character: identity, progress, equipment, owned things, counters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct RawData;

// One save slot's character. The played one is the save manager's current data; other
// instances are read-only views of other players built from their user documents. Every field
// carries the name of the save record's field it is copied from and to.
//
// Texts the record may hold as null are empty texts here. The owned-item lists keep their
// duplicates and order; only `allBackItems` and `allAccs` can be absent (a model read from a
// user document that lacks them), which the model keeps distinct from empty.
class PlayerData {
public:
    // The empty model: numbers 0, texts and lists empty, no back item or accessory owned or
    // worn (`accId` and `backId` -1), `allBackItems` and `allAccs` absent.
    PlayerData() = default;
    // Copies every record field; absent record lists become empty lists.
    explicit PlayerData(const RawData& record);
    // The model of a brand-new character.
    static PlayerData NewCharacter();

    // The marks of an equipped-jutsu slot that holds nothing, and of one not yet opened.
    static constexpr std::string_view kEmptySlot = "EMPTY";
    static constexpr std::string_view kLockedSlot = "LOCKED";

    std::string id;
    std::string name;
    int level = 0;
    int xp = 0;
    std::string element;
    std::string rank;
    int weaponId = 0;
    int clothingId = 0;
    int hairId = 0;
    int accId = -1;
    int backId = -1;
    std::string hairColor;
    int statPts = 0;
    int ptsHp = 0;
    int ptsCp = 0;
    int ptsStr = 0;
    int ptsFlex = 0;
    int ptsCon = 0;
    int ptsPur = 0;
    int ptsRes = 0;
    int ptsAgi = 0;
    std::vector<std::string> equippedJutsus;
    std::vector<std::string> allJutsus;
    int itemsStorageCapacity = 0;
    std::string jsonMaterials;
    std::string jsonMissionStars;
    std::string jsonMissionRewards;
    int chuninExamStage = 0;
    int joninExamStage = 0;
    int specialJoninExamStage = 0;
    int specialJoninExamSubChapter = 0;
    int ninjaTutorExamStage = 0;
    int ninjaTutorExamSubChapter = 0;
    std::vector<std::string> recruits;
    std::vector<std::string> recruited;
    int bossRaidTokenAttack = 0;
    std::string jsonPets;
    std::string activePet;
    std::vector<int> completedChallengeIds;
    std::vector<std::string> completedOfflineBossIds;
    bool isDailyRewardClaimed = false;
    int curDailyRewardDay = 0;
    int tokenSavingsDailyLimit = 0;
    // Unix time in seconds (UTC); 0 when no upgrade is running.
    std::int64_t jutsuSlotsUpgradeTimeLimit = 0;
    std::vector<std::string> jutsuPresets;
    int activePreset = 0;
    int adWatchCountForTeammateReset = 0;
    std::string division;

    // The lists below are read as copies and replaced as a whole, so a caller's changes reach
    // the model only when written back. Each add-or-remove operation appends the id when the
    // flag is set (even when it is already there) and otherwise removes its first occurrence.
    std::vector<int> GetEquippedItems() const { return equippedItems_; }
    void SetEquippedItems(std::vector<int> ids) { equippedItems_ = std::move(ids); }
    void SetEquippedItem(int id, bool equipped);

    std::vector<int> GetAllWeapons() const { return allWeapons_; }
    void SetAllWeapons(std::vector<int> ids) { allWeapons_ = std::move(ids); }
    void SetOwnedWeapon(int id, bool owned);

    std::vector<int> GetAllClothing() const { return allClothing_; }
    void SetAllClothing(std::vector<int> ids) { allClothing_ = std::move(ids); }
    void SetOwnedClothing(int id, bool owned);

    // Absent (nullopt) when the model came from a user document without the list; adding to
    // an absent list starts it.
    std::optional<std::vector<int>> GetAllBackItems() const { return allBackItems_; }
    void SetAllBackItems(std::optional<std::vector<int>> ids) { allBackItems_ = std::move(ids); }
    void SetOwnedBackItem(int id, bool owned);

    std::optional<std::vector<int>> GetAllAccs() const { return allAccs_; }
    void SetAllAccs(std::optional<std::vector<int>> ids) { allAccs_ = std::move(ids); }
    void SetOwnedAccessory(int id, bool owned);

    // Consumables in storage, one entry per piece held.
    std::vector<int> GetAllItems() const { return allItems_; }
    void SetAllItems(std::vector<int> ids) { allItems_ = std::move(ids); }
    void SetStoredItem(int id, bool add);
    // The number of pieces in storage, without copying the list.
    std::size_t StoredItemCount() const { return allItems_.size(); }

    std::vector<int> GetAllHairs() const { return allhairs_; }
    void SetAllHairs(std::vector<int> ids) { allhairs_ = std::move(ids); }
    void SetOwnedHair(int id, bool owned);

    friend bool operator==(const PlayerData&, const PlayerData&) = default;

private:
    std::vector<int> equippedItems_;
    std::vector<int> allWeapons_;
    std::vector<int> allClothing_;
    std::optional<std::vector<int>> allBackItems_;
    std::optional<std::vector<int>> allAccs_;
    std::vector<int> allItems_;
    std::vector<int> allhairs_;
};
