// The player fighter's loadout: what it takes from the save at the start of a battle, the gear
// objects on its body, guild settlement bonuses, callout, name colour and post-cast flash.
#include "battle/player.h"
#include "data/text_util.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "backend/firebase_manager.h"
#include "battle/battle_questions.h"
#include "battle/battle_system.h"
#include "battle/canvas_char_info.h"
#include "battle/canvas_health_meter.h"
#include "battle/figure_layer.h"
#include "battle/pet.h"
#include "battle/spawn_system.h"
#include "battle/sprite_resolver.h"
#include "content/template.h"
#include "data/content_catalogue.h"
#include "data/item_manager.h"
#include "data/player_status.h"
#include "data/resource_manager.h"
#include "data/save_manager.h"
#include "data/talent_manager.h"
#include "docdb/value.h"
#include "engine/debug_log.h"
#include "guild/guild_records.h"
#include "guild/guild_status.h"
#include "hub/canvas_player_status.h"
#include "hub/hub_screen.h"
#include "progression/pet_manager.h"
#include "shell/game_manager.h"
#include "ui/geometry.h"
#include "ui/text.h"

namespace {

// Fills both the length and the remaining turns of a settlement effect.
constexpr int kLastingTurns = 99;
constexpr const char* kNoColor = "no_color";
constexpr double kSpeechBubbleTime = 2.5;
// A settlement level read from a guild document is outside input: held to what a building
// can reach, so a hand-edited document cannot multiply a fighter's HP.
constexpr int kMaxSettlementLevel = 10;
constexpr float kEastEffectsPreviewX = -12;

// Exactly six hexadecimal digits: the only colour text a name or flash takes. Shorter forms,
// names and alpha digits are refused, as they come from documents others can write.
std::optional<ui::Color> SixDigitColour(std::string_view hex) {
    // One leading '#' is optional, so "#FF3636" and "FF3636" give the same colour. "##FF3636"
    // still has seven characters after the strip and is refused.
    if (!hex.empty() && hex.front() == '#') hex.remove_prefix(1);
    return ui::Color::FromSixHexDigits(hex);
}

// Characters pass through unsigned char because std::tolower is undefined for negative values,
// which a plain char can hold for non-ASCII text.
bool ContainsNoCase(const std::string& text, std::string_view part) {
    auto at = std::search(text.begin(), text.end(), part.begin(), part.end(),
                          [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b)); });
    return at != text.end();
}

// share x amount with the float's representation error taken off before a ceiling: ramen
// level 3 is 0.6000000238f, which would add 601 HP to a fighter of 1000.
double Share(float share, int amount) { return std::round(static_cast<double>(share) * amount * 1000.0) / 1000.0; }

// Builds a self buff ready to sit in the effects list. ApplyStatBonusQueue pushes it there
// directly, without AddEffect, so fields such as turnsLeft and id have to be filled in here.
Effect LastingEffect(EffectKind kind, float percentage) {
    Effect effect;
    effect.name = kind;
    effect.target = EffectTarget::Self;
    effect.constantValue = 0;
    effect.percentage = percentage;
    effect.turns = kLastingTurns;
    effect.chance = 1;
    effect.isBuff = true;
    effect.isAilment = false;
    effect.applyImmediately = true;
    effect.undispersable = true;
    effect.id = TextUtil::RandomAlphanumeric(4);
    effect.turnsLeft = kLastingTurns;
    effect.isResisted = false;
    return effect;
}

// The renderers of an object and of its direct children, which join the body parts.
std::vector<engine::SpriteRenderer*> OwnAndChildRenderers(engine::GameObject* object) {
    std::vector<engine::SpriteRenderer*> out;
    if (auto* own = object->GetComponent<engine::SpriteRenderer>()) out.push_back(own);
    for (std::size_t i = 0; i < object->childCount(); ++i) {
        if (auto* child = object->child(i)->GetComponent<engine::SpriteRenderer>()) out.push_back(child);
    }
    return out;
}

}  // namespace

// ---- Enabling ------------------------------------------------------------------------------

void Player::OnEnable() {
    // The order below matters. Stats come first because they create statsMod, which the clothing
    // resistances write to, and gear and talents must be in place before CheckEffects reads them.
    // Gear data is set at once, while the gear objects arrive later through PlaceGear, so
    // CheckEffects need not wait for the pictures.
    reviveUsed = 0;
    const PlayerData* data = Played();
    if (data) name = data->name;
    LoadStatsFromStatus();
    LoadEquippedJutsus();
    LoadPlayerTalent();
    LoadEquippedItems();
    SpawnActivePet();
    if (data) {
        SetAccessoryById(data->accId);
        LoadWeapon(data->weaponId);
        SetBackItem(data->backId);
        LoadHairAsset(data->hairId, data->hairColor);
    }
    AlignEffectsPreview();
    if (data) ApplyClothingFromData(*data);
    SetUpOverdrive();
    // CheckEffects is not run from here in a live match, although it has a branch of its own for
    // that mode's first turn.
    if (!BattleQuestions::IsOnlinePvp()) CheckEffects();
    if (const GameManager* manager = GameManager::Instance) {
        SetCallout(manager->playerCallout);
        SetNameColor(manager->nameColor);
    }
}

void Player::LoadStatsFromStatus() {
    // Replaces any earlier statsMod, so resistances and settlement bonuses from a previous
    // enabling do not pile up.
    statsMod.emplace(tag, nullptr);
    if (const CanvasPlayerStatus* panel = CanvasPlayerStatus::Instance; panel && panel->playerStatus) {
        const PlayerStatus& status = *panel->playerStatus;
        SetMaxHp(std::max(0, status.maxHp));
        // The maximum has to be set first, as it is the upper bound here. Saved HP of 1200 against
        // a maximum of 1000 becomes 1000, and since the maximum is never below 0 the clamp's range
        // stays valid.
        SetHp(std::clamp(status.hp, 0, MaxHp()));
        maxCp = std::max(0, status.maxCp);
        cp = std::clamp(status.cp, 0, maxCp);
        agi = status.agility;
        level = status.level;
        exp = status.xp;
        element = ParseElement(status.element);
    }
    if (healthMeter) healthMeter->SetInitialValue(Hp(), MaxHp());
    if (canvasCharInfo) {
        canvasCharInfo->UpdateHp(Hp());
        canvasCharInfo->SetData(this);
    }
    // Comes last because the bonuses are shares of the maximums set above. The empty id stands for
    // the guild in GuildStatus.
    LoadGuildWarBonuses("");
}

// ---- Guild settlement bonuses --------------------------------------------------------------

void Player::LoadGuildWarBonuses(const std::string& guildId) {
    // Each way out ends in ApplyStatBonusQueue, either directly or once the document has arrived,
    // so the meters are also refreshed when there is no bonus to add.
    const bool guildWar = BattleSystem::Instance && BattleSystem::Instance->state().Is(BattleMode::GuildWar);
    if (!guildWar) return ApplyStatBonusQueue();
    const std::string id = guildId.empty() ? GuildStatus::GuildId : guildId;
    if (id.empty() || !FirebaseManager::Instance) return ApplyStatBonusQueue();
    // The document comes back later, when the fighter may already be gone. The callback therefore
    // holds a Ref and tests it before use.
    engine::Ref<Player> self = RefAs(this);
    GuildRecords(*FirebaseManager::Instance).LoadGuildDocument(id, [self](docdb::Document document) {
        if (self) self->OnGuildDocumentLoaded(document);
    });
}

// Turns the settlement levels into one queued bonus. A document without a settlements map queues
// nothing, yet the queue is still run for its refresh of the meters.
void Player::OnGuildDocumentLoaded(const docdb::Document& document) {
    if (const docdb::Map* settlements = docdb::FieldOrNull(document, "settlements").if_map()) {
        // A level that is missing or not a number counts as 0. Numbers are held to the range, so
        // 14 is read as 10 and -2 as 0.
        auto buff = [settlements](const char* building) {
            const docdb::Value& value = docdb::FieldOrNull(*settlements, building);
            const int level = value.is_number() ? std::clamp(value.ToInt32(), 0, kMaxSettlementLevel) : 0;
            return GuildStatus::GetSettlementBuff(building, level);
        };
        SettlementBonuses bonuses;
        bonuses.maxHpBonus = buff("ramen");
        // CP has no building of its own here; it takes the same share as HP.
        bonuses.maxCpBonus = bonuses.maxHpBonus;
        bonuses.resistChanceBonus = buff("temple");
        bonuses.agiUpBonus = buff("training_hall");
        bonuses.strengthenBonus = buff("armory");
        EnqueueSettlementBonuses(bonuses);
    }
    ApplyStatBonusQueue();
}

// Each entry is popped before it is applied, so a second call cannot add the same bonus again.
// Several entries compound, because each takes its share of the maximum left by the one before.
void Player::ApplyStatBonusQueue() {
    while (!settlementBonusQueue.empty()) {
        const SettlementBonuses bonuses = settlementBonusQueue.front();
        settlementBonusQueue.pop_front();
        // Both gains are worked out before either maximum changes, and any fraction rounds up: a
        // share of 0.15 on 1001 HP is 150.15 and gives 151.
        const int hpGain = static_cast<int>(std::ceil(Share(bonuses.maxHpBonus, MaxHp())));
        const int cpGain = static_cast<int>(std::ceil(Share(bonuses.maxCpBonus, maxCp)));
        if (bonuses.strengthenBonus > 0) effects.push_back(LastingEffect(EffectKind::Strengthen, bonuses.strengthenBonus));
        if (bonuses.agiUpBonus > 0) effects.push_back(LastingEffect(EffectKind::AgiUp, bonuses.agiUpBonus));
        if (statsMod) {
            statsMod->resistChance += bonuses.resistChanceBonus;
            statsMod->Effective().resistChance += bonuses.resistChanceBonus;
        }
        // Current HP rises by the same amount as the maximum. With a gain of 100, a fighter at 500
        // of 1000 goes to 600 of 1100. The maximum stops at kHitCap, and current HP stops at the
        // maximum.
        SetMaxHp(std::min(kHitCap, MaxHp() + hpGain));
        SetHp(std::min(MaxHp(), Hp() + hpGain));
        maxCp = std::min(kHitCap, maxCp + cpGain);
        cp = std::min(maxCp, cp + cpGain);
    }
    // The status panel belongs to the local player, so an AI fighter must not write its own
    // figures there.
    if (IsHumanPlayer() && CanvasPlayerStatus::Instance) {
        CanvasPlayerStatus* panel = CanvasPlayerStatus::Instance;
        if (panel->playerStatus) {
            panel->playerStatus->maxHp = MaxHp();
            panel->playerStatus->maxCp = maxCp;
        }
        panel->SetHp(MaxHp());
        panel->SetCp(maxCp);
    }
    if (healthMeter) healthMeter->SetInitialValue(Hp(), MaxHp());
    ReloadMeterData();
}

// ---- Lists and talents -----------------------------------------------------------------------

void Player::LoadEquippedJutsus() {
    // Without player data the list stays as it was.
    if (const PlayerData* data = Played()) equippedJutsus = data->equippedJutsus;
}

void Player::LoadEquippedItems() {
    if (const PlayerData* data = Played()) equippedItems = data->GetEquippedItems();
}

void Player::LoadPlayerTalent() {
    // An online raid keeps whatever playerTalent already holds. Elsewhere it may become null,
    // which ApplyPassiveTalentEffects and GetTotalAgiUpPercent both allow for.
    if (BattleSystem::Instance && BattleSystem::Instance->state().Is(BattleMode::OnlineRaid)) return;
    playerTalent = TalentManager::Instance ? TalentManager::Instance->mainPlayerTalent : nullptr;
}

// Removes one copy only: taking item 5 from 5, 5, 7 leaves 5, 7. An id that is not in the list
// removes nothing.
void Player::RemoveItem(int id) {
    auto at = std::find(equippedItems.begin(), equippedItems.end(), id);
    if (at != equippedItems.end()) equippedItems.erase(at);
    // Only the local player's own fighter writes the local save; an AI fighter's items are
    // another player's.
    if (!IsHumanPlayer() || !SaveManager::Instance || !SaveManager::Instance->data) return;
    SaveManager::Instance->data->SetEquippedItems(equippedItems);
}

// ---- The pet ---------------------------------------------------------------------------------

void Player::SpawnActivePet() {
    // Pets come only with the local player's fighter, and not in live matches.
    if (!IsHumanPlayer() || BattleQuestions::IsOnlinePvp()) return;
    const PlayerData* data = Played();
    if (!data || data->activePet.empty()) return;
    const std::string petId = data->activePet;
    std::optional<SOPet> definition = ContentCatalogue::Instance ? ContentCatalogue::Instance->GetPet(petId) : std::nullopt;
    if (!definition) {
        engine::DebugLog::Error("failed to load pet: no pet " + petId + " in the catalogue");
        return;
    }
    StartRoutine(SpawnPetRoutine(*definition, PetManager::GetPlayerPetProperties(petId)));
}

// Definition and properties are taken by value because the routine is suspended during the
// download and outlives the call that started it.
engine::Routine Player::SpawnPetRoutine(SOPet definition, std::vector<int> properties) {
    const std::string reference = definition.assetRef.reference;
    content::DownloadHandle handle = HubScreen::LoadTemplate(reference);
    while (handle.IsValid() && !handle.IsDone()) co_await engine::NextFrame{};
    if (handle.Status() != content::OpStatus::Succeeded) {
        engine::DebugLog::Error("failed to load pet: " + (handle.Error().empty() ? reference : handle.Error()));
        co_return;
    }
    engine::GameObject* object = content::Instantiate(reference, nullptr);
    Pet* pet = object ? object->GetComponent<Pet>() : nullptr;
    // The template may load and still hold no Pet. The object is then destroyed, so that it does
    // not linger in the scene.
    if (!pet) {
        if (object) engine::Destroy(object);
        engine::DebugLog::Error("failed to load pet: " + reference + " is not a pet");
        co_return;
    }
    // The handle moves into the pet here and must not be used further down.
    pet->SetData(properties, this, std::move(handle));
    engine::Vec2 place;
    if (SpawnSystem* spawn = SpawnSystem::Instance) {
        place = SpawnSystem::GetOffsetPosition(spawn->GetPosition(position), pet->spawnOffset);
        // The search keeps a battle character from entering the spawn system's list twice.
        if (pet->battleCharacter &&
            std::find(spawn->pets.begin(), spawn->pets.end(), pet->battleCharacter) == spawn->pets.end())
            spawn->pets.push_back(pet->battleCharacter);
    }
    if (auto* transform = object->GetComponent<engine::Transform2D>()) transform->SetWorldPosition(place);
    pet->originalPosition = place;
    activePet = pet;
    // Has to follow the assignment of activePet, since SaveActivePetRecord returns without writing
    // when it is null.
    SaveActivePetRecord(definition);
}

// Skill index and XP are read from the spawned pet, the id from its definition. Nothing is written
// without a backend.
void Player::SaveActivePetRecord(const SOPet& pet) {
    if (!FirebaseManager::Instance || !activePet) return;
    docdb::Map record{{"pet_id", pet.Id()},
                      {"unlocked_skill_index", activePet->UnlockedSkillIndex()},
                      {"total_xp", activePet->TotalXp()}};
    FirebaseManager::Instance->UpdateUserDocument({{"pet_active", std::move(record)}});
}

// ---- Gear objects ----------------------------------------------------------------------------

void Player::SetAccessoryById(int id) {
    accessory = ItemManager::Instance ? ItemManager::Instance->GetAccessory(id) : std::nullopt;
}

// Call this before destroying a gear object. bodyParts holds plain pointers to its renderers, and
// the loops over bodyParts would otherwise meet ones that no longer exist.
void Player::DropBodyParts(engine::GameObject* object) {
    if (!object) return;
    std::vector<engine::SpriteRenderer*> leaving = OwnAndChildRenderers(object);
    std::erase_if(bodyParts, [&](engine::SpriteRenderer* part) {
        return std::find(leaving.begin(), leaving.end(), part) != leaving.end();
    });
}

// The old object goes first, even when the new id turns out to be unknown; the fighter is then
// left without a weapon. weaponInfo changes at once, while the visible weapon follows when
// PlaceGear finishes.
void Player::LoadWeapon(int id) {
    if (weaponObject) {
        DropBodyParts(weaponObject);
        engine::Destroy(weaponObject);
        weaponObject = nullptr;
    }
    weaponInfo = ItemManager::Instance ? ItemManager::Instance->GetWeapon(id) : std::nullopt;
    if (!weaponInfo) return;
    StartRoutine(PlaceGear(weaponInfo->assetRef.reference, GearPlace::Weapon, "Failed to load weapon asset: "));
}

void Player::SetBackItem(int id) {
    // An id of -1 leaves the current back item and its object in place. Any other unknown id
    // removes both.
    if (id == -1) return;
    if (backItemObject) {
        DropBodyParts(backItemObject);
        engine::Destroy(backItemObject);
        backItemObject = nullptr;
    }
    backItem = ItemManager::Instance ? ItemManager::Instance->GetBackItem(id) : std::nullopt;
    if (!backItem) return;
    StartRoutine(PlaceGear(backItem->assetRef.reference, GearPlace::BackItem, "Failed to load back item asset: "));
}

// No member points to the hair object, so the old hair is found as the children of the head
// anchor, and its renderers by "hair" in their object names. A hair object named otherwise would
// leave its renderers behind in bodyParts.
void Player::LoadHairAsset(int id, const std::string& hex) {
    if (head && head->gameObject()->childCount() > 0) {
        engine::GameObject* anchor = head->gameObject();
        for (std::size_t i = 0; i < anchor->childCount(); ++i) engine::Destroy(anchor->child(i));
        std::erase_if(bodyParts, [](engine::SpriteRenderer* part) {
            return part && ContainsNoCase(part->gameObject()->name(), "hair");
        });
    }
    hairItem = ItemManager::Instance ? ItemManager::Instance->GetHair(id) : std::nullopt;
    if (!hairItem) return;
    // Kept in a member because the tint is applied only after the download; PlaceGear reads
    // whatever colour is set by then.
    hairColorText_ = hex;
    StartRoutine(PlaceGear(hairItem->assetRef.reference, GearPlace::Hair, "Failed to load hair asset: "));
}

// Shared by weapon, back item and hair: wait for the template, attach an instance, fit it to the
// figure, then record object and handle by place. The strings are taken by value so that they last
// through the wait.
engine::Routine Player::PlaceGear(std::string reference, GearPlace place, std::string failText) {
    content::DownloadHandle handle = HubScreen::LoadTemplate(reference);
    while (handle.IsValid() && !handle.IsDone()) co_await engine::NextFrame{};
    if (handle.Status() != content::OpStatus::Succeeded) {
        engine::DebugLog::Warning(failText + (handle.Error().empty() ? reference : handle.Error()));
        co_return;
    }
    engine::Transform2D* anchor = place == GearPlace::Weapon ? leftHand : place == GearPlace::BackItem ? back : head;
    // If the body anchor is missing, the gear hangs from the fighter's own object.
    engine::GameObject* object = content::Instantiate(reference, anchor ? anchor->gameObject() : gameObject());
    if (!object) co_return;
    // Must come before the renderers join bodyParts. FollowFigure takes the front entry as the
    // figure, and with an empty list the gear would end up following itself.
    FollowFigure(object);
    for (engine::SpriteRenderer* part : OwnAndChildRenderers(object)) bodyParts.push_back(part);
    // The handle is moved into a member beside each kind of gear, so it outlasts this routine.
    // Hair alone stores no object pointer.
    switch (place) {
        case GearPlace::Weapon:
            weaponObject = object;
            weaponAssetRef = std::move(handle);
            break;
        case GearPlace::BackItem:
            backItemObject = object;
            backItemAssetRef = std::move(handle);
            break;
        case GearPlace::Hair:
            TintHair(object, hairColorText_);
            hairAssetRef = std::move(handle);
            break;
    }
}

void Player::FollowFigure(engine::GameObject* object) {
    // The first of the figure's own layers sets the size and the frame; gear joins after it.
    engine::SpriteRenderer* figure = bodyParts.empty() ? nullptr : bodyParts.front();
    if (!figure) return;
    auto* layer = object->GetComponent<FigureLayer>();
    auto* renderer = object->GetComponent<engine::SpriteRenderer>();
    // Gear without a FigureLayer or a renderer of its own keeps its authored size and frames.
    if (!layer || !renderer) return;
    renderer->size = figure->size;
    renderer->pivot = figure->pivot;
    renderer->flipX = figure->flipX;
    if (!animator) return;
    // Copied into the lambda by value, since the mapping is handed to the animator and must not
    // depend on the layer object.
    const std::string set = layer->figure;
    // Builds the gear's picture name from the figure's current frame. For a set called "blade",
    // frame "run" gives "blade_run.png", and a picture with no frame gives "blade_idle.png".
    animator->MapPartFrames(object->name(), figure->gameObject()->name(), [set](const std::string& picture) {
        const std::string frame = FigureLayer::FrameOf(picture);
        return set + "_" + (frame.empty() ? "idle" : frame) + ".png";
    });
}

void Player::TintHair(engine::GameObject* object, const std::string& hex) {
    // The '#' is added when the stored text lacks it, so "A03010" is parsed as "#A03010". Text
    // that does not parse leaves the hair as authored.
    std::optional<ui::Color> colour = ui::Color::FromHex(hex.empty() || hex.front() == '#' ? hex : "#" + hex);
    if (!colour) return;
    const engine::Rgba tint{colour->r, colour->g, colour->b, colour->a};
    const engine::Rgba white{1, 1, 1, 1};
    // Parts marked no_color get white, which leaves the sprite's own colours unchanged, while the
    // others are multiplied by the tint.
    if (auto* root = object->GetComponent<engine::SpriteRenderer>())
        root->color = ContainsNoCase(object->name(), kNoColor) ? white : tint;
    for (std::size_t i = 0; i < object->childCount(); ++i) {
        engine::GameObject* child = object->child(i);
        if (auto* renderer = child->GetComponent<engine::SpriteRenderer>())
            renderer->color = child->name().find(kNoColor) != std::string::npos ? white : tint;
    }
}

// Switches the figure's layers to the sprite library of this clothing and points the animator at
// the matching frames. It does not touch the resistances; ApplyClothingFromData adds that step.
void Player::DressClothing(int id) {
    clothing = ItemManager::Instance ? ItemManager::Instance->GetClothing(id) : std::nullopt;
    const std::optional<AssetRef> library =
        ResourceManager::Instance ? ResourceManager::Instance->GetClothingLibrary(id) : std::nullopt;
    const bool female = clothing && clothing->isFemale;
    for (engine::SpriteRenderer* part : bodyParts) {
        if (!part) continue;
        auto* resolver = part->GetComponent<SpriteResolver>();
        // The loop ends at the first part without a resolver, so whatever follows it in bodyParts
        // is not dressed. Without a library no part changes.
        if (!resolver || !library) break;
        resolver->library = library->reference;
        // The head is chosen by the clothing's isFemale flag and not by its id. Other parts use
        // the id as their label, so clothing 12 looks up "12".
        resolver->label = part->gameObject()->name() == "head" ? (female ? "head_f" : "head_m") : std::to_string(id);
        resolver->Resolve();
        if (!animator) continue;
        // Read after Resolve, so that the set belongs to the library and label just assigned.
        const std::string set = resolver->Figure();
        const std::string& name = part->gameObject()->name();
        animator->MapPartFrames(name, name, [set](const std::string& picture) {
            const std::string frame = FigureLayer::FrameOf(picture);
            return set + "_" + (frame.empty() ? "idle" : frame) + ".png";
        });
    }
}

void Player::ApplyClothingFromData(const PlayerData& model) {
    DressClothing(model.clothingId);
    ApplyClothingResistances();
}

// Resets even when there is no player data, so resistances from earlier clothing do not remain.
void Player::ApplyClothingResistances() {
    if (!statsMod) return;
    statsMod->ResetElementalResistances();
    const PlayerData* data = Played();
    if (data) ApplyClothingResistances(*data);
}

// Starting from a reset keeps repeated calls from stacking: fire resistance of 5 stays 5 after a
// second call. Unknown clothing ends with the reset values.
void Player::ApplyClothingResistances(const PlayerData& model) {
    if (!statsMod) return;
    statsMod->ResetElementalResistances();
    if (!ItemManager::Instance) return;
    std::optional<SOClothing> worn = ItemManager::Instance->GetClothing(model.clothingId);
    if (!worn) return;
    statsMod->fireResistance += worn->fireResist;
    statsMod->waterResistance += worn->waterResist;
    statsMod->earthResistance += worn->earthResist;
    statsMod->lightningResistance += worn->lightningResist;
    statsMod->windResistance += worn->windResist;
}

void Player::AlignEffectsPreview() {
    engine::GameObject* preview = gameObject()->FindChild("EffectsPreview");
    auto* transform = preview ? preview->GetComponent<engine::Transform2D>() : nullptr;
    // Only x is moved, and only for a fighter on the east side; the west keeps its authored place.
    if (transform && !SpawnSystem::IsWest(position)) transform->localPosition.x = kEastEffectsPreviewX;
}

// ---- Callout and speech bubble ---------------------------------------------------------------

void Player::SetCallout(int index) {
    const ResourceManager* resources = ResourceManager::Instance;
    // The index comes with the user document; one outside the list clears the callout.
    if (index < 0 || !resources || static_cast<std::size_t>(index) >= resources->callouts.size()) {
        callout.clear();
        return;
    }
    callout = resources->callouts[static_cast<std::size_t>(index)];
}

// A fighter with no callout, which is also how SetCallout treats an index outside the list, shows
// no bubble at all.
void Player::ShowSpeechBubble() {
    if (callout.empty()) return;
    if (speechBubbleText) speechBubbleText->text = callout;
    StartRoutine(SpeechBubbleRoutine());
}

engine::Routine Player::SpeechBubbleRoutine() {
    if (speechBubble) speechBubble->SetActive(true);
    co_await engine::Seconds{kSpeechBubbleTime};
    if (speechBubble) speechBubble->SetActive(false);
}

// Only the sign of the direction counts: below 0 mirrors the bubble horizontally, while 0 and
// above show it the normal way round.
void Player::FlipSpeechBubbleText(int direction) {
    if (!speechBubble) return;
    if (auto* transform = speechBubble->GetComponent<engine::Transform2D>())
        transform->localScale = {direction < 0 ? -1.0f : 1.0f, 1};
}

// ---- Name colour and post-cast flash ---------------------------------------------------------

void Player::SetNameColor(const std::string& hex) {
    // A refused colour leaves the label as it is.
    std::optional<ui::Color> colour = SixDigitColour(hex);
    if (!colour || !canvasCharInfo) return;
    engine::GameObject* panel = canvasCharInfo->gameObject();
    // A Text on the panel's first child is preferred; the name label is used when there is none.
    ui::Text* label = panel->childCount() > 0 ? panel->child(0)->GetComponent<ui::Text>() : nullptr;
    if (!label) label = canvasCharInfo->name;
    if (label) label->color = *colour;
}

// Names are compared exactly, capitals included, so "fire" would take the fallback colour returned
// at the end.
std::string Player::PostCastColor(std::string_view element) {
    static constexpr std::pair<std::string_view, std::string_view> kColours[] = {
        {"Fire", "#FF3636"},      {"Wind", "#6AFD68"}, {"Water", "#36D1FF"},    {"Lightning", "#C1AAFF"},
        {"Earth", "#C8743F"},     {"Genjutsu", "#FDCEFF"},
    };
    for (const auto& [name, colour] : kColours)
        if (name == element) return std::string(colour);
    return "#40C0E0";
}

void Player::SetPostCastEffectColor() {
    if (!postCastEffect) return;
    // A cast talent takes precedence over a jutsu and is drawn red. With neither set, the effect
    // keeps its last colour.
    if (castedTalent) {
        postCastEffect->color = {1, 0, 0, 1};
        return;
    }
    if (castedJutsu) ApplyPostCastColor(PostCastColor(castedJutsu->GetIdPrefixCapitalized()));
}

// Alpha is fixed at 1, so the text decides only the hue and never how visible the flash is. A
// refused colour and a missing effect end in the same warning.
void Player::ApplyPostCastColor(const std::string& hex) {
    std::optional<ui::Color> colour = SixDigitColour(hex);
    if (!colour || !postCastEffect) {
        engine::DebugLog::Warning("failed to change post cast effect color");
        return;
    }
    postCastEffect->color = {colour->r, colour->g, colour->b, 1};
}
