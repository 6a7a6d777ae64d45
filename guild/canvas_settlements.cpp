// The settlements page, its buildings and the upgrade prompt.
#include "guild/canvas_settlements.h"

#include <cctype>
#include <cstdio>
#include <memory>

#include "backend/firebase_manager.h"
#include "data/text_format.h"
#include "docdb/value.h"
#include "engine/debug_log.h"
#include "guild/guild_action_rights.h"
#include "guild/guild_market_commands.h"
#include "guild/guild_operations.h"
#include "guild/guild_records.h"
#include "guild/guild_status.h"
#include "shell/game_manager.h"
#include "shell/overlay_manager.h"
#include "ui/builder.h"
#include "ui/text.h"
#include "ui/widgets.h"

namespace {

// Shows the guild's four settlements with their levels and buffs, and lets a member with the right
// upgrade them. The page loads the levels from the guild document into the building objects, and a
// building's button opens a shared prompt for its next level. After a confirmation the prompt
// sends the upgrade, writes the returned level into the building and calls the building's
// OnLevelUp, which makes the page load again. The loading overlay raised for the upgrade is handed
// on to that reload, which hides it at its end.
void ShowLoading() {
    if (GameManager::Instance) GameManager::Instance->ShowLoading();
}

void HideLoading() {
    if (GameManager::Instance) GameManager::Instance->HideLoading();
}

struct BuildingText {
    std::string_view key;
    const char* format;
};

// The order must match the slots array in CanvasSettlements::Build, which pairs the two by index.
// The keys also serve as field names in the guild's settlements map and as picture file names, so
// renaming one affects all three uses.
constexpr BuildingText kBuildings[] = {
    {"ramen", "+{0}% Max HP and CP"},
    {"armory", "+{0}% Damage"},
    {"temple", "+{0}% Debuff Resist"},
    {"training_hall", "+{0}% Agility"},
};

// Returns a pointer into the constant table, so it stays valid; an unknown key gives null.
const BuildingText* TextOf(std::string_view key) {
    for (const BuildingText& b : kBuildings) {
        if (b.key == key) return &b;
    }
    return nullptr;
}

// A missing or non-numeric level counts as 0.
int LevelIn(const docdb::Map& settlements, const char* key) {
    const docdb::Value& level = docdb::FieldOrNull(settlements, key);
    return level.is_number() ? level.ToInt32() : 0;
}

}  // namespace

// An unknown key gives an empty text, so the label is blank.
std::string Settlement::BuffText(std::string_view key, int level) {
    const BuildingText* text = TextOf(key);
    if (!text) return {};
    const float percent = GuildStatus::GetSettlementBuff(key, level) * 100.0f;
    char digits[32];
    // Seven significant digits hide the rounding noise of the float product, and %g drops trailing
    // zeros. A buff of 0.15 times 100 comes out slightly above 15 as a float and still prints as
    // 15, so the ramen line reads +15% Max HP and CP.
    std::snprintf(digits, sizeof digits, "%.7g", static_cast<double>(percent));
    return TextFormat::Format(text->format, std::string(digits));
}

// Underscores are dropped and mark a new word. A space goes in front of each capitalised word, the
// first one included, so training_hall becomes " Training Hall".
std::string Settlement::DisplayName(std::string_view key) {
    std::string out;
    bool wordStart = true;
    for (char c : key) {
        if (c == '_') {
            wordStart = true;
            continue;
        }
        if (wordStart && c >= 'a' && c <= 'z') {
            out += ' ';
            out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        } else {
            // Also taken by a word that starts with anything but a lowercase letter, which then
            // gets no space: ramen_2 becomes " Ramen2".
            out += c;
        }
        wordStart = false;
    }
    return out;
}

// Draws from currentLevel, so the caller has to set that first, as Load does. At the maximum level
// the button is switched off and its text changes to kMaxed.
void Settlement::SetData(const std::string& key) {
    name = key;
    if (level) level->SetText(TextFormat::Format(kLevelFormat, currentLevel));
    if (buffDesc) buffDesc->SetText(BuffText(name, currentLevel));
    const bool below = currentLevel < GuildStatus::kMaxSettlementLevel;
    if (btnUpgrade) btnUpgrade->interactable = below;
    if (btnUpgradeText) btnUpgradeText->SetText(below ? kLevelUp : kMaxed);
}

// One prompt serves all the buildings: the texts start empty and Show fills them for the building
// it is given.
SettlementLevelUpPrompt* SettlementLevelUpPrompt::Build(engine::GameObject* parent) {
    using namespace ui;
    namespace pal = build::palette;
    auto* root = build::Panel(parent, "SettlementLevelUpPrompt", {0, 60, 620, 420}, pal::kPanelLight);
    auto* prompt = root->AddComponent<SettlementLevelUpPrompt>();
    engine::Ref<SettlementLevelUpPrompt> self = prompt->RefAs(prompt);
    prompt->settlementImage = build::Panel(root, "SettlementImage", {-210, -110, 140, 140}, {1, 1, 1, 1})->GetComponent<Image>();
    prompt->settlementName = build::Label(root, "SettlementName", {80, -160, 360, 50}, "", 32, TextAlign::MiddleLeft);
    prompt->settlementName->color = pal::kGold;
    prompt->curLevel = build::Label(root, "CurLevel", {80, -105, 360, 40}, "", 24, TextAlign::MiddleLeft);
    prompt->nextLevel = build::Label(root, "NextLevel", {80, -60, 360, 40}, "", 24, TextAlign::MiddleLeft);
    prompt->buffDesc = build::Label(root, "BuffDesc", {0, 20, 560, 40}, "", 26);
    prompt->warfundCost = build::Label(root, "WarfundCost", {0, 70, 560, 40}, "", 26);
    auto* upgrade = build::TextButton(root, "BtnUpgrade", {-100, 150, 180, 60}, "Upgrade", pal::kAccent, 26);
    upgrade->onClick.AddListener([self] {
        if (SettlementLevelUpPrompt* open = self.get()) open->Upgrade();
    });
    auto* close = build::TextButton(root, "BtnClose", {100, 150, 160, 60}, "Close", pal::kButton, 26);
    close->onClick.AddListener([self] {
        if (SettlementLevelUpPrompt* open = self.get()) open->Close();
    });
    root->SetActive(false);
    return prompt;
}

// Fills the prompt for the step from the building's current level to the next one. At level 3 it
// shows levels 3 and 4, with the buff and the cost of level 4. Post calls it again after an
// upgrade to move on to the following step.
void SettlementLevelUpPrompt::Show(Settlement* building) {
    if (!building) return;
    // Held as a Ref because the building may be gone by the time the player confirms; Upgrade and
    // Post both test it.
    settlement = building->RefAs(building);
    const int at = building->currentLevel;
    cost = GuildStatus::GetSettlementUpgradeCost(at + 1);
    if (settlementImage && building->sprite) {
        settlementImage->sprite = building->sprite->sprite;
        settlementImage->color = building->sprite->color;
    }
    if (settlementName) settlementName->SetText(Settlement::DisplayName(building->name));
    if (curLevel) curLevel->SetText(TextFormat::Format(Settlement::kLevelFormat, at));
    if (nextLevel) nextLevel->SetText(TextFormat::Format(Settlement::kLevelFormat, at + 1));
    if (buffDesc) buffDesc->SetText(Settlement::BuffText(building->name, at + 1));
    if (warfundCost) warfundCost->SetText("Warfund: " + std::to_string(cost));
    gameObject()->SetActive(true);
}

void SettlementLevelUpPrompt::Close() { gameObject()->SetActive(false); }

void SettlementLevelUpPrompt::Upgrade() {
    if (!settlement) return;
    OverlayManager* overlay = OverlayManager::Instance;
    if (!overlay) return;
    engine::Ref<SettlementLevelUpPrompt> self = RefAs(this);
    // The cost only words the question. Post sends the guild and the building's key, not this
    // number.
    overlay->ShowConfirmation(TextFormat::Format(kQuestion, cost), [self] {
        if (SettlementLevelUpPrompt* open = self.get()) open->Post();
    });
}

// Looks the building up again, since it can disappear while the confirmation is open.
void SettlementLevelUpPrompt::Post() {
    Settlement* building = settlement.get();
    if (!building) return;
    ShowLoading();
    engine::Ref<SettlementLevelUpPrompt> self = RefAs(this);
    GuildMarketWrites::Upgrade(GuildStatus::GuildId, building->name, [self](const CommandResult& answer) {
        SettlementLevelUpPrompt* open = self.get();
        Settlement* upgraded = open ? open->settlement.get() : nullptr;
        // Covers a refused or failed command and also a finished one whose prompt or building is
        // gone. Only a refusal has a reason to show; the others just drop the overlay.
        if (answer.status != CommandResult::Status::Done || !upgraded) {
            HideLoading();
            if (answer.status == CommandResult::Status::Refused) Notice(answer.reason, NoticeTone::Error);
            return;
        }
        Notice(kUpgraded);
        // Set before Show runs below, because the prompt takes its levels and cost from this field
        // and the page's reload answers through its own callback.
        upgraded->currentLevel = docdb::FieldOrNull(answer.result, kLevelField).ToInt32();
        // The overlay stays up here on purpose: the handler set by Load reloads the page, and that
        // reload hides it. Without a handler it has to be hidden now.
        if (upgraded->OnLevelUp) upgraded->OnLevelUp();
        else HideLoading();
        if (open->onUpgraded) open->onUpgraded();
        // Same as having reached the maximum: there is no next level to offer, so the prompt
        // closes instead of being filled again.
        if (upgraded->currentLevel > GuildStatus::kMaxSettlementLevel - 1) return open->Close();
        open->Show(upgraded);
    });
}

CanvasSettlements* CanvasSettlements::Build(engine::GameObject* parent) {
    using namespace ui;
    namespace pal = build::palette;
    auto* root = build::Panel(parent, "Settlements", {0, 60, 1320, 500}, pal::kPanel);
    auto* page = root->AddComponent<CanvasSettlements>();
    engine::Ref<CanvasSettlements> self = page->RefAs(page);
    build::Label(root, "Title", {0, -200, 600, 50}, "Settlements", 32)->color = pal::kGold;
    // Pointers to the page's own fields, in the order of kBuildings, so the loop can store each
    // building it creates. A new table entry needs a slot here too, or the index runs past the end
    // of this array.
    Settlement** slots[] = {&page->ramen, &page->armory, &page->temple, &page->trainingHall};
    // With a step of 330 the four cells land at -495, -165, 165 and 495, evenly around 0, and
    // cells 300 wide leave gaps of 30.
    float x = -495;
    for (std::size_t i = 0; i < std::size(kBuildings); ++i, x += 330) {
        const BuildingText& b = kBuildings[i];
        const std::string key(b.key);
        engine::GameObject* cell = build::Panel(root, "Settlement_" + key, {x, 10, 300, 330}, pal::kPanelLight);
        auto* building = cell->AddComponent<Settlement>();
        building->name = key;
        building->sprite = build::Panel(cell, "Sprite", {0, -95, 132, 110}, {1, 1, 1, 1})->GetComponent<Image>();
        building->sprite->sprite = "pictures/guild/settlements/" + key + ".png";
        building->sprite->preserveAspect = true;
        build::Label(cell, "Name", {0, -30, 280, 40}, Settlement::DisplayName(key), 26)->color = pal::kGold;
        building->level = build::Label(cell, "Level", {0, 15, 280, 36}, "", 24);
        building->buffDesc = build::Label(cell, "BuffDesc", {0, 55, 280, 36}, "", 22);
        building->btnUpgrade = build::TextButton(cell, "BtnUpgrade", {0, 120, 220, 60}, Settlement::kLevelUp, pal::kAccent, 24);
        building->btnUpgradeText = building->btnUpgrade->gameObject()->GetComponentInChildren<Text>(true);
        engine::Ref<Settlement> ref = building->RefAs(building);
        // The building is captured as a Ref as well; if it is gone, LevelUp receives null and Show
        // returns without opening.
        building->btnUpgrade->onClick.AddListener([self, ref] {
            if (CanvasSettlements* open = self.get()) open->LevelUp(ref.get());
        });
        *slots[i] = building;
    }
    auto* close = build::TextButton(root, "BtnClose", {0, 215, 160, 56}, "Close", pal::kButton, 26);
    close->onClick.AddListener([self] {
        if (CanvasSettlements* open = self.get()) open->Close();
    });
    page->levelUpPrompt = SettlementLevelUpPrompt::Build(root);
    root->SetActive(false);
    return page;
}

void CanvasSettlements::Open() {
    gameObject()->SetActive(true);
    // A prompt left open from an earlier visit would show a level and cost read before this load.
    if (levelUpPrompt) levelUpPrompt->Close();
    Load(true);
}

void CanvasSettlements::Close() { gameObject()->SetActive(false); }

// Reads the guild's levels into the four buildings. The flag allows one reset of a missing
// settlements map; the calls made after a reset or an upgrade pass false.
void CanvasSettlements::Load(bool resetIfMissing) {
    FirebaseManager* access = FirebaseManager::Instance;
    if (!access) return;
    ShowLoading();
    engine::Ref<CanvasSettlements> self = RefAs(this);
    const std::string guildId = GuildStatus::GuildId;
    GuildRecords(*access).LoadGuildDocument(guildId, [self, guildId, resetIfMissing](const docdb::Document& guild) {
        CanvasSettlements* page = self.get();
        if (!page) return HideLoading();
        const docdb::Map* settlements = docdb::FieldOrNull(guild, "settlements").if_map();
        // Only a co-leader or the leader may write the levels; for anyone else the buildings
        // show 0 until the first upgrade writes all four.
        if (!settlements && resetIfMissing && GuildRights::MayEditSettings(GuildStatus::position)) {
            // Reloading with false, even after a failed reset, prevents an endless loop of resets:
            // the second pass shows 0 for whatever is still missing.
            return GuildOperations::ResetSettlements(guildId, [self](const CommandResult& answer) {
                if (answer.status != CommandResult::Status::Done) engine::DebugLog::Warning("Settlements not reset: " + answer.reason);
                if (CanvasSettlements* again = self.get()) again->Load(false);
                else HideLoading();
            });
        }
        // A named empty map lets the reference below bind to an existing object in both cases, so
        // the stored map is not copied.
        const docdb::Map none;
        const docdb::Map& levels = settlements ? *settlements : none;
        for (Settlement* building : {page->armory, page->ramen, page->temple, page->trainingHall}) {
            if (!building) continue;
            building->currentLevel = LevelIn(levels, building->name.c_str());
            building->SetData(building->name);
            // Set anew at each load. If the page is gone when it runs, it hides the overlay that
            // Post left showing.
            building->OnLevelUp = [self] {
                if (CanvasSettlements* again = self.get()) again->Load(false);
                else HideLoading();
            };
        }
        HideLoading();
    });
}

// The member's position is checked before the prompt opens, so someone without the right sees the
// reason at once instead of after confirming.
void CanvasSettlements::LevelUp(Settlement* building) {
    if (auto refusal = GuildActionRights::Refusal(GuildAction::UpgradeSettlement, GuildStatus::position))
        return Notice(std::string(*refusal), NoticeTone::Error);
    if (levelUpPrompt) levelUpPrompt->Show(building);
}
