// Fighter templates built from authored fighter definitions.
#include "battle/fighter_catalogue.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "battle/canvas_atb_meter.h"
#include "battle/canvas_char_info.h"
#include "battle/canvas_effects.h"
#include "battle/canvas_health_meter.h"
#include "battle/enemy_npc_dynamic_stats_override.h"
#include "battle/enemy_npc_raid_boss.h"
#include "battle/gear_catalogue.h"
#include "battle/jutsu_visual_catalogue.h"
#include "battle/player.h"
#include "battle/player_ai.h"
#include "battle/screen_anchor.h"
#include "battle/sprite_resolver.h"
#include "content/delivery.h"
#include "content/template.h"
#include "data/battle_data_codec.h"
#include "data/effect_codec.h"
#include "engine/animator.h"
#include "engine/debug_log.h"
#include "engine/hit_area.h"
#include "engine/paths.h"
#include "pvp/player_enemy_live.h"
#include "ui/builder.h"

namespace {
// One catalogue for the whole program. `state` drives EnsureLoaded, and `fighters` holds the
// definitions that Find searches and that Reset must walk to unregister their templates, so a
// template registered without an entry here would outlive a Reset.
struct CatalogueState {
    FighterCatalogue::State state = FighterCatalogue::State::NotLoaded;
    std::string error;
    std::vector<FighterDefinition> fighters;
};
// The function-local static is built on first use, so it is ready even when another translation
// unit's start-up code asks for it. Reset assigns into this same object, so a reference to the
// state stays good, while pointers into `fighters` do not.
CatalogueState& TheState() {
    static CatalogueState s;
    return s;
}

// Gives both ways of authoring a figure one shape. A definition without parts becomes a single
// part named "Body" that takes the definition's figure and tint and has no category, so Clip and
// Build need only one loop. When parts are listed, the definition's own figure and tint are not
// used.
std::vector<FighterDefinition::Part> PartsOf(const FighterDefinition& d) {
    if (!d.parts.empty()) return d.parts;
    return {{"Body", d.figure, d.tint, {}}};
}

// Builds a clip with one still picture per part, all at time 0. The picture is named from the
// part's figure and the frame: figure "a/b" with frame "hit" gives "a/b_hit.png". Each key carries
// the part's name, which is also the name Build gives the layer object, so renaming one without
// the other would break the pairing.
engine::AnimationClip Clip(const FighterDefinition& d, const std::string& frame, double length, bool loop) {
    engine::AnimationClip clip;
    clip.name = frame;
    clip.length = length;
    clip.loop = loop;
    for (const auto& part : PartsOf(d)) clip.frames.push_back({0, part.figure + "_" + frame + ".png", part.name});
    return clip;
}

// Creates the fighter's on-screen widgets and hands them to the fighter through healthMeter,
// atbMeter, canvasEffects and canvasCharInfo. The fighter must already carry its tag, because the
// bar's colour depends on it, and `pointer` must already exist, because the whole Hud is anchored
// to it.
void BuildWidgets(engine::GameObject& root, Character& fighter, engine::Transform2D* pointer) {
    using namespace ui;
    namespace pal = build::palette;
    auto* hud = engine::GameObject::Create("Hud", &root);
    hud->AddComponent<RectTransform>()->At(0, 0, 220, 90, {0, 0});
    auto* anchor = hud->AddComponent<ScreenAnchor>();
    anchor->SetTarget(pointer);
    anchor->offset = {0, -40};

    auto* bar = build::Panel(hud, "HealthMeter", {0, -30, 200, 20}, {0.05f, 0.04f, 0.06f, 0.9f});
    auto* trail = engine::GameObject::Create("Trail", bar);
    trail->AddComponent<RectTransform>()->Stretch(3, 3, 3, 3);
    auto* trailImage = trail->AddComponent<Image>();
    trailImage->color = {0.95f, 0.85f, 0.55f, 1};
    trailImage->fillMethod = Image::Fill::Horizontal;
    auto* front = engine::GameObject::Create("Fill", bar);
    front->AddComponent<RectTransform>()->Stretch(3, 3, 3, 3);
    auto* frontImage = front->AddComponent<Image>();
    // The type alone does not decide the colour, since an opponent can be a Player too; the tag
    // rules out the two enemy kinds. A "PlayerAllyNPC" therefore gets the green bar with the
    // player, and "PlayerEnemyNPC" and "PlayerEnemyLive" get the red one.
    const bool own = dynamic_cast<Player*>(&fighter) != nullptr && fighter.tag != "PlayerEnemyNPC" &&
                     fighter.tag != "PlayerEnemyLive";
    frontImage->color = own ? Color{0.42f, 0.99f, 0.41f, 1} : Color{0.9f, 0.25f, 0.2f, 1};
    frontImage->fillMethod = Image::Fill::Horizontal;
    auto* meter = bar->AddComponent<CanvasHealthMeter>();
    meter->meter = frontImage;
    meter->meterBackground = trailImage;
    fighter.healthMeter = meter;

    // The action-time meter under the health meter: holder, bar, then the fill the scheduler moves.
    auto* atbHolder = build::Node(hud, "AtbHolder", {0, -48, 200, 10});
    auto* atbBar = build::Panel(atbHolder, "AtbBar", {0, 0, 200, 10}, {0.05f, 0.04f, 0.06f, 0.9f});
    auto* atbFill = engine::GameObject::Create("AtbFill", atbBar);
    atbFill->AddComponent<RectTransform>()->Stretch(2, 2, 2, 2);
    auto* atbImage = atbFill->AddComponent<Image>();
    atbImage->color = {0.98f, 0.82f, 0.25f, 1};
    atbImage->fillMethod = Image::Fill::Horizontal;
    // The fill starts at nothing, so no turn progress shows before the meter is first moved.
    atbImage->fillAmount = 0;
    auto* atb = atbFill->AddComponent<CanvasATBMeter>();
    atb->meter = atbImage;
    atb->owner = &fighter;
    // The fighter keeps the fill object itself, the one carrying the CanvasATBMeter, not the
    // holder or the bar around it.
    fighter.atbMeter = atbFill;

    // The effect bar above the health meter.
    fighter.canvasEffects = CanvasEffects::Build(hud, 0, -76)->gameObject();

    // Tall enough for a two-line name (a level-banded enemy shows its level under it).
    // Wide enough for a raid boss's six digits over six on one line each side.
    auto* panel = build::Panel(hud, "CharInfo", {0, 19, 260, 72}, pal::kPanel);
    auto* info = panel->AddComponent<CanvasCharInfo>();
    info->name = build::Label(panel, "Name", {0, -15, 250, 40}, "", 20);
    info->name->autoSize = true;
    info->name->minSize = 14;
    // The two pools share one row: each is 126 wide and they sit at -63 and 63, so they meet in
    // the middle and take 252 of the panel's 260. Widening one means moving both.
    info->health = build::Label(panel, "Health", {-63, 21, 126, 24}, "", 16);
    info->chakra = build::Label(panel, "Chakra", {63, 21, 126, 24}, "", 16);
    info->chakra->color = {0.54f, 0.8f, 1, 1};
    // A pool is one line: a long one shrinks rather than breaks at its slash.
    for (ui::Text* pool : {info->health, info->chakra}) {
        pool->wrap = false;
        pool->autoSize = true;
        pool->minSize = 14;
    }
    auto* hidden = build::Panel(panel, "HiddenInfo", {0, 58, 260, 44}, pal::kPanelLight);
    info->element = build::Label(hidden, "Element", {-52, 0, 100, 30}, "", 16);
    info->agi = build::Label(hidden, "Agility", {52, 0, 100, 30}, "", 16);
    info->elementIcon = build::Node(hidden, "ElementIcon", {-100, 0, 24, 24})->AddComponent<Image>();
    info->hiddenInfo = hidden;
    // The element and agility panel starts out of sight; CanvasCharInfo gets it through
    // hiddenInfo, so it can be found while inactive.
    hidden->SetActive(false);
    fighter.canvasCharInfo = info;
}

// Adds the one Character component that matches the definition's kind. The player kinds return
// early and take nothing but a tag from here, so the authored stats, attacks and drops reach only
// the two enemy kinds. Any kind not named above falls through to a plain EnemyNPC, which is why
// Parse checks the kind first.
Character* AddFighter(const FighterDefinition& d, engine::GameObject& root) {
    if (d.kind == "Player") return root.AddComponent<Player>();
    if (d.kind == "PlayerEnemyLive") {
        // Tagged before its Awake as well: the live opponent must not pass for the player.
        auto* live = root.AddComponent<PlayerEnemyLive>();
        live->tag = d.kind;
        return live;
    }
    if (d.kind == "PlayerAllyNPC" || d.kind == "PlayerEnemyNPC") {
        // Tagged before its Awake, which keeps an AI fighter from passing for the player.
        auto* ai = root.AddComponent<PlayerAi>();
        ai->tag = d.kind;
        return ai;
    }
    EnemyNPC* enemy = nullptr;
    if (d.kind == "EnemyNPCRaidBoss") {
        auto* boss = root.AddComponent<EnemyNPCRaidBoss>();
        boss->documentName = d.documentName;
        enemy = boss;
    } else {
        enemy = root.AddComponent<EnemyNPC>();
    }
    // A raid boss gets the same tag as an ordinary enemy, so code that must tell them apart cannot
    // go by the tag.
    enemy->tag = "EnemyNPC";
    enemy->attackInfos = d.attacks;
    enemy->materialDrops = d.drops;
    enemy->critPercent = d.critPercent;
    enemy->purifyPercent = d.purifyPercent;
    enemy->dodgePercent = d.dodgePercent;
    enemy->resistPercent = d.resistPercent;
    enemy->ssFirstTurn = d.ssFirstTurn;
    enemy->apIncreasePerAtkAverage = d.apIncreasePerAtkAverage;
    enemy->apDiff = d.apDiff;
    enemy->metadata = d.metadata;
    enemy->name = d.name;
    enemy->level = d.level;
    // Current and maximum values start equal, so the enemy enters at full HP and CP before any of
    // EnemyStatScaler's steps multiply them.
    enemy->hp = enemy->maxHp = d.hp;
    enemy->cp = enemy->maxCp = d.cp;
    enemy->agi = d.agi;
    enemy->element = ParseElement(d.element);
    enemy->isFlipped = false;
    return enemy;
}

// Reads an optional member. An absent key counts as success and leaves `out` untouched, so
// whatever the caller put there is the default; false means the key is present with a value that
// cannot be converted, null included. Callers that require a member must therefore test for an
// empty value afterwards. Numbers convert freely: 2.7 read into an int becomes 2 and is not an
// error.
template <class T>
bool ReadMember(const nlohmann::json& o, const char* key, T& out) {
    if (!o.contains(key)) return true;
    try {
        out = o.at(key).get<T>();
        return true;
    } catch (const nlohmann::json::exception&) {
        return false;
    }
}
}  // namespace

FighterCatalogue::State FighterCatalogue::state() { return TheState().state; }
const std::string& FighterCatalogue::error() { return TheState().error; }

// Forgets every fighter and returns to NotLoaded, so the next EnsureLoaded reads the content
// again. The templates are unregistered first because their names are known only from the list
// that the assignment then clears.
void FighterCatalogue::Reset() {
    for (const FighterDefinition& f : TheState().fighters) content::Templates::Unregister(f.templateName);
    TheState() = CatalogueState{};
}

// Looks a definition up by template name, loading the catalogue if need be. It gives null for an
// unknown name, and also after a failed load or when called while loading is still under way. With
// duplicate names the first one wins. The pointer leads into the catalogue's own vector, so a
// later Register or Reset can invalidate it; do not store it.
const FighterDefinition* FighterCatalogue::Find(std::string_view templateName) {
    EnsureLoaded();
    for (const FighterDefinition& f : TheState().fighters) {
        if (f.templateName == templateName) return &f;
    }
    return nullptr;
}

// Takes the catalogue to Ready or Failed before it returns. Loading is set before the two other
// catalogues are called, so a call that came back here from them would return at once instead of
// recursing.
void FighterCatalogue::EnsureLoaded() {
    CatalogueState& s = TheState();
    if (s.state == State::Ready || s.state == State::Loading) return;
    // Read here rather than on a worker: the file is small and local, and its templates stay
    // registered for the program's life, so no completion can be lost between two worlds.
    // A failed read is tried again by the next battle (a content group may arrive later).
    s.state = State::Loading;
    // The player's fighter takes its jutsu animations from the visuals, so they come first.
    JutsuVisualCatalogue::EnsureLoaded();
    // The player kinds wear the catalogue's items, whose objects are the gear templates.
    GearCatalogue::EnsureLoaded();
    const auto path = content::Delivery::Resolve(kReference);
    // An unresolved reference and an unreadable file both end as an empty `text`, so one branch
    // reports both.
    const std::optional<std::string> text = path ? engine::ReadFile(*path) : std::nullopt;
    if (!text) {
        s.state = State::Failed;
        s.error = std::string("content not found: ") + kReference;
        engine::DebugLog::Error("failed to load fighters: " + s.error);
        return;
    }
    std::string parseError;
    auto fighters = Parse(*text, parseError);
    if (!fighters) {
        s.state = State::Failed;
        s.error = parseError;
        engine::DebugLog::Error("failed to load fighters: " + parseError);
        return;
    }
    // Registration begins only when the whole text has parsed, so one bad entry leaves no
    // half-filled catalogue behind. The loop walks the parsed list, not the catalogue's own, which
    // Register is growing at the same time.
    for (const auto& f : *fighters) Register(f);
    s.state = State::Ready;
}

// Turns the text into definitions without touching the catalogue's state. It is all or nothing:
// the first fault fills `error` with the place and the rule, and the entries already read are
// dropped.
std::optional<std::vector<FighterDefinition>> FighterCatalogue::Parse(const std::string& text, std::string& error) {
    // With exceptions turned off, broken JSON comes back as a discarded value. The checks below
    // run in an order that matters: the document must be known to be an object holding "fighters"
    // before the constant operator[] may be used on it.
    const auto doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("fighters") || !doc["fighters"].is_array()) {
        error = std::string(kReference) + ": expected an object with a \"fighters\" list";
        return std::nullopt;
    }
    std::vector<FighterDefinition> out;
    for (std::size_t i = 0; i < doc["fighters"].size(); ++i) {
        const auto& o = doc["fighters"][i];
        // The position used in messages counts from 0, so the third fighter is "fighters[2]".
        const std::string where = std::string(kReference) + ": fighters[" + std::to_string(i) + "]";
        FighterDefinition d;
        if (!o.is_object() || !ReadMember(o, "template", d.templateName) || d.templateName.empty() ||
            !ReadMember(o, "kind", d.kind) || !ReadMember(o, "name", d.name) || !ReadMember(o, "level", d.level) ||
            !ReadMember(o, "hp", d.hp) || !ReadMember(o, "cp", d.cp) || !ReadMember(o, "agi", d.agi) ||
            !ReadMember(o, "element", d.element) || !ReadMember(o, "figure", d.figure) ||
            !ReadMember(o, "tint", d.tint) || !ReadMember(o, "width", d.width) || !ReadMember(o, "height", d.height) ||
            !ReadMember(o, "hairPart", d.hairPart)) {
            error = where + " has a missing template name or a member of the wrong type";
            return std::nullopt;
        }
        if (d.kind != "Player" && d.kind != "EnemyNPC" && d.kind != "EnemyNPCRaidBoss" && d.kind != "PlayerAllyNPC" &&
            d.kind != "PlayerEnemyNPC" && d.kind != "PlayerEnemyLive") {
            error = where +
                    ": kind must be \"Player\", \"PlayerAllyNPC\", \"PlayerEnemyNPC\", \"PlayerEnemyLive\", \"EnemyNPC\" or "
                    "\"EnemyNPCRaidBoss\"";
            return std::nullopt;
        }
        // The empty test catches a documentName that was left out, as ReadMember accepts an absent
        // key. For every other kind the member is not read at all.
        if (d.kind == "EnemyNPCRaidBoss" && (!ReadMember(o, "documentName", d.documentName) || d.documentName.empty())) {
            error = where + ": a raid boss needs its documentName";
            return std::nullopt;
        }
        if (d.hp < 1 || d.cp < 0 || d.level < 1) {
            error = where + ": hp must be at least 1, cp not negative and level at least 1";
            return std::nullopt;
        }
        if (o.contains("parts")) {
            if (!o["parts"].is_array()) {
                error = where + ": parts must be a list";
                return std::nullopt;
            }
            for (const auto& p : o["parts"]) {
                FighterDefinition::Part part;
                if (!p.is_object() || !ReadMember(p, "name", part.name) || !ReadMember(p, "figure", part.figure) ||
                    !ReadMember(p, "tint", part.tint) || !ReadMember(p, "category", part.category) ||
                    part.name.empty() || part.figure.empty()) {
                    error = where + ": a part needs a name and a figure";
                    return std::nullopt;
                }
                // Build cuts the figure at "/category/" into library and label without testing
                // that it was found, so the rule is enforced here. Category "Hair" with figure
                // "lib/Hair/long" passes; "lib/Head/long" is refused.
                if (!part.category.empty() &&
                    part.figure.find("/" + part.category + "/") == std::string::npos) {
                    error = where + ": a part of category " + part.category + " needs a figure <library>/" +
                            part.category + "/<label>";
                    return std::nullopt;
                }
                d.parts.push_back(part);
            }
        }
        // Without either, PartsOf would yield a "Body" with an empty figure, and its pictures
        // would be sought as "_idle.png".
        if (d.parts.empty() && d.figure.empty()) {
            error = where + ": a fighter needs a figure or parts";
            return std::nullopt;
        }
        if (!ReadMember(o, "critPercent", d.critPercent) || !ReadMember(o, "purifyPercent", d.purifyPercent) ||
            !ReadMember(o, "dodgePercent", d.dodgePercent) || !ReadMember(o, "resistPercent", d.resistPercent) ||
            !ReadMember(o, "ssFirstTurn", d.ssFirstTurn) ||
            !ReadMember(o, "apIncreasePerAtkAverage", d.apIncreasePerAtkAverage) || !ReadMember(o, "apDiff", d.apDiff) ||
            !ReadMember(o, "metadata", d.metadata) || d.apDiff < 0) {
            error = where + ": chances, ssFirstTurn, apIncreasePerAtkAverage, apDiff (not negative) or metadata of the wrong type";
            return std::nullopt;
        }
        if (o.contains("attacks")) {
            if (!o["attacks"].is_array()) {
                error = where + ": attacks must be a list";
                return std::nullopt;
            }
            // Each attack is read into two halves: the AttackInfo that the enemy fights with and
            // the AttackAnimation that Build turns into an animator state. They are pushed
            // together at the end of the loop, so the same index in both lists means the same
            // attack.
            for (std::size_t k = 0; k < o["attacks"].size(); ++k) {
                const auto& a = o["attacks"][k];
                const std::string at = where + ".attacks[" + std::to_string(k) + "]";
                AttackInfo attack;
                FighterDefinition::AttackAnimation animation;
                std::string element = "None";
                if (!a.is_object() || !ReadMember(a, "minDamage", attack.minDamage) ||
                    !ReadMember(a, "maxDamage", attack.maxDamage) || attack.minDamage < 0 ||
                    attack.maxDamage < attack.minDamage) {
                    error = where + ": an attack needs 0 <= minDamage <= maxDamage";
                    return std::nullopt;
                }
                // The name used when none is given. An empty name is refused because Build uses it
                // as the animator state's name for the enemy kinds.
                attack.name = "Attack";
                if (!ReadMember(a, "name", attack.name) || attack.name.empty() || !ReadMember(a, "element", element) ||
                    !ReadMember(a, "isSsFollowUp", attack.isSsFollowUp) || !ReadMember(a, "isSpecial", attack.isSpecial) ||
                    !ReadMember(a, "isAoe", attack.isAoe) || !ReadMember(a, "disperse", attack.disperse) ||
                    !ReadMember(a, "frame", animation.frame) || !ReadMember(a, "length", animation.length) ||
                    animation.length <= 0) {
                    error = at + ": name, element, flags, frame or length (above 0) of the wrong type";
                    return std::nullopt;
                }
                // "None" is let through by name, so that only a real misspelling is reported as an
                // unknown element.
                if (element != "None" && !ElementOf(element)) {
                    error = at + ": unknown element " + element;
                    return std::nullopt;
                }
                attack.element = ParseElement(element);
                if (a.contains("effects")) {
                    if (!a["effects"].is_array()) {
                        error = at + ": effects must be a list";
                        return std::nullopt;
                    }
                    for (std::size_t e = 0; e < a["effects"].size(); ++e) {
                        // EffectCodec is given ordered JSON, a different type from the document's,
                        // so the effect is written out as text and parsed again. The plain
                        // document sorts its keys, so the members arrive in alphabetical order,
                        // not as authored.
                        auto read = EffectCodec::Read(nlohmann::ordered_json::parse(a["effects"][e].dump()),
                                                      at + ".effects[" + std::to_string(e) + "]");
                        if (!read) {
                            error = read.message;
                            return std::nullopt;
                        }
                        attack.effect.push_back(read.value);
                    }
                }
                if (a.contains("events")) {
                    if (!a["events"].is_array()) {
                        error = at + ": events must be a list";
                        return std::nullopt;
                    }
                    // An event may fall on either end of the attack but not beyond it: with a
                    // length of 0.8, the times 0 and 0.8 pass and 0.9 is refused.
                    for (const auto& e : a["events"]) {
                        engine::AnimationEventKey key;
                        if (!e.is_object() || !ReadMember(e, "time", key.time) || !ReadMember(e, "function", key.function) ||
                            !ReadMember(e, "intParameter", key.intParameter) || key.function.empty() || key.time < 0 ||
                            key.time > animation.length) {
                            error = at + ": an event needs a function and a time within the attack";
                            return std::nullopt;
                        }
                        animation.events.push_back(std::move(key));
                    }
                } else {
                    // An attack that lists no events strikes halfway through: length 0.8 gives
                    // 0.4, and length 1.2 gives 0.6. This applies only when "events" is absent; an
                    // empty list is kept as it is and adds no InflictDamage.
                    animation.events.push_back({0.4 * animation.length / 0.8, "InflictDamage"});
                }
                d.attacks.push_back(std::move(attack));
                d.attackAnimations.push_back(std::move(animation));
            }
            // Special attacks and follow-ups cannot make up the whole list. An empty or absent
            // list passes, which lets the player kinds do without attacks.
            const bool normal = std::any_of(d.attacks.begin(), d.attacks.end(),
                                            [](const AttackInfo& x) { return !x.isSpecial && !x.isSsFollowUp; });
            if (!d.attacks.empty() && !normal) {
                error = where + ": an enemy needs at least one attack that is neither special nor a follow-up";
                return std::nullopt;
            }
        }
        if (o.contains("drops")) {
            if (!o["drops"].is_array()) {
                error = where + ": drops must be a list";
                return std::nullopt;
            }
            for (const auto& r : o["drops"]) {
                MaterialDrop drop;
                if (!r.is_object() || !ReadMember(r, "material", drop.material.id) || drop.material.id.empty() ||
                    !ReadMember(r, "maxQty", drop.maxQty) || !ReadMember(r, "chance", drop.chance) || drop.maxQty < 0 ||
                    drop.chance < 0 || drop.chance > 1) {
                    error = where + ": a drop needs a material, maxQty of at least 0 and a chance from 0 to 1";
                    return std::nullopt;
                }
                d.drops.push_back(std::move(drop));
            }
        }
        if (o.contains("levelBand")) {
            const auto& b = o["levelBand"];
            FighterDefinition::Band band;
            if (!b.is_object() || !ReadMember(b, "levelMin", band.levelMin) || !ReadMember(b, "levelMax", band.levelMax)) {
                error = where + ": levelBand needs levelMin and levelMax";
                return std::nullopt;
            }
            // Each end of the band is optional by itself; a missing one keeps the Band's default.
            // The pair holds pointers, so writing through `target` changes `band` itself, which is
            // copied into the definition only after both ends have been read.
            for (auto [key, target] : {std::pair{"statOvLow", &band.low}, std::pair{"statOvHigh", &band.high}}) {
                if (!b.contains(key)) continue;
                auto read = BattleDataCodec::ReadStatsOverride(b[key], where + ".levelBand." + key);
                if (!read) {
                    error = read.message;
                    return std::nullopt;
                }
                *target = read.value;
            }
            d.levelBand = band;
        }
        out.push_back(std::move(d));
    }
    return out;
}

// Fills an empty root with one fighter, and runs anew for every object made from the template. The
// order matters: the Character comes first because the later steps store their pieces in it, the
// pointer comes before the widgets that follow it, and the widgets come last because they read the
// finished fighter's tag.
void FighterCatalogue::Build(const FighterDefinition& d, engine::GameObject& root) {
    auto* transform = root.AddComponent<engine::Transform2D>();
    (void)transform;
    Character* fighter = AddFighter(d, root);

    for (const auto& part : PartsOf(d)) {
        auto* layer = engine::GameObject::Create(part.name, &root);
        layer->AddComponent<engine::Transform2D>();
        auto* sprite = layer->AddComponent<engine::SpriteRenderer>();
        sprite->size = {d.width, d.height};
        // The pivot is the middle of the lower edge, so the figure stands on the root's origin.
        // The hit area and the pointer below measure their heights from that same origin.
        sprite->pivot = {0.5f, 0};
        sprite->sprite = part.figure + "_idle.png";
        // The number of parts added so far, so the first part gets 0, the next 1 and so on. The
        // order of the parts in the definition is thus their stacking order.
        sprite->sortingOrder = static_cast<int>(fighter->bodyParts.size());
        // A tint that does not read as a colour is passed over and the sprite keeps its own
        // colour.
        if (auto tint = ui::Color::FromHex(part.tint)) sprite->color = {tint->r, tint->g, tint->b, tint->a};
        if (!part.category.empty()) {
            const std::string marker = "/" + part.category + "/";
            // The last match is taken, so the label is what follows the final marker:
            // "lib/Hair/long" with category "Hair" gives library "lib" and label "long". Parse has
            // already made sure that the marker is there.
            const std::size_t at = part.figure.rfind(marker);
            auto* resolver = layer->AddComponent<SpriteResolver>();
            resolver->library = part.figure.substr(0, at);
            resolver->category = part.category;
            resolver->label = part.figure.substr(at + marker.size());
        }
        fighter->bodyParts.push_back(sprite);
    }
    if (auto* player = dynamic_cast<Player*>(fighter)) {
        // The places the worn items' objects go; their pictures share the figure's canvas.
        auto anchor = [&root](const char* name) {
            auto* object = engine::GameObject::Create(name, &root);
            return object->AddComponent<engine::Transform2D>();
        };
        player->head = anchor("HeadAnchor");
        player->leftHand = anchor("LeftHandAnchor");
        player->back = anchor("BackAnchor");
    }
    // The area is narrower and lower than the picture, and its offset is half its own height. For
    // a figure 2 high it is 1.8 high and raised by 0.9, so it starts at the feet and leaves the
    // top tenth free.
    auto* area = root.AddComponent<engine::BoxHitArea>();
    area->size = {d.width * 0.6f, d.height * 0.9f};
    area->offset = {0, d.height * 0.45f};

    auto* pointer = engine::GameObject::Create("Pointer", &root)->AddComponent<engine::Transform2D>();
    pointer->localPosition = {0, d.height + 0.15f};
    fighter->pointerPosition = pointer;

    auto* animator = root.AddComponent<engine::Animator>();
    // The last argument names the state that follows when a clip ends. Idle loops and Fall names
    // no successor, so a fallen fighter is not sent back to Idle; the others are.
    animator->AddState("Idle", Clip(d, "idle", 1.2, true));
    animator->AddState("Attack", Clip(d, "attack", 0.8, false), "Idle");
    animator->AddState("Cast", Clip(d, "cast", 1.0, false), "Idle");
    animator->AddState("Hit", Clip(d, "hit", 0.35, false), "Idle");
    animator->AddState("Fall", Clip(d, "fall", 0.6, false));
    if (d.kind == "Player" || d.kind == "PlayerAllyNPC" || d.kind == "PlayerEnemyNPC" || d.kind == "PlayerEnemyLive") {
        // The player's states with their events, and the casters' jutsu animations.
        Player::AddBattleAnimations(*animator, [&d](const std::string& frame) { return Clip(d, frame, 1, false).frames; });
    } else {
        // Enemies have the hit and fall pictures under a second pair of names as well, "Hurt" and
        // "Die", with the same lengths as "Hit" and "Fall".
        animator->AddState("Hurt", Clip(d, "hit", 0.35, false), "Idle");
        animator->AddState("Die", Clip(d, "fall", 0.6, false));
        // One state for each attack, under the attack's own name, with the authored frame, length
        // and events. The double bound keeps the index within both lists should a definition hold
        // lists of different lengths.
        for (std::size_t i = 0; i < d.attacks.size() && i < d.attackAnimations.size(); ++i) {
            const auto& a = d.attackAnimations[i];
            engine::AnimationClip clip = Clip(d, a.frame, a.length, false);
            clip.events = a.events;
            animator->AddState(d.attacks[i].name, std::move(clip), "Idle");
        }
    }
    fighter->animator = animator;

    // EnemyStatScaler looks for this component at battle start and skips the level step when it is
    // absent, so it is added only for a definition that has a band.
    if (d.levelBand) {
        auto* band = root.AddComponent<EnemyNPCDynamicStatsOverride>();
        band->levelMin = d.levelBand->levelMin;
        band->levelMax = d.levelBand->levelMax;
        band->statOvLow = d.levelBand->low;
        band->statOvHigh = d.levelBand->high;
    }
    BuildWidgets(root, *fighter, pointer);
}

// Adds the definition to the catalogue and registers its template. The builder captures its own
// copy of the definition, because a reference into the catalogue's vector would dangle once the
// vector grew or Reset cleared it.
void FighterCatalogue::Register(const FighterDefinition& definition) {
    TheState().fighters.push_back(definition);
    content::Templates::Register(definition.templateName,
                                 [definition](engine::GameObject& root) { Build(definition, root); });
}
