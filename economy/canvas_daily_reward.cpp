// The daily login reward window and its day slots.
#include "economy/canvas_daily_reward.h"

#include <utility>

#include "backend/firebase_manager.h"
#include "data/material_manager.h"
#include "data/player_materials.h"
#include "data/save_manager.h"
#include "data/text_format.h"
#include "data/wallet.h"
#include "shell/game_manager.h"
#include "shell/game_utility.h"
#include "shell/overlay_manager.h"
#include "shell/ui_motion.h"
#include "ui/builder.h"

namespace {

// May return null when neither the game manager nor the registry has a bar, so each caller tests
// the result.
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

const char* Picture(DailyRewardKind kind) {
    // The token test comes first because several reward kinds can carry a token amount; whatever
    // is neither tokens nor gold is drawn as a scroll.
    if (free_rewards::TokenAmount(kind) > 0) return "pictures/catalogue/misc/token.png";
    return kind == DailyRewardKind::RandomGold ? "pictures/catalogue/misc/gold.png" : "pictures/catalogue/misc/scroll.png";
}

// Three of one scroll drawn among the catalogue's scrolls, into the saved materials.
std::string GrantScrolls() {
    // An empty string means nothing was granted, and OnClaim then shows no message. The same holds
    // for a catalogue without scrolls, which must be ruled out before an index is drawn.
    if (!MaterialManager::Instance || !PlayerMaterials::Instance) return {};
    std::vector<SOMaterial> scrolls;
    for (const SOMaterial& material : MaterialManager::Instance->materials)
        if (material.type == MaterialType::Scroll) scrolls.push_back(material);
    if (scrolls.empty()) return {};
    const SOMaterial& drawn = scrolls[GameUtility::Random().Index(scrolls.size())];
    PlayerMaterials::Instance->AddRewards({{drawn, free_rewards::kScrollsPerLogin}});
    return "You got a " + std::to_string(free_rewards::kScrollsPerLogin) + " " + drawn.name + "s!";
}

}  // namespace

// Fills one slot from the stored calendar. It runs again on every reload, so it must also undo
// what an earlier load or a press left behind: check mark, claimed flag, pulse and scale.
void DaySlotReward::LoadData(int k, int completed, bool claimed) {
    Day = k;
    completed_ = completed;
    const auto calendar = free_rewards::Calendar();
    // Days count from 1 and the calendar from 0. A day outside the calendar falls back to Foo5
    // instead of reading past its end.
    reward = k >= 1 && k <= static_cast<int>(calendar.size()) ? calendar[k - 1] : DailyRewardKind::Foo5;
    if (day) day->text = std::to_string(k);
    if (name) {
        const int tokens = free_rewards::TokenAmount(reward);
        name->text = tokens > 0 ? TextFormat::Format(kTokensLabel, tokens)
                                : reward == DailyRewardKind::RandomGold ? kGoldLabel : kScrollsLabel;
    }
    if (icon) icon->sprite = Picture(reward);
    claimedToday = claimed;
    // With completed = 4 and claimed false, days 1 to 4 are checked and day 5 pulses. With claimed
    // true, day 5 is checked as well and nothing pulses, day 6 included.
    const bool checked = k <= completed || (k == completed + 1 && claimed);
    if (checkMark) checkMark->SetActive(checked);
    pulsing_ = k == completed + 1 && !checked;
    if (pulse) {
        pulse->Stop();
        // A stopped pulse may leave the slot part-way through its swing, so the scale is reset
        // before a new pulse starts.
        if (auto* rect = gameObject()->GetComponent<ui::RectTransform>()) rect->scale = {1, 1};
        if (pulsing_) pulse->Pulsate();
    }
}

void DaySlotReward::OnClaim() {
    // The claimed flag is the same for every slot, so after today's claim a press on a later day
    // also gets this answer, not the "later" one.
    if ((checkMark && checkMark->activeSelf()) || claimedToday) return Notice(DailyLoginClaim::kAlreadyClaimed);
    // With completed_ = 4, day 5 passes (4 < 4 is false) and day 7 is turned away (4 < 6).
    if (completed_ < Day - 1) return Notice(DailyLoginClaim::kLater);
    // The slot is marked before the command is answered, so a second press meanwhile stops at the
    // first test. If the claim fails, the reload through OnSave puts the stored state back.
    if (checkMark) checkMark->SetActive(true);
    claimedToday = true;
    pulsing_ = false;
    if (pulse) pulse->Stop();
    if (auto* rect = gameObject()->GetComponent<ui::RectTransform>()) rect->scale = {1, 1};
    ShowLoading();
    // The answer's callback captures the kind and not the slot, so it still works if the slot is
    // gone by then.
    const DailyRewardKind kind = reward;
    auto claim = std::make_shared<const DailyLoginClaim>(FirebaseManager::OwnUserPath(), Day, GameUtility::Random().NextBits());
    CommandPath::Post(claim, [kind](const CommandResult& answer) {
        if (answer.status != CommandResult::Status::Done) {
            HideLoading();
            // Only a refusal carries a reason to show; other failures just hide the overlay and
            // reload the calendar.
            if (answer.status == CommandResult::Status::Refused) Notice(answer.reason);
            if (OnSave) OnSave();
            return;
        }
        const int day = docdb::FieldOrNull(answer.result, DailyLoginClaim::kDayField).ToInt32();
        const int amount = docdb::FieldOrNull(answer.result, DailyLoginClaim::kAmountField).ToInt32();
        // The save keeps the calendar as the user document now holds it.
        if (SaveManager::Instance && SaveManager::Instance->data) {
            // The stored day counts the days completed before today, and the flag adds today's.
            // Claiming day 5 saves 4 and true, which LoadData reads as days 1 to 5 checked.
            SaveManager::Instance->data->curDailyRewardDay = day - 1;
            SaveManager::Instance->data->isDailyRewardClaimed = true;
        }
        std::string message;
        if (free_rewards::TokenAmount(kind) > 0) message = TextFormat::Format(kGotTokens, amount);
        else if (kind == DailyRewardKind::RandomGold) message = TextFormat::Format(kGotGold, amount);
        else message = GrantScrolls();
        // Runs once the save reports back, so the balances, the message and the calendar reload
        // come after the grant is stored. The scrolls were added to the materials just above, in
        // time for that save.
        auto done = [message] {
            if (CanvasFunds* funds = Funds()) funds->RefreshFunds();
            if (!message.empty()) Notice(message);
            HideLoading();
            if (OnSave) OnSave();
        };
        // Without a save manager the steps still have to run, or the loading overlay would stay
        // up.
        if (!SaveManager::Instance) return done();
        SaveManager::Instance->SaveGame(done);
    });
}

// OnSave is static and would outlive the window. Once it is null, a claim answered later skips the
// reload.
void CanvasDailyReward::OnDestroy() { DaySlotReward::OnSave = nullptr; }

void CanvasDailyReward::Reload() {
    FirebaseManager* access = FirebaseManager::Instance;
    if (!access) return;
    engine::Ref<CanvasDailyReward> self = RefAs(this);
    access->LoadUserDocument([self](std::optional<docdb::Document> user) {
        CanvasDailyReward* window = self.get();
        // With no document the slots keep what they last showed.
        if (!window || !user) return;
        const int completed = daily_reset::StoredLoginDay(*user);
        const bool claimed = daily_reset::StoredLoginClaimed(*user);
        // The day shown is the one after those completed: completed = 4 reads as day 5, both
        // before and after today's claim.
        if (window->dayText) window->dayText->text = TextFormat::Format("Day {0} of {1}", completed + 1, free_rewards::kCycleDays);
        // Build adds the slots in day order, so index i holds day i + 1.
        for (std::size_t i = 0; i < window->grid.size(); ++i) window->grid[i]->LoadData(static_cast<int>(i) + 1, completed, claimed);
    });
}

// Opens or closes by the background's current state. On opening, the reload hook is set before the
// slots are loaded, so it is in place for the first claim.
void CanvasDailyReward::Toggle() {
    if (!bg) return;
    const bool opening = !bg->activeSelf();
    bg->SetActive(opening);
    if (CanvasFunds* funds = Funds()) funds->ChangeSortOrder(opening ? 3 : 1);
    // The close button stays hidden until the pop-in ends, so it can't be pressed to close the
    // window during the animation.
    if (btnClose) btnClose->gameObject()->SetActive(false);
    if (!opening) return;
    engine::Ref<CanvasDailyReward> self = RefAs(this);
    DaySlotReward::OnSave = [self] {
        if (self) self->Reload();
    };
    Reload();
    GameUtility::PopIn(mainPanel, [self] {
        if (self && self->btnClose) self->btnClose->gameObject()->SetActive(true);
    });
}

// Unlike Toggle, this can be called on a window that is already closed without opening it.
void CanvasDailyReward::Close() {
    if (bg) bg->SetActive(false);
    if (CanvasFunds* funds = Funds()) funds->ChangeSortOrder(1);
}

CanvasDailyReward* CanvasDailyReward::Build(engine::GameObject* parent) {
    using namespace ui;
    namespace pal = build::palette;
    auto* root = build::Fill(parent, "DailyRewards");
    // It opens above the roulette, whose shade holds the village back: this one only darkens,
    // so the roulette beside the calendar still takes presses.
    auto* shade = root->AddComponent<Image>();
    shade->color = {0, 0, 0, 0.25f};
    shade->raycastTarget = false;
    auto* window = root->AddComponent<CanvasDailyReward>();
    // The window's own object is also its background, so Toggle and Close switch the whole window
    // on and off, panel and shade together.
    window->bg = root;
    auto* panel = build::Panel(root, "MainPanel", {-400, 100, 960, 640}, pal::kPanel);
    panel->GetComponent<Image>()->cornerRadius = 18;
    window->mainPanel = panel;
    build::Label(panel, "Title", {0, -280, 800, 56}, "Daily Login Reward", 42)->color = pal::kGold;
    window->dayText = build::Label(panel, "Day", {0, -236, 800, 36}, "", 26);
    window->dayText->color = pal::kMuted;
    constexpr int kColumns = 6;
    auto* grid = build::Node(panel, "Grid", {0, 40, 900, 500});
    for (int k = 1; k <= free_rewards::kCycleDays; ++k) {
        // Six days make a row. Day 8 falls in column 1 of row 1, giving x = -375 + 150 = -225 and
        // y = -200 + 100 = -100.
        const float x = -375 + 150.0f * static_cast<float>((k - 1) % kColumns);
        const float y = -200 + 100.0f * static_cast<float>((k - 1) / kColumns);
        Button* button = build::TextButton(grid, "Day" + std::to_string(k), {x, y, 140, 92}, "", pal::kPanelLight, 18);
        auto* slot = button->gameObject()->AddComponent<DaySlotReward>();
        // The button's own text, created empty, serves as the day number. It is read as child 0,
        // so the icon, name and check mark must be added after it.
        slot->day = button->gameObject()->child(0)->GetComponent<Text>();
        slot->day->alignment = TextAlign::UpperLeft;
        slot->icon = build::Node(button->gameObject(), "Icon", {0, -8, 44, 44})->AddComponent<Image>();
        slot->name = build::Label(button->gameObject(), "Name", {0, 30, 136, 28}, "", 18);
        slot->checkMark = build::Node(button->gameObject(), "CheckMark", {48, -26, 36, 36});
        slot->checkMark->AddComponent<Image>()->sprite = "pictures/economy/check_mark.png";
        slot->checkMark->SetActive(false);
        slot->pulse = button->gameObject()->AddComponent<PulsateUi>();
        // The pulse waits for LoadData, which starts it on the slot that can be claimed next.
        slot->pulse->disableOnStart = true;
        slot->pulse->scaleTo = 1.08f;
        slot->pulse->pulsateTime = 0.4;
        engine::Ref<DaySlotReward> ref = slot->RefAs(slot);
        button->onClick.AddListener([ref] {
            if (ref) ref->OnClaim();
        });
        window->grid.push_back(slot);
    }
    window->btnClose = build::TextButton(panel, "BtnClose", {430, -280, 70, 70}, "X", pal::kButton, 32);
    engine::Ref<CanvasDailyReward> self = window->RefAs(window);
    window->btnClose->onClick.AddListener([self] {
        if (self) self->Toggle();
    });
    // The window starts closed, so the first Toggle opens it and loads the slots.
    root->SetActive(false);
    return window;
}
