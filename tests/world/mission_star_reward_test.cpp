// The star rewards of a grade: thresholds, what each kind grants, and a claim granted once.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "content/template.h"
#include "data/catalogue_loader.h"
#include "game_world.h"
#include "shell/item_details_popup.h"
#include "world/canvas_kage_room.h"
#include "world/mission_catalogue.h"
#include "world/mission_star_reward.h"
#include "world/missions_group.h"

using namespace testing_support;

namespace {

// Star rewards are checked from their plain rules up to a claim against the store. Thresholds and
// the claims text are tested as pure functions. The fixture then opens a real mission board on a
// made-up grade D with five missions, so 15 stars at most, and reaches the reward panel through
// it. A claim goes through TryClaim, is settled, and is judged by the notice, the user document,
// the character's save data and the mark on the button.
TEST(StarRewardThreshold, AThirdHalfAndAllOfTheGradesStars) {
    struct Case {
        int max;
        int first, second, third;
    };
    // Fractions are rounded down: half of 15 is 7, and a third and a half of 3 are both 1. A grade
    // without stars has thresholds of 0.
    for (const Case& c : {Case{15, 5, 7, 15}, Case{12, 4, 6, 12}, Case{9, 3, 4, 9}, Case{3, 1, 1, 3}, Case{0, 0, 0, 0}}) {
        SCOPED_TRACE(c.max);
        EXPECT_EQ(MissionStarReward::Threshold(0, c.max), c.first);
        EXPECT_EQ(MissionStarReward::Threshold(1, c.max), c.second);
        EXPECT_EQ(MissionStarReward::Threshold(2, c.max), c.third);
    }
}

// Text that is no JSON object reads as no claims at all. Within an object a grade ends up with
// exactly three marks: missing ones are false, a fourth is dropped, and a value that is no list
// leaves the grade with three false marks. Numbers read as marks too, so [0,1] gives false, true,
// false.
TEST(StarRewardClaimsCodec, ReadsBooleansAndOldNumbersAndWritesBooleans) {
    struct Case {
        std::string text;
        StarRewardClaims want;
    };
    const Case cases[] = {
        {"", {}},
        {"{not json", {}},
        {"[true]", {}},
        {R"({"genin":[0,1]})", {{"genin", {false, true, false}}}},
        {R"({"D":[true,false,true,true],"C":"x"})", {{"D", {true, false, true}}, {"C", {false, false, false}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const StarRewardClaims read = star_reward_claims::Read(c.text);
        EXPECT_EQ(read, c.want);
        // Writing and reading again must not change anything, whatever form the text came in.
        EXPECT_EQ(star_reward_claims::Read(star_reward_claims::Write(read)), read);
    }
    EXPECT_EQ(star_reward_claims::Write({{"D", {true, false, true}}}), R"({"D":[true,false,true]})");
}

// Catalogues and the board's template must be in place before the board is instantiated, which is
// why the constructor waits for the loading callback. The panel pointer belongs to that board, and
// tests change the board's contents through Open instead of building a new one.
class StarRewards : public GameWorld {
protected:
    StarRewards() : GameWorld(kAccess | kWallet) {
        SeedUserDocument();
        PlayerData& data = Play();
        data.rank = "NinjaTutor";
        data.level = 99;
        auto* scene = engine::GameObject::Create("Game");
        bool loaded = false;
        CatalogueLoader::CreateManagers(scene, [&] { loaded = true; });
        EXPECT_TRUE(Until([&] { return loaded; }, 60));
        CanvasKageRoom::RegisterTemplate();
        room = content::Instantiate(CanvasKageRoom::kTemplate, nullptr)->GetComponent<CanvasKageRoom>();
        room->Toggle();
        Frames(2);
        panel = room->missionStarReward->GetComponent<MissionStarReward>();
    }
    // Grade D with five missions (15 stars at most) of which `stars` are earned.
    void Open(std::vector<std::string> rewards, int stars) {
        MissionsGroup* group = nullptr;
        for (MissionsGroup* g : room->missions) {
            if (g->grade == "D") group = g;
        }
        // Fatal for this helper alone. The group is written to right below.
        ASSERT_NE(group, nullptr);
        // The authored missions give way to five of one stage, so the star arithmetic does not
        // depend on the content.
        group->missionDatas.clear();
        std::string earned = "{";
        for (int i = 0; i < 5; ++i) {
            MissionData m;
            m.name = "M" + std::to_string(i);
            m.battleData.stages.push_back({});
            group->missionDatas.push_back(m);
            // Spreads the stars from the first mission on, at most three each. With 5 stars M0
            // gets 3 and M1 gets 2, while for M2 the remainder 5 - 6 = -1 is clamped to 0.
            const int here = std::clamp(stars - 3 * i, 0, 3);
            earned += (i ? "," : "") + std::string("\"M") + std::to_string(i) + "\":" + std::to_string(here);
        }
        // The stars go into the live character's data, not into the user document.
        Played()->jsonMissionStars = earned + "}";
        group->starRewards = std::move(rewards);
        // Going back to the grades first makes the board enter the list anew with the changed
        // group.
        room->ShowGradeSelect();
        room->ShowMissionsList("D");
        Frames(1);
    }
    // The mark is found by its position as the button's second child, so reordering the children
    // in the template breaks this.
    bool ClaimedMark(int i) const { return panel->rewardButtons[static_cast<std::size_t>(i)]->gameObject()->child(1)->activeSelf(); }
    // Reads the document, not the live character, so it shows what was really written. A grade
    // without an entry gives three false marks.
    std::array<bool, 3> StoredClaims() {
        return star_reward_claims::Read(docdb::FieldOrNull(UserDoc(), "mission_rewards").ToText())["D"];
    }
    // Runs the claim to its end: the store's transaction and the save after it.
    void Claim(int i) {
        panel->TryClaim(i);
        for (int k = 0; k < 4; ++k) Settle();
    }
    CanvasKageRoom* room = nullptr;
    MissionStarReward* panel = nullptr;
};

// The surprise entry is a bare "?" with no value after a colon. It has a name and a description,
// but the details must offer no action for it. The 7 in the label is half of the grade's 15 stars.
TEST_F(StarRewards, ThePanelOpensWithTheGradeShowingEachRewardAndItsStars) {
    Open({"token:200", "wpn:1", "?"}, 5);
    ASSERT_TRUE(Shown(panel->gameObject()));
    EXPECT_EQ(panel->grade, "D");
    EXPECT_EQ(panel->rewardNames[0]->text, "Token");
    EXPECT_EQ(panel->rewardNames[2]->text, MissionStarReward::kSurpriseName);
    EXPECT_EQ(panel->rewardNeeds[1]->text, "7 stars");
    EXPECT_FALSE(ClaimedMark(0));

    // The surprise opens its details without a claim.
    ASSERT_TRUE(panel->rewardButtons[2]->Click());
    Frames(1);
    ASSERT_TRUE(DetailsShown());
    EXPECT_EQ(overlay->itemDetailsPopup->itemDesc->text, MissionStarReward::kSurpriseDesc);
    EXPECT_FALSE(overlay->itemDetailsPopup->btnAction1->gameObject()->activeSelf());
    overlay->ForceHideAllWindows();

    room->ShowGradeSelect();
    EXPECT_FALSE(Shown(panel->gameObject())) << "the panel goes with the list";
}

// Five stars are enough for the first reward and for neither of the others, so both refusals are
// reached from one setup. The first notice is dismissed before the second claim, so that its text
// cannot be mistaken for the next one.
TEST_F(StarRewards, TooFewStarsNameTheThresholdAndChangeNothing) {
    Open({"token:200", "token:300", "token:400"}, 5);
    const int tokens = Balance("token");
    panel->TryClaim(1);
    EXPECT_TRUE(NoticeIs("You need at-least 7 stars to claim this reward.")) << Popup();
    DismissPopup();
    panel->TryClaim(2);
    EXPECT_TRUE(NoticeIs("You need at-least 15 stars to claim this reward.")) << Popup();
    DismissPopup();
    EXPECT_EQ(Balance("token"), tokens);
    EXPECT_EQ(StoredClaims(), (std::array<bool, 3>{}));
}

// Five stars meet the first threshold of 5 exactly, so this also covers the boundary. The button
// is pressed twice before anything settles, and a third claim follows once the first is complete.
// The balance must rise by 200 in total.
TEST_F(StarRewards, ATokenClaimIsGrantedOnceThroughTheDetailsAndLoggedWithItsReason) {
    Open({"token:200", "wpn:1", "hair:2"}, 5);
    const int tokens = Balance("token");
    ASSERT_TRUE(panel->rewardButtons[0]->Click());
    Frames(1);
    ASSERT_TRUE(DetailsShown());
    EXPECT_EQ(overlay->itemDetailsPopup->btnAction1->gameObject()->FindChild("Text")->GetComponent<ui::Text>()->text,
              "Claim");
    // Two presses before the store answers.
    ASSERT_TRUE(overlay->itemDetailsPopup->btnAction1->Click());
    ASSERT_TRUE(overlay->itemDetailsPopup->btnAction1->Click());
    for (int k = 0; k < 4; ++k) Settle();
    EXPECT_TRUE(NoticeIs("You received 200 tokens!")) << Popup();
    EXPECT_EQ(Balance("token"), tokens + 200);
    // The label must follow the document without the test refreshing it.
    EXPECT_EQ(wallet->token->text, std::to_string(tokens + 200));
    EXPECT_TRUE(StoredClaims()[0]);
    EXPECT_TRUE(star_reward_claims::Read(Played()->jsonMissionRewards)["D"][0]);
    // The character already holds a claim of another grade. Writing grade D back must keep it,
    // which would fail if the text were replaced by the new grade alone.
    EXPECT_TRUE(star_reward_claims::Read(Played()->jsonMissionRewards)["genin"][1]) << "other grades stay";
    EXPECT_TRUE(ClaimedMark(0));
    EXPECT_FALSE(ClaimedMark(1));
    const auto logs = Doc(std::string("users_logs/") + kUserId);
    ASSERT_TRUE(logs);
    const std::string logged = docdb::FieldOrNull(*logs, "logs").ToText();
    EXPECT_NE(logged.find(MissionStarReward::kTokenReason), std::string::npos) << logged;
    PressYes();
    Frames(1);

    Claim(0);
    EXPECT_TRUE(NoticeIs(MissionStarReward::kAlreadyClaimed)) << Popup();
    EXPECT_EQ(Balance("token"), tokens + 200);
}

// Two boards open on the same character (two windows of one account) claim together: the
// document's transaction lets one through.
TEST_F(StarRewards, TwoBoardsClaimingTogetherGrantOnce) {
    Open({"token:200", "wpn:1", "hair:2"}, 5);
    auto* other = content::Instantiate(CanvasKageRoom::kTemplate, nullptr)->GetComponent<CanvasKageRoom>();
    other->Toggle();
    Frames(2);
    // The second board gets the same rewards and missions, so both offer an identical grade D. The
    // earned stars need no copying, since both boards belong to the one played character.
    for (MissionsGroup* mine : room->missions) {
        for (MissionsGroup* g : other->missions) {
            if (g->grade == "D" && mine->grade == "D") {
                g->starRewards = mine->starRewards;
                g->missionDatas = mine->missionDatas;
            }
        }
    }
    other->ShowMissionsList("D");
    Frames(1);
    auto* second = other->missionStarReward->GetComponent<MissionStarReward>();
    const int tokens = Balance("token");
    // Both claims start before anything is settled, so neither has its answer when the other
    // begins.
    panel->TryClaim(0);
    second->TryClaim(0);
    for (int k = 0; k < 6; ++k) Settle();
    EXPECT_EQ(Balance("token"), tokens + 200);
    // The board that lost must also leave its claiming state, or its buttons would stay blocked.
    EXPECT_FALSE(panel->claiming());
    EXPECT_FALSE(second->claiming());
}

// All 15 stars are earned, which meets the thresholds 5, 7 and 15 together. Each kind goes to a
// list field of its own, and ids keep their type there: numbers for weapons and hairs, text for
// jutsus. Counting exactly one entry catches a missing grant as well as a doubled one.
TEST_F(StarRewards, EachKindGrantsItsOwnThingInTheDocumentAndTheSave) {
    Open({"wpn:1", "jutsu:water-1", "hair:2"}, 15);
    struct Case {
        int index;
        const char* field;
        docdb::Value id;
        std::string message;
    };
    const Case cases[] = {
        {0, "all_weapons", docdb::Value(1), "You received Emberfang Tanto!"},
        {1, "all_jutsus", docdb::Value("water-1"), "You received Rain Needle Volley!"},
        {2, "all_hairs", docdb::Value(2), "You received Long Braid!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        Claim(c.index);
        EXPECT_TRUE(NoticeIs(c.message)) << Popup();
        PressYes();
        Frames(1);
        const docdb::Document user = UserDoc();
        const docdb::List* list = docdb::FieldOrNull(user, c.field).if_list();
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(std::count(list->begin(), list->end(), c.id), 1);
        EXPECT_TRUE(ClaimedMark(c.index));
    }
    // The live character is compared after all three claims, so a later grant that wiped an
    // earlier one would be noticed.
    const PlayerData& data = *Played();
    const std::vector<int> weapons = data.GetAllWeapons(), hairs = data.GetAllHairs();
    EXPECT_EQ(std::count(weapons.begin(), weapons.end(), 1), 1);
    EXPECT_EQ(std::count(data.allJutsus.begin(), data.allJutsus.end(), "water-1"), 1);
    EXPECT_EQ(std::count(hairs.begin(), hairs.end(), 2), 1);
    EXPECT_EQ(StoredClaims(), (std::array<bool, 3>{true, true, true}));
}

// The failure is limited to one transaction. Besides the balance and the marks, the claiming state
// has to be released, as the second claim through the same panel would otherwise never start.
TEST_F(StarRewards, AFailedWriteGrantsNothingAndTheRewardStaysClaimable) {
    Open({"token:200", "wpn:1", "hair:2"}, 5);
    const int tokens = Balance("token");
    store->InjectFailure(FailNext(docdb::kOpTransaction, UserPath()));
    Claim(0);
    EXPECT_TRUE(ErrorShown());
    EXPECT_EQ(Balance("token"), tokens);
    EXPECT_FALSE(StoredClaims()[0]);
    EXPECT_FALSE(ClaimedMark(0));
    EXPECT_FALSE(panel->claiming());
    gameManager->canvasError->gameObject()->SetActive(false);

    Claim(0);
    EXPECT_EQ(Balance("token"), tokens + 200) << "claimable again after the failure";
}

// Another session of the account claimed with this save still unaware, and its older save
// then wrote its mirror back over the document's claims text.
TEST_F(StarRewards, AClaimMadeBySessionWithAnOlderSaveIsRefusedAndLearned) {
    Open({"token:200", "wpn:1", "hair:2"}, 5);
    const int tokens = Balance("token");
    // The claims text as it stood before the claim, kept so it can be put back.
    const std::string before = Played()->jsonMissionRewards;
    Claim(0);
    ASSERT_EQ(Balance("token"), tokens + 200);
    PressYes();
    Played()->jsonMissionRewards = before;
    // The character's text and the document's text are now both as old as before the claim. The
    // refusal below therefore has to come from another record of it than these two.
    ASSERT_TRUE(store->Merge(UserPath(), {{"mission_rewards", before}}).ok());
    room->ShowGradeSelect();
    room->ShowMissionsList("D");
    Frames(1);
    ASSERT_FALSE(ClaimedMark(0)) << "this save does not know of the claim";

    Claim(0);
    EXPECT_TRUE(NoticeIs(MissionStarReward::kAlreadyClaimed)) << Popup();
    EXPECT_EQ(Balance("token"), tokens + 200);
    EXPECT_TRUE(ClaimedMark(0)) << "the refusal teaches the save";
}

// Loops over the authored grades instead of the made-up one. An entry is split at its colon:
// "token:200" gives type "token" and value "200", while a bare "?" is all type with an empty
// value.
TEST_F(StarRewards, EveryGradesContentIsKnownAndTheBoardsCoverEveryKind) {
    const MissionCatalogue::Data* catalogue = MissionCatalogue::Get();
    ASSERT_NE(catalogue, nullptr);
    std::set<StarRewardKind> kinds;
    for (const MissionGrade& grade : catalogue->grades) {
        SCOPED_TRACE(grade.grade);
        EXPECT_EQ(grade.starRewards.size(), 3u);
        for (const std::string& entry : grade.starRewards) {
            const std::string type = entry.substr(0, entry.find(':'));
            const std::string value = entry.find(':') == std::string::npos ? "" : entry.substr(entry.find(':') + 1);
            const auto kind = MissionStarReward::KindOf(type);
            // Fatal, since the kind is read from the result a few steps later.
            ASSERT_TRUE(kind) << entry;
            EXPECT_TRUE(MissionStarReward::Describe(type, value)) << entry;
            kinds.insert(kind->kind);
        }
    }
    // The kinds are collected over all grades, so a kind missing from one board is fine as long as
    // another offers it.
    EXPECT_EQ(kinds.size(), kStarRewardKinds.size());
}

}  // namespace
