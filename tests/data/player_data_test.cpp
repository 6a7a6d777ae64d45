// The player data model: its list operations and its copies to and from the save record.
#include <gtest/gtest.h>

#include <functional>

#include "data/player_data.h"
#include "data/raw_data.h"
#include "sample_records.h"

namespace {

// One owned-id list of the model, reached through its get and its add-or-remove operation.
struct IdList {
    const char* name;
    // Returns the list by value, so each check reads the current state of the model.
    std::function<std::vector<int>(const PlayerData&)> get;
    // The flag chooses the operation: true adds the id and false removes it.
    std::function<void(PlayerData&, int, bool)> change;
};

// Lets one test run over every owned-id list. The back item and accessory lists are optional in
// the model, so an absent one is shown as {-99}, which cannot pass for an empty list.
std::vector<IdList> AllIdLists() {
    return {
        {"equippedItems", &PlayerData::GetEquippedItems, &PlayerData::SetEquippedItem},
        {"allWeapons", &PlayerData::GetAllWeapons, &PlayerData::SetOwnedWeapon},
        {"allClothing", &PlayerData::GetAllClothing, &PlayerData::SetOwnedClothing},
        {"allBackItems",
         [](const PlayerData& d) { return d.GetAllBackItems().value_or(std::vector<int>{-99}); },
         &PlayerData::SetOwnedBackItem},
        {"allAccs",
         [](const PlayerData& d) { return d.GetAllAccs().value_or(std::vector<int>{-99}); },
         &PlayerData::SetOwnedAccessory},
        {"allItems", &PlayerData::GetAllItems, &PlayerData::SetStoredItem},
        {"allhairs", &PlayerData::GetAllHairs, &PlayerData::SetOwnedHair},
    };
}

TEST(PlayerDataTest, AddAppendsDuplicatesAndRemoveTakesTheFirstOccurrence) {
    for (const IdList& list : AllIdLists()) {
        SCOPED_TRACE(list.name);
        // The first argument is the number of stored items. With 0 the allItems list starts empty,
        // which is why it is not cleared with the others below.
        PlayerData data(SampleRecords::Full(0, 1, 0));
        data.SetAllWeapons({});
        data.SetAllClothing({});
        data.SetAllBackItems(std::vector<int>());
        data.SetAllAccs(std::vector<int>());
        data.SetEquippedItems({});
        data.SetAllHairs({});
        list.change(data, 4, true);
        list.change(data, 5, true);
        list.change(data, 4, true);
        EXPECT_EQ(list.get(data), (std::vector<int>{4, 5, 4}));
        // From 4, 5, 4 the removal takes the leading 4 and leaves 5, 4, so a duplicate survives.
        list.change(data, 4, false);
        EXPECT_EQ(list.get(data), (std::vector<int>{5, 4}));
        // Removing an id that is not in the list changes nothing.
        list.change(data, 9, false);
        EXPECT_EQ(list.get(data), (std::vector<int>{5, 4}));
    }
}

TEST(PlayerDataTest, ListsAreHandedOutAsCopies) {
    PlayerData data(SampleRecords::Full(10, 1, 0));
    std::vector<int> items = data.GetAllItems();
    // Appends to the copy alone; the model still has 10 items until SetAllItems hands the longer
    // list back.
    items.push_back(777);
    EXPECT_EQ(data.GetAllItems().size(), 10u);
    data.SetAllItems(items);
    EXPECT_EQ(data.GetAllItems().back(), 777);
    EXPECT_EQ(data.StoredItemCount(), 11u);
}

TEST(PlayerDataTest, EmptyModelHasNoBackItemsOrAccessoriesAndWearsNone) {
    PlayerData data;
    EXPECT_FALSE(data.GetAllBackItems().has_value());
    EXPECT_FALSE(data.GetAllAccs().has_value());
    // For worn accessories and back items -1 means none, since 0 could be a real id.
    EXPECT_EQ(data.accId, -1);
    EXPECT_EQ(data.backId, -1);
    EXPECT_EQ(data.level, 0);
    EXPECT_EQ(data.hairColor, "");
    // Adding to an absent list starts it.
    data.SetOwnedAccessory(2, true);
    EXPECT_EQ(data.GetAllAccs(), std::vector<int>{2});
}

TEST(PlayerDataTest, AbsentRecordListsBecomeEmptyModelLists) {
    RawData record = SampleRecords::Full(4, 2, 0);
    // Clears the optional lists of the record, as if a save did not contain them.
    record.allAccs.reset();
    record.allBackItems.reset();
    record.recruits.reset();
    record.recruited.reset();
    record.completedChallengeIds.reset();
    record.completedOfflineBossIds.reset();
    record.jutsuPresets.reset();
    PlayerData data(record);
    // The result is a present but empty list, unlike that of a default model, where these two
    // lists are absent.
    EXPECT_EQ(data.GetAllAccs(), std::vector<int>());
    EXPECT_EQ(data.GetAllBackItems(), std::vector<int>());
    EXPECT_TRUE(data.recruits.empty());
    EXPECT_TRUE(data.recruited.empty());
    EXPECT_TRUE(data.completedChallengeIds.empty());
    EXPECT_TRUE(data.completedOfflineBossIds.empty());
    EXPECT_TRUE(data.jutsuPresets.empty());
}

TEST(PlayerDataTest, RecordOfAModelAlwaysHasEveryList) {
    PlayerData data;
    // Makes the absence explicit for one list, while the back items are absent by default. The
    // record must hold an empty list for both.
    data.SetAllAccs(std::nullopt);
    RawData record(data);
    EXPECT_EQ(record.allAccs, std::vector<int>());
    EXPECT_EQ(record.allBackItems, std::vector<int>());
    EXPECT_EQ(record.recruits, std::vector<std::string>());
    EXPECT_TRUE(record.MissingModelList().empty());
    EXPECT_EQ(record.accId, -1);
}

TEST(PlayerDataTest, ModelToRecordToModelKeepsEveryField) {
    PlayerData data(SampleRecords::Full());
    // Goes from model to record and back, so a field missed in either direction breaks the
    // equality if its sample value differs from the default.
    EXPECT_EQ(PlayerData(RawData(data)), data);
    // This value is too large for a signed 32-bit number, so a narrowed time field would show
    // here.
    EXPECT_EQ(data.jutsuSlotsUpgradeTimeLimit, 4102444800LL);
    // Makes sure the sample wears real items, because -1 would also survive a conversion that
    // skipped these fields.
    EXPECT_EQ(data.accId, 3);
    EXPECT_EQ(data.backId, 7);
}

}  // namespace
