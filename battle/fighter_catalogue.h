// Fighter templates from content: each authored fighter becomes an object template by its reference.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "battle/enemy_npc.h"
#include "data/so_stats_override.h"
#include "engine/animator.h"
#include "engine/game_object.h"

// One authored fighter of battle/fighters.json.
struct FighterDefinition {
    // The template name that battle records and the resource lists use ("objects/...").
    std::string templateName;
    // "Player", "PlayerAllyNPC", "PlayerEnemyNPC" or "PlayerEnemyLive" (fighters built from
    // another player's document), "EnemyNPC" or "EnemyNPCRaidBoss".
    std::string kind = "EnemyNPC";
    // A raid boss's document in "raids".
    std::string documentName;
    std::string name;
    int level = 1;
    int hp = 100;
    int cp = 0;
    float agi = 3;
    std::string element = "None";
    std::vector<AttackInfo> attacks;
    // The animation state of each attack (by the attack's name): the fighter frame it shows
    // and its keyframes; an attack authored without them lands its hit at 0.4 s.
    struct AttackAnimation {
        std::string frame = "attack";
        double length = 0.8;
        std::vector<engine::AnimationEventKey> events;
    };
    std::vector<AttackAnimation> attackAnimations;
    std::vector<MaterialDrop> drops;
    float critPercent = 0.05f;
    float purifyPercent = 0.05f;
    float dodgePercent = 0.05f;
    float resistPercent = 0.05f;
    bool ssFirstTurn = false;
    int apIncreasePerAtkAverage = 15;
    int apDiff = 6;
    std::string metadata;
    // Frames are figure + "_" + frame + ".png" for idle, attack, cast, hit and fall.
    std::string figure;
    std::string tint = "#FFFFFF";
    // A figure drawn from layers (body, clothing, hair, weapon; bottom first), each a
    // greyscale picture set of its own that its tint colours; empty: one "Body" part from
    // `figure` and `tint`.
    struct Part {
        std::string name;
        std::string figure;
        std::string tint = "#FFFFFF";
        // A part a clothing set re-skins: its figure is "<library>/<category>/<label>", and a
        // sprite resolver of that category sits beside it (Player kinds only).
        std::string category;
    };
    std::vector<Part> parts;
    // The part the save's hair colour tints (Player only).
    std::string hairPart;
    // World units of the figure's picture.
    float width = 2.6f;
    float height = 2.6f;
    bool isFlipped = false;
    struct Band {
        int levelMin = 1;
        int levelMax = 1;
        SOStatsOverride low;
        SOStatsOverride high;
    };
    std::optional<Band> levelBand;
};

// Reads the file once and registers one template per fighter; a failed read leaves every
// fighter missing (each then fails to load with its own logged line) and is tried again at
// the next battle. Main thread only.
class FighterCatalogue {
public:
    static constexpr const char* kReference = "battle/fighters.json";
    static inline const char* const kFrames[] = {"idle", "attack", "cast", "hit", "fall"};

    enum class State { NotLoaded, Loading, Ready, Failed };
    static State state();
    static bool Settled() { return state() == State::Ready || state() == State::Failed; }
    static const std::string& error();
    // Reads and registers unless that has succeeded already.
    static void EnsureLoaded();
    // Parses a fighters file; a malformed entry fails the whole file with its reason.
    static std::optional<std::vector<FighterDefinition>> Parse(const std::string& text, std::string& error);
    static void Register(const FighterDefinition& definition);
    // The authored fighter of a template, loading the file first; none when unknown.
    static const FighterDefinition* Find(std::string_view templateName);
    // Forgets the file and drops the templates it registered, as if never loaded.
    static void Reset();
    // The template's root, filled from the definition (what Register's builder does).
    static void Build(const FighterDefinition& definition, engine::GameObject& root);
};
