// Pet fighter templates built from authored pet definitions and the pets catalogue's attacks.
#include "battle/pet_catalogue.h"

#include <nlohmann/json.hpp>

#include "battle/canvas_atb_meter.h"
#include "battle/pet.h"
#include "battle/screen_anchor.h"
#include "content/delivery.h"
#include "content/template.h"
#include "data/content_catalogue.h"
#include "engine/animator.h"
#include "engine/debug_log.h"
#include "engine/paths.h"
#include "engine/sprite_renderer.h"
#include "ui/builder.h"

namespace {
// The static lives inside the function, so it is built on first use, and the returned reference
// lets EnsureLoaded and Reset write the flag directly.
bool& ReadyFlag() {
    static bool ready = false;
    return ready;
}
// Holds the template names that Register has added, so Reset can drop exactly those and leave
// templates from elsewhere alone.
std::vector<std::string>& Registered() {
    static std::vector<std::string> names;
    return names;
}

// The attack clip: to the target, the hit, and back.
engine::AnimationClip AttackClip(const std::string& name, const std::string& figure) {
    // The hit at 0.45 falls between the two teleports, while the pet stands at its target. The
    // last event at 0.8 must stay inside the 0.9 length. The event names match methods of Pet, so
    // renaming one means renaming both.
    engine::AnimationClip clip;
    clip.name = name;
    clip.length = 0.9;
    clip.events.emplace_back(0.1, "TeleportToTarget");
    clip.events.emplace_back(0.45, "InflictDamage");
    clip.events.emplace_back(0.8, "TeleportToOriginalPosition");
    clip.frames.push_back({0, figure + "_attack.png"});
    return clip;
}
}  // namespace

bool PetCatalogue::Ready() { return ReadyFlag(); }

void PetCatalogue::Reset() {
    // The names have to be walked before the list is cleared, as nothing else here records which
    // templates to unregister.
    for (const std::string& name : Registered()) content::Templates::Unregister(name);
    Registered().clear();
    ReadyFlag() = false;
}

void PetCatalogue::EnsureLoaded() {
    // The flag is set only after the whole file has been parsed and registered. A failed read or
    // parse leaves it false, so the next call tries again.
    if (ReadyFlag()) return;
    const auto path = content::Delivery::Resolve(kReference);
    const std::optional<std::string> text = path ? engine::ReadFile(*path) : std::nullopt;
    if (!text) return engine::DebugLog::Error(std::string("failed to load pets: content not found: ") + kReference);
    std::string error;
    auto pets = Parse(*text, error);
    if (!pets) return engine::DebugLog::Error("failed to load pets: " + error);
    for (const auto& p : *pets) Register(p);
    ReadyFlag() = true;
}

// Parsing is all or nothing: the first bad entry returns nullopt with a message giving its
// position, counted from 0, so the third pet is reported as pets[2].
std::optional<std::vector<PetDefinition>> PetCatalogue::Parse(const std::string& text, std::string& error) {
    // The last argument turns exceptions off. Broken JSON then comes back as a discarded value,
    // which has to be tested before the document is used.
    const auto doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("pets") || !doc["pets"].is_array()) {
        error = std::string(kReference) + ": expected an object with a \"pets\" list";
        return std::nullopt;
    }
    std::vector<PetDefinition> out;
    for (std::size_t i = 0; i < doc["pets"].size(); ++i) {
        const auto& o = doc["pets"][i];
        const std::string where = std::string(kReference) + ": pets[" + std::to_string(i) + "]";
        PetDefinition d;
        try {
            // at() throws when the key is missing, while value() falls back to the default for a
            // missing key but still throws on a wrong type. The single catch below covers both,
            // and also an entry that is not an object.
            d.templateName = o.at("template").get<std::string>();
            d.name = o.value("name", std::string());
            d.figure = o.at("figure").get<std::string>();
            d.width = o.value("width", d.width);
            d.height = o.value("height", d.height);
            // A spawnOffset with fewer than two elements throws from at() and rejects the file.
            // Elements after the second are ignored.
            if (o.contains("spawnOffset")) d.spawnOffset = {o["spawnOffset"].at(0).get<float>(), o["spawnOffset"].at(1).get<float>()};
        } catch (const nlohmann::json::exception&) {
            error = where + " needs a template, a figure and members of the right type";
            return std::nullopt;
        }
        if (d.templateName.empty() || !o.contains("curves")) {
            error = where + " needs a template name and its curves";
            return std::nullopt;
        }
        // The curves are wrapped under a "curves" key again and turned back into text, because the
        // table's parser is given a whole document rather than a node.
        auto curves = content::LevelCurves::Parse(nlohmann::json{{"curves", o["curves"]}}.dump(), where);
        if (!curves.ok()) {
            error = curves.message;
            return std::nullopt;
        }
        // Checking the four names at load turns a missing curve into a load error, instead of a
        // pet that finds the gap in battle.
        for (const char* name : {"xp", "min-damage", "max-damage", "agi"}) {
            if (!curves.table->Has(name)) {
                error = where + ": the curve \"" + name + "\" is missing";
                return std::nullopt;
            }
        }
        // The table is shared and constant: copies of the definition and the pets built from it
        // point to the same curves.
        d.curves = std::make_shared<const content::LevelCurves>(std::move(*curves.table));
        out.push_back(std::move(d));
    }
    return out;
}

void PetCatalogue::Register(const PetDefinition& definition) {
    Registered().push_back(definition.templateName);
    // The definition is captured by value because the list from EnsureLoaded is gone by the time a
    // template is built. The attacks are looked up at build time, so registering does not need the
    // content catalogue to exist yet.
    content::Templates::Register(definition.templateName, [definition](engine::GameObject& root) {
        std::vector<PetAttackInfo> attacks;
        if (ContentCatalogue::Instance) {
            attacks = ContentCatalogue::Instance->GetPetAttacks(definition.templateName).value_or(std::vector<PetAttackInfo>{});
        }
        // A pet without attacks is still built after the error is logged; it gets only the Idle
        // state.
        if (attacks.empty()) engine::DebugLog::Error("pet " + definition.templateName + " has no attacks in the catalogue");
        Build(definition, attacks, root);
    });
}

void PetCatalogue::Build(const PetDefinition& d, const std::vector<PetAttackInfo>& attacks, engine::GameObject& root) {
    using namespace ui;
    root.AddComponent<engine::Transform2D>();
    auto* sprite = root.AddComponent<engine::SpriteRenderer>();
    sprite->sprite = d.figure + "_idle.png";
    sprite->size = {d.width, d.height};
    // The origin sits at the bottom centre of the sprite, so the pointer below is placed just
    // above the head: the default height of 1.4 puts it at 1.5.
    sprite->pivot = {0.5f, 0};
    sprite->sortingOrder = Pet::kSortingOrderResting;
    auto* animator = root.AddComponent<engine::Animator>();
    engine::AnimationClip idle;
    idle.name = "idle";
    idle.length = 1;
    idle.loop = true;
    idle.frames.push_back({0, d.figure + "_idle.png"});
    animator->AddState("Idle", idle);
    for (const PetAttackInfo& a : attacks) {
        // Attacks may share an animation name; the clip is added for the first one only.
        if (!a.animationName.empty() && !animator->HasState(a.animationName))
            animator->AddState(a.animationName, AttackClip(a.animationName, d.figure), "Idle");
    }
    auto* pet = root.AddComponent<Pet>();
    pet->name = d.name;
    pet->spawnOffset = d.spawnOffset;
    pet->xpCurves = d.curves;
    pet->attackInfos = attacks;
    pet->animator = animator;
    pet->spriteRenderer = sprite;

    auto* pointer = engine::GameObject::Create("Pointer", &root)->AddComponent<engine::Transform2D>();
    pointer->localPosition = {0, d.height + 0.1f};
    auto* hud = engine::GameObject::Create("Hud", &root);
    hud->AddComponent<RectTransform>()->At(0, 0, 180, 50, {0, 0});
    auto* anchor = hud->AddComponent<ScreenAnchor>();
    anchor->SetTarget(pointer);
    anchor->offset = {0, -6};
    pet->label = build::Label(hud, "Label", {0, -12, 180, 26}, "", 18);
    pet->label->color = build::palette::kText;
    auto* atbBar = build::Panel(hud, "AtbBar", {0, 10, 140, 9}, {0.05f, 0.04f, 0.06f, 0.9f});
    auto* atbFill = engine::GameObject::Create("AtbFill", atbBar);
    atbFill->AddComponent<RectTransform>()->Stretch(2, 2, 2, 2);
    auto* atbImage = atbFill->AddComponent<Image>();
    atbImage->color = {0.55f, 0.85f, 0.98f, 1};
    atbImage->fillMethod = Image::Fill::Horizontal;
    atbImage->fillAmount = 0;
    auto* meter = atbFill->AddComponent<CanvasATBMeter>();
    meter->meter = atbImage;
    pet->atbMeter = meter;
}
