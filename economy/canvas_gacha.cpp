// The gacha window: its layout, its rolls and the machine's animation.
#include "economy/canvas_gacha.h"

#include "backend/firebase_manager.h"
#include "content/template.h"
#include "data/save_manager.h"
#include "data/text_format.h"
#include "data/wallet.h"
#include "engine/debug_log.h"
#include "engine/tween.h"
#include "progression/user_charge.h"
#include "shell/game_manager.h"
#include "shell/game_utility.h"
#include "shell/overlay_manager.h"
#include "ui/builder.h"

namespace {

// Builds the egg machine window and takes a roll from confirmation through payment to the
// animation. A press asks first; on agreement the roll goes out as one command, and its answer
// lists the eggs drawn. The answer updates the player's model even when the window has gone, then
// parks the eggs in paid_ and sets rollPaid for the animation. The animation uses that flag up at
// its start and hands the eggs to the result view at its end, so it only reveals what is already
// settled.
CanvasFunds* Funds() {
    GameManager* manager = GameManager::Instance;
    return manager && manager->canvasFunds ? manager->canvasFunds : CanvasFunds::Instance;
}

constexpr const char* kEggPicture = "pictures/economy/egg.png";

engine::GameObject* Egg(engine::GameObject* parent, const std::string& name, ui::Rect r) {
    auto* egg = ui::build::Node(parent, name, r);
    auto* image = egg->AddComponent<ui::Image>();
    image->sprite = kEggPicture;
    image->preserveAspect = true;
    return egg;
}

}  // namespace

void CanvasGacha::RegisterTemplate() {
    content::Templates::Register(kTemplate, [](engine::GameObject& root) {
        using namespace ui;
        namespace pal = build::palette;
        root.AddComponent<RectTransform>()->Stretch();
        build::Fill(&root, "Shade")->AddComponent<Image>()->color = pal::kShade;
        auto* gacha = root.AddComponent<CanvasGacha>();
        // Loaded before the reward grid is built from it. Pay sends the same terms with the roll,
        // so the table on show and the roll agree.
        gacha->terms = GachaTerms::FromCatalogues(GachaRoll::kPoolId);
        // Below the player's status bar, which stays over the village's windows.
        auto* window = build::Panel(&root, "Window", {0, 140, 1600, 780}, pal::kPanel);
        window->GetComponent<Image>()->cornerRadius = 28;
        gacha->panel = window;
        build::Label(window, "Title", {0, 60, 1000, 70}, kTitle, 54, TextAlign::MiddleCenter, {0.5f, 0})->color = pal::kGold;
        engine::Ref<CanvasGacha> self = gacha->RefAs(gacha);
        auto* close = build::TextButton(window, "BtnClose", {-70, 66, 90, 90}, "X", pal::kAccent, 44, {1, 0});
        close->onClick.AddListener([self] {
            if (CanvasGacha* open = self.get()) open->Close();
        });
        gacha->btnClose = close->gameObject();

        // The machine: a dome of eggs, its knob and the chute the drawn egg drops from.
        auto* machine = build::Panel(window, "Machine", {-480, 20, 520, 560}, pal::kPanelLight);
        machine->GetComponent<Image>()->cornerRadius = 40;
        gacha->eggsContainer = build::Node(machine, "Eggs", {0, -90, 440, 300});
        for (int i = 0; i < 6; ++i) {
            // Two rows of three eggs: egg 4 has i % 3 = 1 and sits in the lower row, at x = 0, y =
            // 70.
            const float x = -150.0f + 150.0f * static_cast<float>(i % 3);
            const float y = i < 3 ? -60.0f : 70.0f;
            auto* egg = Egg(gacha->eggsContainer, "Egg" + std::to_string(i), {x, y, 96, 120});
            auto* shake = egg->AddComponent<UiShake>();
            // Matches the 1.5 s that PullAnimation waits before it turns the shakers off; change
            // both together.
            shake->duration = 1.5;
            shake->SetEnabled(false);
            gacha->eggShakers.push_back(shake);
        }
        gacha->knob = build::Panel(machine, "Knob", {0, 150, 110, 110}, pal::kAccent);
        gacha->knob->GetComponent<Image>()->cornerRadius = 55;
        gacha->eggDrop = Egg(machine, "EggDrop", {0, 230, 80, 100});
        gacha->eggDrop->SetActive(false);

        // What the machine holds, each cell with its drop rate.
        build::Label(window, "RewardsTitle", {260, 140, 900, 50}, "Rewards", 36, TextAlign::MiddleCenter, {0.5f, 0})->color =
            pal::kText;
        gacha->rewardRewardGrid = build::Node(window, "RewardGrid", {260, -10, 900, 400});
        for (std::size_t i = 0; i < gacha->terms.entries.size(); ++i) {
            // Seven cells to a row. Entry 9 falls in column 2 of row 1: x = -390 + 260 = -130, y =
            // -130 + 130 = 0.
            const float x = -390.0f + 130.0f * static_cast<float>(i % 7);
            const float y = -130.0f + 130.0f * static_cast<float>(i / 7);
            GachaRewardSlotPreview::Create(gacha->rewardRewardGrid, "Reward" + std::to_string(i), x, y)
                ->SetData(gacha->terms.entries[i]);
        }

        // The prices in both captions are fixed text, as is kTenRollPrice in the question. A
        // change to GachaRoll::CostOf doesn't reach them.
        gacha->btnRoll1 = build::TextButton(window, "BtnRoll1", {60, -70, 340, 90}, "Roll x1  (100)", pal::kButton, 34, {0.5f, 1});
        gacha->btnRoll10 = build::TextButton(window, "BtnRoll10", {460, -70, 340, 90}, "Roll x10  (900)", pal::kButton, 34, {0.5f, 1});
        gacha->btnRoll1->onClick.AddListener([self] {
            if (CanvasGacha* open = self.get()) open->Roll(1);
        });
        gacha->btnRoll10->onClick.AddListener([self] {
            if (CanvasGacha* open = self.get()) open->Roll(10);
        });
        gacha->pullResult = PullResult::Create(window);
    });
}

void CanvasGacha::OnEnable() {
    if (CanvasFunds* funds = Funds()) funds->ChangeSortOrder(3);
    engine::Ref<CanvasGacha> self = RefAs(this);
    // The eggs' rest positions are taken once the pop-in has ended, because positions read while
    // the panel is still moving could be wrong as a base for the shake.
    GameUtility::PopIn(panel, [self] {
        if (CanvasGacha* open = self.get())
            for (UiShake* shake : open->eggShakers) shake->GetStartPosition();
    });
}

void CanvasGacha::OnDisable() {
    if (CanvasFunds* funds = Funds()) funds->ChangeSortOrder(1);
}

void CanvasGacha::Roll(int count) {
    const PlayerData* player = Played();
    // A missing player gets the same notice as one below the minimum level.
    if (!player || player->level < GachaRoll::kMinLevel) return user_charge::Notice(GachaRoll::kLevelTooLow);
    if (!OverlayManager::Instance) return;
    // Text for the question only. Ten rolls use the coloured constant, other counts the computed
    // cost; what Pay sends is the count and the terms, not this price.
    const std::string price = count == 10 ? kTenRollPrice : std::to_string(GachaRoll::CostOf(count));
    engine::Ref<CanvasGacha> self = RefAs(this);
    OverlayManager::Instance->ShowConfirmation(TextFormat::Format(kAskRoll, count, price), [self, count] {
        if (CanvasGacha* open = self.get()) open->Pay(count);
    });
}

void CanvasGacha::Pay(int count) {
    if (GameManager::Instance) GameManager::Instance->ShowLoading("");
    // Read once and captured, so the grant uses the value from the moment of payment.
    const bool female = GameUtility::IsFemale();
    auto roll = std::make_shared<const GachaRoll>(FirebaseManager::OwnUserId(), count, terms, engine::Random().NextBits());
    engine::Ref<CanvasGacha> self = RefAs(this);
    // The callback carries its own copy of the entries, since each egg names its reward by index
    // into that list and the window that owns terms may be destroyed before the answer comes.
    user_charge::RunAnswered(
        std::move(roll),
        [self, count, female, entries = terms.entries](const CommandResult& answer) {
            if (GameManager::Instance) GameManager::Instance->HideLoading();
            // The document holds the rewards now; the model follows, so the next save keeps them.
            std::vector<PullResult::Drawn> drawn;
            bool granted = false;
            PlayerData* player = Played();
            for (const GachaEgg& egg : GachaRoll::EggsOf(answer.result)) {
                // An index outside the list is left out of the display and the grant. The count
                // check in PullAnimation then logs the shortfall.
                if (egg.entry >= entries.size()) continue;
                const SOGachaReward& reward = entries[egg.entry];
                drawn.push_back({reward, egg.convertedGold});
                // Every egg that gets this far is already listed for display. Only permanent
                // rewards that weren't turned into gold are applied to the model.
                if (egg.convertedGold > 0 || !reward.permanent || !player) continue;
                ApplyGachaGrant(*player, reward, female);
                granted = true;
            }
            // One save after the loop covers all the eggs of a ten-roll. It comes before the
            // window test, so closing the window doesn't skip it.
            if (granted && SaveManager::Instance) SaveManager::Instance->SaveGame();
            CanvasGacha* open = self.get();
            if (!open) return;
            // The eggs and the flag must be in place before the routine starts, as it ends at once
            // with a notice when rollPaid is false.
            open->paid_ = std::move(drawn);
            open->rollPaid = true;
            open->StartRoutine(open->PullAnimation(count));
        },
        [](const std::string& message) { user_charge::Notice(message); }, GachaRoll::kTokenReason,
        [] {
            if (GameManager::Instance) GameManager::Instance->HideLoading();
        });
}

void CanvasGacha::SetRollButtons(bool on) {
    if (btnRoll1) btnRoll1->interactable = on;
    if (btnRoll10) btnRoll10->interactable = on;
}

// Plays for 3 s in all: 1.5 shaking, 0.5 still, 0.3 for the knob and 0.7 with the dropped egg in
// view. The roll and close buttons are off throughout and return with the result.
engine::Routine CanvasGacha::PullAnimation(int count) {
    if (!rollPaid) {
        Notice(kNotEnoughRolls);
        co_return;
    }
    // Cleared at the start, so one payment plays one animation.
    rollPaid = false;
    SetRollButtons(false);
    if (btnClose) btnClose->SetActive(false);
    for (UiShake* shake : eggShakers) shake->SetEnabled(true);
    co_await engine::Seconds(1.5);
    for (UiShake* shake : eggShakers) shake->SetEnabled(false);
    co_await engine::Seconds(0.5);
    // The knob's quarter turn.
    if (knob) engine::Tweens::To(knob, 0, 1, 0.3, [this](float t) {
        if (auto* image = knob->GetComponent<ui::Image>()) image->color.a = 1 - 0.5f * t;
    });
    co_await engine::Seconds(0.3);
    if (eggDrop) eggDrop->SetActive(true);
    co_await engine::Seconds(0.7);
    if (knob)
        if (auto* image = knob->GetComponent<ui::Image>()) image->color.a = 1;
    std::vector<PullResult::Drawn> drawn = std::move(paid_);
    // A moved-from vector has no guaranteed contents, so it is cleared explicitly before the next
    // roll.
    paid_.clear();
    if (static_cast<int>(drawn.size()) != count) engine::DebugLog::Info("the roll drew another number of eggs than it paid for");
    if (pullResult) pullResult->SetRewards(drawn);
    SetRollButtons(true);
    if (eggDrop) eggDrop->SetActive(false);
    if (btnClose) btnClose->SetActive(true);
}
