// The guild gate: the posts as stored, their relief, the bandit fight and the way out.
#include "guild/canvas_guild_gate.h"

#include <algorithm>
#include <utility>

#include "backend/firebase_manager.h"
#include "backend/server_time.h"
#include "battle/battle_generator.h"
#include "battle/battle_system.h"
#include "battle/to_battle.h"
#include "data/item_manager.h"
#include "data/ninja_rank.h"
#include "data/save_manager.h"
#include "data/text_format.h"
#include "guild/guild_action_rights.h"
#include "guild/guild_document.h"
#include "guild/guild_gate_commands.h"
#include "guild/guild_records.h"
#include "guild/guild_screen.h"
#include "guild/guild_status.h"
#include "hub/canvas_player_status.h"
#include "hub/hub_navigation.h"
#include "shell/canvas_transition.h"
#include "shell/game_manager.h"
#include "shell/overlay_manager.h"
#include "ui/builder.h"
#include "ui/text.h"
#include "ui/widgets.h"
#include "world/canvas_mission_complete.h"

namespace {

using DateTime = docdb::Timestamp::DateTime;

// Whoever calls this must reach HideLoading on each way out, early returns and refusals included.
void ShowLoading() {
    if (GameManager::Instance) GameManager::Instance->ShowLoading("");
}

void HideLoading() {
    if (GameManager::Instance) GameManager::Instance->HideLoading();
}

void Tell(const std::string& text) {
    if (OverlayManager::Instance) OverlayManager::Instance->ShowConfirmation(text);
}

// With no OverlayManager the question is dropped and onYes never runs, so an unasked question
// counts as a no.
void Ask(const std::string& question, std::function<void()> onYes) {
    if (OverlayManager::Instance) OverlayManager::Instance->ShowConfirmation(question, std::move(onYes));
}

// The clamp matches the one in Fill, so number and bar agree: a stored 130 reads as 100 beside a
// full bar, a stored -5 as 0 beside an empty one.
std::string Stamina(std::int64_t stamina) {
    return TextFormat::Format(CanvasGuildGate::kStaminaFormat, std::to_string(std::clamp<std::int64_t>(stamina, 0, 100)));
}

// The cast comes before the division, since whole-number division would give 0 for everything
// below 100; 45 becomes 0.45.
float Fill(std::int64_t stamina) { return static_cast<float>(std::clamp<std::int64_t>(stamina, 0, 100)) / 100.0f; }

}  // namespace

// ---- A post -------------------------------------------------------------------------------

void DefenderSlot::SetData(const docdb::Map& post, DateTime now) {
    // Set before the user load below starts, because the load's callback compares it with the id
    // it asked for.
    userId = docdb::FieldOrNull(post, "user_id").ToText();
    const std::int64_t stamina = docdb::FieldOrNull(post, "stamina").ToInt64();
    // A post without a stored time counts as assigned right now, which leaves its lock bar empty.
    // Click later hands this value on to the relief check.
    lastAssigned_ = docdb::FieldOrNull(post, "last_assigned").ToDateTime().value_or(now);
    // The lock bar fills over the ten minutes before the defender may be relieved.
    const auto minutes = std::chrono::duration_cast<std::chrono::minutes>(now - lastAssigned_).count();
    // Minutes are whole, so 3 min 50 s gives 3 / 10 = 0.3. From ten minutes on the bar stays full,
    // and a time ahead of now is held at 0.
    if (timeFill) timeFill->fillAmount = std::clamp(static_cast<float>(minutes) / 10.0f, 0.0f, 1.0f);
    if (time) time->SetActive(true);
    if (info) info->SetActive(true);
    if (staminaVal) staminaVal->text = Stamina(stamina);
    if (staminaFill) staminaFill->fillAmount = Fill(stamina);
    if (!FirebaseManager::Instance) return;
    auto self = RefAs(this);
    const std::string asked = userId;
    // The post itself holds only id, stamina and time; name and looks come from the defender's
    // user document. Stamina and lock bar are therefore up before this answer arrives.
    FirebaseManager::Instance->LoadUserDocumentById(asked, [self, asked](std::optional<docdb::Document> user) {
        // A slot cleared or refilled meanwhile keeps what it shows now.
        if (!self || !user || self->userId != asked) return;
        // Until this is set, Click passes an empty defender and the gate treats the post as
        // unoccupied.
        self->userData = *user;
        const ItemManager* items = ItemManager::Instance;
        const auto* gear = docdb::FieldOrNull(*user, "gear").if_map();
        // A user without a gear map is looked up with id 0 for both clothing and hair.
        const int clothingId = gear ? docdb::FieldOrNull(*gear, "clothing_id").ToInt32() : 0;
        const int hairId = gear ? docdb::FieldOrNull(*gear, "hair_id").ToInt32() : 0;
        const auto worn = items ? items->GetClothing(clothingId) : std::nullopt;
        const auto hair = items ? items->GetHair(hairId) : std::nullopt;
        // The worn clothing alone picks the head; when it can't be found, the male head is shown.
        const bool female = worn && worn->isFemale;
        if (self->headFemale) self->headFemale->SetActive(female);
        if (self->headMale) self->headMale->SetActive(!female);
        // Both pictures are written, the hidden one too, so neither keeps the hair of the slot's
        // previous defender.
        for (ui::Image* image : {self->hairMale, self->hairFemale}) {
            if (image) image->sprite = hair ? hair->hair.reference : std::string();
        }
        // Only the hair on the visible head is placed. Each style brings its own position and
        // size, and one without a picture set is switched off.
        if (ui::Image* shown = female ? self->hairFemale : self->hairMale; shown && hair) {
            shown->gameObject()->SetActive(hair->hair.IsSet());
            if (auto* rect = shown->GetComponent<ui::RectTransform>()) {
                const CanvasPlayerStatusHairTransform& place = hair->canvasPlayerStatusHairTransform;
                rect->position = {place.pos.x, place.pos.y};
                rect->size = place.size;
            }
        }
        if (self->playerName) self->playerName->text = docdb::FieldOrNull(*user, "name").ToText();
    });
}

// Emptying userId also makes a pending load for the earlier defender drop its answer.
// lastAssigned_ may stay as it is: with userData reset, Relieve returns before it reads the time.
void DefenderSlot::ClearInfo() {
    userData.reset();
    userId.clear();
    if (info) info->SetActive(false);
    if (time) time->SetActive(false);
}

// All slots share the one handler, so postIndex is what tells the gate which post was clicked.
void DefenderSlot::Click() {
    if (OnClick) OnClick(userData, postIndex, lastAssigned_);
}

void DefenderSlot::OnDisable() { ClearInfo(); }

// ---- The gate -----------------------------------------------------------------------------

void CanvasGuildGate::Awake() {
    // The handler is static and outlives this gate, hence the checked reference instead of a bare
    // pointer. The gate that woke last receives the clicks of all slots.
    auto self = RefAs(this);
    DefenderSlot::OnClick = [self](const std::optional<docdb::Document>& defender, int post, DateTime assigned) {
        if (self) self->Relieve(defender, post, assigned);
    };
    // Only name and mode are filled in here; StartBanditBattle generates the stages when it finds
    // none.
    msnBandits.name = "Bandits";
    msnBandits.battleData.mode = BattleMode::GuildBandits;
}

// Everything from the last visit is cleared before loading, so old defenders don't show meanwhile,
// and the fight button stays hidden until ShowCamp finds the camp open.
void CanvasGuildGate::OnEnable() {
    isPlayerStationed = false;
    if (btnBandits) btnBandits->SetActive(false);
    for (DefenderSlot* slot : defenderSlots) slot->ClearInfo();
    if (!FirebaseManager::Instance) return;
    ShowLoading();
    auto self = RefAs(this);
    // Server time is fetched first and the guild document second, so that lock bars and camp time
    // are measured against the same moment.
    ServerTime::Get([self](DateTime now) {
        if (!self || !FirebaseManager::Instance) return HideLoading();
        GuildRecords(*FirebaseManager::Instance).LoadGuildDocument(GuildStatus::GuildId, [self, now](docdb::Document guild) {
            // Lifted before the check on self: the loading screen belongs to GameManager and would
            // otherwise stay up if the gate is gone by now.
            HideLoading();
            if (!self) return;
            self->ShowPosts(guild, now);
            self->ShowCamp(guild, now);
        });
    });
}

// Takes the same route as OnEnable but without the loading screen, and leaves the camp as it is,
// since a relief only changes the posts.
void CanvasGuildGate::ReloadPosts() {
    if (!FirebaseManager::Instance) return;
    auto self = RefAs(this);
    ServerTime::Get([self](DateTime now) {
        if (!self || !FirebaseManager::Instance) return;
        GuildRecords(*FirebaseManager::Instance).LoadGuildDocument(GuildStatus::GuildId, [self, now](docdb::Document guild) {
            if (self) self->ShowPosts(guild, now);
        });
    });
}

void CanvasGuildGate::ShowPosts(const docdb::Document& guild, DateTime now) {
    isPlayerStationed = false;
    // Posts missing from the document are skipped below, so a defender just relieved disappears
    // only because all slots are emptied first.
    for (DefenderSlot* slot : defenderSlots) slot->ClearInfo();
    for (std::size_t post = 0; post < defenderSlots.size(); ++post) {
        // The slot's place in defenderSlots is the post number used for the field name, so the two
        // must keep the same order.
        const docdb::Map* held = docdb::FieldOrNull(guild, GuildGateRules::PostField(static_cast<int>(post))).if_map();
        if (!held) continue;
        defenderSlots[post]->SetData(*held, now);
        // SetData sets userId at once, so this needn't wait for the user document.
        if (defenderSlots[post]->userId == FirebaseManager::OwnUserId()) isPlayerStationed = true;
    }
}

// A guild without a bandits map changes nothing here, and the button stays hidden as OnEnable left
// it.
void CanvasGuildGate::ShowCamp(const docdb::Document& guild, DateTime now) {
    const docdb::Map* bandits = docdb::FieldOrNull(guild, "bandits").if_map();
    if (!bandits) return;
    const std::int64_t stamina = docdb::FieldOrNull(*bandits, "stamina").ToInt64();
    if (banditStaminaVal) banditStaminaVal->text = Stamina(stamina);
    if (banditStaminaFill) banditStaminaFill->fillAmount = Fill(stamina);
    // A missing expiry counts as now, which leaves no time on the camp.
    const auto expires = docdb::FieldOrNull(*bandits, "date_expired").ToDateTime().value_or(now);
    const GuildGateRules::CampTime left = GuildGateRules::CampTimeLeft(expires, now);
    if (banditTime)
        banditTime->text = TextFormat::Format(kTimeFormat, std::to_string(left.hours), std::to_string(left.minutes));
    if (btnBandits) btnBandits->SetActive(GuildGateRules::CampOpen(guild, now));
}

// Runs in steps: the lock is checked against server time, the player confirms, then the rank is
// checked and the write sent. Id, name and post are copied along, as the slot may change while the
// question is open.
void CanvasGuildGate::Relieve(const std::optional<docdb::Document>& defender, int post, DateTime assigned) {
    if (!defender) return Tell(guild_refusal::kPostEmpty);
    // The id is taken from the slot at the moment of the click, so the write names the defender
    // the player saw. A post outside the slots yields an empty id.
    const std::string defenderId = post >= 0 && static_cast<std::size_t>(post) < defenderSlots.size()
                                       ? defenderSlots[static_cast<std::size_t>(post)]->userId
                                       : std::string();
    const std::string name = docdb::FieldOrNull(*defender, "name").ToText();
    ShowLoading();
    auto self = RefAs(this);
    ServerTime::Get([self, defenderId, name, post, assigned](DateTime now) {
        HideLoading();
        if (!self) return;
        if (auto locked = GuildGateRules::ReliefLockRefusal(now - assigned)) return Tell(*locked);
        Ask("Would you like to relieve " + name + " from this position?", [self, defenderId, name, post] {
            // Checked once the player has said yes, against the position held at that moment. The
            // comparison relies on GuildPosition listing lower ranks first.
            if (GuildStatus::position < GuildPosition::CoLeader) return Tell(guild_refusal::kCoLeaderOrHigher);
            ShowLoading();
            // The time is fetched again because the question may have stood open for long; the
            // earlier value served only the lock check.
            ServerTime::Get([self, defenderId, name, post](DateTime at) {
                GuildGateWrites::Relieve(GuildStatus::GuildId, post, defenderId, at, [self, name](const CommandResult& answer) {
                    HideLoading();
                    // A refusal is explained to the player. Any other result short of Done ends
                    // quietly, with the loading screen already lifted.
                    if (answer.status == CommandResult::Status::Refused) return Tell(answer.reason);
                    if (answer.status != CommandResult::Status::Done || !self) return;
                    self->ReloadPosts();
                    if (self->guildScreen) self->guildScreen->LoadGuildInfo();
                    Tell(name + " has been relieved as a defender.");
                });
            });
        });
    });
}

// The battle starts only after the write has answered Done, so a refused fight never leaves the
// gate screen.
void CanvasGuildGate::FightBandits() {
    auto self = RefAs(this);
    Ask(kFightQuestion, [self] {
        ShowLoading();
        ServerTime::Get([self](DateTime now) {
            GuildGateWrites::StartBanditFight(GuildStatus::GuildId, now, [self](const CommandResult& answer) {
                HideLoading();
                if (answer.status == CommandResult::Status::Refused) return Tell(answer.reason);
                if (answer.status != CommandResult::Status::Done || !self) return;
                self->StartBanditBattle();
            });
        });
    });
}

void CanvasGuildGate::StartBanditBattle() {
    const SaveManager* save = SaveManager::Instance;
    // Without a save, or with a rank text that doesn't parse, the bandits are generated for a
    // Genin.
    const NinjaRank rank = save && save->data ? ParseNinjaRank(save->data->rank).value_or(NinjaRank::Genin) : NinjaRank::Genin;
    // Works on a copy, so generated stages aren't kept in msnBandits and the next fight gets new
    // ones.
    MissionData mission = msnBandits;
    if (mission.battleData.stages.empty()) {
        mission.battleData = BattleGenerator::GenerateBattleData(rank, 2, false);
        // The generated data replaced the whole battleData, including the mode set in Awake, so
        // the mode has to be set again.
        mission.battleData.mode = BattleMode::GuildBandits;
    }
    // The guild screen is preferred; without one, the screen remembered from before is used again.
    engine::GameObject* screen = guildScreen ? guildScreen->gameObject() : persistentScreenForBattles;
    persistentScreenForBattles = screen;
    if (screen) CanvasMissionComplete::persistentScreen = screen->ref();
    auto guild = guildScreen ? guildScreen->RefAs(guildScreen) : engine::Ref<GuildScreen>{};
    // Captures the screen reference and the mission by value and not the gate, since this runs
    // after StartBanditBattle has returned.
    ToBattle::BehindTransition([guild, mission] {
        if (guild) guild->gameObject()->SetActive(false);
        if (CanvasPlayerStatus::Instance) CanvasPlayerStatus::Instance->gameObject()->SetActive(true);
        if (HubNavigation::Instance) HubNavigation::Instance->StartBattle(mission.battleData);
        BattleSystem::SetMission(mission);
    });
}

// A stationed defender can't leave; the flag is the one ShowPosts last worked out. Everyone else
// goes to the map once the device check calls back.
void CanvasGuildGate::GoOut() {
    if (isPlayerStationed) return Tell(guild_refusal::kStationed);
    if (!FirebaseManager::Instance) return;
    auto guild = guildScreen ? guildScreen->RefAs(guildScreen) : engine::Ref<GuildScreen>{};
    FirebaseManager::Instance->VerifyDeviceId([guild] {
        HideLoading();
        CanvasTransition* transition = GameManager::Instance ? GameManager::Instance->canvasTransition : nullptr;
        // Holds only the checked screen reference, so it can run late, behind the transition, or
        // at once when there is none.
        auto out = [guild] {
            if (guild) guild->ToMap();
        };
        if (transition) transition->Show(out, {}, {}, ToBattle::kSlideSeconds, ToBattle::kHoldSeconds);
        else out();
    });
}

void CanvasGuildGate::Close() {
    gameObject()->SetActive(false);
    if (guildScreen) guildScreen->ToGuildMenu();
}

// ---- Layout -------------------------------------------------------------------------------

CanvasGuildGate* CanvasGuildGate::Build(engine::GameObject* parent) {
    using namespace ui;
    namespace pal = build::palette;
    engine::GameObject* root = build::Panel(parent, "GuildGate", {0, 100, 1400, 560}, pal::kPanel);
    // Built hidden; the gate loads its data in OnEnable, when the object is activated.
    root->SetActive(false);
    auto* gate = root->AddComponent<CanvasGuildGate>();
    auto self = gate->RefAs(gate);
    build::Label(root, "Title", {0, -240, 800, 60}, "Guild Gate", 44)->color = pal::kGold;
    engine::GameObject* posts = build::Node(root, "Posts", {-230, -20, 900, 340});
    for (int post = 0; post < GuildGateRules::kPosts; ++post) {
        // Posts stand 300 apart and are 280 wide, leaving gaps of 20: post 0 is centred at -300,
        // post 1 at 0, post 2 at 300.
        engine::GameObject* node = build::Panel(posts, "Post" + std::to_string(post), {-300.0f + 300.0f * post, 0, 280, 330},
                                                pal::kPanelLight);
        auto* slot = node->AddComponent<DefenderSlot>();
        // Must equal the slot's index in defenderSlots, which holds because slots are pushed in
        // loop order. Relieve looks the defender up by it.
        slot->postIndex = post;
        build::Label(node, "Caption", {0, -140, 260, 40}, "Defender " + std::to_string(post + 1), 26)->color = pal::kMuted;
        slot->info = build::Node(node, "Info", {0, 10, 280, 250});
        // Hangs the head under slot->info, which therefore has to exist already. The hair starts
        // hidden until SetData has a style to place, and takes no clicks.
        auto head = [&](const std::string& name, const char* sprite) {
            engine::GameObject* h = build::Node(slot->info, name, {0, -55, 120, 120});
            auto* picture = h->AddComponent<Image>();
            picture->sprite = sprite;
            picture->preserveAspect = true;
            auto* hair = build::Node(h, "Hair", {0, -30, 110, 70})->AddComponent<Image>();
            hair->preserveAspect = true;
            hair->raycastTarget = false;
            hair->gameObject()->SetActive(false);
            return std::pair{h, hair};
        };
        std::tie(slot->headMale, slot->hairMale) = head("HeadMale", CanvasPlayerStatus::kPortraitMale);
        std::tie(slot->headFemale, slot->hairFemale) = head("HeadFemale", CanvasPlayerStatus::kPortraitFemale);
        // Both heads occupy the same spot, so only one may be active; SetData switches them once
        // the clothing is known.
        slot->headFemale->SetActive(false);
        slot->playerName = build::Label(slot->info, "PlayerName", {0, 30, 260, 40}, "", 28);
        auto* bar = build::Panel(slot->info, "Stamina", {0, 62, 240, 28}, pal::kShade);
        slot->staminaFill = build::Fill(bar, "Fill")->AddComponent<Image>();
        slot->staminaFill->color = pal::kAccent;
        slot->staminaFill->fillMethod = Image::Fill::Horizontal;
        slot->staminaVal = build::Label(bar, "Value", {0, 0, 240, 28}, "", 22);
        // Sits beside Info and not inside it, which is why SetData and ClearInfo switch the two
        // separately.
        slot->time = build::Panel(node, "Time", {0, 150, 240, 12}, pal::kShade);
        slot->timeFill = build::Fill(slot->time, "Fill")->AddComponent<Image>();
        slot->timeFill->color = pal::kGold;
        slot->timeFill->fillMethod = Image::Fill::Horizontal;
        // Belongs to the post and not to Info, so it stays visible on an empty post, where a click
        // is answered with the post-empty refusal.
        build::TextButton(node, "BtnPost", {0, 112, 200, 40}, "Relieve", pal::kButton, 22)->onClick.AddListener(
            [slot = slot->RefAs(slot)] {
                if (slot) slot->Click();
            });
        slot->info->SetActive(false);
        slot->time->SetActive(false);
        gate->defenderSlots.push_back(slot);
    }
    engine::GameObject* camp = build::Panel(root, "Bandits", {470, -20, 380, 340}, pal::kPanelLight);
    build::Label(camp, "Caption", {0, -135, 340, 44}, "Bandit Camp", 30)->color = pal::kGold;
    auto* campBar = build::Panel(camp, "Stamina", {0, -60, 320, 36}, pal::kShade);
    gate->banditStaminaFill = build::Fill(campBar, "Fill")->AddComponent<Image>();
    gate->banditStaminaFill->color = pal::kAccent;
    gate->banditStaminaFill->fillMethod = Image::Fill::Horizontal;
    gate->banditStaminaVal = build::Label(campBar, "Value", {0, 0, 320, 36}, "", 24);
    gate->banditTime = build::Label(camp, "Time", {0, 0, 320, 40}, "", 26);
    auto* fight = build::TextButton(camp, "BtnBandits", {0, 90, 300, 70}, "Fight Bandits", pal::kAccent, 28);
    fight->onClick.AddListener([self] {
        if (self) self->FightBandits();
    });
    // The whole button object is kept, as the gate shows and hides it rather than disabling
    // clicks.
    gate->btnBandits = fight->gameObject();
    gate->btnBandits->SetActive(false);
    build::TextButton(root, "BtnGoOut", {-200, 220, 300, 70}, "Go Out", pal::kButton, 28)->onClick.AddListener([self] {
        if (self) self->GoOut();
    });
    build::TextButton(root, "BtnClose", {200, 220, 300, 70}, "Back", pal::kButton, 28)->onClick.AddListener([self] {
        if (self) self->Close();
    });
    return gate;
}
