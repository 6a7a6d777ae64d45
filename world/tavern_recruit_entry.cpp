// A mercenary row of the tavern.
#include "world/tavern_recruit_entry.h"

#include <algorithm>

#include "backend/firebase_manager.h"
#include "data/save_manager.h"
#include "hub/canvas_player_status.h"
#include "shell/game_manager.h"
#include "shell/game_utility.h"
#include "shell/overlay_manager.h"
#include "ui/builder.h"
#include "world/world_commands.h"

namespace {

// Shows one hireable mercenary as a row and carries out the hire. Create builds the row and
// SetData fills it; a press runs Recruit, whose confirmed question leads to ConfirmRecruit. That
// one sends a TavernHire charge through user_charge::Run and adds the ally to the player's
// recruits only once the charge is written, then saves and raises OnRecruit. hiring_ is shared by
// all rows, so a hire pending from one blocks the others.
void HideLoading() {
    if (GameManager::Instance) GameManager::Instance->HideLoading();
}

bool InTeam(const PlayerData& data, const std::string& id) {
    return std::find(data.recruits.begin(), data.recruits.end(), id) != data.recruits.end();
}

void RaiseOnRecruit() {
    // Calls a copy of the listener, so one that replaces or clears OnRecruit while it runs does
    // not destroy itself.
    if (auto listener = TavernRecruitEntry::OnRecruit) listener();
}

}  // namespace

// Builds the row under its parent with empty value labels; it shows no ally until SetData is
// called.
TavernRecruitEntry* TavernRecruitEntry::Create(engine::GameObject* parent) {
    using namespace ui;
    namespace pal = build::palette;
    auto* row = build::Panel(parent, "TavernRecruitEntry", {0, 0, 1000, 130}, pal::kPanelLight, {0.5f, 0});
    row->GetComponent<Image>()->cornerRadius = 14;
    auto* entry = row->AddComponent<TavernRecruitEntry>();
    entry->icon = build::Panel(row, "Icon", {-430, 0, 110, 110}, {1, 1, 1, 1})->GetComponent<Image>();
    entry->icon->preserveAspect = true;
    entry->icon->raycastTarget = false;
    entry->element = build::Panel(row, "Element", {-345, 35, 44, 44}, {1, 1, 1, 1})->GetComponent<Image>();
    entry->element->preserveAspect = true;
    entry->element->raycastTarget = false;
    entry->name = build::Label(row, "Name", {-110, -28, 420, 50}, "", 32, TextAlign::MiddleLeft);
    entry->name->color = pal::kGold;
    entry->name->autoSize = true;
    build::Label(row, "LevelCaption", {-260, 30, 110, 44}, "Level", 26, TextAlign::MiddleLeft)->color = pal::kMuted;
    entry->level = build::Label(row, "Level", {-160, 30, 90, 44}, "", 28, TextAlign::MiddleLeft);
    build::Label(row, "GoldCaption", {-50, 30, 100, 44}, "Gold", 26, TextAlign::MiddleLeft)->color = pal::kMuted;
    entry->goldCost = build::Label(row, "GoldCost", {60, 30, 120, 44}, "", 28, TextAlign::MiddleLeft);
    build::Label(row, "TokenCaption", {175, 30, 110, 44}, "Tokens", 26, TextAlign::MiddleLeft)->color = pal::kMuted;
    entry->tokenCost = build::Label(row, "TokenCost", {280, 30, 90, 44}, "", 28, TextAlign::MiddleLeft);
    entry->btnRecruit = build::TextButton(row, "BtnRecruit", {400, 0, 160, 80}, "Hire", pal::kAccent, 32);
    engine::Ref<TavernRecruitEntry> self = entry->RefAs(entry);
    entry->btnRecruit->onClick.AddListener([self] {
        if (TavernRecruitEntry* e = self.get()) e->Recruit();
    });
    return entry;
}

void TavernRecruitEntry::SetData(const AllyNpcEntry& entry) {
    // The whole entry is kept, because Recruit later takes the level, name and prices from it and
    // not from the labels.
    ally = entry;
    gameObject()->SetName(entry.id);
    if (icon) icon->sprite = entry.icon.reference;
    if (element) element->sprite = entry.element.reference;
    if (name) name->SetText(entry.name);
    if (level) level->SetText(std::to_string(entry.Level()));
    if (goldCost) goldCost->SetText(std::to_string(entry.Gold()));
    if (tokenCost) tokenCost->SetText(std::to_string(entry.Token()));
}

void TavernRecruitEntry::Recruit() {
    const PlayerData* played = Played();
    if (!played || hiring_) return;
    if (static_cast<int>(played->recruits.size()) >= GameUtility::MaxTeamCount) return Notice(kTeamFull, NoticeTone::Error);
    // An equal level is refused as well: an ally of level 10 needs a player of level 11.
    if (played->level <= ally.Level()) return Notice(kLevelTooLow, NoticeTone::Error);
    OverlayManager* overlay = OverlayManager::Instance;
    if (!overlay) return;
    // The question holds its own copy, so the ally named in it is the one hired even if the row is
    // refilled or destroyed before the answer.
    const AllyNpcEntry chosen = ally;
    overlay->ShowConfirmation(kQuestionPrefix + chosen.name + "?", [chosen] { ConfirmRecruit(chosen); }, [] {});
}

// Decides from the stored document alone and writes nothing. A returned string is a refusal to
// show; a returned Change holds the deductions.
user_charge::Plan TavernRecruitEntry::PlanHire(const docdb::Document& stored, int goldPrice, int tokenPrice,
                                               int teamSize) {
    // Both prices must be covered; a balance equal to the price is enough.
    if (docdb::FieldOrNull(stored, "token").ToInt64() < tokenPrice ||
        docdb::FieldOrNull(stored, "gold").ToInt64() < goldPrice) {
        return std::string(kInsufficientFunds);
    }
    if (teamSize >= GameUtility::MaxTeamCount) return std::string(kTeamFullAtHire);
    user_charge::Change change;
    // A price of 0 adds no entry: 300 gold and 0 tokens give the single change of -300 on "gold".
    if (tokenPrice > 0) change.add.push_back({"token", -static_cast<std::int64_t>(tokenPrice)});
    if (goldPrice > 0) change.add.push_back({"gold", -static_cast<std::int64_t>(goldPrice)});
    change.shortMessage = kInsufficientFunds;
    return change;
}

void TavernRecruitEntry::ConfirmRecruit(const AllyNpcEntry& ally) {
    PlayerData* played = Played();
    if (!played || hiring_ || !FirebaseManager::Instance) return;
    // Checked when the player confirms, since the team may have changed while the question was
    // open. The listener is still told, so the list can catch up.
    if (InTeam(*played, ally.id)) {
        Notice(ally.name + kAlreadyInTeam, NoticeTone::Error);
        return RaiseOnRecruit();
    }
    hiring_ = true;
    // Negative prices are raised to 0, so a hire cannot pay the player.
    const int gold = std::max(0, ally.Gold());
    const int token = std::max(0, ally.Token());
    // The team size is taken now and travels with the command; recruits added later do not change
    // it.
    const int teamSize = static_cast<int>(played->recruits.size());
    auto written = [ally](const docdb::Document&) {
        hiring_ = false;
        PlayerData* now = Played();
        // Tested again after the wait, so the same id is not added twice.
        if (now && !InTeam(*now, ally.id)) now->recruits.push_back(ally.id);
        // Runs after the save when there is a SaveManager and at once when there is none, so the
        // success message appears in both cases.
        auto joined = [name = ally.name] {
            HideLoading();
            if (!OverlayManager::Instance) return;
            OverlayManager::Instance->ShowConfirmation(name + kJoined, [] {
                if (CanvasPlayerStatus::Instance) CanvasPlayerStatus::Instance->UpdateTeamCount();
                RaiseOnRecruit();
                HideLoading();
            }, {}, true, NoticeTone::Success);
        };
        if (SaveManager::Instance) {
            SaveManager::Instance->SaveGame(joined);
        } else {
            joined();
        }
    };
    auto refused = [](const std::string& message) {
        // Each of the three endings clears hiring_; one that left it set would block hiring from
        // every row.
        hiring_ = false;
        user_charge::Notice(message);
    };
    auto failed = [] {
        hiring_ = false;
        HideLoading();
    };
    user_charge::Run(std::make_shared<const TavernHire>(FirebaseManager::OwnUserId(), gold, token, teamSize),
                     std::move(written), std::move(refused), kReasonPrefix + ally.name,
                     std::move(failed));
}
