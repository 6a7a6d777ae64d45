// An expedition reward card: the roll when dealt, the grant when taken.
#include "world/expedition_reward.h"

#include <memory>
#include <optional>
#include <vector>

#include "backend/firebase_manager.h"
#include "backend/user_change_command.h"
#include "battle/battle_questions.h"
#include "battle/battle_state.h"
#include "content/template.h"
#include "data/material_manager.h"
#include "data/player_materials.h"
#include "data/text_format.h"
#include "data/wallet.h"
#include "engine/debug_log.h"
#include "shell/game_manager.h"
#include "shell/game_utility.h"
#include "shell/overlay_manager.h"
#include "ui/builder.h"
#include "world/canvas_expedition_reward.h"

namespace {

using Type = ExpeditionReward::ExpeditionRewardType;

// Every draw of a card goes through here, the scroll choice included. The injected source is
// looked up on each call, so setting or clearing it takes effect at the next draw.
engine::Random& Source() { return ExpeditionReward::random ? *ExpeditionReward::random : GameUtility::Random(); }

// Each call uses up one draw, so adding, dropping or reordering rolls changes what a seeded source
// gives for all later ones.
bool Roll(double chance) { return Source().Value() <= chance; }

// Shows the outcome of a claim. OnRewardClaimed is called from here alone, through the success
// notice's callback, so without an overlay manager neither the notice nor that hook happens.
void Notice(const std::string& text, bool claimedOnPress) {
    if (!OverlayManager::Instance) return;
    // A reward is a thing done; a notice without one reports a failed claim.
    if (!claimedOnPress) return OverlayManager::Instance->ShowConfirmation(text, {}, {}, false, NoticeTone::Error);
    OverlayManager::Instance->ShowConfirmation(
        text,
        [] {
            if (auto claimed = ExpeditionReward::OnRewardClaimed) claimed();
        },
        {}, true, NoticeTone::Success);
}

// Picks one scroll of the catalogue at random, or none when the catalogue is absent or holds no
// scroll. The empty case returns before the draw, which needs at least one entry. The result is a
// copy, so a grant can keep it until its answer arrives.
std::optional<SOMaterial> PickScroll() {
    std::vector<const SOMaterial*> scrolls;
    if (MaterialManager::Instance) {
        for (const SOMaterial& material : MaterialManager::Instance->materials) {
            if (material.type == MaterialType::Scroll) scrolls.push_back(&material);
        }
    }
    if (scrolls.empty()) return std::nullopt;
    return *scrolls[Source().Index(scrolls.size())];
}

// The builder keeps the bare pointers, not copies of the text, so callers must pass strings that
// live as long as the registration, such as literals and static constants.
void Card(const char* name, Type type, const char* picture, const char* caption, const char* quantity) {
    content::Templates::Register(name, [type, picture, caption, quantity](engine::GameObject& root) {
        using namespace ui;
        namespace pal = build::palette;
        root.AddComponent<RectTransform>()->size = {300, 380};
        auto* face = root.AddComponent<Image>();
        face->color = pal::kPanelLight;
        face->cornerRadius = 16;
        auto* card = root.AddComponent<ExpeditionReward>();
        card->rewardType = type;
        card->button = root.AddComponent<Button>();
        auto* art = build::Panel(&root, "Image", {0, -50, 180, 180}, {1, 1, 1, 1});
        card->image = art->GetComponent<Image>();
        card->image->sprite = picture;
        card->image->preserveAspect = true;
        card->image->raycastTarget = false;
        card->itemName = build::Label(&root, "ItemName", {0, 80, 280, 50}, caption, 32);
        card->itemName->color = pal::kGold;
        card->itemQty = build::Label(&root, "ItemQty", {0, 135, 280, 50}, quantity, 36);
        card->itemQty->color = pal::kText;
        // The crit star of the battle texts, tinted gold: a lucky roll.
        card->star = build::Panel(&root, "Star", {110, -150, 64, 64}, pal::kGold);
        card->star->GetComponent<Image>()->sprite = "pictures/battle/texts/icon_crit.png";
        card->star->GetComponent<Image>()->raycastTarget = false;
        card->star->SetActive(false);
        ExpeditionReward* self = card;
        card->button->onClick.AddListener([self] { self->Select(); });
    });
}

}  // namespace

void ExpeditionReward::RegisterTemplates() {
    Card(kGoldTemplate, Type::Gold, "pictures/catalogue/misc/gold.png", "Gold", "x0");
    Card(kTokenTemplate, Type::Token, "pictures/catalogue/misc/token.png", "Token", "x1");
    Card(kScrollTemplate, Type::Scroll, "pictures/catalogue/misc/scroll.png", "Scroll", kScrollCount);
}

// The rank has to be set before the roll, since a gold card multiplies by it. With no battle
// running the card keeps the rank it had.
void ExpeditionReward::OnEnable() {
    if (const BattleState* running = BattleQuestions::Running()) rank = running->record->expeditionRank;
    RollQuantity();
    GameUtility::PopIn(gameObject());
}

void ExpeditionReward::RollQuantity() {
    if (star) star->SetActive(false);
    switch (rewardType) {
        case Type::Token:
            quantity = 1;
            if (Roll(0.5)) {
                quantity = 2;
                if (star) star->SetActive(true);
            }
            // Rolled whatever the first roll gave, and it overrides that result: a card that
            // missed the 0.5 roll can still become 3, and one that hit both grants 3, not 5.
            if (Roll(0.1)) {
                quantity = 3;
                if (star) star->SetActive(true);
            }
            break;
        case Type::Gold:
            // With a RankToInt of 2, a draw of 150 gives 150 * 3 = 450, and the lucky roll below
            // makes it 900. MostOf repeats this formula with the highest draw, 2 * 399 * 3 = 2394,
            // so the two must change together or the bound no longer fits the roll.
            quantity = Source().Range(kGoldLow, kGoldHigh) * (GameUtility::RankToInt(rank) + 1);
            if (Roll(0.25)) {
                quantity *= 2;
                if (star) star->SetActive(true);
            }
            break;
        case Type::Scroll:
            quantity = kScrollQuantity;
            // Leaves before the label is written, because the template already carries the fixed
            // count. kScrollCount and kScrollQuantity therefore have to agree.
            return;
    }
    if (itemQty) itemQty->text = TextFormat::Format("x{0}", quantity);
}

int ExpeditionReward::MostOf(std::string_view field, NinjaRank rank) {
    if (field == "gold") return 2 * kGoldHigh * (GameUtility::RankToInt(rank) + 1);
    if (field == "token") return kMostTokens;
    return 0;
}

// Returns a function that can be called again for the doubled grant. It holds copies of the type,
// amount, stage and run instead of the card, so it still works after the card is destroyed or
// another stage is dealt. All copies of the function share one `written` counter, so the copy in
// SelectedReward carries on where the first call stopped.
ExpeditionReward::Grant ExpeditionReward::MakeGrant() const {
    const Type type = rewardType;
    const int amount = quantity;
    const int stage = CanvasExpeditionReward::Instance ? CanvasExpeditionReward::Instance->dealStage : 0;
    const auto run = CanvasExpeditionReward::runStarted;
    // The grants this card has written: the card, then at most the doubled one.
    auto written = std::make_shared<int>(0);
    return [type, amount, stage, run, written](std::function<void(CommandResult::Status)> after) {
        auto finish = [after](CommandResult::Status answer) {
            if (after) after(answer);
        };
        FirebaseManager* access = FirebaseManager::Instance;
        if (!access || !access->HasStore() || !run) {
            engine::DebugLog::Error("expedition reward without a run in progress");
            return finish(CommandResult::Status::Refused);
        }
        ExpeditionClaim::Balances add;
        std::optional<SOMaterial> scroll;
        if (type == Type::Gold) add.emplace_back("gold", amount);
        if (type == Type::Token) add.emplace_back("token", amount);
        if (type == Type::Scroll) {
            // Picked on each call, so a doubled grant may bring a different scroll from the first.
            // This check stands before ShowLoading, so its early return has no loading screen to
            // take down.
            scroll = PickScroll();
            // Claimed without a stock to put it in, the scroll would be lost for good.
            if (!scroll || !PlayerMaterials::Instance) {
                engine::DebugLog::Error("expedition reward: no scroll of the catalogue, or no material stock, to grant");
                Notice(kClaimFailed, false);
                return finish(CommandResult::Status::Failed);
            }
        }
        if (GameManager::Instance) GameManager::Instance->ShowLoading("");
        // The number sent is the count of grants already written: 0 for the card, 1 for the
        // doubled one. It moves on only after a written claim, so a retry after a failure sends
        // the same number. Two calls made before the first answer both send 0, and the ledger
        // accepts one of them.
        const int grant = *written;
        // A device that no longer holds the account claims nothing; the check tells the player.
        auto claim = std::make_shared<const ExpeditionClaim>(FirebaseManager::OwnUserPath(), *run, stage, grant,
                                                             std::move(add));
        // For a scroll `add` is empty: the claim then just records that the grant was taken, and
        // the scrolls enter the material stock once the answer is in.
        CommandPath::Post(std::move(claim), [type, amount, scroll, grant, written, finish](const CommandResult& result) {
            if (GameManager::Instance) GameManager::Instance->HideLoading();
            if (result.status == CommandResult::Status::Refused) {
                engine::DebugLog::Info("expedition reward not granted: " + result.reason);
                return finish(result.status);
            }
            // The failed write is logged on the way back; the card says it could not be saved.
            if (result.status == CommandResult::Status::Failed) {
                Notice(kClaimFailed, false);
                return finish(result.status);
            }
            *written = grant + 1;
            // The funds display takes the balances from the answer instead of adding `amount`
            // itself, so it matches what the document now holds.
            for (const auto& [field, balance] : UserChangeCommand::WrittenBalances(result.result)) {
                if (!CanvasFunds::Instance) break;
                if (field == "gold") CanvasFunds::Instance->SetGoldText(balance.ToInt32());
                if (field == "token") CanvasFunds::Instance->SetToken(balance.ToInt32());
            }
            std::string text;
            if (type == Type::Gold) text = TextFormat::Format("You got {0} gold.", amount);
            if (type == Type::Token) text = TextFormat::Format("You got {0} token.", amount);
            if (type == Type::Scroll) {
                if (PlayerMaterials::Instance) PlayerMaterials::Instance->AddRewards({{*scroll, kScrollQuantity}});
                text = "You got 2x " + scroll->name + ".";
            }
            Notice(text, true);
            finish(result.status);
        });
    };
}

// Handles a press on any card of the deal. `taken` is shared by all cards, so the first press
// blocks the others until the grant fails or the flag is reset elsewhere.
void ExpeditionReward::Select() {
    if (taken) return;
    taken = true;
    Grant grant = MakeGrant();
    // Stored before the grant runs, because a grant can answer at once, for example when no scroll
    // can be picked. Stored afterwards, it would undo the clearing in the Failed case. The local
    // copy is the one called, so clearing SelectedReward does not destroy the function while it
    // runs.
    SelectedReward = grant;
    const std::string picture = image ? image->sprite : std::string();
    // Reads the number back from the label, so "x450" reports 450 to the totals; a missing label
    // or one without a number reports 0.
    const int shown = itemQty ? GameUtility::ParseFirstNumber(itemQty->text).value_or(0) : 0;
    grant([picture, shown](CommandResult::Status answer) {
        CanvasExpeditionReward* panel = CanvasExpeditionReward::Instance;
        switch (answer) {
            case CommandResult::Status::Done:
                if (auto select = OnSelectReward) select(picture, shown);
                return;
            case CommandResult::Status::Refused:
                // Granted already (another press or process): the deal ends without a new line.
                if (panel) {
                    panel->CloseDeal();
                    panel->FinishChoice();
                }
                return;
            case CommandResult::Status::Failed:
                // Nothing was written: the cards stay to be taken again.
                taken = false;
                SelectedReward = nullptr;
                return;
        }
    });
}
