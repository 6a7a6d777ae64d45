// The raid window's data, attack states, token attacks, leaderboard and reward panel.
#include "world/raid_window.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "backend/collection_names.h"
#include "backend/command_path.h"
#include "backend/firebase_manager.h"
#include "backend/notification_manager.h"
#include "backend/server_time.h"
#include "battle/battle_screen.h"
#include "battle/battle_system.h"
#include "battle/to_battle.h"
#include "data/resource_manager.h"
#include "data/save_manager.h"
#include "data/text_format.h"
#include "data/wallet.h"
#include "engine/debug_log.h"
#include "hub/hub_navigation.h"
#include "shell/canvas_transition.h"
#include "shell/game_manager.h"
#include "shell/overlay_manager.h"
#include "social/chat_text.h"
#include "social/leaderboard.h"
#include "social/leaderboard_operations.h"
#include "ui/geometry.h"
#include "world/online_raid_rewards.h"
#include "world/raid_free_attack.h"

namespace {

// Runs the online raid window from opening to the start of a battle. SetData fixes the raid shown,
// SetAttacksLeft turns the time since the last raid into a free attack or a wait, and StartRaid
// chooses between SpendFreeAttack and BuyTokenAttack, which both reach BeginRaidBattle only after
// their spend has gone through. Replies come later, so the callbacks hold an engine::Ref to the
// window and test it before use. Both spends share buying_, so one cannot start while the other is
// pending. The leaderboard and reward panels borrow the window's close button while they are open.
GameManager* Manager() { return GameManager::Instance; }

void RaidNotice(const std::string& text, NoticeTone tone = NoticeTone::Info) {
    if (Manager() && Manager()->overlayManager) Manager()->overlayManager->ShowConfirmation(text, {}, {}, false, tone);
}

void HideLoading() {
    if (Manager()) Manager()->HideLoading();
}

}  // namespace

// ---- Switching on and off -----------------------------------------------------------------

void RaidWindow::OnEnable() {
    buying_ = false;
    // The close button stays hidden until PopIn calls back, so the window cannot be closed by it
    // halfway through its opening.
    if (btnClose) btnClose->gameObject()->SetActive(false);
    RefreshAttackIcons();
    // Emptied first, so the damage of a raid shown earlier does not stand there while the new
    // score loads.
    if (damageDealt) damageDealt->SetText("");
    engine::Ref<RaidWindow> self = RefAs(this);
    // The score is loaded only if SetData has already named the raid; otherwise the label stays
    // empty.
    if (FirebaseManager::Instance && !raidBossDocumentName.empty()) {
        LeaderboardOperations(*FirebaseManager::Instance).LoadRaidScore(raidBossDocumentName, [self](int score) {
            if (self && self->damageDealt) self->damageDealt->SetText(TextFormat::Format("Your total damage dealt: {0}", score));
        });
    }
    GameUtility::PopIn(gameObject(), [self] {
        if (self && self->btnClose) self->btnClose->gameObject()->SetActive(true);
    });
    // Bound anew at each opening, which also drops a listener that a panel may have left on the
    // button.
    BindCloseToWindow();
    // Paired with OnDisable, which sets the order back to 1; a change to one needs the other.
    if (CanvasFunds::Instance) CanvasFunds::Instance->ChangeSortOrder(3);
}

void RaidWindow::OnDisable() {
    if (bg) bg->sprite.clear();
    if (CanvasFunds::Instance) CanvasFunds::Instance->ChangeSortOrder(1);
}

// The two tests are exact opposites for an integer, so one icon is on at a time: the regular one
// from 1 attack up, the token one at 0.
void RaidWindow::RefreshAttackIcons() {
    if (regularAttackIcon) regularAttackIcon->SetActive(attacksLeft > 0);
    if (tokenAttackIcon) tokenAttackIcon->SetActive(attacksLeft < 1);
}

// ---- The shown raid -----------------------------------------------------------------------

std::string RaidWindow::HpText(int hp, int maxHp) {
    // The maxHp test prevents a division by zero and keeps the bounds of clamp in order. With a
    // maximum of 1000, an HP of 1200 gives 100% and one of -5 gives 0%; a maximum of 0 gives 0%.
    const float share = maxHp > 0 ? static_cast<float>(std::clamp(hp, 0, maxHp)) / static_cast<float>(maxHp) * 100.0f : 0.0f;
    char text[48];
    std::snprintf(text, sizeof text, "HP: %.5f%%", static_cast<double>(share));
    return text;
}

void RaidWindow::SetData(const std::string& documentName, MissionData raidMission, int battleBackId,
                         const std::string& icon, const std::string& name, int hp, int maxHp) {
    raidBossDocumentName = documentName;
    mission = std::move(raidMission);
    // Replaces whatever background and mode the mission came with. This must come before
    // BeginRaidBattle, which hands this stored mission to the battle.
    mission.battleData.battleBackId = battleBackId;
    mission.battleData.mode = BattleMode::OnlineRaid;
    const ResourceManager* resources = ResourceManager::Instance;
    if (bg) {
        // Cleared before the lookup, so an id outside the list leaves the background empty instead
        // of showing the previous raid's.
        bg->sprite.clear();
        if (resources && battleBackId >= 0 && battleBackId < static_cast<int>(resources->battleBacks.size())) {
            bg->sprite = resources->battleBacks[static_cast<std::size_t>(battleBackId)].reference;
        } else {
            engine::DebugLog::Warning("failed to load battle back asset " + std::to_string(battleBackId));
        }
    }
    if (bossIcon) bossIcon->sprite = icon;
    // The level shown beside the boss's name is the player's own, or 1 when no player data is
    // loaded.
    const int level = Played() ? Played()->level : 1;
    // The boss's name comes from the shared document: shown as typed, never as tags.
    if (bossName) bossName->SetText(TextFormat::Format("Lv.{0} {1}", level, ChatText::SafeTypedText(name, 60)));
    // Keeps the HP as received, without the clamping of HpText; StartRaid refuses to attack when
    // it is below 1.
    bossHpValue = hp;
    // This static is shared by all of OnlineRaidRewards, so it follows the raid most recently
    // passed to SetData.
    OnlineRaidRewards::activeBossDocumentName = documentName;
    if (bossHp) bossHp->SetText(HpText(hp, maxHp));
}

// The callback runs later or not at all: without a FirebaseManager or a user document nothing is
// reported, so a caller must not wait on it to clear a loading state.
void RaidWindow::GetDateTimeDifferenceSinceLastRaid(std::function<void(GameUtility::TimeSpan)> callback) {
    FirebaseManager* access = FirebaseManager::Instance;
    if (!access) return;
    auto since = [callback](const docdb::Document& user) {
        const docdb::Map* metadata = docdb::FieldOrNull(user, "metadata").if_map();
        const docdb::Timestamp* last = metadata ? docdb::FieldOrNull(*metadata, "last_raid").if_timestamp() : nullptr;
        if (!last) {
            engine::DebugLog::Warning("The user document holds no readable last_raid");
            return;
        }
        ServerTime::Since(GameUtility::TimestampToDateTime(*last), callback);
    };
    access->LoadUserDocument([since, callback](std::optional<docdb::Document> user) {
        if (!user) return;
        const docdb::Map* metadata = docdb::FieldOrNull(*user, "metadata").if_map();
        // Only a readable timestamp goes on to the server clock. A missing "metadata" map and a
        // missing or differently typed "last_raid" both count as a first raid.
        if (metadata && docdb::FieldOrNull(*metadata, "last_raid").if_timestamp()) return since(*user);
        // A first raider: the free attack is there at once (its spend writes the first time).
        if (callback) callback(std::chrono::hours(24));
    });
}

// Works out the wait and the attack count from the elapsed time. After 4 h 20 min 30 s, h is 4 and
// min is 20, so the text reads "7h : 39m" and attacksLeft is 0.
void RaidWindow::SetAttacksLeft(GameUtility::TimeSpan sinceLastRaid) {
    // A "last_raid" ahead of the server's clock counts as an attack just made.
    const auto span = std::max(sinceLastRaid, GameUtility::TimeSpan::zero());
    const auto h = std::chrono::duration_cast<std::chrono::hours>(span).count();
    const auto min = std::chrono::duration_cast<std::chrono::minutes>(span).count() % 60;
    // One hour is taken off because the minutes below count down within the hour already begun.
    // The floor of 0 covers waits longer than twelve hours.
    const long long hoursLeft = std::max<long long>(0, kHoursBetweenFreeAttacks - 1 - h);
    const long long minutesLeft = h >= kHoursBetweenFreeAttacks ? 0 : 59 - min;
    timeLeftText = TextFormat::Format("{0}h : {1}m", hoursLeft, minutesLeft);
    // Whole hours decide: 11 h 59 min still gives 0, and 12 h gives 1. Longer waits do not add up,
    // so 30 h also gives 1.
    attacksLeft = h > kHoursBetweenFreeAttacks - 1 ? 1 : 0;
    if (attacksLeftLabel) attacksLeftLabel->SetText(TextFormat::Format("{0}/1", attacksLeft));
    if (timeLeftLabel) timeLeftLabel->SetText(attacksLeft > 0 ? "" : "Next free attack: " + timeLeftText);
    if (attacksLeft > 0) {
        // A returned free attack starts a new round: the bought attacks are counted from 0 again,
        // and BeginRaidBattle will treat the next battle as a free one.
        tokenAttack = false;
        if (Played()) Played()->bossRaidTokenAttack = 0;
    }
    // Must follow the new attacksLeft, from which the icons are chosen.
    RefreshAttackIcons();
}

// ---- Attacking ----------------------------------------------------------------------------

void RaidWindow::StartRaid() {
    // The refusals come before any spend, so neither a defeated boss nor a recruited teammate
    // costs the player an attack or tokens.
    if (bossHpValue < 1) return RaidNotice(kDefeated, NoticeTone::Error);
    PlayerData* data = Played();
    if (data && !data->recruits.empty()) return RaidNotice(kNoTeammates, NoticeTone::Error);
    // A free attack is taken without a question; only a bought one has to be confirmed.
    if (attacksLeft > 0) return SpendFreeAttack();
    // With 1 attack already bought the question shows 2 remaining. At the limit it still appears
    // with 0, and BuyTokenAttack then refuses.
    const int used = data ? data->bossRaidTokenAttack : 0;
    const std::string question = "You can only attack once every 12 hours.\nTime Left <color=yellow>" + timeLeftText +
                                 "</color>\n" +
                                 TextFormat::Format("Spend 75 Tokens to attack again? (Remaining: {0})",
                                                     std::max(0, kTokenAttackLimit - used));
    engine::Ref<RaidWindow> self = RefAs(this);
    if (Manager() && Manager()->overlayManager) {
        // The window may be gone by the time the player answers, so the reference is tested before
        // the purchase.
        Manager()->overlayManager->ShowConfirmation(question, [self] {
            if (self) self->BuyTokenAttack();
        });
    }
}

void RaidWindow::SpendFreeAttack() {
    // A second press while the spend is on its way spends nothing more.
    if (buying_ || !FirebaseManager::Instance) return;
    // Set before the first request leaves, because the clock and the command both answer later and
    // a press in between has to find it set.
    buying_ = true;
    if (Manager()) Manager()->ShowLoading();
    engine::Ref<RaidWindow> self = RefAs(this);
    ServerTime::Get([self](GameUtility::DateTime now) {
        if (!self || !FirebaseManager::Instance) return HideLoading();
        // The same server time goes into the command and into the answer's handler, so a refusal
        // is measured against the moment of the request.
        CommandPath::Post(std::make_shared<const RaidFreeAttack>(FirebaseManager::OwnUserPath(), now),
                          [self, now](const CommandResult& answer) {
                              HideLoading();
                              RaidWindow* window = self.get();
                              if (!window) return;
                              // Cleared for every status before the status is looked at, so a
                              // failed or refused spend lets the player press again.
                              window->buying_ = false;
                              if (answer.status == CommandResult::Status::Done) return window->BeginRaidBattle();
                              // Spent meanwhile (another device session or process): the window
                              // shows the wait, and a press now offers a bought attack.
                              if (answer.status != CommandResult::Status::Refused) return;
                              // A refusal can carry the time of the spend that came first. If that
                              // was 3 h 10 min ago, SetAttacksLeft shows 0/1 and "8h : 49m".
                              if (const auto last = RaidFreeAttack::Last(answer)) window->SetAttacksLeft(now - *last);
                          });
    });
}

void RaidWindow::BuyTokenAttack() {
    PlayerData* data = Played();
    if (!data) return;
    // The limit is checked against the local count before any loading starts, so a refusal here
    // needs no clean-up.
    if (data->bossRaidTokenAttack >= kTokenAttackLimit) return RaidNotice(kLimitReached, NoticeTone::Error);
    // A second press while the first purchase is on its way buys nothing more.
    if (buying_) return;
    FirebaseManager* access = FirebaseManager::Instance;
    if (!access || !CanvasFunds::Instance) return;
    buying_ = true;
    if (Manager()) Manager()->ShowLoading();
    engine::Ref<RaidWindow> self = RefAs(this);
    // The balance is read from the user document just before the purchase, not taken from the
    // funds display.
    access->LoadUserDocument([self](std::optional<docdb::Document> user) {
        if (!self) return HideLoading();
        if (!user) {
            self->buying_ = false;
            return HideLoading();
        }
        // Exactly 75 tokens are enough. A missing field reads as too few, and the purchase ends
        // before the wallet is asked.
        if (docdb::FieldOrNull(*user, "token").ToInt32() < kTokenAttackPrice) {
            self->buying_ = false;
            HideLoading();
            return RaidNotice(kNotEnoughTokens, NoticeTone::Error);
        }
        if (!CanvasFunds::Instance) return HideLoading();
        // The wallet calls back only once the spend is written; a refused or failed spend
        // shows its error and grants no attack.
        CanvasFunds::Instance->AddTokens(
            -kTokenAttackPrice,
            [self] {
                // Hidden before the window is tested, so the overlay goes away even if the window
                // was destroyed during the spend.
                HideLoading();
                if (!self) return;
                self->buying_ = false;
                // Counted and saved only after the tokens are spent, so a refused purchase does
                // not use up one of the three.
                if (PlayerData* played = Played()) ++played->bossRaidTokenAttack;
                if (SaveManager::Instance) SaveManager::Instance->SaveGame();
                // Must be set before BeginRaidBattle, which reads it to leave the free attack
                // count and the reminder alone.
                self->tokenAttack = true;
                self->BeginRaidBattle();
            },
            kTokenReason);
    });
}

// Common end of both ways to attack. It checks no HP, count or payment itself, so a caller must
// have completed its spend first.
void RaidWindow::BeginRaidBattle() {
    engine::Ref<RaidWindow> self = RefAs(this);
    // Handed to the transition rather than run here, so the window is tested again when it is
    // called.
    auto covered = [self] {
        if (!self) return;
        if (self->OnStartRaid) self->OnStartRaid();
        if (HubNavigation::Instance) HubNavigation::Instance->StartBattle(self->mission.battleData);
        BattleSystem::SetMission(self->mission);
        // A bought attack stops here: it uses up no free attack, and the reminder set for the last
        // free one stays as it is.
        if (self->tokenAttack) return;
        // Only the local count changes; the spend was already written by the command in
        // SpendFreeAttack.
        self->attacksLeft = std::max(0, self->attacksLeft - 1);
        if (NotificationManager::Instance) {
            // The reminder is set twelve hours ahead on the device's clock, while the attack
            // itself is granted on the server's.
            NotificationManager::Instance->CreateNotification(
                NotificationManager::Kind::Raid,
                std::chrono::system_clock::now() + std::chrono::hours(kHoursBetweenFreeAttacks));
        }
    };
    ToBattle::BehindTransition(std::move(covered));
}

// ---- Leaderboard and rewards --------------------------------------------------------------

LeaderboardLine RaidWindow::DisplayLine(const docdb::Document& entry) {
    LeaderboardLine line;
    line.name = ChatText::SafeTypedText(docdb::FieldOrNull(entry, "name").ToText(), 40);
    line.score = docdb::FieldOrNull(entry, "score").ToInt32();
    const docdb::Value& color = docdb::FieldOrNull(entry, "name_color");
    // An entry without a colour keeps the default of LeaderboardLine, since nothing is assigned.
    if (!color.is_null()) line.nameColor = ui::Color::FromSixHexDigits(color.ToText());
    return line;
}

void RaidWindow::LoadLeaderboard(const std::string& documentName, Leaderboard* board) {
    FirebaseManager* access = FirebaseManager::Instance;
    FirebaseManager* db = access && access->HasStore() ? access : nullptr;
    // The name becomes part of a document path below, so one that is not a valid document id is
    // turned away with the same error as a missing store.
    if (!db || !board || !FirebaseManager::IsDocumentId(documentName)) {
        if (Manager()) Manager()->ShowError(ErrorCode::FBFS_CantGetBossRaidDataLeaderboard, "", "");
        return;
    }
    if (Manager()) Manager()->ShowLoading();
    // This method is static and has no window to hold on to, so the board itself is referenced; it
    // may be gone when the query returns.
    engine::Ref<Leaderboard> target = board->RefAs(board);
    docdb::Query query(FirebaseManager::DocumentPath(CollectionNames::Raids, documentName) + "/leaderboard");
    // The order makes the limit meaningful: descending by score, the first 50 rows are the 50
    // best.
    query.OrderBy("score", docdb::Direction::Descending).Limit(kLeaderboardLimit);
    db->QueryAsync(std::move(query), [target](const docdb::Result<std::vector<docdb::Snapshot>>& found) {
        HideLoading();
        if (!found.ok()) {
            if (Manager()) Manager()->ShowError(ErrorCode::FBFS_CantGetBossRaidDataLeaderboard, "", "");
            return;
        }
        std::vector<LeaderboardLine> lines;
        for (const docdb::Snapshot& entry : found.value) {
            // Snapshots without a document are skipped. A raid with no entries still reaches
            // ShowLines, with an empty list.
            if (entry.exists()) lines.push_back(DisplayLine(*entry.data));
        }
        if (Leaderboard* shown = target.get()) shown->ShowLines(lines);
    });
}

void RaidWindow::BindCloseToWindow() {
    if (!btnClose) return;
    // Listeners add up, so the old one is removed first; otherwise one press would close a panel
    // and the window together.
    btnClose->onClick.RemoveAllListeners();
    engine::Ref<RaidWindow> self = RefAs(this);
    btnClose->onClick.AddListener([self] {
        // Toggle is looked up at the press, not at binding, so it may be assigned after the window
        // opens.
        if (self && self->Toggle) self->Toggle();
    });
}

// Lends the close button to a panel. The panel's disable hook is overwritten, not extended, so
// anything else stored there is lost.
void RaidWindow::BindCloseToPanel(engine::GameObject* panel, std::function<void()>& onPanelDisable) {
    if (!btnClose || !panel) return;
    btnClose->onClick.RemoveAllListeners();
    engine::Ref<engine::GameObject> open = panel->ref();
    btnClose->onClick.AddListener([open] {
        if (engine::GameObject* shown = open.get()) shown->SetActive(false);
    });
    engine::Ref<RaidWindow> self = RefAs(this);
    // Tied to the panel's disabling rather than to the press, so the button returns to the window
    // however the panel is closed.
    onPanelDisable = [self] {
        if (self) self->BindCloseToWindow();
    };
}

void RaidWindow::ShowLeaderboard() {
    if (!leaderboard) return;
    // The button is bound before the load starts, so it already belongs to the board when the rows
    // arrive.
    BindCloseToPanel(leaderboard->gameObject(), leaderboard->onDisable);
    LoadLeaderboard(raidBossDocumentName, leaderboard);
}

void RaidWindow::ShowRewards() {
    FirebaseManager* access = FirebaseManager::Instance;
    FirebaseManager* db = access && access->HasStore() ? access : nullptr;
    if (!db || !rewards || !FirebaseManager::IsDocumentId(raidBossDocumentName)) return;
    if (Manager()) Manager()->ShowLoading();
    engine::Ref<RaidWindow> self = RefAs(this);
    // Only the "top10" document is probed: if it exists, the rewards count as revealed. The other
    // tiers are not looked at here.
    db->GetAsync(FirebaseManager::DocumentPath(CollectionNames::Raids, raidBossDocumentName) + "/rewards/top10",
                 [self](const docdb::Result<docdb::Snapshot>& read) {
                     if (!read.ok()) {
                         HideLoading();
                         if (Manager()) Manager()->ShowError(ErrorCode::FBFS_CantGetBossRaidData, "", "");
                         return;
                     }
                     if (!read.value.exists()) {
                         HideLoading();
                         return RaidNotice(kRewardsSoon);
                     }
                     if (!self || !self->rewards) return HideLoading();
                     // Bound before the panel is switched on, so its close button and its disable
                     // hook are ready from the start.
                     self->BindCloseToPanel(self->rewards->gameObject(), self->rewards->onDisable);
                     // The panel's switch-on loads the tiers and hides the overlay after the last.
                     self->rewards->gameObject()->SetActive(true);
                     GameUtility::PopIn(self->rewards->gameObject());
                 });
}
