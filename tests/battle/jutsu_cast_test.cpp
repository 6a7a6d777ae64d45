// A jutsu cast as the player sees it, in a whole battle with the player's own fighter and the
// authored jutsu: the object is drawn frame by frame before its hit, the number rises over the
// enemy, the enemy answers only once the jutsu has played, and the quick-time tokens fill the
// overdrive meter.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "battle/atb_system.h"
#include "battle/battle_back.h"
#include "battle/battle_screen.h"
#include "battle/battle_starter.h"
#include "battle/battle_system.h"
#include "battle/canvas_damage.h"
#include "battle/canvas_health_meter.h"
#include "battle/canvas_overdrive_meter.h"
#include "battle/canvas_qte_jutsu.h"
#include "battle/fighter_catalogue.h"
#include "battle/jutsu.h"
#include "battle/jutsu_visual_catalogue.h"
#include "battle/player.h"
#include "battle/spawn_system.h"
#include "battle/target_system.h"
#include "content/delivery.h"
#include "data/jutsu_manager.h"
#include "data/resource_manager.h"
#include "engine/debug_log.h"
#include "engine/paths.h"
#include "engine/sprite_renderer.h"
#include "engine/time.h"
#include "game_world.h"
#include "ui/text.h"

using namespace testing_support;

namespace {

constexpr double kFrame = 1.0 / 60;

// Both sides keep standing through every jutsu of the catalogue and its recoil.
constexpr int kFighterHp = 100000;

// What one cast showed, frame by frame, in battle seconds from the cast.
struct CastSeen {
    double objectAt = -1;
    double objectGoneAt = -1;
    double hitAt = -1;
    double numberAt = -1;
    double replyAt = -1;
    int hpLost = 0;
    // The pictures the object showed while it was on the field, and those before its hit.
    std::set<std::string> sprites;
    std::set<std::string> spritesBeforeHit;
    std::vector<std::string> problems;
    // What rose over the enemy, in order, as one line.
    std::string texts;
};

class JutsuCast : public GameWorld {
protected:
    JutsuCast() : GameWorld(kAccess) {
        PlayerData& me = PlayAs("user_headless", "Aki", 60);
        me.element = "Water";
        InstallCatalogues();
        FighterCatalogue::Reset();
        screen = navigation->battleScreen;
        screen->battleBack->backRefs = {{"pictures/launcher_bg.png"}};
    }

    // A battle of the player's fighter against one enemy that neither dodges nor falls; true
    // once the player's first turn has begun.
    bool StartBattle() {
        if (screen->gameObject()->activeSelf()) {
            navigation->HideBattleScreen();
            Frames(3);
        }
        BattleData record;
        record.stages.push_back({-1,
                                 {Characters(AssetRef{"objects/player/main"}, WestMid),
                                  Characters(AssetRef{"objects/enemies/genin_0"}, EastMid)}});
        menuOpened = false;
        navigation->StartBattle(record);
        if (!Until([&] { return screen->battleStarter->setupDone(); }, 30)) return false;
        // The command menu opening is the player's turn; the battle's own handler still runs.
        if (!menuWatched) {
            menuWatched = true;
            auto shown = Player::screens.toggleMenu;
            Player::screens.toggleMenu = [this, shown](bool show) {
                if (show) menuOpened = true;
                if (shown) shown(show);
            };
        }
        screen->ShowCanvasVs();
        hero = Player::Instance;
        enemy = screen->spawnSystem->GetAllEnemies().empty() ? nullptr : screen->spawnSystem->GetAllEnemies().front();
        if (!hero || !enemy) return false;
        for (Character* fighter : {static_cast<Character*>(hero), enemy}) {
            fighter->SetMaxHp(kFighterHp);
            fighter->SetHp(kFighterHp);
            if (fighter->healthMeter) fighter->healthMeter->SetInitialValue(kFighterHp, kFighterHp);
        }
        enemy->statsMod->dodgeChance = enemy->statsMod->Effective().dodgeChance = 0;
        hero->statsMod->Effective().accuracy = 1;
        return WaitForTurn();
    }

    bool WaitForTurn() {
        menuOpened = false;
        return Until([&] { return menuOpened; }, 60);
    }

    // Casts the jutsu at the enemy as the command menu does, and watches the field until the
    // enemy has answered (or `limit` seconds passed). `onFrame` may act on each frame (the
    // quick-time event).
    CastSeen Cast(const SOJutsu& jutsu, const std::function<void()>& onFrame = {}, double limit = 25) {
        CastSeen seen;
        engine::DebugLog::ClearRecent();
        screen->battleSystem->targetSystem->SetCustomTarget(enemy);
        const int hpBefore = enemy->Hp();
        // A jutsu without damage lands by giving its effects, which then lets the battle go on.
        ATBSystem* atb = screen->battleSystem->atbSystem;
        const auto resumesBefore = atb->resumeRequests();
        const std::size_t textsBefore = enemy->shownTexts.size();
        hero->CastJutsu(jutsu);
        const auto heroHeld = hero->RefAs(hero);
        const auto enemyHeld = enemy->RefAs(enemy);
        bool objectWasThere = false;
        for (double t = 0; t < limit; t += kFrame) {
            Frames(1);
            if (!heroHeld || !enemyHeld) {
                seen.problems.push_back("a fighter left the field during the cast");
                hero = nullptr;
                enemy = nullptr;
                return seen;
            }
            if (onFrame) onFrame();
            engine::GameObject* object = PlacedObject(jutsu);
            if (object) {
                if (!objectWasThere) seen.objectAt = t;
                objectWasThere = true;
                if (auto* sprite = object->GetComponent<engine::SpriteRenderer>(); sprite && !sprite->sprite.empty()) {
                    seen.sprites.insert(sprite->sprite);
                    if (seen.hitAt < 0) seen.spritesBeforeHit.insert(sprite->sprite);
                }
            } else if (objectWasThere && seen.objectGoneAt < 0) {
                seen.objectGoneAt = t;
            }
            if (seen.hitAt < 0 && (enemy->Hp() != hpBefore || (jutsu.maxDamage <= 0 && atb->resumeRequests() != resumesBefore))) seen.hitAt = t;
            if (seen.numberAt < 0 && seen.hitAt >= 0 && enemy->Hp() != hpBefore) {
                const auto numbers = Numbers();
                if (std::find(numbers.begin(), numbers.end(), std::to_string(hpBefore - enemy->Hp())) != numbers.end())
                    seen.numberAt = t;
            }
            if (seen.replyAt < 0 && screen->battleSystem->WhosTurn() == enemy) seen.replyAt = t;
            if (seen.replyAt >= 0 && (seen.objectGoneAt >= 0 || !objectWasThere)) break;
        }
        seen.hpLost = hpBefore - enemy->Hp();
        for (std::size_t i = textsBefore; i < enemy->shownTexts.size(); ++i) seen.texts += enemy->shownTexts[i].text + "; ";
        for (const auto& line : engine::DebugLog::Recent()) {
            if (line.level != engine::LogLevel::Info) seen.problems.push_back(line.message);
        }
        return seen;
    }

    // The placed skill object of this jutsu while it is on the field (the loaded instance the
    // cast keeps aside is never drawn, so it does not count).
    engine::GameObject* PlacedObject(const SOJutsu& jutsu) const {
        engine::GameObject* field = hero ? hero->gameObject()->parent() : nullptr;
        if (!field) return nullptr;
        for (std::size_t i = 0; i < field->childCount(); ++i) {
            engine::GameObject* o = field->child(i);
            if (o->name() == jutsu.assetRef.reference && o->activeInHierarchy() && !o->destroyPending() &&
                o->GetComponent<Jutsu>()) {
                return o;
            }
        }
        return nullptr;
    }

    // The numbers rising over the enemy right now: its released damage texts.
    std::vector<std::string> Numbers() const {
        std::vector<std::string> out;
        engine::GameObject* pointer = enemy && enemy->pointerPosition ? enemy->pointerPosition->gameObject() : nullptr;
        if (!pointer) return out;
        for (std::size_t i = 0; i < pointer->childCount(); ++i) {
            auto* text = pointer->child(i)->GetComponent<CanvasDamage>();
            if (text && pointer->child(i)->activeInHierarchy() && text->value && text->value->gameObject()->activeInHierarchy()) {
                out.push_back(text->value->text);
            }
        }
        return out;
    }

    // Every jutsu a player can cast: the schools, the divisions' special class and the forms.
    static std::vector<SOJutsu> Catalogue() {
        std::vector<SOJutsu> out;
        const JutsuManager* jutsus = JutsuManager::Instance;
        for (const char* school : {"fire", "water", "lightning", "earth", "wind", "taijutsu", "genjutsu"}) {
            for (const SOJutsu& j : *jutsus->SchoolList(school)) out.push_back(j);
        }
        for (const SusanooData& form : jutsus->susanoos) out.push_back(form.jutsu);
        if (ResourceManager::Instance) {
            for (const Division& d : ResourceManager::Instance->divisions) out.push_back(d.jutsu);
        }
        return out;
    }

    BattleScreen* screen = nullptr;
    Player* hero = nullptr;
    Character* enemy = nullptr;
    bool menuOpened = false;
    bool menuWatched = false;
};

// The authored frames of a jutsu's object, over all its states.
std::set<std::string> AuthoredFrames(const SOJutsu& jutsu) {
    std::set<std::string> out;
    const auto path = content::Delivery::Resolve(JutsuVisualCatalogue::kReference);
    std::string error;
    const auto file = path ? JutsuVisualCatalogue::Parse(engine::ReadFile(*path).value_or(""), error) : std::nullopt;
    if (!file) return out;
    for (const auto& v : file->visuals) {
        if (v.templateName != jutsu.assetRef.reference) continue;
        for (const auto& state : v.states) {
            for (const auto& frame : state.frames) out.insert(frame.sprite);
        }
    }
    return out;
}

TEST_F(JutsuCast, EveryJutsuIsDrawnFrameByFrameBeforeItsHitAndTheEnemyWaitsForIt) {
    gameManager->isOverdriveEnabled = false;
    const auto catalogue = Catalogue();
    ASSERT_GE(catalogue.size(), 30u);
    for (const SOJutsu& jutsu : catalogue) {
        SCOPED_TRACE(jutsu.id + " " + jutsu.name);
        ASSERT_TRUE(StartBattle());
        hero->cp = hero->maxCp = 100000;
        const CastSeen seen = Cast(jutsu);
        EXPECT_TRUE(seen.problems.empty()) << seen.problems.front();
        ASSERT_GE(seen.objectAt, 0) << "the object was never on the field";
        ASSERT_GE(seen.hitAt, 0) << "the jutsu never landed";
        EXPECT_LT(seen.objectAt, seen.hitAt) << "the object is there before its hit";
        EXPECT_GE(seen.spritesBeforeHit.size(), 2u) << "it moves through its frames before the hit";
        const auto authored = AuthoredFrames(jutsu);
        EXPECT_FALSE(authored.empty()) << "no frames authored";
        for (const auto& frame : authored) EXPECT_TRUE(seen.sprites.count(frame)) << frame << " was never shown";
        for (const auto& sprite : seen.sprites) {
            EXPECT_TRUE(content::Delivery::Resolve(sprite)) << sprite << " has no picture";
        }
        if (jutsu.maxDamage > 0) {
            EXPECT_GT(seen.hpLost, 0);
            EXPECT_GE(seen.numberAt, seen.hitAt) << "the number of the hit rises over the enemy; lost " << seen.hpLost
                                             << ", shown: " << seen.texts;
        }
        ASSERT_GE(seen.objectGoneAt, 0) << "the object ends";
        ASSERT_GE(seen.replyAt, 0) << "the enemy answers";
        EXPECT_GT(seen.replyAt, seen.objectGoneAt) << "the enemy waits until the jutsu has played";
    }
}

// With overdrive on, each cast runs its quick-time event. A player who hits every letter as
// quickly as the frames allow fills the meter by 5 % to 10 % a token; the token that fills it
// puts the player in overdrive, and the hit of that very jutsu (the next QTE jutsu to land)
// spends it and empties the meter.
TEST_F(JutsuCast, QuickTimeTokensFillTheOverdriveMeterUntilAHitSpendsIt) {
    gameManager->isOverdriveEnabled = true;
    ASSERT_TRUE(StartBattle());
    const SOJutsu jutsu = *JutsuManager::Instance->GetJutsuById("water-0");
    ASSERT_TRUE(jutsu.qteEnabled);
    CanvasOverdriveMeter* meter = CanvasOverdriveMeter::Instance;
    ASSERT_NE(meter, nullptr);
    ASSERT_TRUE(meter->gameObject()->activeInHierarchy()) << "the meter shows for the player";
    bool qteSeen = false;
    const auto pressAll = [&qteSeen] {
        CanvasQteJutsu* qte = CanvasQteJutsu::Instance;
        if (!qte || !qte->IsOpen()) return;
        qteSeen = true;
        if (TokenJutsu* token = qte->CurrentToken()) qte->PressButton(token->colorIndex);
    };
    const auto wordsOverHero = [this] {
        std::vector<std::string> out;
        for (const auto& t : hero->shownTexts) {
            if (t.text == "Overdrive" || t.text == "Overdrive Fades") out.push_back(t.text);
        }
        return out;
    };
    const std::size_t wordsAtStart = wordsOverHero().size();
    int tokens = 0;
    bool entered = false;
    for (int cast = 0; cast < 8 && !entered; ++cast) {
        SCOPED_TRACE("cast " + std::to_string(cast + 1));
        hero->cp = hero->maxCp;
        qteSeen = false;
        const float before = meter->Fill();
        const CastSeen seen = Cast(jutsu, pressAll);
        tokens += jutsu.jutsuQte.tokens;
        ASSERT_TRUE(qteSeen);
        ASSERT_GE(seen.hitAt, 0);
        EXPECT_TRUE(seen.problems.empty()) << seen.problems.front();
        entered = wordsOverHero().size() > wordsAtStart;
        if (!entered) {
            EXPECT_GE(meter->Fill(), before + 0.05f * jutsu.jutsuQte.tokens - 1e-4f) << "after " << tokens << " tokens";
            EXPECT_LE(meter->Fill(), before + 0.1f * jutsu.jutsuQte.tokens + 1e-4f);
            ASSERT_TRUE(WaitForTurn());
        }
    }
    ASSERT_TRUE(entered) << "twenty correct tokens always fill the meter";
    EXPECT_GE(tokens, 10) << "no fewer than ten tokens fill it";
    const auto words = wordsOverHero();
    EXPECT_EQ(std::vector<std::string>(words.begin() + static_cast<long>(wordsAtStart), words.end()),
              (std::vector<std::string>{"Overdrive", "Overdrive Fades"}));
    EXPECT_FALSE(hero->isOverdrive) << "the hit spends the overdrive";
    EXPECT_FLOAT_EQ(meter->Fill(), 0.0f);
    EXPECT_FALSE(meter->isFull);
}

}  // namespace
