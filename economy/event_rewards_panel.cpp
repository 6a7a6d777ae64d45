// The event reward shop: its grid, its marks and its purchase.
#include "economy/event_rewards_panel.h"

#include <algorithm>
#include <memory>

#include "backend/firebase_manager.h"
#include "backend/server_time.h"
#include "data/item_manager.h"
#include "data/pet_records_codec.h"
#include "data/resource_manager.h"
#include "data/save_manager.h"
#include "data/text_format.h"
#include "economy/gacha_reward_slot_preview.h"
#include "progression/user_charge.h"
#include "shell/game_manager.h"
#include "shell/game_utility.h"
#include "shell/overlay_manager.h"
#include "ui/builder.h"

namespace {

// Shows a limited event's goods and sells them. LoadRewards reads the user's purchase log, then
// BuildGrid makes a cell for each good, marks those owned and gives the others a buy action. That
// action leads to Buy, which checks what can be known locally, and on to Pay, which fetches the
// server's time and sends the purchase. Once it is answered, the good is put into the local player
// and saved, whether or not the panel still exists. Two fields guard the waiting: a counter drops
// outdated log answers and a flag blocks a second purchase.
void HideLoading() {
    if (GameManager::Instance) GameManager::Instance->HideLoading();
}

// Returns an empty reference when the resources aren't loaded or the index is outside the list.
// The negative test must precede the cast, which would turn -1 into a huge number.
std::string MiscSprite(int index) {
    const ResourceManager* resources = ResourceManager::Instance;
    if (!resources || index < 0 || resources->miscSprites.size() <= static_cast<std::size_t>(index)) return {};
    return resources->miscSprites[static_cast<std::size_t>(index)].reference;
}

// The currencies and events whose pictures the resource catalogue holds.
struct CurrencyPicture {
    const char* name;
    int sprite;
};
// Currency names and event names share this table, so either finds the picture: "event_coin" gives
// sprite 17, and "xmas_2023" and its candy both give 13.
constexpr CurrencyPicture kCurrencyPictures[] = {
    {"hlwn_2023_candy", 6},   {"hlwn_2023", 6},         {"xmas_2023_candy", 13}, {"xmas_2023", 13},
    {"susanoo_fragment", 14}, {"susanoo_training", 14}, {"vltn_2024_rose", 15},  {"vltn_2024", 15},
    {"easter_egg_2024", 16},  {"easter_2024", 16},      {"event_coin", 17}};

bool Contains(const std::vector<int>& list, int id) { return std::find(list.begin(), list.end(), id) != list.end(); }

// Wraps a catalogue reference as a permanent gacha reward, so that the gacha preview's Describe
// can supply the name, picture and text of an event good.
SOGachaReward AsReward(const CatalogueRef& ref) {
    SOGachaReward reward;
    reward.type = GachaRewardType::Permanent;
    reward.permanent = ref;
    return reward;
}

}  // namespace

EventRewardSlot* EventRewardSlot::Create(engine::GameObject* parent, const std::string& name, float x, float y) {
    using namespace ui;
    namespace pal = build::palette;
    auto* cell = build::Panel(parent, name, {x, y, 170, 200}, pal::kPanelLight);
    cell->GetComponent<Image>()->cornerRadius = 14;
    // The button covers the whole cell. Both pictures ignore raycasts so that a press on them
    // reaches it.
    cell->AddComponent<Button>();
    auto* slot = cell->AddComponent<EventRewardSlot>();
    slot->itemIcon = build::Node(cell, "Icon", {0, -20, 120, 120})->AddComponent<Image>();
    slot->itemIcon->preserveAspect = true;
    slot->itemIcon->raycastTarget = false;
    slot->costIcon = build::Node(cell, "CostIcon", {-40, 70, 40, 40})->AddComponent<Image>();
    slot->costIcon->preserveAspect = true;
    slot->costIcon->raycastTarget = false;
    slot->cost = build::Label(cell, "Cost", {25, 70, 100, 40}, "", 28, TextAlign::MiddleLeft);
    slot->cost->color = pal::kGold;
    slot->checkMark = build::Label(cell, "CheckMark", {55, -75, 50, 50}, "\u2713", 40)->gameObject();
    slot->checkMark->GetComponent<Text>()->color = pal::kAccent;
    // Hidden until BuildGrid knows whether the good is owned.
    slot->checkMark->SetActive(false);
    return slot;
}

std::string EventRewardsPanel::CurrencySprite(const std::string& name) {
    for (const CurrencyPicture& picture : kCurrencyPictures) {
        if (name == picture.name) return MiscSprite(picture.sprite);
    }
    // An unlisted name yields an empty reference, not an error.
    return {};
}

// Decides the mark in two steps: first the logged purchase keys, then the player's own
// collections. The second step catches goods obtained in some other way, and the first still works
// without a loaded player.
bool EventRewardsPanel::Owns(const LimitedEventReward& reward) const {
    // A good that can be bought repeatedly never counts as owned, even when the log lists it.
    if (!reward.OnceOnly()) return false;
    if (std::find(purchasedKeys.begin(), purchasedKeys.end(), reward.Key()) != purchasedKeys.end()) return true;
    const PlayerData* player = Played();
    if (!player) return false;
    const CatalogueRef& ref = reward.ref;
    switch (ref.kind) {
        case CatalogueKind::Jutsu: return GameUtility::OwnsJutsu(ref.key);
        case CatalogueKind::Weapon: return Contains(player->GetAllWeapons(), ref.itemId);
        case CatalogueKind::Clothing: return Contains(player->GetAllClothing(), ref.itemId);
        // Back items and accessories come as optional lists; a missing one counts as empty.
        case CatalogueKind::Back: return Contains(player->GetAllBackItems().value_or(std::vector<int>{}), ref.itemId);
        case CatalogueKind::Accessory: return Contains(player->GetAllAccs().value_or(std::vector<int>{}), ref.itemId);
        case CatalogueKind::Hair: return Contains(player->GetAllHairs(), ref.itemId);
        case CatalogueKind::Pet: return GameUtility::OwnsPet(ref.key);
        // Kinds without a collection to search here count as not owned unless the log names them.
        default: return false;
    }
}

// Collects the cells from the grid's children on each call, so no second list has to be kept in
// step. Children without a slot component are skipped.
std::vector<EventRewardSlot*> EventRewardsPanel::Slots() const {
    std::vector<EventRewardSlot*> slots;
    if (!grid) return slots;
    for (std::size_t i = 0; i < grid->childCount(); ++i) {
        if (auto* slot = grid->child(i)->GetComponent<EventRewardSlot>()) slots.push_back(slot);
    }
    return slots;
}

void EventRewardsPanel::LoadRewards() {
    // Leaves before the loading screen and the log request, with the grid as it was.
    if (event.rewards.empty()) return Notice(kComingSoon);
    if (GameManager::Instance) GameManager::Instance->ShowLoading("");
    purchasedKeys.clear();
    if (grid) {
        for (std::size_t i = 0; i < grid->childCount(); ++i) engine::Destroy(grid->child(i));
    }
    // Numbers this load. If a second call raises the counter to 2 while load 1 is waiting, the
    // answer to 1 no longer matches and is dropped, so the grid isn't built twice.
    const std::uint64_t reading = ++loading_;
    engine::Ref<EventRewardsPanel> self = RefAs(this);
    auto build = [self, reading](std::optional<docdb::Document> log) {
        EventRewardsPanel* panel = self.get();
        if (!panel || reading != panel->loading_) return;
        if (log) {
            const docdb::List* lines =
                docdb::FieldOrNull(*log, LimitedEventPurchase::LogField(panel->event.eventName)).if_list();
            // A missing field, or one that isn't a list, counts as no purchases; entries that
            // aren't maps are skipped.
            for (const docdb::Value& line : lines ? *lines : docdb::List{}) {
                const docdb::Map* entry = line.if_map();
                // Taken as text because Owns compares it with the text of the reward's Key.
                if (entry) panel->purchasedKeys.push_back(docdb::FieldOrNull(*entry, "item_id").ToText());
            }
        }
        // Runs after the keys are filled, since the marks depend on them. Without a log the marks
        // rest on the player's collections alone.
        panel->BuildGrid();
        HideLoading();
    };
    // With no backend the grid is built at once and without a log.
    if (!FirebaseManager::Instance) return build(std::nullopt);
    FirebaseManager::Instance->LoadUserLogsOrEmpty(std::move(build));
}

void EventRewardsPanel::BuildGrid() {
    const bool female = GameUtility::IsFemale();
    const std::string costPicture =
        event.UsesEventCoin() ? MiscSprite(kEventCoinSprite) : CurrencySprite(event.eventName);
    engine::Ref<EventRewardsPanel> self = RefAs(this);
    for (std::size_t i = 0; i < event.rewards.size(); ++i) {
        const LimitedEventReward& reward = event.rewards[i];
        // Four cells to a row: good 5 has column 1 and row 1, so x is -95 and y is 110.
        const float x = -285.0f + 190.0f * static_cast<float>(i % 4);
        const float y = -110.0f + 220.0f * static_cast<float>(i / 4);
        EventRewardSlot* slot = EventRewardSlot::Create(grid, "Reward" + std::to_string(i), x, y);
        // Each cell gets a copy of the callback, so it has to be set on the panel before the
        // rewards are loaded.
        slot->OnBuySuccess = OnBuySuccess;
        slot->isOwned = Owns(reward);
        if (slot->checkMark) slot->checkMark->SetActive(slot->isOwned);
        if (slot->costIcon) slot->costIcon->sprite = costPicture;
        ItemDetails details = GachaRewardSlotPreview::Describe(AsReward(reward.ref), female);
        // A good that can't be described keeps its cell, currency picture and mark, but has no
        // price, details or buy action.
        if (details.name.empty()) continue;
        if (slot->cost) slot->cost->text = std::to_string(reward.price);
        if (slot->itemIcon) slot->itemIcon->sprite = details.icon;
        if (reward.ref.kind == CatalogueKind::Pet) details.name = "(Pet) " + details.name;
        if (!reward.OnceOnly()) details.desc += EventRewardSlot::kConsumableNote;
        slot->offered = !slot->isOwned;
        if (slot->offered) {
            const int index = static_cast<int>(i);
            details.btnAction1Name = EventRewardSlot::kBuy;
            // Carries the index, not the good. Buy tests it again, because the event may hold
            // other rewards by the time of the press.
            details.action1 = [self, index] {
                if (EventRewardsPanel* panel = self.get()) panel->Buy(index);
            };
        }
        if (GameManager::Instance) GameManager::Instance->SetAsReward(slot->gameObject(), details);
    }
}

void EventRewardsPanel::Buy(int index) {
    // The flag stays set from Pay until an answer arrives, so a second press meanwhile is ignored.
    if (index < 0 || static_cast<std::size_t>(index) >= event.rewards.size() || buying_) return;
    const CatalogueRef& ref = event.rewards[static_cast<std::size_t>(index)].ref;
    if (ref.kind == CatalogueKind::Clothing) {
        // With no catalogue or no answer for the item, the clothing counts as not female.
        const bool femaleClothing =
            ItemCatalogue::Instance && ItemCatalogue::Instance->IsClothingFemale(ref.itemId).value_or(false);
        const bool female = GameUtility::IsFemale();
        if (!female && femaleClothing) return Notice(kFemaleOnly);
        if (female && !femaleClothing) return Notice(kMaleOnly);
    }
    if (ref.kind == CatalogueKind::Consumable) {
        const PlayerData* player = Played();
        // A capacity of 0 or less means no limit here. With a capacity of 20, 19 stored items let
        // the purchase go on and 20 stop it.
        if (player && player->itemsStorageCapacity > 0 &&
            player->StoredItemCount() >= static_cast<std::size_t>(player->itemsStorageCapacity))
            return Notice(kStorageFull);
    }
    Pay(index);
}

// Sends the purchase in two waits, first for the server's time and then for the command's answer.
// The loading screen and the flag span both.
void EventRewardsPanel::Pay(int index) {
    buying_ = true;
    if (GameManager::Instance) GameManager::Instance->ShowLoading(kProcessing);
    engine::Ref<EventRewardsPanel> self = RefAs(this);
    // Copied so that the index, already checked by Buy, still points at the same reward if the
    // panel's event changes during the wait.
    const LimitedEventTerms terms = event;
    ServerTime::Get([self, terms, index](ServerTime::DateTime now) {
        // When the panel has gone before the time arrives, nothing has been sent yet, so the
        // purchase is simply dropped.
        if (!self) return HideLoading();
        const LimitedEventReward reward = terms.rewards[static_cast<std::size_t>(index)];
        auto purchase = std::make_shared<const LimitedEventPurchase>(FirebaseManager::OwnUserId(), terms, index, now);
        user_charge::RunAnswered(
            std::move(purchase),
            [self, reward](const CommandResult&) {
                // The purchase is committed at this point, so the grant and the save come before
                // the test for the panel.
                ApplyEventGrant(reward.ref);
                if (SaveManager::Instance) SaveManager::Instance->SaveGame();
                HideLoading();
                if (OverlayManager::Instance) OverlayManager::Instance->Hide();
                const ItemDetails shown = GachaRewardSlotPreview::Describe(AsReward(reward.ref), GameUtility::IsFemale());
                user_charge::Done(TextFormat::Format(kGot, shown.name));
                EventRewardsPanel* panel = self.get();
                if (!panel) return;
                // Cleared before the callback runs, so that code called from there can already
                // start another purchase.
                panel->buying_ = false;
                if (panel->OnBuySuccess) panel->OnBuySuccess();
            },
            [self](const std::string& message) {
                // Refusal and the ending below must clear the flag too, or this panel would accept
                // no further purchase.
                if (EventRewardsPanel* panel = self.get()) panel->buying_ = false;
                user_charge::Notice(message);
            },
            "",
            [self] {
                if (EventRewardsPanel* panel = self.get()) panel->buying_ = false;
                HideLoading();
            });
    });
}

void ApplyEventGrant(const CatalogueRef& ref) {
    PlayerData* player = Played();
    if (!player) return;
    switch (ref.kind) {
        case CatalogueKind::Weapon: player->SetOwnedWeapon(ref.itemId, true); return;
        case CatalogueKind::Clothing: player->SetOwnedClothing(ref.itemId, true); return;
        case CatalogueKind::Back: player->SetOwnedBackItem(ref.itemId, true); return;
        case CatalogueKind::Accessory: player->SetOwnedAccessory(ref.itemId, true); return;
        case CatalogueKind::Hair: player->SetOwnedHair(ref.itemId, true); return;
        case CatalogueKind::Consumable: player->SetStoredItem(ref.itemId, true); return;
        case CatalogueKind::Jutsu:
            // The list is searched first so that a jutsu already known isn't added twice.
            if (std::find(player->allJutsus.begin(), player->allJutsus.end(), ref.key) == player->allJutsus.end())
                player->allJutsus.push_back(ref.key);
            return;
        case CatalogueKind::Pet:
            // Pets are kept as text that is read, changed and written back. Unreadable text is
            // left untouched, and a pet already held keeps its record, which Set would otherwise
            // replace with zeros.
            if (std::optional<PetRecords> pets = PetRecords::Read(player->jsonPets); pets && !pets->Has(ref.key)) {
                pets->Set(ref.key, 0, 0);
                player->jsonPets = pets->Write();
            }
            return;
        // Changes nothing in the local player.
        case CatalogueKind::Material: return;
    }
}
