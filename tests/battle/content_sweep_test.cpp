// The authored content against the battle: every fighter any battle names shows its own figure
// under a name that figure may carry, and every worn item dresses the player's battle figure.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "battle/figure_layer.h"
#include "battle/fighter_catalogue.h"
#include "battle/gear_catalogue.h"
#include "battle/item.h"
#include "battle/player.h"
#include "battle/sprite_resolver.h"
#include "content/delivery.h"
#include "content/template.h"
#include "data/item_manager.h"
#include "data/resource_manager.h"
#include "engine/animator.h"
#include "engine/debug_log.h"
#include "engine/sprite_renderer.h"
#include "game_world.h"
#include "progression/figure_parts.h"
#include "progression/player_still.h"

namespace {

using nlohmann::json;

json ReadContent(const std::string& reference) {
    std::ifstream in(content::Delivery::ContentDir() / reference);
    std::stringstream s;
    s << in.rdbuf();
    return json::parse(s.str(), nullptr, false);
}

bool Exists(const std::string& picture) { return content::Delivery::Resolve(picture).has_value(); }

// The words of a name, split at spaces and hyphens, in lower case.
std::set<std::string> Words(const std::string& name) {
    std::set<std::string> out;
    std::string word;
    for (char c : name + " ") {
        if (std::isalpha(static_cast<unsigned char>(c))) {
            word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        } else if (!word.empty()) {
            out.insert(word);
            word.clear();
        }
    }
    return out;
}

// A fighter some authored battle names, where it was named, and the name the place gives the
// one enemy it shows (empty where the place names no single enemy).
struct Use {
    std::string templateName;
    std::string where;
    std::string pairedName;
    std::string pairedPicture;
};

std::vector<std::string> Enemies(const json& characters) {
    std::vector<std::string> out;
    for (const auto& c : characters) {
        const std::string ref = c.value("assetRef", "");
        if (!ref.starts_with("objects/player/")) out.push_back(ref);
    }
    return out;
}

// Every "characters" list under a node: the stages of battles, missions, hunts, challenges.
void Walk(const json& node, const std::string& where, std::vector<Use>& uses) {
    if (node.is_object()) {
        for (const auto& [key, value] : node.items()) {
            if (key == "characters" && value.is_array()) {
                for (const auto& c : value) uses.push_back({c.value("assetRef", ""), where, {}, {}});
            } else {
                Walk(value, where, uses);
            }
        }
    } else if (node.is_array()) {
        for (std::size_t i = 0; i < node.size(); ++i) Walk(node[i], where + "[" + std::to_string(i) + "]", uses);
    }
}

std::vector<Use> AuthoredUses() {
    std::vector<Use> uses;
    for (const char* file : {"battle/battles.json", "battle/guild_dungeons.json", "battle/missions.json", "battle/tp_trainings.json",
                             "catalogues/challenges.json"}) {
        Walk(ReadContent(file), file, uses);
    }
    // Mt. Vizodu's map names the monster each spot shows and pictures it.
    const json map = ReadContent("battle/mt_vizodu.json");
    for (const auto& monster : map["monsters"]) {
        const json& data = monster["missionData"];
        const std::string where = "battle/mt_vizodu.json: " + data.value("name", "");
        Walk(data, where, uses);
        const auto enemies = Enemies(data["battleData"]["stages"][0]["characters"]);
        EXPECT_FALSE(enemies.empty()) << where;
        if (enemies.empty()) continue;
        uses.push_back({enemies.front(), where, enemies.size() == 1 ? data.value("name", "") : "",
                        monster.value("bossIcon", "")});
    }
    // The hunting house names its bosses.
    const json bosses = ReadContent("catalogues/offline_bosses.json");
    for (const auto& boss : bosses["entries"]) {
        const std::string where = "catalogues/offline_bosses.json: " + boss.value("id", "");
        Walk(boss, where, uses);
        uses.push_back({boss.value("assetRef", ""), where, boss.value("mName", ""), {}});
    }
    // Tower floors and expedition areas draw from the rank lists and the special bosses; the
    // tavern's mercenaries carry their names.
    const json resources = ReadContent("catalogues/resources.json");
    for (const auto& entry : resources["entries"]) {
        const std::string id = entry.value("id", "");
        const std::string where = "catalogues/resources.json: " + id;
        if (id == "enemyLists") {
            for (const auto& list : entry["values"])
                for (const auto& ref : list["enemies"]) uses.push_back({ref.get<std::string>(), where, {}, {}});
        } else if (id == "specialBosses") {
            for (const auto& ref : entry["values"]) uses.push_back({ref.get<std::string>(), where, {}, {}});
        } else if (id == "allyList") {
            for (const auto& ally : entry["values"])
                uses.push_back({ally.value("allyRef", ""), where, ally.value("name", ""), {}});
        }
    }
    // The online raid's boss.
    uses.push_back({"objects/bosses/raid_ember_titan", "the online raid", {}, {}});
    return uses;
}

// The warnings and errors logged since the last clear, one a line, for a failure's message.
std::string LoggedWarnings() {
    std::string out;
    for (const engine::DebugLog::Line& line : engine::DebugLog::Recent()) {
        if (line.level != engine::LogLevel::Info) out += line.message + "\n";
    }
    return out;
}

struct Figure {
    std::set<std::string> names;
    std::set<std::string> parts;
};

class ContentSweep : public testing_support::GameWorld {
protected:
    ContentSweep() : GameWorld(kServices) {
        catalogues = testing_support::InstallCatalogues();
        FighterCatalogue::EnsureLoaded();
    }
    engine::GameObject* catalogues = nullptr;
};

// A fighter shows its own figure, in every frame, under a name its figure may carry; a place
// that names its one enemy (a map spot, a hunt, a mercenary) names that fighter, and a creature
// part drops only from the creature.
TEST_F(ContentSweep, EveryAuthoredFighterShowsItsOwnFigureUnderANameItsFigureCarries) {
    ASSERT_EQ(FighterCatalogue::state(), FighterCatalogue::State::Ready) << FighterCatalogue::error();
    std::map<std::string, Figure> figures;
    std::set<std::string> creatureParts;
    const json catalogue = ReadContent("battle/figures.json");
    for (const auto& f : catalogue["figures"]) {
        Figure figure;
        for (const auto& n : f["names"])
            for (const std::string& w : Words(n.get<std::string>())) figure.names.insert(w);
        for (const auto& p : f["parts"]) figure.parts.insert(p.get<std::string>());
        creatureParts.insert(figure.parts.begin(), figure.parts.end());
        figures[f["figure"].get<std::string>()] = figure;
    }
    ASSERT_FALSE(figures.empty());
    const std::vector<Use> uses = AuthoredUses();
    ASSERT_GT(uses.size(), 40u);
    std::set<std::string> checked;
    for (const Use& use : uses) {
        SCOPED_TRACE(use.where + ": " + use.templateName);
        const FighterDefinition* d = FighterCatalogue::Find(use.templateName);
        ASSERT_NE(d, nullptr) << "no fighter of that template";
        if (d->kind == "Player") continue;
        if (!use.pairedName.empty()) {
            EXPECT_EQ(d->name, use.pairedName) << "the place names another fighter";
        }
        if (!use.pairedPicture.empty()) {
            EXPECT_EQ(use.pairedPicture, d->figure + "_idle.png") << "pictured by another figure";
        }
        if (!checked.insert(use.templateName).second) continue;

        engine::GameObject* o = content::Instantiate(use.templateName, nullptr);
        ASSERT_NE(o, nullptr);
        auto* fighter = o->GetComponent<Character>();
        ASSERT_NE(fighter, nullptr);
        ASSERT_FALSE(fighter->bodyParts.empty());
        const std::pair<const char*, const char*> states[] = {
            {"Idle", "idle"}, {"Attack", "attack"}, {"Cast", "cast"}, {"Hit", "hit"}, {"Fall", "fall"}};
        for (const auto& [state, frame] : states) {
            fighter->animator->Play(state);
            for (engine::SpriteRenderer* part : fighter->bodyParts) {
                EXPECT_TRUE(Exists(part->sprite)) << part->sprite;
                EXPECT_EQ(FigureLayer::FrameOf(part->sprite), frame) << part->sprite;
            }
        }
        engine::Destroy(o);

        auto figure = figures.find(d->figure);
        EXPECT_NE(figure, figures.end()) << d->figure << " is no figure of the catalogue";
        if (figure == figures.end()) continue;
        const std::set<std::string> words = Words(d->name);
        EXPECT_TRUE(std::any_of(words.begin(), words.end(), [&](const std::string& w) { return figure->second.names.count(w); }))
            << "\"" << d->name << "\" is not a name " << d->figure << " carries";
        for (const MaterialDrop& drop : d->drops) {
            if (creatureParts.count(drop.material.id)) {
                EXPECT_TRUE(figure->second.parts.count(drop.material.id)) << drop.material.id << " is another creature's";
            }
        }
    }
    Frames(2);
}

// Every weapon, hair style, back item and clothing of the catalogue dresses the player's battle
// figure: its object sits at its anchor, and its layer changes frames with the body.
TEST_F(ContentSweep, EveryWornItemDressesTheBattleFigure) {
    // Without a pet: the sample save's pet is none of the catalogue's, and only the items are swept.
    Play().activePet.clear();
    engine::DebugLog::ClearRecent();
    engine::GameObject* o = content::Instantiate("objects/player/main", nullptr);
    ASSERT_NE(o, nullptr);
    auto* player = o->GetComponent<Player>();
    ASSERT_NE(player, nullptr);
    ASSERT_TRUE(player->head && player->leftHand && player->back);
    Frames(2);
    const ItemManager* items = ItemManager::Instance;
    ASSERT_NE(items, nullptr);
    ASSERT_FALSE(items->weaponsInfo.empty());
    ASSERT_FALSE(items->hairsInfo.empty());

    // The layer of the object now at the anchor shows the frame the body shows.
    auto follows = [&](engine::Transform2D* anchor, const std::string& label) {
        SCOPED_TRACE(label);
        ASSERT_EQ(anchor->gameObject()->childCount(), 1u);
        engine::GameObject* gear = anchor->gameObject()->child(0);
        auto* layer = gear->GetComponent<FigureLayer>();
        auto* renderer = gear->GetComponent<engine::SpriteRenderer>();
        ASSERT_TRUE(layer && renderer);
        EXPECT_NE(std::find(player->bodyParts.begin(), player->bodyParts.end(), renderer), player->bodyParts.end());
        EXPECT_EQ(renderer->size.x, player->bodyParts.front()->size.x);
        for (const char* state : {"WeaponAttack", "Hurt", "Cast", "Idle"}) {
            player->animator->Play(state);
            const std::string frame = FigureLayer::FrameOf(player->bodyParts.front()->sprite);
            EXPECT_EQ(renderer->sprite, layer->Picture(frame)) << state;
            EXPECT_TRUE(Exists(renderer->sprite)) << renderer->sprite;
        }
    };
    for (const SOWeapon& weapon : items->weaponsInfo) {
        player->LoadWeapon(weapon.id);
        Frames(3);
        ASSERT_NE(player->weaponObject, nullptr) << weapon.name;
        follows(player->leftHand, weapon.name);
    }
    for (const SOHair& hair : items->hairsInfo) {
        player->LoadHairAsset(hair.id, "D04030");
        Frames(3);
        follows(player->head, hair.name);
        auto* renderer = player->head->gameObject()->child(0)->GetComponent<engine::SpriteRenderer>();
        EXPECT_NEAR(renderer->color.r, 0xD0 / 255.0f, 1e-3) << "the save's hair colour tints the layer";
    }
    for (const SOBack& back : items->backsInfo) {
        player->SetBackItem(back.id);
        Frames(3);
        ASSERT_NE(player->backItemObject, nullptr) << back.name;
        follows(player->back, back.name);
    }
    for (const SOClothing& clothing : items->clothesInfo) {
        SCOPED_TRACE(clothing.name);
        player->DressClothing(clothing.id);
        int resolved = 0;
        for (engine::SpriteRenderer* part : player->bodyParts) {
            auto* resolver = part->GetComponent<SpriteResolver>();
            if (!resolver) continue;
            ++resolved;
            if (part->gameObject()->name() == "head") {
                EXPECT_EQ(resolver->label, clothing.isFemale ? "head_f" : "head_m");
            }
            for (const char* state : {"Hurt", "Die", "WeaponAttack"}) {
                player->animator->Play(state);
                EXPECT_EQ(part->sprite.rfind(resolver->Figure(), 0), 0u) << part->sprite;
                EXPECT_TRUE(Exists(part->sprite)) << part->sprite;
            }
        }
        EXPECT_EQ(resolved, 3) << "body, head and clothing follow the clothing set";
    }
    EXPECT_EQ(LoggedWarnings(), "");
    engine::Destroy(o);
    Frames(2);
}

// The same items on the standing figure outside battle: each shows a picture on its layer, never
// the empty layer an item the figure table does not know leaves.
TEST_F(ContentSweep, EveryWornItemDressesTheStandingFigure) {
    FigureParts::Unload();
    FigureParts::Load([](const FigureParts*) {});
    ASSERT_TRUE(Until([] { return FigureParts::Loaded() != nullptr; }, 20));
    const ItemManager* items = ItemManager::Instance;
    ASSERT_NE(items, nullptr);
    engine::DebugLog::ClearRecent();
    PlayerStill* still = PlayerStill::Create(nullptr);
    ASSERT_NE(still, nullptr);
    auto shows = [](const ui::Image* layer, const std::string& item) {
        ASSERT_NE(layer, nullptr) << item;
        EXPECT_FALSE(layer->sprite.empty()) << item << " leaves its layer empty";
        EXPECT_TRUE(layer->sprite.empty() || Exists(layer->sprite)) << item << ": " << layer->sprite;
        EXPECT_GT(layer->color.a, 0) << item << " is not shown";
    };
    for (const SOWeapon& weapon : items->weaponsInfo) {
        still->ChangeWeapon(weapon.id);
        shows(still->weapon, weapon.name);
    }
    for (const SOBack& back : items->backsInfo) {
        still->ChangeBackItem(back.id);
        EXPECT_TRUE(still->back->gameObject()->activeSelf()) << back.name;
        shows(still->back, back.name);
    }
    for (const SOClothing& clothing : items->clothesInfo) {
        still->ChangeClothes(clothing.id);
        EXPECT_EQ(still->IsFemale(), clothing.isFemale) << clothing.name;
        shows(still->clothing, clothing.name);
        shows(still->body, clothing.name);
        shows(still->Head()->GetComponent<ui::Image>(), clothing.name);
    }
    for (const SOHair& hair : items->hairsInfo) {
        still->ChangeHair(hair.id, "#D04030");
        engine::GameObject* head = still->Head();
        ASSERT_GT(head->childCount(), 0u) << hair.name;
        engine::GameObject* object = head->child(0);
        ASSERT_GT(object->childCount(), 0u) << hair.name;
        const ui::Image* piece = object->child(0)->GetComponent<ui::Image>();
        shows(piece, hair.name);
    }
    EXPECT_EQ(LoggedWarnings(), "");
    engine::Destroy(still->gameObject());
    FigureParts::Unload();
    Frames(2);
}

// Every picture a battle item or effect names: the consumables' own icons, the puff a used one
// leaves, and the effect bar's icons.
TEST_F(ContentSweep, EveryPictureABattleItemOrEffectNamesExists) {
    const ItemManager* items = ItemManager::Instance;
    ASSERT_NE(items, nullptr);
    ASSERT_FALSE(items->consumablesInfo.empty());
    for (const SOConsumable& consumable : items->consumablesInfo) {
        engine::GameObject* o = content::Instantiate(Item::TemplateFor(consumable), nullptr);
        ASSERT_NE(o, nullptr);
        EXPECT_TRUE(Exists(o->GetComponent<engine::SpriteRenderer>()->sprite)) << consumable.name;
        engine::Destroy(o);
    }
    Item::RegisterSmokePuff();
    engine::GameObject* puff = content::Instantiate(Item::kSmokePuffTemplate, nullptr);
    ASSERT_NE(puff, nullptr);
    EXPECT_TRUE(Exists(puff->GetComponent<engine::SpriteRenderer>()->sprite));
    ASSERT_NE(ResourceManager::Instance, nullptr);
    ASSERT_FALSE(ResourceManager::Instance->effectIcons.empty());
    for (const EffectIconInfo& info : ResourceManager::Instance->effectIcons)
        EXPECT_TRUE(Exists(info.icon.reference)) << info.icon.reference;
    Frames(2);
}

// Every "battleData" under a node, with where it was found.
void Battles(const json& node, const std::string& where, std::vector<std::pair<std::string, json>>& out) {
    if (node.is_object()) {
        for (const auto& [key, value] : node.items()) {
            if (key == "battleData" && value.is_object()) out.emplace_back(where, value);
            else Battles(value, where, out);
        }
    } else if (node.is_array()) {
        for (std::size_t i = 0; i < node.size(); ++i) Battles(node[i], where + "[" + std::to_string(i) + "]", out);
    }
}

// Only the first stage brings the player's side onto the field, so an authored battle whose
// first stage leaves the player out opens with the enemies alone and no turn of the player's
// ever comes. The daily challenges are left out: the board puts the player in itself.
TEST(AuthoredBattles, EveryOneOpensWithThePlayerOnItsSide) {
    std::vector<std::pair<std::string, json>> battles;
    for (const char* file : {"battle/battles.json", "battle/guild_dungeons.json", "battle/missions.json", "battle/tp_trainings.json",
                             "battle/mt_vizodu.json", "catalogues/offline_bosses.json"}) {
        const json content = ReadContent(file);
        ASSERT_FALSE(content.is_discarded()) << file;
        Battles(content, file, battles);
    }
    ASSERT_GT(battles.size(), 10u);
    for (const auto& [where, battle] : battles) {
        const json& stages = battle.value("stages", json::array());
        ASSERT_FALSE(stages.empty()) << where;
        const json& first = stages[0].value("characters", json::array());
        const bool player = std::any_of(first.begin(), first.end(), [](const json& c) {
            return c.value("assetRef", "").starts_with("objects/player/") && c.value("position", -1) == 0;
        });
        EXPECT_TRUE(player) << where;
    }
}

// The width and height a PNG file's header gives; zero for a file that is no PNG.
struct PngSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};
PngSize SizeOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    unsigned char header[24] = {};
    if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return {};
    if (header[1] != 'P' || header[2] != 'N' || header[3] != 'G') return {};
    auto word = [&header](int at) {
        return std::uint32_t{header[at]} << 24 | std::uint32_t{header[at + 1]} << 16 | std::uint32_t{header[at + 2]} << 8 |
               header[at + 3];
    };
    return {word(16), word(20)};
}
std::uint32_t PngWidth(const std::filesystem::path& file) { return SizeOf(file).width; }

// A fighter's pictures are stretched to its box, so the box has their shape: a figure drawn on a
// tall canvas and shown in a square box stands squashed. The worn items' layers share the
// player's canvas.
TEST_F(ContentSweep, EveryFightersBoxHasTheShapeOfItsPictures) {
    const json fighters = ReadContent("battle/fighters.json")["fighters"];
    ASSERT_FALSE(fighters.empty());
    std::optional<PngSize> playerCanvas;
    for (const auto& f : fighters) {
        const std::string name = f.value("template", "");
        std::vector<std::string> figures;
        if (f.contains("figure")) figures.push_back(f["figure"].get<std::string>());
        if (f.contains("parts"))
            for (const auto& part : f["parts"]) figures.push_back(part.value("figure", ""));
        ASSERT_FALSE(figures.empty()) << name;
        const double box = f.value("width", 0.0) / f.value("height", 1.0);
        for (const std::string& figure : figures) {
            const auto file = content::Delivery::Resolve(figure + "_idle.png");
            ASSERT_TRUE(file) << name << ": " << figure;
            const PngSize size = SizeOf(*file);
            ASSERT_GT(size.height, 0u) << figure;
            EXPECT_NEAR(box, double(size.width) / size.height, 0.02) << name << " shows " << figure << " out of shape";
            if (f.value("kind", "") == "Player") playerCanvas = size;
        }
    }
    ASSERT_TRUE(playerCanvas);
    const json gear = ReadContent("battle/gear.json");
    for (const char* place : {"hair", "weapons", "back"}) {
        for (const auto& g : gear[place]) {
            const std::string figure = g.value("figure", "");
            const auto file = content::Delivery::Resolve(figure + "_attack.png");
            ASSERT_TRUE(file) << figure;
            const PngSize size = SizeOf(*file);
            EXPECT_EQ(size.width, playerCanvas->width) << figure;
            EXPECT_EQ(size.height, playerCanvas->height) << figure;
        }
    }
}

// Every picture of the item, drop, reward and people folders that a content file names is a
// drawn icon, not one of the small colour swatches that stood in for them.
TEST_F(ContentSweep, EveryItemDropAndPortraitIconIsDrawn) {
    const std::set<std::string> folders = {"weapons", "clothing", "hair", "back", "accessories", "consumables",
                                           "materials", "misc", "portraits", "hair_portrait", "enemies", "allies", "bosses"};
    const std::regex picture(R"(pictures/catalogue/([a-z_]+)/[A-Za-z0-9_]+\.png)");
    std::set<std::string> named;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(content::Delivery::ContentDir())) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path());
        std::stringstream s;
        s << in.rdbuf();
        const std::string text = s.str();
        for (std::sregex_iterator m(text.begin(), text.end(), picture), end; m != end; ++m) {
            if (folders.count((*m)[1].str())) named.insert((*m)[0].str());
        }
    }
    ASSERT_GT(named.size(), 80u);
    for (const std::string& icon : named) {
        const auto file = content::Delivery::Resolve(icon);
        ASSERT_TRUE(file) << icon;
        EXPECT_GE(PngWidth(*file), 64u) << icon << " is a swatch, not a drawn icon";
    }
}

}  // namespace
