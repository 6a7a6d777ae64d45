// The raid window's reward tiers, read one after another from the shown raid's "rewards".
#include "world/online_raid_rewards.h"

#include <memory>

#include "backend/collection_names.h"
#include "backend/firebase_manager.h"
#include "data/item_manager.h"
#include "data/jutsu_manager.h"
#include "data/resource_manager.h"
#include "data/text_format.h"
#include "engine/debug_log.h"
#include "shell/game_manager.h"
#include "shell/reward_preview.h"
#include "ui/widgets.h"

namespace {

// Fills the reward cells of a raid from its tier documents, one tier at a time. OnEnable starts a
// chain in which LoadRewardTier reads a document, TierRewards turns it into records, and the
// records go into the list picked by Cells before the next tier begins. The number run_ stops a
// chain whose panel has been switched off or on again since. activeBossDocumentName must be set
// before the panel is enabled, or the tiers are skipped.
ItemDetails Details(std::string icon, std::string name, std::string desc) {
    ItemDetails details;
    details.icon = std::move(icon);
    details.name = std::move(name);
    details.desc = std::move(desc);
    return details;
}

}  // namespace

std::vector<ItemDetails> OnlineRaidRewards::TierRewards(const docdb::Document& tier) {
    std::vector<ItemDetails> out;
    const std::string jutsu = docdb::FieldOrNull(tier, "jutsu").ToText();
    // An id that isn't found adds no record and leaves no gap. A tier with no jutsu but a weapon
    // and 50 tokens gives two records, the weapon in cell 0 and "50 tokens" in cell 1.
    if (!jutsu.empty() && JutsuManager::Instance) {
        if (auto found = JutsuManager::Instance->GetJutsuById(jutsu)) {
            out.push_back(Details(found->icon.reference, found->name, found->GetTooltipText()));
        }
    }
    // -1 stands for a field without a usable number, so 0 still counts as a weapon or back item
    // id. Tokens need more than 0 instead.
    auto number = [&tier](const char* field) { return docdb::FieldOrNull(tier, field).ToInt32(-1); };
    if (const int wpn = number("wpn"); wpn != -1 && ItemManager::Instance) {
        if (auto found = ItemManager::Instance->GetWeapon(wpn)) out.push_back(Details(found->icon.reference, found->name, found->GetTooltipText()));
    }
    if (const int back = number("back"); back != -1 && ItemManager::Instance) {
        if (auto found = ItemManager::Instance->GetBackItem(back)) {
            out.push_back(Details(found->icon.reference, found->name, found->GetTooltipText()));
        }
    }
    if (const int tokens = number("token"); tokens > 0) {
        std::string icon;
        // The token picture is the second entry of the list, hence the size test. Without it the
        // record is still added, with an empty icon.
        if (ResourceManager::Instance && ResourceManager::Instance->miscSprites.size() > 1) {
            icon = ResourceManager::Instance->miscSprites[1].reference;
        }
        const std::string label = TextFormat::Format("{0} tokens", tokens);
        out.push_back(Details(icon, label, label));
    }
    return out;
}

// The order must match kTiers. Any index from 3 up lands in the last list, so LoadRewardTier
// checks the range before it calls this.
std::vector<RewardPreview*>& OnlineRaidRewards::Cells(std::size_t tier) {
    switch (tier) {
        case 0: return top10;
        case 1: return top20;
        case 2: return top30;
        default: return top40to50;
    }
}

void OnlineRaidRewards::OnEnable() {
    // Remembers which enabling this chain belongs to; a later enable or disable raises run_ and
    // the chain stops at its next step.
    const std::uint64_t run = ++run_;
    loading_ = true;
    auto self = RefAs(this);
    // The step function captures the pointer that owns it, which keeps it alive between the
    // asynchronous reads after OnEnable has returned.
    auto chain = std::make_shared<std::function<void(std::size_t)>>();
    *chain = [self, run, chain](std::size_t tier) {
        if (!self || self->run_ != run) return;
        if (tier >= kTiers.size()) {
            self->loading_ = false;
            if (GameManager::Instance) GameManager::Instance->HideLoading();
            *chain = nullptr;  // the chain held itself; let it go
            return;
        }
        self->LoadRewardTier(tier, [chain, tier] {
            if (*chain) (*chain)(tier + 1);
        });
    };
    (*chain)(0);
}

void OnlineRaidRewards::OnDisable() {
    ++run_;
    // Hides the overlay only while the chain is unfinished, since the chain's last step does so
    // itself. OnEnable doesn't show one, so that is up to whoever opens the panel.
    if (loading_ && GameManager::Instance) GameManager::Instance->HideLoading();
    loading_ = false;
    if (onDisable) onDisable();
}

void OnlineRaidRewards::LoadRewardTier(std::size_t tier, std::function<void()> then) {
    FirebaseManager* db = FirebaseManager::Instance && FirebaseManager::Instance->HasStore() ? FirebaseManager::Instance : nullptr;
    // A tier that can't be asked for still calls then, so the chain reaches its end and hides the
    // overlay. The cells keep what they showed.
    if (!db || tier >= kTiers.size() || !FirebaseManager::IsDocumentId(activeBossDocumentName)) {
        if (then) then();
        return;
    }
    auto self = RefAs(this);
    db->GetAsync(FirebaseManager::DocumentPath(CollectionNames::Raids, activeBossDocumentName) + "/rewards/" +
                     kTiers[tier],
                 [self, tier, then = std::move(then)](const docdb::Result<docdb::Snapshot>& read) {
                     if (!self) return;
                     std::vector<ItemDetails> records;
                     // An unreadable or absent document leaves records empty: the tier's cells are
                     // switched off and the chain goes on with the next one.
                     if (!read.ok()) {
                         engine::DebugLog::Warning("Raid reward tier " + kTiers[tier] + " unreadable: " + read.message);
                     } else if (read.value.exists()) {
                         records = TierRewards(*read.value.data);
                     }
                     std::vector<RewardPreview*>& cells = self->Cells(tier);
                     for (std::size_t k = 0; k < cells.size(); ++k) {
                         RewardPreview* cell = cells[k];
                         if (!cell) continue;
                         // With four cells and two records, cells 0 and 1 are filled and 2 and 3
                         // switched off. Records beyond the cells aren't shown.
                         const bool used = k < records.size();
                         cell->gameObject()->SetActive(used);
                         if (!used) continue;
                         cell->SetData(records[k]);
                         if (auto* icon = cell->gameObject()->FindChild("Icon")) {
                             if (auto* picture = icon->GetComponent<ui::Image>()) picture->sprite = records[k].icon;
                         }
                         if (auto* name = cell->gameObject()->FindChild("Name")) {
                             if (auto* label = name->GetComponent<ui::Text>()) label->SetText(records[k].name);
                         }
                     }
                     if (then) then();
                 });
}
