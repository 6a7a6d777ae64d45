// The village: its set-up on every visit, the first-start checks, the paged menu, the figure,
// the exams and panels it opens, and the daily rewards windows.
#include <gtest/gtest.h>

#include "content/template.h"
#include "data/item_manager.h"
#include "data/resource_manager.h"
#include "exams/promotion_exam.h"
#include "game_world.h"
#include "progression/player_still.h"
#include "shell/canvas_announcement.h"
#include "shell/canvas_loading.h"
#include "world/canvas_village_interior.h"
#include "shell/canvas_transition.h"
#include "world/canvas_ninja_tower.h"
#include "world/ninja_tower_screen.h"
#include "world/village_screen.h"
#include "world/village_ui_panel.h"

using namespace testing_support;

namespace {

// Plays visits to the village and checks what each one leaves on the screen, in the save and in
// the user document. The constructor fills the catalogues that the village consults for panels,
// gear and listed names. A test prepares the save through Character before it calls Open, because
// the set-up that Open waits for already corrects gear and stat points from that save. Tests that
// open the village repeatedly leave it through ToggleVillageScreen and let two frames pass, so
// that the next Open starts a new visit.
class VillageScreenTest : public GameWorld {
protected:
    VillageScreenTest() : GameWorld(kServices | kWallet) {
        // The connection check before every set-up asks the local host.
        BackendConfig::probeHost = host->BaseUrl() + "/server-time";
        auto* catalogues = engine::GameObject::Create("Catalogues");
        resources = catalogues->AddComponent<ResourceManager>();
        resources->whiteListNames = {"Haruvel", "Oskeli"};
        // Each panel loads by a reference equal to its catalogue name.
        for (const char* name : VillageUiPanel::kNames) resources->uis.push_back({name, {name}});
        items = catalogues->AddComponent<ItemManager>();
        // The two level requirements differ so that a level between them, such as 35, keeps the
        // weapon and loses the back item.
        SOWeapon blade;
        blade.id = 12;
        blade.levelRequirement = 30;
        items->weaponsInfo = {blade};
        SOBack kite;
        kite.id = 7;
        kite.levelRequirement = 40;
        items->backsInfo = {kite};
    }

    // The filled character, played at `level` with its document bound here.
    PlayerData& Character(int level = 20) {
        PlayerData& data = Play();
        data.level = level;
        // Nothing worn and no points spent, so the set-up's gear and stat checks find nothing to
        // correct; weapon 0 and back -1 stand for empty slots.
        data.weaponId = 0;
        data.backId = -1;
        data.ptsAgi = data.ptsRes = data.ptsFlex = 0;
        data.statPts = 0;
        SeedUserDocument();
        return data;
    }
    // Through the game manager, as the hub opens it; returns once the set-up has run.
    VillageScreen* Open() { return OpenVillage(); }
    // The first part of the saved game rises by one with a save, so a test compares it with a
    // value taken earlier instead of a fixed number.
    std::int64_t Saves() { return SavedGame().first; }

    ResourceManager* resources = nullptr;
    ItemManager* items = nullptr;
};

TEST_F(VillageScreenTest, ArrowsPageThroughTheMenuAndStopAtEitherEnd) {
    Character();
    VillageScreen* village = Open();
    ASSERT_NE(village, nullptr);
    const int pages = static_cast<int>(village->menuPages.size());
    ASSERT_GE(pages, 3);
    // Counts the active pages, because a page left on behind the current one would not show in
    // curPage.
    auto shown = [&] {
        int count = 0;
        for (auto* page : village->menuPages) count += page->activeSelf();
        return count;
    };
    EXPECT_EQ(village->curPage, 0);
    EXPECT_FALSE(village->btnArrowLeft->gameObject()->activeSelf());
    EXPECT_TRUE(village->btnArrowRight->gameObject()->activeSelf());
    // A step before the first page is clamped, not wrapped round to the last.
    village->TurnPage(-1);
    EXPECT_EQ(village->curPage, 0);
    EXPECT_FALSE(village->btnArrowLeft->gameObject()->activeSelf());
    ASSERT_TRUE(village->btnArrowRight->Click());
    EXPECT_EQ(village->curPage, 1);
    // From page 1, pages + 2 steps would reach pages + 3; with three pages that is 6, held at 2.
    for (int i = 0; i < pages + 2; ++i) village->TurnPage(+1);
    EXPECT_EQ(village->curPage, pages - 1);
    EXPECT_TRUE(village->menuPages.back()->activeSelf());
    EXPECT_EQ(shown(), 1);
    EXPECT_FALSE(village->btnArrowRight->gameObject()->activeSelf());
    EXPECT_TRUE(village->btnArrowLeft->gameObject()->activeSelf());
    // Turning a page starts its scale animation, so the final size is read after that has run.
    Advance(1);
    EXPECT_EQ(village->menuPages.back()->GetComponent<ui::RectTransform>()->scale.x, 1) << "the page has popped in";

    // Every visit starts again on the first page.
    village->gameObject()->SetActive(false);
    village->gameObject()->SetActive(true);
    // The return to page 0 belongs to the set-up, which first asks the local host, so the wait
    // runs on real time.
    EXPECT_TRUE(UntilReal([&] { return village->curPage == 0 && village->menuPages[0]->activeSelf(); }));

    // A menu of one page shows neither arrow.
    village->menuPages.resize(1);
    village->TurnPage(+1);
    EXPECT_EQ(village->curPage, 0);
    EXPECT_FALSE(village->btnArrowLeft->gameObject()->activeSelf());
    EXPECT_FALSE(village->btnArrowRight->gameObject()->activeSelf());
}

// Each building button opens what it names: an interior slides in over the village.
TEST_F(VillageScreenTest, EveryBuildingButtonOpensItsInterior) {
    Character();
    VillageScreen* village = Open();
    ASSERT_NE(village, nullptr);
    for (const VillageBuilding& building : VillageScreen::Buildings()) {
        if (building.target != VillageTarget::Interior) continue;
        SCOPED_TRACE(building.name);
        CanvasVillageInterior* interior = village->Interior(building.name);
        ASSERT_NE(interior, nullptr);
        EXPECT_FALSE(interior->gameObject()->activeSelf());
        // TurnPage takes a step, not a page number: from page 2 to a building on page 0 the step
        // is -2.
        village->TurnPage(building.page - village->curPage);
        ui::Button* button = ButtonAt(village->menuPages[building.page], building.button);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->Click());
        EXPECT_TRUE(interior->IsOpen());
        // The PvP hall sells nothing, so it lowers the funds bar again once it has slid in.
        const int fundsOrder = building.name == std::string("CanvasPvp") ? 1 : CanvasVillageInterior::kFundsOrderOpen;
        EXPECT_EQ(wallet->SortingOrder(), fundsOrder);
        ASSERT_TRUE(interior->btnClose->Click());
        // The interior stays active until it has finished closing; without the wait the next
        // building would be opened while this one is still up.
        EXPECT_TRUE(Until([&] { return !interior->gameObject()->activeSelf(); }, 5));
    }
}

// The News tile answers every tap: the announcement when there is one, else a notice that says so.
TEST_F(VillageScreenTest, TheNewsTileAnswersWithOrWithoutNews) {
    Character();
    VillageScreen* village = Open();
    ASSERT_NE(village, nullptr);
    village->TurnPage(3 - village->curPage);
    ui::Button* news = ButtonAt(village->menuPages[3], "BtnAnnouncement");
    ASSERT_NE(news, nullptr);
    CanvasAnnouncement* screen = gameManager->canvasAnnouncement;
    // The blank line is the edge case: it has to count as no news, because the branch for news
    // expects the text of the third case.
    for (const std::vector<std::string>& lines :
         {std::vector<std::string>{}, std::vector<std::string>{"  "}, std::vector<std::string>{"Raids are back."}}) {
        SCOPED_TRACE(lines.empty() ? std::string("no line") : "\"" + lines.front() + "\"");
        screen->announcements = lines;
        ASSERT_TRUE(news->Click());
        if (screen->HasNews()) {
            EXPECT_TRUE(Shown(screen));
            EXPECT_EQ(screen->announcement->text, "Raids are back.");
            screen->Close();
        } else {
            EXPECT_TRUE(NoticeIs(VillageScreen::kNoNews));
            EXPECT_FALSE(Shown(screen));
            DismissPopup();
        }
    }
}

// The tower's button opens its entry panel in the village; only the panel's Enter loads the
// tower screen, which closes the village behind the curtain.
TEST_F(VillageScreenTest, TheTowerIsEnteredThroughItsPanel) {
    Character();
    VillageScreen* village = Open();
    ASSERT_NE(village, nullptr);
    // Interior returns the base type, while the entry panel and its Enter button belong to the
    // derived one.
    auto* tower = dynamic_cast<CanvasNinjaTower*>(village->Interior(CanvasNinjaTower::kTemplate));
    ASSERT_NE(tower, nullptr);
    ASSERT_TRUE(ButtonAt(village->menuPages[0], "BtnNinjaTower")->Click());
    Frames(2);
    EXPECT_TRUE(tower->IsOpen());
    EXPECT_TRUE(Shown(tower->main));
    EXPECT_EQ(navigation->ninjaTowerScreen, nullptr) << "the panel first, not the tower";
    ASSERT_TRUE(tower->btnGo->Click());
    // Both conditions are needed: the tower screen can exist while the curtain is still busy, and
    // the village is checked as closed once the curtain is done.
    ASSERT_TRUE(Until([&] { return navigation->ninjaTowerScreen && !gameManager->canvasTransition->IsBusy(); }, 30));
    EXPECT_TRUE(Shown(navigation->ninjaTowerScreen));
    EXPECT_EQ(navigation->villageScreen, nullptr) << "the village closes behind the curtain";
}

// The presence of the rated key decides, not its value: at level 10 a stored false or null stops
// the question just as true does at level 40. At level 9 nothing is asked even without the key.
TEST_F(VillageScreenTest, RateUsAsksFromLevelTenUnlessTheGameWasRated) {
    struct Case {
        int level;
        bool rated;
        docdb::Value ratedValue;
        bool asked;
    };
    const Case cases[] = {{9, false, {}, false}, {10, false, {}, true}, {10, true, docdb::Value(false), false},
                          {10, true, docdb::Value(), false}, {40, true, docdb::Value(true), false}};
    Character();
    VillageScreen* village = Open();
    ASSERT_NE(village, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level * 10 + c.rated);
        saves->data->level = c.level;
        // Switched off first, so that a window left on by the case before cannot pass for a new
        // question.
        village->rateUs->SetActive(false);
        docdb::Document document{{"name", docdb::Value("Aki-99")}};
        if (c.rated) document[VillageScreen::kRatedKey] = c.ratedValue;
        village->OnUserDocumentLoaded(document);
        EXPECT_EQ(village->rateUs->activeSelf(), c.asked);
    }
}

TEST_F(VillageScreenTest, OverdriveSwitchIsReadFromTheUserDocumentAtTheFirstStart) {
    Character();
    // The number 1 has to be read as on, not just a boolean true.
    ASSERT_TRUE(store->Merge(UserPath(), {{VillageScreen::kOverdriveKey, 1}}).ok());
    gameManager->isOverdriveEnabled = false;
    Open();
    EXPECT_TRUE(UntilReal([&] { return gameManager->isOverdriveEnabled; }));
    // The flag is static, so it outlasts the screen and keeps the second visit from reading the
    // switch; the false stored below therefore changes nothing.
    EXPECT_TRUE(VillageScreen::startDone);

    // A later visit in the same run does not read it again.
    ASSERT_TRUE(store->Merge(UserPath(), {{VillageScreen::kOverdriveKey, false}}).ok());
    navigation->ToggleVillageScreen();
    Frames(2);
    Open();
    Settle();
    EXPECT_TRUE(gameManager->isOverdriveEnabled);
}

TEST_F(VillageScreenTest, WhiteListSparesOnlyTheExactName) {
    struct Case {
        const char* name;
        bool spared;
    };
    // A name is spared when it is on the list or valid by itself. "haruvel" and "Haru" pass as
    // valid names although they are not listed; "Haruvel!!" and "Oskeli Haruvel" are neither.
    const Case cases[] = {{"Haruvel", true},   {"Oskeli", true},  {"Haruvel!!", false}, {"xHaruvelx", true},
                          {"haruvel", true},   {"Haru", true},    {"", false},          {"Oskeli Haruvel", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool listed = VillageScreen::IsWhiteListed(c.name, resources->whiteListNames);
        EXPECT_EQ(listed || GameUtility::IsValidName(c.name), c.spared);
    }
    EXPECT_TRUE(VillageScreen::IsWhiteListed("Haruvel", resources->whiteListNames));
    EXPECT_FALSE(VillageScreen::IsWhiteListed("Haruvel!!", resources->whiteListNames)) << "containing is not being";
    EXPECT_FALSE(VillageScreen::IsWhiteListed("haruvel", resources->whiteListNames));
}

TEST_F(VillageScreenTest, AnInvalidNameIsReplacedSavedAndWrittenOnceEvenWhenItContainsAListedName) {
    Character();
    VillageScreen* village = Open();
    ASSERT_NE(village, nullptr);
    // Taken after Open, so that a save made by the set-up is not counted.
    const std::int64_t before = Saves();

    // The argument is what gets judged; a name that passes leaves the save untouched, so the
    // character keeps the name it had.
    village->ValidatePlayerName("Haruvel");
    Settle();
    EXPECT_EQ(saves->data->name, "Aki-99") << "a white-listed name is left alone";
    EXPECT_EQ(Saves(), before);

    village->ValidatePlayerName("Haruvel!!");
    ASSERT_TRUE(NoticeIs(VillageScreen::kNameChanged));
    const std::string renamed = saves->data->name;
    // The prefix "Player_" has 7 characters, and 6 more follow it.
    ASSERT_EQ(renamed.size(), 13u);
    EXPECT_EQ(renamed.rfind("Player_", 0), 0u);
    EXPECT_TRUE(GameUtility::IsValidName(renamed));
    EXPECT_EQ(Saves(), before + 1);
    EXPECT_EQ(docdb::FieldOrNull(UserDoc(), "name").ToText(), renamed);
}

TEST_F(VillageScreenTest, StatPointsAboveTheirCapsGoBackToTheFreePoints) {
    struct Case {
        int agi, res, flex;
        int wantAgi, wantRes, wantFlex, gained;
    };
    // The caps are 250, 75 and 75. In the last case 10, 5 and 15 points come back, so the 2 free
    // points become 32.
    const Case cases[] = {{251, 0, 0, 250, 0, 0, 1},
                          {250, 75, 75, 250, 75, 75, 0},
                          {260, 80, 90, 250, 75, 75, 10 + 5 + 15}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.agi);
        Character();
        saves->data->statPts = 2;
        saves->data->ptsAgi = c.agi;
        saves->data->ptsRes = c.res;
        saves->data->ptsFlex = c.flex;
        // Read before Open, since the set-up itself makes the correction and its one save.
        const std::int64_t before = Saves();
        VillageScreen* village = Open();
        ASSERT_NE(village, nullptr);
        if (c.gained > 0) {
            ASSERT_TRUE(NoticeIs(VillageScreen::kStatsCapped));
            DismissPopup();
        }
        Settle();
        // Once the first notice is dismissed no second one may follow: three capped stats share
        // one message.
        EXPECT_FALSE(PopupShown());
        EXPECT_EQ(saves->data->ptsAgi, c.wantAgi);
        EXPECT_EQ(saves->data->ptsRes, c.wantRes);
        EXPECT_EQ(saves->data->ptsFlex, c.wantFlex);
        EXPECT_EQ(saves->data->statPts, 2 + c.gained);
        EXPECT_EQ(Saves(), before + (c.gained > 0 ? 1 : 0));
        EXPECT_FALSE(LoadingShown());
        // Points are free in each case, at least the 2 set at the start, so the badge is on.
        EXPECT_TRUE(village->profileNotification->activeSelf());
        navigation->ToggleVillageScreen();
        Frames(2);
    }
}

TEST_F(VillageScreenTest, GearAboveTheLevelComesOffWithOneSave) {
    struct Case {
        int level;
        int weapon, back;
        int wantWeapon, wantBack;
        int saves;
    };
    // Weapon 12 needs level 30 and back 7 needs 40: level 20 loses both in one save, 35 loses just
    // the back item, and 50 keeps both and saves nothing.
    const Case cases[] = {{20, 12, 7, 0, -1, 1}, {35, 12, 7, 12, -1, 1}, {20, 12, -1, 0, -1, 1}, {50, 12, 7, 12, 7, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        Character(c.level);
        saves->data->weaponId = c.weapon;
        saves->data->backId = c.back;
        const std::int64_t before = Saves();
        ASSERT_NE(Open(), nullptr);
        EXPECT_EQ(saves->data->weaponId, c.wantWeapon);
        EXPECT_EQ(saves->data->backId, c.wantBack);
        // The cloud commit follows the store's device check on the saved-games service's own
        // time, which a settled store does not cover.
        if (c.saves > 0) {
            EXPECT_TRUE(UntilReal([&] { return Saves() >= before + c.saves; }, 20));
        }
        // The wait above ends as soon as the expected count is reached; this exact comparison also
        // catches a save too many.
        EXPECT_EQ(Saves(), before + c.saves);
        EXPECT_EQ(navigation->villageScreen->playerStill->GetWeaponId(), c.wantWeapon)
            << "the figure wears what is left";
        navigation->ToggleVillageScreen();
        Frames(2);
    }
}

TEST_F(VillageScreenTest, OneFigureStandsInTheVillageAndItsCallbackWaitsHalfASecond) {
    Character();
    VillageScreen* village = Open();
    ASSERT_NE(village, nullptr);
    int called = 0;
    // Two requests in a row, before the first figure is up. Their callbacks add 1 and 10, so the
    // total tells who called: 10 is the later one alone, 11 would be both.
    village->ShowPlayerStill(12, 34, 7, 3, 5, "#FF0000FF", [&] { ++called; });
    village->ShowPlayerStill(12, 2, -1, -1, 6, "#00FF00FF", [&] { called += 10; });
    ASSERT_TRUE(Until([&] { return village->playerStill != nullptr; }));
    std::size_t figures = 0;
    // A std::function because the walk calls itself. It adds to the running total, which has to be
    // zeroed before it is used again.
    std::function<void(engine::GameObject*)> count = [&](engine::GameObject* o) {
        // An object marked for destruction can still hang in the tree, so it is left out of the
        // count.
        figures += o->GetComponent<PlayerStill>() && !o->destroyPending();
        for (std::size_t i = 0; i < o->childCount(); ++i) count(o->child(i));
    };
    count(village->gameObject());
    EXPECT_EQ(figures, 1u) << "the later figure replaces the earlier one";
    EXPECT_EQ(village->playerStill->GetClothingIndex(), 2);
    EXPECT_EQ(village->playerStill->GetHairId(), 6);
    EXPECT_EQ(called, 0);
    Advance(0.6);
    EXPECT_EQ(called, 10) << "only the figure that stands calls back";

    village->HidePlayerStill();
    Frames(1);
    EXPECT_EQ(village->playerStill, nullptr);
    figures = 0;
    count(village->gameObject());
    EXPECT_EQ(figures, 0u);
}

TEST_F(VillageScreenTest, ExamsOpenForTheRanksAboveGeninWithTheirLoad) {
    Character();
    VillageScreen* village = Open();
    ASSERT_NE(village, nullptr);
    // This rank has no exam to load, so neither an exam nor the loading overlay may appear.
    village->OpenExam(NinjaRank::Genin);
    Frames(3);
    EXPECT_EQ(village->promotionExam, nullptr);
    EXPECT_FALSE(LoadingShown());

    for (NinjaRank rank : {NinjaRank::Chunin, NinjaRank::Jounin, NinjaRank::SpecialJounin, NinjaRank::NinjaTutor}) {
        SCOPED_TRACE(static_cast<int>(rank));
        village->OpenExam(rank);
        EXPECT_TRUE(LoadingShown());
        EXPECT_EQ(gameManager->canvasLoading->desc->text, VillageScreen::kLoadingExam);
        ASSERT_TRUE(Until([&] { return village->promotionExam != nullptr; }, 5));
        EXPECT_FALSE(LoadingShown());
        PromotionExam* exam = village->promotionExam;
        EXPECT_EQ(exam->rank, rank);
        // Copied before the exam closes, because the exam is gone when the handle is asked again;
        // the copy turns invalid once the load is released.
        content::DownloadHandle handle = exam->loadHandle();
        EXPECT_TRUE(handle.IsValid());
        ASSERT_TRUE(ButtonAt(exam->gameObject(), "CanvasSummary/BtnClose")->Click());
        Frames(2);
        EXPECT_EQ(village->promotionExam, nullptr);
        EXPECT_FALSE(handle.IsValid()) << "the exam's load goes with it";
    }
}

TEST_F(VillageScreenTest, PanelsOpenByCatalogueNameAndAnUnknownNameLeavesNothingBehind) {
    Character();
    VillageScreen* village = Open();
    ASSERT_NE(village, nullptr);
    village->OpenUi("CanvasGacha");
    EXPECT_EQ(gameManager->canvasLoading->desc->text, VillageScreen::kLoadingUi);
    engine::GameObject* panel = nullptr;
    // The predicate also stores the panel it finds, so that the lines below can use it.
    ASSERT_TRUE(Until([&] { return (panel = village->gameObject()->FindChild("CanvasGacha")) != nullptr; }, 5));
    EXPECT_FALSE(LoadingShown());
    content::DownloadHandle handle = panel->GetComponent<VillageUiPanel>()->loadHandle();
    EXPECT_TRUE(handle.IsValid());
    ASSERT_TRUE(ButtonAt(panel, "Window/BtnClose")->Click());
    Frames(2);
    EXPECT_EQ(village->gameObject()->FindChild("CanvasGacha"), nullptr);
    EXPECT_FALSE(handle.IsValid());

    // Without a catalogue entry there is no load whose end could take an overlay down, so none may
    // be left up.
    village->OpenUi("CanvasNoSuchPanel");
    Frames(3);
    EXPECT_FALSE(LoadingShown()) << "the overlay does not stay up over the village";
}

TEST_F(VillageScreenTest, ProfileBadgeFollowsTheFreePoints) {
    Character();
    VillageScreen* village = Open();
    ASSERT_NE(village, nullptr);
    // The badge goes on, off, on and off again, so it is seen to change both ways on one screen.
    for (int points : {3, 0, 1, 0}) {
        saves->data->statPts = points;
        village->CheckNotifications();
        EXPECT_EQ(village->profileNotification->activeSelf(), points > 0) << points;
    }
}

TEST_F(VillageScreenTest, DailyRewardsShowTheDayAndCloseWithTheirOwnButtons) {
    // The stored day counts from zero: 4 is shown as "Day 5 of 30".
    Character().curDailyRewardDay = 4;
    VillageScreen* village = Open();
    ASSERT_NE(village, nullptr);
    village->OpenUpDailyRewards();
    ASSERT_TRUE(village->dailyRewards->activeInHierarchy());
    ASSERT_TRUE(village->freeRewards->activeInHierarchy());
    EXPECT_EQ(village->dailyRewardDay->text, "Day 5 of 30");
    ui::Button* close = ButtonAt(village->dailyRewards, "MainPanel/BtnClose");
    ASSERT_NE(close, nullptr) << "a way out of the window";
    ASSERT_TRUE(Until([&] { return close->gameObject()->activeInHierarchy(); })) << "shown once the window has popped in";
    ASSERT_TRUE(close->Click());
    // The button closes its own window; the free rewards stay up until CloseDailyRewards.
    EXPECT_FALSE(village->dailyRewards->activeSelf());
    EXPECT_TRUE(village->freeRewards->activeSelf());
    village->CloseDailyRewards();
    EXPECT_FALSE(village->freeRewards->activeSelf());
}

TEST_F(VillageScreenTest, EnteringTheGuildWithRecruitsAsksFirstAndClearsThem) {
    Character();
    // The question is about recruits to be lost, so the test would prove nothing with an empty
    // list.
    ASSERT_FALSE(saves->data->recruits.empty());
    VillageScreen* village = Open();
    ASSERT_NE(village, nullptr);
    const std::int64_t before = Saves();
    village->GoToGuild();
    ASSERT_TRUE(NoticeIs(VillageScreen::kLoseRecruits));
    ASSERT_TRUE(Answer(true));
    EXPECT_TRUE(Until([&] { return navigation->guildScreen != nullptr && navigation->villageScreen == nullptr; }));
    EXPECT_TRUE(saves->data->recruits.empty());
    EXPECT_EQ(Saves(), before + 1);
}

// A load that fails is logged with its own words; nothing is built and the village stays usable.
TEST_F(VillageScreenTest, FailedLoadsAreLoggedAndLeaveNothingUp) {
    Character();
    VillageScreen* village = Open();
    ASSERT_NE(village, nullptr);
    // The name is in the catalogue but its reference leads to no template, so it is the load that
    // fails and not the lookup.
    resources->uis.push_back({"CanvasBroken", {"NoSuchPanelTemplate"}});
    village->playerStillRef = "NoSuchFigure";
    village->chuninExam = "NoSuchExam";
    struct Case {
        const char* what;
        std::function<void()> load;
        const char* logged;
    };
    const Case cases[] = {
        {"figure", [&] { village->ShowPlayerStill(0, 0, -1, -1, 0, ""); }, "failed to load player still asset "},
        {"exam", [&] { village->OpenExam(NinjaRank::Chunin); }, "exam asset load failed: "},
        {"panel", [&] { village->OpenUi("CanvasBroken"); }, "failed to load ui asset "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for each case, so that a message logged earlier cannot satisfy the check.
        engine::DebugLog::ClearRecent();
        c.load();
        Frames(3);
        EXPECT_TRUE(engine::DebugLog::Contains(c.logged));
        EXPECT_FALSE(LoadingShown());
        EXPECT_FALSE(ErrorShown());
    }
    EXPECT_EQ(village->playerStill, nullptr);
    EXPECT_EQ(village->promotionExam, nullptr);
    EXPECT_EQ(village->gameObject()->FindChild("NoSuchPanelTemplate"), nullptr);
}

}  // namespace
