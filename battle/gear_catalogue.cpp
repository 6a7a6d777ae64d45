// Gear templates built from the worn items' layer table.
#include "battle/gear_catalogue.h"

#include <nlohmann/json.hpp>

#include "battle/figure_layer.h"
#include "content/delivery.h"
#include "content/template.h"
#include "engine/debug_log.h"
#include "engine/paths.h"
#include "engine/sprite_renderer.h"
#include "engine/transform2d.h"
#include "ui/geometry.h"

namespace {
// Turns the worn-item file into object templates. EnsureLoaded reads the file, has Parse check it
// whole and passes the entries to Register, which records a definition and registers a builder
// that runs Build on the new object's root. Find goes through the same load and then searches the
// recorded list. The list and the loaded flag form one static state without a lock.
struct CatalogueState {
    bool loaded = false;
    std::vector<GearDefinition> gear;
};
// Built on the first call, so the state exists however early it is asked for.
CatalogueState& TheState() {
    static CatalogueState s;
    return s;
}

struct Section {
    const char* key;
    GearDefinition::Place place;
};
// Parse walks this table in order, so hair definitions come first in the result; a file must hold
// all three keys, though a list may be empty.
constexpr Section kSections[] = {{"hair", GearDefinition::Place::Hair},
                                 {"weapons", GearDefinition::Place::Weapon},
                                 {"back", GearDefinition::Place::BackItem}};

int OrderOf(GearDefinition::Place place) {
    switch (place) {
        case GearDefinition::Place::Hair: return GearCatalogue::kHairOrder;
        case GearDefinition::Place::Weapon: return GearCatalogue::kWeaponOrder;
        case GearDefinition::Place::BackItem: return GearCatalogue::kBackOrder;
    }
    return 0;
}
}  // namespace

bool GearCatalogue::Loaded() { return TheState().loaded; }

// The next EnsureLoaded or Find reads the file again; pointers that Find returned earlier are dead
// after this.
void GearCatalogue::Reset() { TheState() = CatalogueState{}; }

const char* GearCatalogue::PartName(GearDefinition::Place place) {
    switch (place) {
        case GearDefinition::Place::Hair: return "Hair";
        case GearDefinition::Place::Weapon: return "Weapon";
        case GearDefinition::Place::BackItem: return "BackItem";
    }
    return "Gear";
}

// The result points into the state's vector, so it holds only until another Register grows the
// list or Reset clears it. If two entries share a name, the first is returned.
const GearDefinition* GearCatalogue::Find(std::string_view templateName) {
    EnsureLoaded();
    for (const GearDefinition& g : TheState().gear) {
        if (g.templateName == templateName) return &g;
    }
    return nullptr;
}

void GearCatalogue::EnsureLoaded() {
    CatalogueState& s = TheState();
    if (s.loaded) return;
    // Read here, as the fighters are: small, local, and registered for the program's life.
    const auto path = content::Delivery::Resolve(kReference);
    const std::optional<std::string> text = path ? engine::ReadFile(*path) : std::nullopt;
    if (!text) {
        engine::DebugLog::Error(std::string("failed to load gear: content not found: ") + kReference);
        return;
    }
    std::string error;
    auto gear = Parse(*text, error);
    if (!gear) {
        engine::DebugLog::Error("failed to load gear: " + error);
        return;
    }
    // Parse has accepted the whole file by now, so a malformed entry never leaves half the gear
    // registered.
    for (const auto& g : *gear) Register(g);
    s.loaded = true;
}

std::optional<std::vector<GearDefinition>> GearCatalogue::Parse(const std::string& text, std::string& error) {
    // The last argument turns exceptions off: broken JSON comes back as a discarded value, which
    // the next test handles together with a root of the wrong type.
    const auto doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        error = std::string(kReference) + ": expected an object with \"hair\", \"weapons\" and \"back\" lists";
        return std::nullopt;
    }
    std::vector<GearDefinition> out;
    for (const Section& section : kSections) {
        if (!doc.contains(section.key) || !doc[section.key].is_array()) {
            error = std::string(kReference) + ": \"" + section.key + "\" must be a list";
            return std::nullopt;
        }
        const auto& list = doc[section.key];
        for (std::size_t i = 0; i < list.size(); ++i) {
            const auto& o = list[i];
            const std::string where = std::string(kReference) + ": " + section.key + "[" + std::to_string(i) + "]";
            GearDefinition g;
            g.place = section.place;
            // Types are tested before get<std::string>(), which throws on a number or null. An
            // absent tint is accepted and keeps the default white.
            const bool shaped = o.is_object() && o.contains("template") && o["template"].is_string() &&
                                o.contains("figure") && o["figure"].is_string() &&
                                (!o.contains("tint") || o["tint"].is_string());
            if (!shaped) {
                error = where + " needs a template and a figure (texts)";
                return std::nullopt;
            }
            g.templateName = o["template"].get<std::string>();
            g.figure = o["figure"].get<std::string>();
            if (o.contains("tint")) g.tint = o["tint"].get<std::string>();
            // Checking the colour here reports a typo with its place, such as "weapons[2]",
            // instead of letting the item appear untinted.
            if (g.templateName.empty() || g.figure.empty() || !ui::Color::FromHex(g.tint)) {
                error = where + ": an empty template or figure, or a tint that is not a colour";
                return std::nullopt;
            }
            out.push_back(std::move(g));
        }
    }
    return out;
}

void GearCatalogue::Build(const GearDefinition& d, engine::GameObject& root) {
    root.SetName(PartName(d.place));
    root.AddComponent<engine::Transform2D>();
    auto* sprite = root.AddComponent<engine::SpriteRenderer>();
    sprite->pivot = {0.5f, 0};
    sprite->sortingOrder = OrderOf(d.place);
    // A definition given straight to Register has not passed Parse, so the tint is tested again;
    // one that is no colour leaves the renderer's own colour.
    if (auto tint = ui::Color::FromHex(d.tint)) sprite->color = {tint->r, tint->g, tint->b, tint->a};
    auto* layer = root.AddComponent<FigureLayer>();
    layer->figure = d.figure;
    // The figure must be set first, because Picture builds the path from it: "a/b" gives
    // "a/b_idle.png".
    sprite->sprite = layer->Picture("idle");
}

// The builder captures its own copy of the definition, so it stays valid when the vector
// reallocates or Reset empties it.
void GearCatalogue::Register(const GearDefinition& definition) {
    TheState().gear.push_back(definition);
    content::Templates::Register(definition.templateName,
                                 [definition](engine::GameObject& root) { Build(definition, root); });
}
