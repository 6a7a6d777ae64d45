// The season reward panel: its loads, its slots and its layout.
#include "pvp/pvp_seasonal_rewards.h"

#include "backend/firebase_manager.h"
#include "content/template.h"
#include "data/text_format.h"
#include "data/wallet.h"
#include "pvp/online_pvp_reward_slot.h"
#include "pvp/pvp_operations.h"
#include "shell/game_manager.h"
#include "shell/overlay_manager.h"
#include "ui/builder.h"

namespace {

// Shows the season's reward track as a grid of slots, loaded afresh on each opening and after each
// claim. Load chains three reads, the configuration, the user document and the track, and
// OnTrackRead then compares the seasons and builds the slots. A run number ties the answers to
// their load, so those of an earlier load or a closed panel are dropped. The loading display goes
// up at the start of a load, and each way out of the chain takes it down again. Slots report a
// finished claim through a static callback that this panel owns while it lives.
constexpr float kSlotWidth = 220, kSlotHeight = 260, kSlotGap = 24;
constexpr int kColumns = 5;

// Prefers the manager's own canvas and falls back to the static instance; the result may be null,
// so callers test it.
CanvasFunds* Funds() {
    GameManager* manager = GameManager::Instance;
    return manager && manager->canvasFunds ? manager->canvasFunds : CanvasFunds::Instance;
}

void StopLoading() {
    if (GameManager::Instance) GameManager::Instance->HideLoading();
}

// A missing document or field counts as 0, so no reward with a positive win count shows as
// claimed.
std::int64_t LastClaimed(const std::optional<docdb::Document>& user) {
    const docdb::Value* value = user ? docdb::FindPath(*user, "online_pvp.last_reward_claimed") : nullptr;
    return value ? value->ToInt64() : 0;
}

}  // namespace

PvpSeasonalRewards* PvpSeasonalRewards::Build(engine::GameObject* parent) {
    using namespace ui;
    namespace pal = build::palette;
    // Registered once, as slots are later instantiated by this template name.
    if (!content::Templates::Find(OnlinePvpRewardSlot::kTemplate)) OnlinePvpRewardSlot::RegisterTemplate();
    auto* root = build::Fill(parent, "PvpSeasonalRewards");
    root->AddComponent<Image>()->color = pal::kShade;
    auto* panel = root->AddComponent<PvpSeasonalRewards>();
    panel->olRewardSlotPrefab = OnlinePvpRewardSlot::kTemplate;
    // Below the player's status bar, which stays over the lobby.
    auto* main = build::Panel(root, "MainPanel", {0, 130, 1460, 700}, pal::kPanel);
    main->GetComponent<Image>()->cornerRadius = 24;
    panel->mainPanel = main;
    panel->title = build::Label(main, "Title", {0, 60, 1000, 80}, "", 52, TextAlign::MiddleCenter, {0.5f, 0});
    panel->title->color = pal::kGold;
    auto* scroll = build::ScrollList(main, "List", {0, 10, 1380, 440}, pal::kInk);
    panel->grid = scroll->content;
    engine::Ref<PvpSeasonalRewards> self = panel->RefAs(panel);
    auto* close = build::TextButton(main, "BtnClose", {0, -60, 260, 80}, "Close", pal::kButton, 32, {0.5f, 1});
    close->onClick.AddListener([self] {
        if (PvpSeasonalRewards* open = self.get()) open->Hide();
    });
    root->SetActive(false);
    return panel;
}

void PvpSeasonalRewards::Awake() {
    engine::Ref<PvpSeasonalRewards> self = RefAs(this);
    // OnClaim is static and holds one callback, so the panel that woke last receives the claims.
    OnlinePvpRewardSlot::OnClaim = [self] {
        if (PvpSeasonalRewards* panel = self.get()) panel->Reload();
    };
}

void PvpSeasonalRewards::OnEnable() {
    // Raises the funds display while the panel is open; OnDisable sets the order back to 1.
    if (CanvasFunds* funds = Funds()) funds->ChangeSortOrder(3);
}

void PvpSeasonalRewards::OnDisable() {
    // Makes answers still on their way stale, so they cannot fill a closed panel with slots.
    ++run_;
    ClearSlots();
    OnlinePvpRewardSlot::anItemIsClaimable = false;
    if (CanvasFunds* funds = Funds()) funds->ChangeSortOrder(1);
}

void PvpSeasonalRewards::OnDestroy() {
    OnlinePvpRewardSlot::OnClaim = nullptr;
    OnlinePvpRewardSlot::anItemIsClaimable = false;
}

void PvpSeasonalRewards::Show(int wins) {
    totalWins = wins;
    // The content stays hidden until OnTrackRead has built the slots, so an opening panel does not
    // show an empty or old list.
    if (mainPanel) mainPanel->SetActive(false);
    gameObject()->SetActive(true);
    Load();
}

void PvpSeasonalRewards::Hide() { gameObject()->SetActive(false); }

void PvpSeasonalRewards::Reload() {
    ClearSlots();
    OnlinePvpRewardSlot::anItemIsClaimable = false;
    // A claim may complete after the panel was closed; then the slots are only cleared, and the
    // next Show loads them.
    if (gameObject()->activeInHierarchy()) Load();
}

std::vector<OnlinePvpRewardSlot*> PvpSeasonalRewards::Slots() const {
    std::vector<OnlinePvpRewardSlot*> slots;
    for (std::size_t i = 0; grid && i < grid->childCount(); ++i) {
        engine::GameObject* cell = grid->child(i);
        // Destroyed cells can still be children of the grid for a while. Counting them after a
        // reload would push the new slots out of place.
        if (cell->destroyPending()) continue;
        if (auto* slot = cell->GetComponent<OnlinePvpRewardSlot>()) slots.push_back(slot);
    }
    return slots;
}

void PvpSeasonalRewards::Load() {
    FirebaseManager* access = FirebaseManager::Instance;
    if (!access) return;
    // Each callback carries this number and compares it with run_, which a newer load or a hide
    // has moved on.
    const std::uint64_t run = ++run_;
    if (GameManager::Instance) GameManager::Instance->ShowLoading("");
    engine::Ref<PvpSeasonalRewards> self = RefAs(this);
    access->FetchSystemConfig([self, run](std::optional<docdb::Document> config) {
        FirebaseManager* access = FirebaseManager::Instance;
        // The reference is tested before run_ is read through it, since the panel may have been
        // destroyed during the read.
        if (!self || self->run_ != run || !access) return StopLoading();
        const docdb::Value* season = config ? docdb::FindField(*config, "pvp_season") : nullptr;
        const std::optional<std::int64_t> current = season ? std::optional(season->ToInt64()) : std::nullopt;
        access->LoadUserDocument([self, run, current](std::optional<docdb::Document> user) {
            FirebaseManager* access = FirebaseManager::Instance;
            if (!self || self->run_ != run || !access) return StopLoading();
            const std::int64_t last = LastClaimed(user);
            auto onTrack = [self, run, current, last](std::optional<docdb::Document> track) {
                if (!self || self->run_ != run) return StopLoading();
                self->OnTrackRead(current, last, track);
            };
            PvpOperations(*access).LoadPvpSeasonalRewards(std::move(onTrack));
        });
    });
}

void PvpSeasonalRewards::OnTrackRead(std::optional<std::int64_t> current, std::int64_t lastClaimed,
                                     const std::optional<docdb::Document>& track) {
    const docdb::Value* season = track ? docdb::FindField(*track, "season") : nullptr;
    if (season && title) title->text = TextFormat::Format(kTitle, season->ToInt64());
    // A season missing on either side counts as a mismatch, so an unreadable configuration closes
    // the panel too.
    if (!season || !current || season->ToInt64() != *current) {
        Notice(kNoRewards);
        StopLoading();
        return Hide();
    }
    if (const docdb::List* rewards = docdb::FieldOrNull(*track, "rewards").if_list()) {
        for (const docdb::Value& entry : *rewards) {
            const docdb::Map* reward = entry.if_map();
            if (!reward || !grid) continue;
            engine::GameObject* cell = content::Instantiate(olRewardSlotPrefab, grid);
            auto* slot = cell ? cell->GetComponent<OnlinePvpRewardSlot>() : nullptr;
            if (!slot) continue;
            const std::int64_t wins = docdb::FieldOrNull(*reward, "wins").ToInt64();
            cell->SetName("Reward" + std::to_string(wins));
            // Unlocked and claimed are separate flags. With 12 wins and a last claim of 5, the
            // reward at 5 is unlocked and claimed, the one at 10 is unlocked only, and the one at
            // 15 is neither.
            slot->SetData(static_cast<int>(wins), docdb::FieldOrNull(*reward, "reward").ToText(), totalWins >= wins,
                          lastClaimed >= wins);
        }
    }
    LayOutSlots();
    StopLoading();
    if (mainPanel) mainPanel->SetActive(true);
}

void PvpSeasonalRewards::ClearSlots() {
    // Counting upwards relies on Destroy leaving the cell in the child list, marked as pending. If
    // children were removed at once, the loop would skip every second one.
    for (std::size_t i = 0; grid && i < grid->childCount(); ++i) engine::Destroy(grid->child(i));
}

void PvpSeasonalRewards::LayOutSlots() {
    int placed = 0;
    for (OnlinePvpRewardSlot* slot : Slots()) {
        auto* rect = slot->gameObject()->GetComponent<ui::RectTransform>();
        if (!rect) continue;
        const int row = placed / kColumns, col = placed % kColumns;
        rect->anchorMin = rect->anchorMax = {0, 0};
        rect->pivot = {0, 0};
        rect->size = {kSlotWidth, kSlotHeight};
        // Columns are 244 apart and rows 284, so the seventh slot (row 1, column 1) lies at x 328
        // and y 308.
        rect->position = {kSlotGap + static_cast<float>(col) * (kSlotWidth + kSlotGap) + 60,
                          kSlotGap + static_cast<float>(row) * (kSlotHeight + kSlotGap)};
        // Counts placed slots only, so one without a RectTransform leaves no gap in the grid.
        ++placed;
    }
    if (auto* area = grid ? grid->GetComponent<ui::RectTransform>() : nullptr) {
        // Rounds up to whole rows: 7 slots give 11 / 5 = 2 rows and a height of 592. An empty list
        // keeps one gap of 24.
        const int rows = (placed + kColumns - 1) / kColumns;
        area->size.y = static_cast<float>(rows) * (kSlotHeight + kSlotGap) + kSlotGap;
    }
}
