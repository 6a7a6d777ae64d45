// The AI fighter: reading another player's document, building from it, and its turn decisions.
#include "battle/player_ai.h"

#include <algorithm>
#include <cmath>

#include "backend/firebase_manager.h"
#include "battle/atb_system.h"
#include "battle/battle_system.h"
#include "battle/canvas_atb_meter.h"
#include "battle/pet.h"
#include "battle/pet_catalogue.h"
#include "battle/spawn_system.h"
#include "battle/target_system.h"
#include "content/template.h"
#include "data/content_catalogue.h"
#include "data/element.h"
#include "data/item_manager.h"
#include "data/jutsu_manager.h"
#include "data/player_status.h"
#include "data/resource_manager.h"
#include "data/talent_manager.h"
#include "engine/debug_log.h"
#include "ui/geometry.h"

namespace {

// Turns another player's stored document into a fighter that plays its own turns. RequestDocument
// asks for the document once, AiDocument::Read reduces it to bounded values, and
// SetDataFromDocument applies those in a fixed order: stats first, then talents, looks, pet and
// jutsus. From then on a full ATB meter runs TurnChange and TakeTurn. TakeTurn lowers the
// cooldowns, picks a target, lets the active effects narrow the choice, and then casts, attacks,
// charges or skips. The two cooldown lists are the state shared between loading and deciding: the
// Load methods fill them, the Choose methods restart their entries, and ReduceCooldown counts them
// down.
const docdb::Value* Field(const docdb::Map& map, const char* key) {
    auto it = map.find(key);
    // A stored null gives the same answer as a missing key, so callers have a single absent case
    // to handle.
    return it == map.end() || it->second.is_null() ? nullptr : &it->second;
}

// A whole number when the value is one (or a finite double), held within the bounds.
std::optional<int> IntOf(const docdb::Value* v, std::int64_t low, std::int64_t high) {
    // Accepts the null that Field returns for an absent key, so the two calls can be nested
    // without a check between them.
    if (!v) return std::nullopt;
    std::int64_t n = 0;
    if (const std::int64_t* i = v->if_int()) {
        n = *i;
    } else if (const double* f = v->if_double(); f && std::isfinite(*f)) {
        // Converting a double outside the 64-bit range to an integer is undefined behaviour, so
        // the value is limited before the cast. The cast drops the fraction: 3.9 becomes 3.
        const double d = std::clamp(*f, -9.0e15, 9.0e15);
        n = static_cast<std::int64_t>(d);
    } else {
        return std::nullopt;
    }
    // Out-of-range numbers are pulled to the nearest bound, not rejected: a level of 200 read with
    // bounds 1 and 80 gives 80. Both bounds must fit an int for this cast to keep the value.
    return static_cast<int>(std::clamp(n, low, high));
}

// Only real text passes. A number is not converted, so a field of the wrong type falls to the
// caller's default through value_or.
std::optional<std::string> TextOf(const docdb::Value* v) {
    const std::string* text = v ? v->if_text() : nullptr;
    if (!text) return std::nullopt;
    return *text;
}

// Cuts a text to at most `max` characters without splitting a UTF-8 sequence.
std::string Cut(std::string text, std::size_t max) {
    // Here count is in characters and i in bytes; only count is compared with max.
    std::size_t count = 0, i = 0;
    while (i < text.size() && count < max) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The lead byte gives the length of the sequence: below 0x80 one byte, 110xxxxx two,
        // 1110xxxx three, anything else four. An "é" stored as C3 A9 therefore moves i by 2 and
        // count by 1.
        i += c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
        ++count;
    }
    // A sequence cut off at the end of the text can carry i past the last byte. Without the min,
    // resize would then lengthen the text with zero bytes.
    text.resize(std::min(i, text.size()));
    return text;
}

// Draws come from the battle's own generator when it has one, and from the shared generator
// otherwise, so the Choose methods also work without a running battle.
engine::Random& BattleRandom() {
    return BattleSystem::Instance && BattleSystem::Instance->random ? *BattleSystem::Instance->random
                                                                     : engine::Random::Shared();
}

}  // namespace

// ---- Reading the document ---------------------------------------------------------------------

bool AiDocument::IsNameColor(std::string_view text) {
    return ui::Color::FromSixHexDigits(text).has_value();
}

// Works without the catalogues too, but an id that needs one to confirm it is then left out. The
// level has to be read before the stats, because the points allowed are worked out from it.
AiDocument AiDocument::Read(const docdb::Document& document) {
    AiDocument out;
    PlayerData& d = out.data;
    d.name = Cut(TextOf(Field(document, "name")).value_or(""), kMaxNameLength);
    d.level = IntOf(Field(document, "level"), 1, kMaxLevel).value_or(1);
    const std::string element = TextOf(Field(document, "element")).value_or("");
    const std::optional<Element> known = ElementOf(element);
    // Element::None is a known element as well, yet it is replaced like an unknown one, so the
    // fighter ends up with a real element. The original text is stored, not the enum value.
    d.element = known && *known != Element::None ? element : std::string("Fire");

    struct Stat {
        const char* key;
        int PlayerData::*member;
        int max;
    };
    // Pairs each document key with its member and its own cap. Stats listed with INT32_MAX have no
    // cap of their own; the check on the total below is what holds them.
    const Stat stats[] = {{"ptsAgi", &PlayerData::ptsAgi, PlayerStatus::MaxAgiPoints},
                          {"ptsCon", &PlayerData::ptsCon, INT32_MAX},
                          {"ptsCp", &PlayerData::ptsCp, INT32_MAX},
                          {"ptsFlex", &PlayerData::ptsFlex, PlayerStatus::MaxFlexPoints},
                          {"ptsHp", &PlayerData::ptsHp, INT32_MAX},
                          {"ptsPur", &PlayerData::ptsPur, INT32_MAX},
                          {"ptsRes", &PlayerData::ptsRes, PlayerStatus::MaxResPoints},
                          {"ptsStr", &PlayerData::ptsStr, INT32_MAX}};
    const docdb::Value* statsValue = Field(document, "stats");
    // Kept in 64 bits because several of these stats can each be as large as INT32_MAX, and their
    // sum would overflow an int.
    std::int64_t spent = 0;
    if (const docdb::Map* m = statsValue ? statsValue->if_map() : nullptr) {
        for (const Stat& s : stats) {
            d.*s.member = IntOf(Field(*m, s.key), 0, s.max).value_or(0);
            spent += d.*s.member;
        }
    }
    // More points than the level grants: every stat keeps its share of what is allowed.
    const std::int64_t allowed = 5LL * d.level - 5;
    if (spent > allowed) {
        // The product is computed in 64 bits and the division rounds down, so the new total cannot
        // exceed what is allowed. At level 11, 50 points are allowed; 120 and 80 points (200
        // spent) become 120*50/200 = 30 and 80*50/200 = 20. At level 1 nothing is allowed and
        // every stat becomes 0.
        for (const Stat& s : stats) d.*s.member = static_cast<int>(d.*s.member * allowed / spent);
    }

    const docdb::Value* gear = Field(document, "gear");
    const ItemManager* items = ItemManager::Instance;
    if (const docdb::Map* gm = gear ? gear->if_map() : nullptr) {
        const docdb::Map& g = *gm;
        // Resolves one gear slot. A missing or non-numeric field gives the fallback silently,
        // while a number the item catalogue does not hold gives the fallback and is noted in
        // dropped.
        auto id = [&](const char* key, auto exists, int fallback) {
            const std::optional<int> v = IntOf(Field(g, key), INT32_MIN, INT32_MAX);
            // The test for items comes before exists because the lambdas passed in dereference
            // that pointer. Without an item catalogue, an id other than the fallback is dropped.
            if (v && items && exists(*v)) return *v;
            // The fallback of the worn slots is "none", which is no unknown id.
            if (v && *v == fallback) return fallback;
            if (v) out.dropped.push_back(std::string("gear.") + key);
            return fallback;
        };
        // The fallback differs by slot: 0 for weapon, clothing and hair, but -1 for the back item
        // and the accessory.
        d.weaponId = id("weapon_id", [items](int v) { return items->GetWeapon(v).has_value(); }, 0);
        d.clothingId = id("clothing_id", [items](int v) { return items->GetClothing(v).has_value(); }, 0);
        d.hairId = id("hair_id", [items](int v) { return items->GetHair(v).has_value(); }, 0);
        d.backId = id("back_id", [items](int v) { return items->GetBackItem(v).has_value(); }, -1);
        d.accId = id("accessory_id", [items](int v) { return items->GetAccessory(v).has_value(); }, -1);
        const std::string hair = TextOf(Field(g, "hair_color")).value_or("");
        // The colour may be stored with or without a leading '#'. It is removed for the check and
        // put back on storing, so hairColor has one form; an unusable colour leaves the default in
        // place.
        const std::string digits = !hair.empty() && hair[0] == '#' ? hair.substr(1) : hair;
        if (IsNameColor(digits)) d.hairColor = "#" + digits;
    }

    const docdb::Value* jutsus = Field(document, "jutsus");
    if (const docdb::List* list = jutsus ? jutsus->if_list() : nullptr) {
        for (const docdb::Value& v : *list) {
            // The limit counts accepted ids, so placeholders, unknown ids and duplicates before
            // this point do not use up places.
            if (static_cast<int>(out.jutsuIds.size()) >= kMaxJutsus) break;
            const std::optional<std::string> id = TextOf(&v);
            if (!id || *id == "EMPTY" || *id == "LOCKED") continue;
            if (!JutsuManager::Instance || !JutsuManager::Instance->GetJutsuById(*id)) continue;
            // A repeated id would give the same jutsu two cooldown entries. ChooseJutsu restarts
            // only the first entry with the matching name, so the second would stay ready.
            if (std::find(out.jutsuIds.begin(), out.jutsuIds.end(), *id) != out.jutsuIds.end()) continue;
            out.jutsuIds.push_back(*id);
        }
    }

    // Another player's talent counts only when the loaded catalogue knows it (the own
    // document's reader keeps one while the catalogue is still on its way).
    const TalentManager* talents = TalentManager::Instance;
    if (const docdb::Value* talent = Field(document, PlayerTalent::kExtremeField); talent && talents) {
        std::optional<TalentData> read = PlayerTalent::ReadTalentField(*talent);
        // The first key of the talent data is its id, and that is what the catalogue is asked for.
        // The empty test must come first, since begin() of an empty map cannot be dereferenced.
        if (read && !read->empty() && talents->FindTalent(read->begin()->first)) out.extremeTalent = std::move(read);
        else out.dropped.push_back(PlayerTalent::kExtremeField);
    }
    // Each slot is judged by itself, so one that is refused leaves its neighbours in their places.
    // Without a talent catalogue the loop does not run and nothing is noted as dropped.
    for (int slot = 0; slot < kSecretTalentSlots && talents; ++slot) {
        const docdb::Value* secret = Field(document, PlayerTalent::kSecretFields[slot]);
        std::optional<TalentData> read = secret ? PlayerTalent::ReadTalentField(*secret) : std::nullopt;
        if (read && !read->empty() && talents->FindTalent(read->begin()->first)) out.secretTalents[slot] = std::move(read);
        else if (secret) out.dropped.push_back(PlayerTalent::kSecretFields[slot]);
    }

    const docdb::Value* petValue = Field(document, "pet_active");
    if (const docdb::Map* pet = petValue ? petValue->if_map() : nullptr) {
        const std::string id = TextOf(Field(*pet, "pet_id")).value_or("N/A");
        // A missing pet id reads as "N/A", the same text that marks no pet, so both end here
        // without a catalogue lookup.
        const bool known = id != "N/A" && ContentCatalogue::Instance && ContentCatalogue::Instance->GetPet(id);
        if (known) {
            const int skill = IntOf(Field(*pet, "unlocked_skill_index"), 0, 99).value_or(0);
            const int xp = IntOf(Field(*pet, "total_xp"), 0, INT32_MAX).value_or(0);
            // The order matters: this vector is handed unchanged to Pet::SetData, with the skill
            // index first and the XP second.
            out.pet = std::pair{id, std::vector<int>{skill, xp}};
        }
    }

    out.guildId = TextOf(Field(document, "guild")).value_or("");
    const int callouts = ResourceManager::Instance ? static_cast<int>(ResourceManager::Instance->callouts.size()) : 0;
    const std::optional<int> callout = IntOf(Field(document, "callout"), -1, INT32_MAX);
    // An index past the end becomes none instead of being pulled to the last callout. With 5
    // callouts, 4 is kept and 5 gives -1; a negative index was already raised to -1 by IntOf.
    out.callout = callout && *callout < callouts ? *callout : -1;
    const std::string colour = TextOf(Field(document, "name_color_active")).value_or("");
    if (IsNameColor(colour)) out.nameColor = colour;
    return out;
}

// ---- Creation and building --------------------------------------------------------------------

void PlayerAi::Awake() {
    // Not the local player: no registration as Player::Instance, no stats from the save.
    if (tag.empty()) tag = std::string(GameUtility::TagPlayerEnemyNpc);
    isPlayerNpc = true;
    // An animator assigned beforehand is kept. The battle states are added only when
    // "WeaponAttack" is missing, so a template that brings its own states is not overwritten.
    if (!animator) animator = GetComponent<engine::Animator>();
    if (animator && !animator->HasState("WeaponAttack")) AddBattleAnimations(*animator);
    // The modifier holds the address of aiData, so later loads must assign into that object, as
    // LoadStatsFromDocument does. It is also given the tag, which therefore has to be set first.
    statsMod.emplace(tag, &aiData);
    Character::Awake();
    if (atbMeter) {
        if (auto* meter = atbMeter->GetComponent<CanvasATBMeter>()) {
            meter->owner = this;
            // The meter can outlive the fighter, so the callback holds a reference that turns
            // empty when the fighter is destroyed, not a bare this.
            engine::Ref<PlayerAi> self = RefAs(this);
            meter->OnMeterFull = [self] {
                if (!self) return;
                self->TurnChange();
                // TurnChange can end with this fighter destroyed, hence the second test before the
                // decision.
                if (self) self->TakeTurn();
            };
        }
    }
}

// Does nothing if the user id is not set yet. In that case the request is not marked as made, and
// Start repeats it.
void PlayerAi::OnEnable() { RequestDocument(); }

// The set-up names the document after the template is placed (and enabled), so the first
// update asks as well.
void PlayerAi::Start() {
    Character::Start();
    RequestDocument();
}

void PlayerAi::RequestDocument() {
    // One load per fighter: OnEnable runs again after every re-enable and Start asks too. A
    // fighter already built by a direct call to SetDataFromDocument does not load either.
    if (built_ || requested_ || userId.empty() || !FirebaseManager::Instance) return;
    // Set before the call, so a callback that runs at once, or a second request while the load is
    // under way, finds it already set.
    requested_ = true;
    engine::Ref<PlayerAi> self = RefAs(this);
    FirebaseManager::Instance->LoadUserDocumentById(userId, [self](std::optional<docdb::Document> doc) {
        if (!self) return;
        // A missing document still builds a fighter (of level 1, no points), so the set-up
        // that waits for its stats goes on.
        self->SetDataFromDocument(doc.value_or(docdb::Document{}));
    });
}

void PlayerAi::OnDestroy() {
    // The pet is a separate object under the fighter's parent, so destroying the fighter does not
    // remove it; that has to be done here.
    if (activePet && activePet->gameObject()) engine::Destroy(activePet->gameObject());
    activePet = nullptr;
    Player::OnDestroy();
}

void PlayerAi::SetDataFromDocument(const docdb::Document& raw) {
    // Everything below uses this reduced copy; the raw document goes no further.
    const AiDocument doc = AiDocument::Read(raw);
    isAlly = SpawnSystem::IsWest(position);
    // Fighters on the east side face the other way. The isFlipped test keeps a second call from
    // turning the fighter back.
    if (!isAlly && !isFlipped) Flip();
    // Has to run before the gear and jutsu steps: it replaces aiData as a whole, so an equipped
    // list written earlier would be lost, and the appearance calls read their ids from it.
    LoadStatsFromDocument(doc);
    LoadTalentsFromDocument(doc);
    ReloadMeterData();
    // Appearance: ids the read kept are ones the item catalogue holds.
    LoadWeapon(aiData.weaponId);
    DressClothing(aiData.clothingId);
    SetBackItem(aiData.backId);
    LoadHairAsset(aiData.hairId, aiData.hairColor);
    CheckEffects();
    AlignEffectsPreview();
    SpawnPetFromDocument(doc);
    if (!doc.guildId.empty()) LoadGuildWarBonuses(doc.guildId);
    LoadJutsusFromDocument(doc);
    SetCallout(doc.callout);
    if (!doc.nameColor.empty()) SetNameColor(doc.nameColor);
    ApplyStatBonusQueue();
    document = doc;
    // Set last, once all steps have run; from here on RequestDocument does nothing.
    built_ = true;
}

void PlayerAi::LoadStatsFromDocument(const AiDocument& doc) {
    // Assigned in place, so the address given to statsMod in Awake now shows the loaded values.
    aiData = doc.data;
    TakeStatsOf(aiData);
}

void PlayerAi::LoadTalentsFromDocument(const AiDocument& doc) {
    // Cleared before the early return, so a fighter without an extreme talent has no list at all,
    // which ChooseTalent treats as nothing to cast.
    talentCooldowns.reset();
    if (!doc.extremeTalent) return;
    // The component is created on first need and reused if the fighter is built again.
    // playerTalent is pointed at it too, so the inherited CastCost finds the right skill levels.
    if (!aiTalent) aiTalent = gameObject()->AddComponent<PlayerTalent>();
    aiTalent->SetExtremeTalent(doc.extremeTalent);
    playerTalent = aiTalent;
    std::vector<std::pair<TalentSkill, int>> list;
    for (const std::optional<TalentSkill>& skill : aiTalent->GetExtremeTalentSkills()) {
        // Passive skills and those still at level 0 cannot be cast, so they never become
        // candidates. The rest start at 0, ready on the first turn.
        if (skill && aiTalent->GetExtremeTalentSkillLevel(skill->name) >= 1 && !skill->isPassive) list.emplace_back(*skill, 0);
    }
    talentCooldowns = std::move(list);
}

void PlayerAi::LoadJutsusFromDocument(const AiDocument& doc) {
    // Both lists are emptied first, so building the fighter again replaces its jutsus and does not
    // append to them.
    aiData.equippedJutsus.clear();
    jutsuCooldowns.clear();
    for (const std::string& id : doc.jutsuIds) {
        std::optional<SOJutsu> jutsu = JutsuManager::Instance ? JutsuManager::Instance->GetJutsuById(id) : std::nullopt;
        if (!jutsu) continue;
        aiData.equippedJutsus.push_back(id);
        jutsuCooldowns.emplace_back(*jutsu, 0);
    }
    // The inherited fighter code has its own list; it is copied here so both name the same jutsus
    // in the same order.
    equippedJutsus = aiData.equippedJutsus;
}

void PlayerAi::SpawnPetFromDocument(const AiDocument& doc) {
    if (!doc.pet) return;
    // Read already checked the id, but the entry is fetched again because only the id was kept. A
    // failure here costs the pet, not the fighter: the error is logged and the build goes on.
    const std::optional<SOPet> entry = ContentCatalogue::Instance ? ContentCatalogue::Instance->GetPet(doc.pet->first) : std::nullopt;
    PetCatalogue::EnsureLoaded();
    engine::GameObject* parent = gameObject()->parent();
    engine::GameObject* made = entry ? content::Instantiate(entry->assetRef.reference, parent) : nullptr;
    Pet* pet = made ? made->GetComponent<Pet>() : nullptr;
    if (!pet) {
        // An object was made but carries no Pet, so nothing would own it; it is removed before
        // returning.
        if (made) engine::Destroy(made);
        engine::DebugLog::Error("failed to load pet: no pet template for " + doc.pet->first);
        return;
    }
    pet->isAutoMode = true;
    pet->OnSelectAttack = nullptr;
    pet->SetData(doc.pet->second, this, {});
    engine::Vec2 offset = pet->spawnOffset;
    if (!SpawnSystem::IsWest(position)) {
        pet->Flip();
        // The offset is written for the west side and mirrored for the other: (2, 1) becomes (-2,
        // 1), which keeps the pet on the same side relative to its owner's facing.
        offset.x = -offset.x;
    }
    const engine::Vec2 home = (SpawnSystem::Instance ? SpawnSystem::Instance->GetPosition(position) : engine::Vec2{}) + offset;
    if (auto* t = pet->GetComponent<engine::Transform2D>()) t->SetWorldPosition(home);
    // Stored along with the placement, so the pet's own idea of home matches where it stands.
    pet->originalPosition = home;
    activePet = pet;
    if (SpawnSystem::Instance && pet->battleCharacter) SpawnSystem::Instance->pets.push_back(pet->battleCharacter);
}

// ---- Cooldowns --------------------------------------------------------------------------------

void PlayerAi::ReduceCooldown(int turns, bool includeTalents) {
    // A ready entry stays at 0 whatever turns is, and a running one stops at 0: with turns = 3, a
    // cooldown of 2 gives 0 and one of 5 gives 2. A negative turns lengthens running cooldowns, up
    // to kMaxCooldown.
    auto lower = [turns](int c) { return std::clamp(c < 1 ? c : c - turns, 0, kMaxCooldown); };
    std::vector<std::pair<SOJutsu, int>> jutsus;
    for (const auto& [j, c] : jutsuCooldowns) jutsus.emplace_back(j, lower(c));
    jutsuCooldowns = std::move(jutsus);
    if (includeTalents && talentCooldowns) {
        std::vector<std::pair<TalentSkill, int>> talents;
        for (const auto& [t, c] : *talentCooldowns) talents.emplace_back(t, lower(c));
        talentCooldowns = std::move(talents);
    }
}

std::optional<SOJutsu> PlayerAi::ChooseJutsu() {
    std::vector<const SOJutsu*> candidates;
    // A taijutsu costs its caster 5 % of max HP in TakeTaijutsuRecoil. With MaxHp 1010 that is
    // floor(50.5) = 50, so at 50 HP or less the recoil would fell the fighter and taijutsu are
    // left out.
    const bool lowHp = static_cast<int>(std::floor(MaxHp() * 0.05)) >= Hp();
    for (const auto& [j, c] : jutsuCooldowns) {
        if (c != 0) continue;
        if (lowHp && j.IsTaijutsu()) continue;
        candidates.push_back(&j);
    }
    if (candidates.empty()) return std::nullopt;
    for (const SOJutsu* j : candidates) {
        // All ready candidates must be affordable, not just the one drawn. A single one above the
        // current CP ends the choice, and the caller moves on to its next option.
        if (cp < j->cpCost) return std::nullopt;
    }
    // Copied by value because the candidates point into jutsuCooldowns, whose entry is overwritten
    // just below.
    const SOJutsu chosen = *candidates[BattleRandom().Index(candidates.size())];
    for (auto& pair : jutsuCooldowns) {
        if (pair.first.name == chosen.name) {
            // The cooldown starts at the choice, before the cast has loaded. TakeTurn lowers it
            // first thing each turn, so a cooldown of 3 reads 2, 1, 0 on the next three turns and
            // the jutsu is available again on the third.
            pair = {chosen, std::clamp(chosen.coolDown, 0, kMaxCooldown)};
            break;
        }
    }
    return chosen;
}

std::optional<TalentSkill> PlayerAi::ChooseTalent() {
    if (!talentCooldowns) return std::nullopt;
    const bool extreme = HasEffect(EffectKind::ExtremeMode);
    std::vector<const TalentSkill*> candidates;
    for (const auto& [t, c] : *talentCooldowns) {
        if (c != 0) continue;
        // This skill is a candidate only while the fighter is in extreme mode; at other times it
        // is passed over even with its cooldown at 0.
        if (t.name == "Ultimate Dance" && !extreme) continue;
        candidates.push_back(&t);
    }
    if (candidates.empty()) return std::nullopt;
    for (const TalentSkill* t : candidates) {
        const int skillLevel = aiTalent ? aiTalent->GetTalentSkillLevel(*t) : 0;
        // The cost depends on the fighter's level and the skill's level. As in ChooseJutsu, one
        // unaffordable candidate leaves the choice empty.
        if (cp < t->CalculateCp(level, skillLevel)) return std::nullopt;
    }
    const TalentSkill chosen = *candidates[BattleRandom().Index(candidates.size())];
    for (auto& pair : *talentCooldowns) {
        if (pair.first.name == chosen.name) {
            pair = {chosen, std::clamp(chosen.Cooldown(), 0, kMaxCooldown)};
            break;
        }
    }
    return chosen;
}

bool PlayerAi::TryCastTalent() {
    // ChooseTalent has already restarted the cooldown when it returns a skill, so a true result
    // means the turn is spent and the caller must not act again.
    const std::optional<TalentSkill> skill = ChooseTalent();
    if (!skill) return false;
    CastTalentAi(*skill);
    return true;
}

// ---- The turn ---------------------------------------------------------------------------------

void PlayerAi::TakeTurn() {
    if (Hp() <= 0 || isDead) return;
    // Runs before the stun and freeze checks, so turns lost to those effects still count towards
    // the cooldowns.
    ReduceCooldown(1, true);
    const CharacterStats* effective = statsMod ? &statsMod->Effective() : nullptr;
    // A stunned fighter starts no animation that could end the turn, so the scheduler is resumed
    // directly.
    if (effective && effective->isStunned) return Act("Stunned"), ResumeScheduler();
    SpawnSystem* spawn = SpawnSystem::Instance;
    // An ally aims at a random available enemy, an opponent at the available player.
    target = spawn ? (isAlly ? spawn->GetRandomAvailableEnemy() : spawn->GetAvailablePlayer()) : nullptr;
    // No player on the field (it fell, or only AI fighters stand on its side): any fighter of
    // that side, or the battle would wait on a turn that never aims.
    if (!target && spawn && !isAlly) target = spawn->GetRandomCharacterOnPlayerSide();
    // Nobody to aim at (the other side fell this very turn): the turn passes.
    if (!target) return SkipAi();
    const bool dismantle = HasEffect(EffectKind::Dismantle);
    const bool chargeDisable = HasEffect(EffectKind::ChargeDisable);
    const bool chaotic = effective && effective->isChaotic;
    // Unyielding skips this whole block: barrier, restriction and freeze do not hold the fighter,
    // but it does not cast either and goes straight to the basic actions.
    if (!HasEffect(EffectKind::Unyielding)) {
        // Checked outside the chaotic test, so a barrier limits a chaotic fighter too. Charging is
        // the one action left, and without it the turn is skipped.
        if (HasEffect(EffectKind::Barrier)) {
            SpawnEffectText("Barrier", DamageTextKind::Damage);
            return chargeDisable ? SkipAi() : ChargeAi();
        }
        // A chaotic fighter ignores restriction and freeze and makes no casts; it falls through to
        // attacking or charging.
        if (!chaotic) {
            if (effective && effective->isRestricted) {
                // Restricted fighters may still use a talent, but no jutsu, attack or charge.
                if (!TryCastTalent()) SkipAi();
                return;
            }
            if (effective && effective->isFrozen) return Act("Frozen"), ResumeScheduler();
            std::optional<SOJutsu> jutsu;
            const bool saint = talentCooldowns && !talentCooldowns->empty() && aiTalent &&
                               aiTalent->GetExtremeTalentName().value_or("") == "Saint Power";
            // "Saint Power" reverses the usual order: a jutsu is tried first and a talent only if
            // none was found. The order matters because a successful choice starts a cooldown, so
            // the second kind must not be chosen needlessly.
            if (saint) {
                jutsu = ChooseJutsu();
                if (!jutsu && TryCastTalent()) return;
            } else {
                if (TryCastTalent()) return;
                jutsu = ChooseJutsu();
            }
            if (jutsu) return CastJutsuAi(*jutsu);
        }
    }
    // What remains are the two basic actions. Dismantle rules out the weapon attack and
    // ChargeDisable the charge; with both the turn is skipped, with neither a draw decides.
    if (dismantle && chargeDisable) return SkipAi();
    if (dismantle) return ChargeAi();
    if (chargeDisable) return WeaponAttackAi();
    RandomBasicAction();
}

void PlayerAi::RandomBasicAction() {
    // Draws below 0.5 attack and the others charge. TakeTurn calls this only when neither action
    // is blocked, because nothing is checked here.
    if (BattleRandom().Value() < 0.5) return WeaponAttackAi();
    ChargeAi();
}

void PlayerAi::Act(const std::string& what) { actions_.push_back(what); }

void PlayerAi::ResumeScheduler() {
    if (BattleSystem::Instance && BattleSystem::Instance->atbSystem) BattleSystem::Instance->atbSystem->Resume();
}

void PlayerAi::SkipAi() {
    Act("Skip");
    // Skipping has no cast or attack behind it that would resume the meters later, so that is done
    // right after.
    SkipTurn();
    ResumeScheduler();
}

void PlayerAi::ChargeAi() {
    Act("Charge");
    Charge();
}

void PlayerAi::WeaponAttackAi() {
    Act("WeaponAttack");
    WeaponAttack();
}

void PlayerAi::CastJutsuAi(const SOJutsu& jutsu) {
    Act("Jutsu " + jutsu.name);
    HideWeapon();
    // The flag is changed on a copy, so the jutsu passed in keeps its own setting.
    SOJutsu cast = jutsu;
    // An AI fighter never shows the quick-time event.
    cast.qteEnabled = false;
    castedJutsu = cast;
    CastJutsu(cast);
}

void PlayerAi::CastTalentAi(const TalentSkill& skill) {
    Act("Talent " + skill.name);
    HideWeapon();
    CastTalent(skill);
}
