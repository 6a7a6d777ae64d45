// Hiring a mercenary in the tavern: the team and level gates, both prices in one write, and
// nothing granted without the spend.
#include <gtest/gtest.h>

#include "content/template.h"
#include "data/resource_manager.h"
#include "game_world.h"
#include "world/canvas_tavern.h"
#include "world/tavern_recruit_entry.h"

using namespace testing_support;

namespace {

// The prices are given as gold, then tokens; a 0 means the hire costs nothing in that currency.
AllyNpcEntry Ally(const std::string& id, const std::string& name, int level, int gold, int token) {
    AllyNpcEntry ally;
    ally.id = id;
    ally.name = name;
    ally.SetLevel(level);
    ally.SetGold(gold);
    ally.SetToken(token);
    return ally;
}

// Fixture with a level 20 player, one teammate and an open tavern. Tests change the team through
// Played, refresh the rows with ShowMercenaries, and read them back through Listed and Row.
class TavernHireTest : public GameWorld {
protected:
    TavernHireTest() : GameWorld(kServices | kWallet) {
        PlayerData& played = Play();
        played.level = 20;
        played.recruits = {"user_Teammate00001"};
        SeedUserDocument();
        auto* resources = engine::GameObject::Create("Resources")->AddComponent<ResourceManager>();
        // Each ally is there for one rule. Medic at 19 is just below the player's level and Peer
        // at 20 just meets it, Costly asks more gold than the 500 the hire test gives, and Both
        // needs two currencies.
        resources->allyList = {Ally("ene_ronin", "Ronin", 10, 300, 0), Ally("ene_medic", "Medic", 19, 0, 15),
                               Ally("ene_peer", "Peer", 20, 10, 0), Ally("ene_costly", "Costly", 1, 600, 0),
                               Ally("ene_both", "Both", 5, 100, 10)};
        tavern = content::InstantiateAs<CanvasTavern>(CanvasTavern::kTemplate, nullptr, &CanvasTavern::RegisterTemplate);
        tavern->Toggle();
        Frames(2);
    }
    std::vector<std::string> Listed() const {
        std::vector<std::string> ids;
        for (TavernRecruitEntry* row : tavern->Rows()) ids.push_back(row->ally.id);
        return ids;
    }
    // Finds a row by id rather than by position, since positions shift when a teammate is left
    // out.
    TavernRecruitEntry* Row(const std::string& id) const {
        for (TavernRecruitEntry* row : tavern->Rows()) {
            if (row->ally.id == id) return row;
        }
        // ADD_FAILURE because the fatal gtest macros return without a value and cannot be used in
        // a function that returns a pointer.
        ADD_FAILURE() << "no row " << id;
        return nullptr;
    }

    CanvasTavern* tavern = nullptr;
};

}  // namespace

TEST_F(TavernHireTest, TheListLeavesOutTheTeamInCatalogueOrder) {
    EXPECT_EQ(Listed(), (std::vector<std::string>{"ene_ronin", "ene_medic", "ene_peer", "ene_costly", "ene_both"}));
    Played()->recruits.push_back("ene_medic");
    // The team was edited directly, so the list has to be asked to fill itself again.
    tavern->ShowMercenaries();
    Frames(1);
    EXPECT_EQ(Listed(), (std::vector<std::string>{"ene_ronin", "ene_peer", "ene_costly", "ene_both"}));
    TavernRecruitEntry* ronin = Row("ene_ronin");
    EXPECT_EQ(ronin->level->text, "10");
    EXPECT_EQ(ronin->goldCost->text, "300");
    EXPECT_EQ(ronin->tokenCost->text, "0");
}

TEST_F(TavernHireTest, AHireSpendsItsPricesAndOnlyThenJoinsTheTeam) {
    struct Case {
        const char* id;
        // Members besides the one already there.
        bool fullTeam;
        bool failWrite;
        // Empty: no question is asked.
        const char* question;
        const char* notice;
        int goldAfter;
        int tokenAfter;
        bool joins;
    };
    // Peer shows that an equal level is refused: the player must be strictly higher. Medic leaves
    // 20 - 15 = 5 tokens and the gold untouched; Both leaves 500 - 100 = 400 gold and 20 - 10 = 10
    // tokens. Both appears twice, first with a failing write that must take neither price, then
    // with one that succeeds.
    const Case cases[] = {
        {"ene_ronin", true, false, "", "Your team is full", 500, 20, false},
        {"ene_peer", false, false, "", "Your level must be higher to recruit this mercenary.", 500, 20, false},
        {"ene_costly", false, false, "Would you like to recruit Costly?", "Insufficient Funds.", 500, 20, false},
        {"ene_both", false, true, "Would you like to recruit Both?", "", 500, 20, false},
        // A price of 0 spends nothing of its currency.
        {"ene_medic", false, false, "Would you like to recruit Medic?", "Medic is now on your team.", 500, 5, true},
        {"ene_both", false, false, "Would you like to recruit Both?", "Both is now on your team.", 400, 10, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        std::vector<std::string> team{"user_Teammate00001"};
        // Two members already make a full team.
        if (c.fullTeam) team.push_back("user_Teammate00002");
        // Team and balances are set afresh for every case, so no case depends on what an earlier
        // one hired or spent.
        Played()->recruits = team;
        tavern->ShowMercenaries();
        Frames(1);
        SetBalance("gold", 500);
        SetBalance("token", 20);
        if (c.failWrite) store->InjectFailure(FailNext(docdb::kOpTransaction, UserPath()));
        Row(c.id)->btnRecruit->Click();
        // Reads the first character, which is the terminator for an empty string. Those cases are
        // turned away before any question, while a lack of funds shows up after the yes.
        if (*c.question) {
            ASSERT_TRUE(Until([&] { return Popup() == c.question; }, 30));
            ASSERT_TRUE(PressYes());
        }
        if (c.failWrite) {
            ASSERT_TRUE(Until([&] { return ErrorShown(); }, 60));
            gameManager->canvasError->gameObject()->SetActive(false);
        } else {
            ASSERT_TRUE(NoticeIs(c.notice));
            PressYes();
        }
        Settle();
        Frames(2);
        EXPECT_EQ(Balance("gold"), c.goldAfter);
        EXPECT_EQ(Balance("token"), c.tokenAfter);
        std::vector<std::string> expected = team;
        if (c.joins) expected.push_back(c.id);
        EXPECT_EQ(Played()->recruits, expected);
        const std::vector<std::string> listed = Listed();
        // The row must be gone exactly when the hire went through; a refused or failed hire leaves
        // it on offer.
        EXPECT_EQ(std::find(listed.begin(), listed.end(), c.id) != listed.end(), !c.joins);
        EXPECT_FALSE(LoadingShown());
        DismissPopup();
    }
}

TEST_F(TavernHireTest, AMercenaryHiredMeanwhileIsNotPaidForAgain) {
    Row("ene_ronin")->btnRecruit->Click();
    ASSERT_TRUE(Until([&] { return Popup() == "Would you like to recruit Ronin?"; }, 30));
    // The ally joins while the question is open, after the click has passed its checks. The yes
    // therefore has to look at the team again, or 300 gold would be spent on someone already
    // there.
    Played()->recruits.push_back("ene_ronin");
    ASSERT_TRUE(PressYes());
    EXPECT_TRUE(NoticeIs("Ronin is already in your team."));
    Frames(2);
    EXPECT_EQ(Balance("gold"), 500);
    // The row disappears without the test calling ShowMercenaries.
    EXPECT_EQ(Listed(), (std::vector<std::string>{"ene_medic", "ene_peer", "ene_costly", "ene_both"}));
}
