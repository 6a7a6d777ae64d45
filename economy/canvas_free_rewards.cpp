// The free rewards roulette window.
#include "economy/canvas_free_rewards.h"

#include <utility>

#include "backend/firebase_manager.h"
#include "data/material_manager.h"
#include "data/player_materials.h"
#include "data/save_manager.h"
#include "data/text_format.h"
#include "data/wallet.h"
#include "economy/ad_manager.h"
#include "shell/game_manager.h"
#include "shell/game_utility.h"
#include "shell/overlay_manager.h"
#include "shell/ui_motion.h"
#include "ui/builder.h"

namespace {

// Runs the roulette from press to claim: a press checks the stored roll count and shows an
// advertisement, the watched advertisement posts the roll command, and its answer fixes the prize
// before the wheel turns. Granting hangs on that answer, not on the window, so the callbacks hold
// a Ref and test it before touching widgets. Three fields steer the roll button: rolling_ blocks
// it, prize_ turns the next press into a claim, and message_ carries the win text to that claim.
// The wheel's last step is forced onto the prize already won, so the animation decides nothing.
CanvasFunds* Funds() {
    GameManager* manager = GameManager::Instance;
    return manager && manager->canvasFunds ? manager->canvasFunds : CanvasFunds::Instance;
}

void ShowLoading() {
    if (GameManager::Instance) GameManager::Instance->ShowLoading("");
}

void HideLoading() {
    if (GameManager::Instance) GameManager::Instance->HideLoading();
}

const char* Picture(const FreeRewardEntry& entry) {
    if (entry.name == "Token") return "pictures/catalogue/misc/token.png";
    if (entry.name == "Gold") return "pictures/catalogue/misc/gold.png";
    if (entry.name == "TP") return "pictures/catalogue/misc/tp.png";
    if (free_rewards::IsScroll(entry.name)) return "pictures/catalogue/misc/scroll.png";
    return "";
}

// Scroll entries are captioned with the fixed count per roll and the material's display name,
// falling back to the entry's own name while no MaterialManager or material is found. Other
// entries use their Qty, so a Gold entry with Qty 50 reads "50 Gold".
std::string Caption(const FreeRewardEntry& entry) {
    if (free_rewards::IsScroll(entry.name)) {
        std::string name = entry.name;
        if (MaterialManager::Instance) {
            if (auto material = MaterialManager::Instance->GetMaterial(entry.name)) name = material->name;
        }
        return std::to_string(free_rewards::kScrollsPerRoll) + "x " + name;
    }
    return std::to_string(entry.Qty) + " " + entry.name;
}

// The scrolls of a won scroll entry join the saved materials; the balances came with the roll.
std::string GrantScrolls(const std::string& materialId) {
    // An empty string means that nothing was added; Claim then shows no notice.
    if (!MaterialManager::Instance || !PlayerMaterials::Instance) return {};
    auto material = MaterialManager::Instance->GetMaterial(materialId);
    if (!material) return {};
    PlayerMaterials::Instance->AddRewards({{*material, free_rewards::kScrollsPerRoll}});
    // Saved at once, because these scrolls are added to the local materials here and not by the
    // roll's answer.
    if (SaveManager::Instance) SaveManager::Instance->SaveGame();
    return "You got " + std::to_string(free_rewards::kScrollsPerRoll) + " " + material->name + "s!";
}

}  // namespace

void CanvasFreeRewards::OnEnable() {
    AdManager* ads = AdManager::Instance;
    if (!ads) return;
    engine::Ref<CanvasFreeRewards> self = RefAs(this);
    // The routine is started on the AdManager, not on this window, so its callback takes a Ref and
    // AdWatched copes with a window that is gone.
    ads->StartRoutine(ads->CreateRewardAdRequest(rewardId, [self] { AdWatched(self); }));
}

// Uses rollsLeft as it stands, so callers set the count first. The roll label gains the count,
// ending in "(x3)" for three rolls; other labels are shown unchanged, which lets Roll recognise
// the claim label by an exact comparison.
void CanvasFreeRewards::ShowLabel(const std::string& label) {
    if (!rollText) return;
    rollText->text = label == kRollLabel ? TextFormat::Format(kRollFormat, label, rollsLeft) : label;
    if (rollsText) rollsText->text = "Rolls left today: " + std::to_string(rollsLeft);
}

void CanvasFreeRewards::SetPulse(bool on) {
    if (!rollPulse) return;
    // Stopping can leave the button partway through a pulse, so the scale goes back to 1 before a
    // new pulse may start. With no rolls left the button stays still even when on is true.
    rollPulse->Stop();
    if (auto* rect = btnRoll ? btnRoll->gameObject()->GetComponent<ui::RectTransform>() : nullptr) rect->scale = {1, 1};
    if (on && rollsLeft > 0) rollPulse->Pulsate();
}

void CanvasFreeRewards::Light(int index, const ui::Color& colour) {
    // The range check lets callers pass -1 for "nothing highlighted" without testing it first.
    if (index >= 0 && index < static_cast<int>(entries.size()) && entries[index]) entries[index]->color = colour;
}

// Opening shows the shade at once but keeps the main panel hidden until the user document has
// arrived, so the player doesn't see an old roll count. Closing ends after the funds bar's sort
// order is put back to 1.
void CanvasFreeRewards::Toggle() {
    if (!bg) return;
    const bool opening = !bg->activeSelf();
    bg->SetActive(opening);
    SetPulse(false);
    if (CanvasFunds* funds = Funds()) funds->ChangeSortOrder(opening ? 3 : 1);
    if (!opening) return;
    // A prize the window still showed was granted with its roll: opening starts afresh.
    Light(highlightedEntry, inactive);
    highlightedEntry = -1;
    prize_ = -1;
    if (prizeWon) prizeWon->gameObject()->SetActive(false);
    ShowLoading();
    if (mainPanel) mainPanel->SetActive(false);
    FirebaseManager* access = FirebaseManager::Instance;
    if (!access) return HideLoading();
    engine::Ref<CanvasFreeRewards> self = RefAs(this);
    access->LoadUserDocument([self](std::optional<docdb::Document> user) {
        CanvasFreeRewards* window = self.get();
        HideLoading();
        if (!window || !user) return;
        // An absent field counts as zero rolls. The count must be stored before the pulse and
        // label calls below, since both read it.
        window->rollsLeft = docdb::FindPath(*user, "metadata.reward_rolls") ? docdb::FindPath(*user, "metadata.reward_rolls")->ToInt32() : 0;
        if (window->mainPanel) window->mainPanel->SetActive(true);
        window->SetPulse(window->rollsLeft > 0);
        window->ShowLabel(kRollLabel);
        // The close button stays hidden while the panel pops in and returns when that motion ends.
        if (window->btnClose) window->btnClose->gameObject()->SetActive(false);
        GameUtility::PopIn(window->mainPanel, [self] {
            if (self && self->btnClose) self->btnClose->gameObject()->SetActive(true);
        });
    });
}

void CanvasFreeRewards::Close() {
    if (bg) bg->SetActive(false);
    if (CanvasFunds* funds = Funds()) funds->ChangeSortOrder(1);
}

// One button serves both roll and claim. While the wheel's turn is pending or running a press does
// nothing; with a prize waiting it claims; otherwise it starts a new roll.
void CanvasFreeRewards::Roll() {
    if (rolling_) return;
    if (prize_ >= 0 || RollButtonText() == kClaimLabel) return Claim();
    FirebaseManager* access = FirebaseManager::Instance;
    if (!access) return;
    engine::Ref<CanvasFreeRewards> self = RefAs(this);
    // The count is read afresh before the advertisement is shown, so a player whose rolls were
    // used elsewhere gets the notice instead of watching one for nothing. Nothing is spent here;
    // the spending belongs to the command posted in AdWatched.
    access->LoadUserDocument([self](std::optional<docdb::Document> user) {
        CanvasFreeRewards* window = self.get();
        if (!window || !user) return;
        const docdb::Value* rolls = docdb::FindPath(*user, "metadata.reward_rolls");
        window->rollsLeft = rolls ? rolls->ToInt32() : 0;
        window->ShowLabel(kRollLabel);
        if (window->rollsLeft < 1) return Notice(RewardRoll::kNoRolls);
        if (AdManager::Instance) AdManager::Instance->ShowRewardAd();
    });
}

void CanvasFreeRewards::AdWatched(engine::Ref<CanvasFreeRewards> self) {
    if (CanvasFreeRewards* window = self.get()) {
        // Set before the command is posted, so a press during the wait or the animation can't
        // begin a second roll. RollAnimation clears it when the wheel stops, and the failure
        // branch below clears it when there is no prize.
        window->rolling_ = true;
        if (window->btnRoll) window->btnRoll->interactable = false;
        window->SetPulse(false);
        if (window->btnClose) window->btnClose->gameObject()->SetActive(false);
    }
    ShowLoading();
    // The random bits are drawn once and travel inside the command, which is const from here on.
    auto roll = std::make_shared<const RewardRoll>(FirebaseManager::OwnUserPath(), GameUtility::Random().NextBits());
    CommandPath::Post(roll, [self](const CommandResult& answer) {
        HideLoading();
        CanvasFreeRewards* window = self.get();
        if (answer.status != CommandResult::Status::Done) {
            if (window) {
                window->rolling_ = false;
                if (window->btnRoll) window->btnRoll->interactable = true;
                if (window->btnClose) window->btnClose->gameObject()->SetActive(true);
            }
            // Only a refusal carries a reason for the player; other failures just give the buttons
            // back.
            if (answer.status == CommandResult::Status::Refused) Notice(answer.reason);
            return;
        }
        // The prize is an index into the wheel, so it is checked against the wheel's size before
        // it is used.
        const int prize = docdb::FieldOrNull(answer.result, RewardRoll::kPrizeField).ToInt32();
        const auto wheel = free_rewards::Wheel();
        if (prize < 0 || prize >= static_cast<int>(wheel.size())) return;
        const FreeRewardEntry& entry = wheel[prize];
        const int total = docdb::FieldOrNull(answer.result, RewardRoll::kTotalField).ToInt32();
        std::string message;
        if (entry.name == "Token") message = TextFormat::Format(kTokensFormat, kTokenColour, entry.Qty);
        else if (entry.name == "Gold") message = TextFormat::Format(kGoldFormat, kGoldColour, entry.Qty);
        else if (entry.name == "TP") message = TextFormat::Format(kTpFormat, entry.Qty, total);
        else if (free_rewards::IsScroll(entry.name)) message = GrantScrolls(entry.name);
        // The scroll grant above and this refresh come before the window test, so both happen even
        // if the window was destroyed during the wait.
        if (CanvasFunds* funds = Funds()) funds->RefreshFunds();
        if (!window) return;
        window->message_ = std::move(message);
        // The answer's count is after this roll; the wheel counts it off as it starts.
        window->rollsLeft = docdb::FieldOrNull(answer.result, RewardRoll::kRollsLeftField).ToInt32() + 1;
        // The animation reads rollsLeft, so the count goes in first. An answer of 2 rolls left is
        // stored as 3, and the routine takes it back to 2; an answer of 0 becomes 1, which passes
        // the routine's opening test.
        window->StartRoutine(window->RollAnimation(prize));
    });
}

// Lights one entry per step, then hands over to the claim state. The first wait and those after
// steps 1 to 15 last 0.1 s each; the waits after steps 16 to 19 grow by half each time: 0.15,
// 0.225, about 0.34 and 0.51 s. The whole turn takes about 2.8 s.
engine::Routine CanvasFreeRewards::RollAnimation(int prize) {
    if (rollsLeft < 1) {
        HideLoading();
        Notice(kNoMoreRolls);
        co_return;
    }
    rollsLeft -= 1;
    double delay = kFirstDelay;
    co_await engine::Seconds{delay};
    for (int step = 1; step <= kSteps; ++step) {
        // The last step lights the prize the roll won; the others are the wheel's own draws.
        pickedEntry = step == kSteps ? prize : free_rewards::DrawPrize(free_rewards::Wheel(), GameUtility::Random());
        // The old entry is dimmed before the new one is lit. A random draw can pick the same entry
        // twice running, and the reverse order would then leave it dark.
        Light(highlightedEntry, inactive);
        Light(pickedEntry, active);
        highlightedEntry = pickedEntry;
        if (step >= kSlowFromStep) delay *= kSlowing;
        // Leaves before the wait, so the prize is marked as soon as it is reached.
        if (step == kSteps) break;
        co_await engine::Seconds{delay};
    }
    Light(highlightedEntry, selected);
    rolling_ = false;
    // From here a press on the roll button goes to Claim.
    prize_ = prize;
    if (prizeWon && prize < static_cast<int>(rewards.size())) {
        prizeWon->text = "Won: " + Caption(rewards[prize]);
        prizeWon->gameObject()->SetActive(true);
    }
    if (btnRoll) btnRoll->interactable = true;
    if (btnClose) btnClose->gameObject()->SetActive(true);
    ShowLabel(kClaimLabel);
    SetPulse(true);
}

void CanvasFreeRewards::Claim() {
    ShowLoading();
    // Taking the message out empties message_, so one win is announced once.
    const std::string message = std::exchange(message_, {});
    HideLoading();
    if (!message.empty()) Notice(message);
    Light(highlightedEntry, inactive);
    // With prize_ at -1 and the roll label restored, both of Roll's claim tests fail and the next
    // press rolls again.
    prize_ = -1;
    if (prizeWon) prizeWon->gameObject()->SetActive(false);
    ShowLabel(kRollLabel);
}

CanvasFreeRewards* CanvasFreeRewards::Build(engine::GameObject* parent) {
    using namespace ui;
    namespace pal = build::palette;
    auto* root = build::Fill(parent, "FreeRewards");
    root->AddComponent<Image>()->color = pal::kShade;
    auto* window = root->AddComponent<CanvasFreeRewards>();
    window->bg = root;
    // The window keeps its own copy of the wheel. Cells are built in this order, so a prize index
    // picks the matching element of both rewards and entries.
    window->rewards.assign(free_rewards::Wheel().begin(), free_rewards::Wheel().end());
    auto* panel = build::Panel(root, "MainPanel", {480, 100, 680, 640}, pal::kPanel);
    panel->GetComponent<Image>()->cornerRadius = 18;
    window->mainPanel = panel;
    build::Node(panel, "Wheel", {-230, -270, 64, 64})->AddComponent<Image>()->sprite = "pictures/economy/roulette_wheel.png";
    build::Label(panel, "Title", {0, -270, 400, 60}, "Free Rewards", 44)->color = pal::kGold;
    window->rollsText = build::Label(panel, "RollsLeft", {0, -215, 600, 40}, "", 26);
    window->rollsText->color = pal::kMuted;
    constexpr int kColumns = 4;
    for (std::size_t i = 0; i < window->rewards.size(); ++i) {
        const FreeRewardEntry& entry = window->rewards[i];
        // Four cells to a row, using whole-number division for the row. The sixth entry, i = 5,
        // lands in column 1 of row 1: x = -225 + 150 = -75, y = -110 + 150 = 40.
        const float x = -225 + 150.0f * static_cast<float>(i % kColumns);
        const float y = -110 + 150.0f * static_cast<float>(i / kColumns);
        auto* cell = build::Panel(panel, "Entry" + std::to_string(i + 1), {x, y, 136, 136}, window->inactive);
        auto* image = cell->GetComponent<Image>();
        image->cornerRadius = 12;
        window->entries.push_back(image);
        auto* icon = build::Node(cell, "Icon", {0, -16, 72, 72});
        icon->AddComponent<Image>()->sprite = Picture(entry);
        build::Label(cell, "Name", {0, 44, 130, 36}, Caption(entry), 20)->autoSize = true;
    }
    window->prizeWon = build::Label(panel, "PrizeWon", {0, 160, 600, 40}, "", 28);
    window->prizeWon->color = pal::kGold;
    window->prizeWon->gameObject()->SetActive(false);
    window->btnRoll = build::TextButton(panel, "BtnRoll", {150, 240, 320, 100}, "", pal::kAccent, 28);
    // TextButton's first child carries the caption; ShowLabel writes to it and Roll reads it back.
    window->rollText = window->btnRoll->gameObject()->child(0)->GetComponent<Text>();
    window->rollPulse = window->btnRoll->gameObject()->AddComponent<PulsateUi>();
    window->rollPulse->disableOnStart = true;
    window->rollPulse->scaleTo = 1.08f;
    window->rollPulse->pulsateTime = 0.4;
    engine::Ref<CanvasFreeRewards> self = window->RefAs(window);
    window->btnRoll->onClick.AddListener([self] {
        if (self) self->Roll();
    });
    window->btnClose = build::TextButton(panel, "BtnClose", {290, -280, 70, 70}, "X", pal::kButton, 32);
    window->btnClose->onClick.AddListener([self] {
        if (self) self->Toggle();
    });
    window->ShowLabel(kRollLabel);
    root->SetActive(false);
    return window;
}
