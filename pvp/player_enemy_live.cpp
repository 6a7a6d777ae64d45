// The live opponent's fighter: built from the opponent's user document, idle on a full meter.
#include "pvp/player_enemy_live.h"

#include "backend/firebase_manager.h"
#include "battle/canvas_atb_meter.h"
#include "battle/canvas_char_info.h"
#include "battle/player_ai.h"
#include "data/player_talent.h"
#include "engine/debug_log.h"
#include "shell/game_utility.h"
#include "ui/text.h"

void PlayerEnemyLive::Awake() {
    // Not the local player: no registration as Player::Instance, no stats from the save.
    if (tag.empty()) tag = std::string(GameUtility::TagPlayerEnemyLive);
    if (!animator) animator = GetComponent<engine::Animator>();
    if (animator && !animator->HasState("WeaponAttack")) AddBattleAnimations(*animator);
    statsMod.emplace(tag, &opponentData);
    Character::Awake();
    if (atbMeter) {
        if (auto* meter = atbMeter->GetComponent<CanvasATBMeter>()) {
            meter->owner = this;
            meter->OnMeterFull = [] {};
        }
    }
}

void PlayerEnemyLive::OnEnable() {
    reviveUsed = 0;
    EnsureTextMonitor();
    if (!built_) opponentData = PlayerData{};
    RequestDocument();
}

// The set-up names the opponent after the template is placed (and enabled), so the first
// update asks as well.
void PlayerEnemyLive::Start() {
    Character::Start();
    RequestDocument();
}

void PlayerEnemyLive::RequestDocument() {
    if (built_ || requested_ || userId.empty() || !FirebaseManager::Instance) return;
    requested_ = true;
    engine::Ref<PlayerEnemyLive> self = RefAs(this);
    const std::string id = userId;
    FirebaseManager::Instance->LoadUserDocumentById(id, [self, id](std::optional<docdb::Document> doc) {
        // A failed read never calls back: the access layer shows its error and the fighter
        // keeps the template's defaults. A missing document still builds a fighter (of level
        // 1, no points), so the match has an opponent that can be hit and can fall.
        if (!self) return;
        if (!doc) engine::DebugLog::Warning("live opponent " + id + " has no user document");
        self->SetupFromUserDocument(doc.value_or(docdb::Document{}));
    });
}

void PlayerEnemyLive::SetupFromUserDocument(const docdb::Document& raw) {
    const AiDocument doc = AiDocument::Read(raw);
    for (const std::string& field : doc.dropped) {
        engine::DebugLog::Info("live opponent " + userId + ": unknown " + field + " left out");
    }
    if (!isFlipped) Flip();
    ApplyStats(doc);
    ApplyGear(doc);
    ApplyTalents(doc);
    ReloadMeterData();
    // Another player's name is shown as typed: tags in it are text, not colours.
    if (canvasCharInfo && canvasCharInfo->name) canvasCharInfo->name->richText = false;
    SetAccessoryById(opponentData.accId);
    LoadWeapon(opponentData.weaponId);
    SetBackItem(opponentData.backId);
    DressClothing(opponentData.clothingId);
    ApplyClothingResistances(opponentData);
    LoadHairAsset(opponentData.hairId, opponentData.hairColor);
    AlignEffectsPreview();
    if (doc.callout >= 0) SetCallout(doc.callout);
    if (!doc.nameColor.empty()) SetNameColor(doc.nameColor);
    built_ = true;
}

void PlayerEnemyLive::ApplyStats(const AiDocument& doc) {
    const PlayerData& read = doc.data;
    opponentData.name = read.name;
    opponentData.level = read.level;
    opponentData.element = read.element;
    opponentData.ptsAgi = read.ptsAgi;
    opponentData.ptsCon = read.ptsCon;
    opponentData.ptsCp = read.ptsCp;
    opponentData.ptsFlex = read.ptsFlex;
    opponentData.ptsHp = read.ptsHp;
    opponentData.ptsPur = read.ptsPur;
    opponentData.ptsRes = read.ptsRes;
    opponentData.ptsStr = read.ptsStr;
    TakeStatsOf(opponentData);
}

void PlayerEnemyLive::ApplyGear(const AiDocument& doc) {
    const PlayerData& read = doc.data;
    opponentData.clothingId = read.clothingId;
    opponentData.hairColor = read.hairColor;
    opponentData.hairId = read.hairId;
    opponentData.weaponId = read.weaponId;
    opponentData.backId = read.backId;
    opponentData.accId = read.accId;
}

void PlayerEnemyLive::ApplyTalents(const AiDocument& doc) {
    const bool any = doc.extremeTalent || doc.secretTalents[0] || doc.secretTalents[1];
    if (!any) return;
    PlayerTalent* talent = GetComponent<PlayerTalent>();
    if (!talent) talent = gameObject()->AddComponent<PlayerTalent>();
    playerTalent = talent;
    if (doc.extremeTalent) talent->SetExtremeTalent(doc.extremeTalent);
    for (int slot = 0; slot < 2; ++slot) {
        if (doc.secretTalents[slot]) talent->SetSecretTalent(slot, doc.secretTalents[slot]);
    }
}
