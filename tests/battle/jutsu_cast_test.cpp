#include <gtest/gtest.h>

#include <iostream>

#include "battle/battle_back.h"
#include "battle/battle_screen.h"
#include "battle/battle_starter.h"
#include "battle/battle_system.h"
#include "battle/atb_system.h"
#include "battle/canvas_overdrive_meter.h"
#include "battle/canvas_qte_jutsu.h"
#include "battle/fighter_catalogue.h"
#include "battle/jutsu.h"
#include "battle/player.h"
#include "battle/spawn_system.h"
#include "battle/stats_override_library.h"
#include "battle/target_system.h"
#include "data/jutsu_manager.h"
#include "engine/sprite_renderer.h"
#include "game_world.h"

using namespace testing_support;

namespace {

class JutsuCastScratch : public GameWorld {
protected:
    JutsuCastScratch() : GameWorld(kAccess) {}
};

void Walk(engine::GameObject* o, std::vector<engine::GameObject*>& out) {
    if (o->GetComponent<Jutsu>()) out.push_back(o);
    for (std::size_t i = 0; i < o->childCount(); ++i) Walk(o->child(i), out);
}

TEST_F(JutsuCastScratch, Repro) {
    PlayerData& me = PlayAs("user_headless", "Aki", 10);
    me.element = "Water";
    InstallCatalogues();
    FighterCatalogue::Reset();
    gameManager->isOverdriveEnabled = true;
    BattleScreen* screen = gameManager->battleScreen;
    screen->battleBack->backRefs = {{"pictures/launcher_bg.png"}};
    BattleData record;
    record.stages.push_back({-1, {Characters(AssetRef{"objects/player/main"}, WestMid), Characters(AssetRef{"objects/enemies/genin_0"}, EastMid)}});
    bool menuOpen = false;
    auto prevToggle = Player::screens.toggleMenu;
    gameManager->StartBattle(record);
    ASSERT_TRUE(Until([&] { return screen->battleStarter->setupDone(); }, 30));
    Player::screens.toggleMenu = [&, prevToggle](bool show) { menuOpen = show; if (prevToggle) prevToggle(show); };
    screen->ShowCanvasVs();
    Player* hero = Player::Instance;
    SpawnSystem* spawn = screen->spawnSystem;
    Character* enemy = spawn->GetAllEnemies().front();
    SOJutsu jutsu = *JutsuManager::Instance->GetJutsuById("water-0");
    double t = 0;
    int casts = 0;
    int lastEnemyHp = enemy->Hp(), lastHeroHp = hero->Hp();
    std::size_t texts = enemy->shownTexts.size();
    bool qteWasOpen = false;
    for (int frame = 0; frame < 60 * 120 && casts < 4 && !enemy->isDead; ++frame) {
        Frames(1);
        t += 1.0 / 60;
        CanvasQteJutsu* qte = CanvasQteJutsu::Instance;
        if (qte && qte->IsOpen()) {
            qteWasOpen = true;
            if (TokenJutsu* tok = qte->CurrentToken()) qte->PressButton(tok->colorIndex);
        } else if (qteWasOpen) {
            qteWasOpen = false;
            std::cout << t << " qte closed; meter " << (CanvasOverdriveMeter::Instance ? CanvasOverdriveMeter::Instance->Fill() : -1)
                      << " meter active " << (CanvasOverdriveMeter::Instance ? CanvasOverdriveMeter::Instance->gameObject()->activeInHierarchy() : false) << "\n";
        }
        std::vector<engine::GameObject*> objs;
        Walk(screen->gameObject(), objs);
        for (auto* o : objs) {
            auto* sr = o->GetComponent<engine::SpriteRenderer>();
            if (o->activeInHierarchy() && sr) std::cout << t << " object " << o->name() << " sprite " << sr->sprite << "\n";
        }
        if (enemy->Hp() != lastEnemyHp) { std::cout << t << " enemy hp " << enemy->Hp() << "\n"; lastEnemyHp = enemy->Hp(); }
        if (hero->Hp() != lastHeroHp) { std::cout << t << " hero hp " << hero->Hp() << "\n"; lastHeroHp = hero->Hp(); }
        for (; texts < enemy->shownTexts.size(); ++texts) std::cout << t << " enemy text " << enemy->shownTexts[texts].text << "\n";
        if (hero->animator && frame % 6 == 0) std::cout << t << " hero state " << hero->animator->currentState() << "\n";
        if (!menuOpen) continue;
        menuOpen = false;
        screen->battleSystem->targetSystem->SetCustomTarget(enemy);
        std::cout << t << " cast\n";
        ++casts;
        hero->CastJutsu(jutsu);
    }
    gameManager->HideBattleScreen();
    Frames(3);
}

}  // namespace
