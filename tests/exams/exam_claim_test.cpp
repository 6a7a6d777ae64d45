// An exam's claim as a player makes it: the division choice, the confirmation, the ceremony,
// the grant as stored and saved, and the announcements.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "data/item_manager.h"
#include "data/resource_manager.h"
#include "data/text_format.h"
#include "exams/canvas_division_selection.h"
#include "exams/exam_claim.h"
#include "exams/exam_promotion_command.h"
#include "exams/exam_reward_clothing.h"
#include "exams/promotion.h"
#include "exams/promotion_exam.h"
#include "game_world.h"
#include "layout_check.h"
#include "world/village_screen.h"

using namespace testing_support;

namespace {

// Worn clothing of the sample catalogue: 0 is cut for men, 1 for women.
constexpr int kMaleWorn = 0;
// The names of the grant tests depend on these values: zero gives the ending Male, anything else
// Female.
constexpr int kFemaleWorn = 1;

// Counts the entries equal to the given one. A value that is not a list counts as 0, so a field
// the document lacks reads the same as an empty list.
int Count(const docdb::Value& list, const docdb::Value& entry) {
    const docdb::List* items = list.if_list();
    return items ? static_cast<int>(std::count(items->begin(), items->end(), entry)) : 0;
}

// Each exam keeps its progress in a field of its own. The default branch stands for the tutor exam
// and would also take any rank not named above.
void SetStages(PlayerData& data, NinjaRank exam, int stages) {
    switch (exam) {
        case NinjaRank::Chunin: data.chuninExamStage = stages; break;
        case NinjaRank::Jounin: data.joninExamStage = stages; break;
        case NinjaRank::SpecialJounin: data.specialJoninExamStage = stages; break;
        default: data.ninjaTutorExamStage = stages; break;
    }
}

// Plays a claim from the village screen to its end. Its helpers prepare a character, open the exam
// and walk through the ceremony, and the tests then compare the user document with the save model.
class ExamClaimTest : public GameWorld {
protected:
    ExamClaimTest() : GameWorld(kServices | kWallet) {
        BackendConfig::probeHost = host->BaseUrl() + "/server-time";
        InstallCatalogues();
        // Collects the system chat lines in the order they are posted, so a test can check both
        // their text and that there are no others.
        gameManager->postSystemChatLine = [this](const std::string& line) { chat.push_back(line); };
    }

    // The filled character one rank below the exam, its stages recorded in the save model as
    // `saved` and in its document as `stored`.
    PlayerData& Character(NinjaRank exam, int worn, int saved, int stored) {
        PlayerData& data = Play();
        // Takes the enumerator just before the exam's, which relies on the ranks being declared in
        // the order of promotion: for the Jounin exam the character becomes a Chunin.
        data.rank = std::string(ToString(static_cast<NinjaRank>(static_cast<int>(exam) - 1)));
        data.clothingId = worn;
        data.division.clear();
        SetStages(data, exam, saved);
        SeedUserDocument();
        const auto completion = ExamPromotionCommand::CompletionOf(exam);
        // Merged after the document is seeded, so that `stored` has the last word on the progress
        // field. This lets a test make the document and the save model disagree.
        EXPECT_TRUE(store->Merge(UserPath(), {{"rank", data.rank}, {"division", ""},
                                              {std::string(completion->field), stored}})
                        .ok());
        return data;
    }

    PromotionExam* OpenExam(NinjaRank exam) {
        // The village is opened once and kept, so a test can open several exams one after the
        // other.
        if (!village) village = OpenVillage();
        village->OpenExam(exam);
        // The exam screen appears some frames after the call. A function that returns a value
        // cannot use the ASSERT macros, so a timeout is recorded here and the caller gets null,
        // which it has to check.
        EXPECT_TRUE(Until([&] { return village->promotionExam != nullptr; }, 5));
        return village->promotionExam;
    }

    // Claims, chooses the division when asked, says yes and waits for the ceremony's proceed.
    Promotion* ThroughCeremony(PromotionExam* exam, const char* division = nullptr) {
        // Runs the claim in the player's order: division panel if one is expected, question, yes,
        // ceremony. It returns null when the panel or the ceremony does not appear, so callers
        // assert on the result.
        ExamClaim::Claim(*exam);
        Frames(2);
        if (division) {
            engine::GameObject* panel = exam->gameObject()->FindChild(CanvasDivisionSelection::kTemplate);
            EXPECT_TRUE(panel && Shown(panel));
            if (!panel) return nullptr;
            EXPECT_TRUE(ButtonAt(panel, std::string("Frame/") + division)->Click());
            EXPECT_TRUE(ButtonAt(panel, "Frame/BtnConfirm")->Click());
            Frames(2);
            EXPECT_FALSE(Shown(panel));
        }
        EXPECT_TRUE(Until([&] { return PopupShown(); }, 5));
        // Kept before the answer is given, since the popup has served its purpose after that and
        // the test compares the wording later.
        question = Popup();
        EXPECT_TRUE(Answer(true));
        Promotion* ceremony = nullptr;
        // Looks the ceremony up afresh on each try, because it only appears after the yes. The
        // pointer is set only once the object is visible as well.
        EXPECT_TRUE(Until([&] {
            engine::GameObject* o = exam->gameObject()->FindChild(Promotion::kTemplate);
            ceremony = o && Shown(o) ? o->GetComponent<Promotion>() : nullptr;
            return ceremony != nullptr;
        }));
        if (!ceremony) return nullptr;
        // The control is hidden when the ceremony opens and has to appear within 10 seconds; the
        // claim goes no further until it is pressed.
        EXPECT_FALSE(Shown(ceremony->btnProceed->gameObject())) << "the proceed control waits for the ceremony";
        EXPECT_TRUE(Until([&] { return Shown(ceremony->btnProceed->gameObject()); }, 10));
        return ceremony;
    }

    // Null until OpenExam is first called.
    VillageScreen* village = nullptr;
    std::vector<std::string> chat;
    std::string question;
};

// One claim and what it should yield. A null division means that the exam does not ask for one,
// and a null jutsu that it grants none. The spoken rank is the wording of the question and the
// chat line, "Special Jounin" with a space, kept apart from the name that is stored.
struct GrantCase {
    NinjaRank exam;
    int worn;
    const char* division;
    int clothing;
    const char* jutsu;
    bool weapon;
    int tokens;
    const char* spokenRank;
};

// The fixture already derives from a test class, so the parameter comes in through a second base
// that adds only GetParam.
class ExamGrant : public ExamClaimTest, public ::testing::WithParamInterface<GrantCase> {};

TEST_P(ExamGrant, ThePromotionIsStoredSavedAndAnnounced) {
    const GrantCase& c = GetParam();
    // Save model and document both hold the full number of stages, so neither check stands in the
    // way of the grant.
    Character(c.exam, c.worn, ExamPromotionCommand::CompletionOf(c.exam)->stages,
              ExamPromotionCommand::CompletionOf(c.exam)->stages);
    const std::string rankName(ToString(c.exam));
    const docdb::Document before = UserDoc();
    PromotionExam* exam = OpenExam(c.exam);
    ASSERT_NE(exam, nullptr);
    Promotion* ceremony = ThroughCeremony(exam, c.division);
    ASSERT_NE(ceremony, nullptr);
    EXPECT_EQ(question, std::string(ExamClaim::kConfirmStart) + c.spokenRank + ExamClaim::kConfirmEnd);
    EXPECT_EQ(ceremony->shownRank, c.exam);
    EXPECT_EQ(ceremony->rankName->text, rankName);
    EXPECT_EQ(ceremony->rankIcon->sprite, ResourceManager::Instance->GetRankBadge(c.exam)->reference);
    EXPECT_EQ(TextFaults(ceremony->gameObject()), std::vector<std::string>{});
    EXPECT_EQ(UserDoc(), before) << "nothing is granted before the proceed";

    ASSERT_TRUE(ButtonAt(ceremony->gameObject(), "BtnProceed")->Click());
    // Two notices follow each other: the promotion with the new level cap, then, after a yes, the
    // one that says the exam is claimed. The exam screen is already closed when the first is
    // confirmed.
    ASSERT_TRUE(NoticeIs(TextFormat::Format(ExamClaim::kPromoted, rankName) + ExamClaim::kLevelCap));
    EXPECT_EQ(chat, std::vector<std::string>{std::string("Aki-99 has been promoted to ") + c.spokenRank + "!"});
    EXPECT_EQ(village->promotionExam, nullptr) << "the exam screen has closed";
    ASSERT_TRUE(PressYes());
    EXPECT_TRUE(NoticeIs(ExamClaim::kClaimed));

    const docdb::Document stored = UserDoc();
    const PlayerData& played = *Played();
    const std::string division = c.division ? c.division : "";
    EXPECT_EQ(docdb::FieldOrNull(stored, "rank").ToText(), rankName);
    EXPECT_EQ(played.rank, rankName);
    EXPECT_EQ(docdb::FieldOrNull(stored, "division").ToText(), division);
    EXPECT_EQ(played.division, division);
    // Exactly one, so both a missing outfit and one added twice would fail. The same is checked in
    // the save model below.
    EXPECT_EQ(Count(docdb::FieldOrNull(stored, "all_clothing"), c.clothing), 1);
    const std::vector<int> owned = played.GetAllClothing();
    EXPECT_EQ(std::count(owned.begin(), owned.end(), c.clothing), 1);
    EXPECT_EQ(Count(docdb::FieldOrNull(stored, "all_weapons"), 1000), c.weapon ? 1 : 0);
    if (c.jutsu) {
        // A newly granted jutsu goes to the end of the list.
        EXPECT_EQ(played.allJutsus.back(), c.jutsu);
    }
    // For exams without a jutsu this looks for the word "none" and expects no match.
    EXPECT_EQ(Count(docdb::FieldOrNull(stored, "all_jutsus"), docdb::Value(c.jutsu ? c.jutsu : "none")), c.jutsu ? 1 : 0);
    // Measured against the balance before the claim: a Chunin grant of 250 tokens on a balance of
    // 100 has to end at 350.
    EXPECT_EQ(Balance("token"), docdb::FieldOrNull(before, "token").ToInt32() + c.tokens);
    EXPECT_EQ(wallet->token->text, std::to_string(Balance("token")));

    const std::optional<docdb::Document> logs = Doc(std::string("users_logs/") + kUserId);
    // The branch follows the wallet's own threshold, so a change to that constant moves the
    // expectation with it. Above it there has to be exactly one entry, carrying the rank and the
    // amount.
    if (c.tokens > CanvasFunds::kLoggedTokenChange) {
        ASSERT_TRUE(logs);
        const docdb::List* entries = docdb::FieldOrNull(*logs, "logs").if_list();
        ASSERT_TRUE(entries && entries->size() == 1);
        const docdb::Map& entry = *entries->front().if_map();
        EXPECT_EQ(docdb::FieldOrNull(entry, "event").ToText(), "rank promotion to " + rankName);
        EXPECT_EQ(docdb::FieldOrNull(entry, "value").ToInt32(), c.tokens);
    } else {
        EXPECT_FALSE(logs) << "a change this small is not logged";
    }
}

// The Special Jounin exam appears twice, with men's and women's clothing and two divisions, and
// grants outfit 88 or 89 accordingly. The names are built from exam and clothing, such as
// ChuninMale, and have to stay unique within the suite.
INSTANTIATE_TEST_SUITE_P(
    Exams, ExamGrant,
    ::testing::Values(GrantCase{NinjaRank::Chunin, kMaleWorn, nullptr, 16, "genjutsu-437", false, 250, "Chunin"},
                      GrantCase{NinjaRank::Jounin, kFemaleWorn, nullptr, 26, "taijutsu-710", false, 400, "Jounin"},
                      GrantCase{NinjaRank::SpecialJounin, kMaleWorn, "Offense", 88, nullptr, true, 0, "Special Jounin"},
                      GrantCase{NinjaRank::SpecialJounin, kFemaleWorn, "Medical", 89, nullptr, true, 0, "Special Jounin"}),
    [](const auto& info) { return std::string(ToString(info.param.exam)) + (info.param.worn ? "Female" : "Male"); });

// The stored progress decides, not the save model; a claim made already pays nothing again.
TEST_F(ExamClaimTest, ARefusedGrantLeavesTheDocumentAndTheSaveModelAsTheyWere) {
    // In both cases the save model says 5 stages, so the claim opens and the ceremony plays. The
    // refusal comes only at the proceed, when the document is consulted: it holds 4 stages in the
    // first case and an earlier claim in the second.
    const struct {
        const char* what;
        int stored;
        bool claimedBefore;
        const char* notice;
    } cases[] = {
        {"stored progress short of the end", 4, false, ExamClaim::kNotFinished},
        {"claimed before", 5, true, ExamClaim::kClaimed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PlayerData& data = Character(NinjaRank::Chunin, kMaleWorn, 5, c.stored);
        if (c.claimedBefore) {
            // Claims are kept as a map from the exam's rank name to true.
            ASSERT_TRUE(store->Merge(UserPath(), {{ExamPromotionCommand::kClaimsField, docdb::Map{{"Chunin", true}}}}).ok());
        }
        const docdb::Document before = UserDoc();
        // A copy, because `data` refers to the live save model and would follow any change to it.
        const PlayerData model = data;
        PromotionExam* exam = OpenExam(NinjaRank::Chunin);
        ASSERT_NE(exam, nullptr);
        Promotion* ceremony = ThroughCeremony(exam);
        ASSERT_NE(ceremony, nullptr);
        ASSERT_TRUE(ButtonAt(ceremony->gameObject(), "BtnProceed")->Click());
        EXPECT_TRUE(NoticeIs(c.notice));
        EXPECT_EQ(UserDoc(), before);
        EXPECT_EQ(*Played(), model);
        EXPECT_TRUE(chat.empty());
        DismissPopup();
        // The screen has to be gone before the next case. OpenExam waits only for a pointer that
        // is not null, so it would take a closing exam for the new one.
        exam->Close();
        Frames(2);
    }
}

TEST_F(ExamClaimTest, AnUnfinishedExamOrADeclinedClaimChangesNothing) {
    // The reverse of the refused grant: the document says 5 but the save model says 4. The claim
    // is turned down at once, before any question is asked.
    Character(NinjaRank::Chunin, kMaleWorn, 4, 5);
    PromotionExam* exam = OpenExam(NinjaRank::Chunin);
    ASSERT_NE(exam, nullptr);
    ExamClaim::Claim(*exam);
    EXPECT_TRUE(NoticeIs(ExamClaim::kNotFinished));
    DismissPopup();
    Frames(2);

    // With the save model at 5 the same claim gets as far as its question. Answering no has to
    // leave the document alone and create no ceremony.
    Played()->chuninExamStage = 5;
    const docdb::Document before = UserDoc();
    ExamClaim::Claim(*exam);
    ASSERT_TRUE(Answer(false));
    Frames(5);
    EXPECT_EQ(exam->gameObject()->FindChild(Promotion::kTemplate), nullptr);
    EXPECT_EQ(UserDoc(), before);
}

TEST_F(ExamClaimTest, TheDivisionPanelShowsTheDivisionItsControlNames) {
    Character(NinjaRank::SpecialJounin, kMaleWorn, 6, 6);
    PromotionExam* exam = OpenExam(NinjaRank::SpecialJounin);
    ASSERT_NE(exam, nullptr);
    ExamClaim::Claim(*exam);
    Frames(2);
    CanvasDivisionSelection* panel = ExamClaim::DivisionPanel(*exam);
    ASSERT_TRUE(panel && Shown(panel));
    EXPECT_EQ(panel->selected, DivisionType::Intelligence) << "the panel opens on Intelligence";
    const struct {
        const char* name;
        DivisionType shown;
    } cases[] = {{"Offense", DivisionType::Offense}, {"Medical", DivisionType::Medical},
                 {"Scouting", DivisionType::Intelligence}, {"", DivisionType::Intelligence}};
    // The order matters: "Scouting" is no division and comes right after Medical, so ending on
    // Intelligence shows a fallback and not a selection left as it was. The empty name falls back
    // in the same way.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        panel->SelectClass(c.name);
        const std::string name(ToString(c.shown));
        const auto& divisions = ResourceManager::Instance->divisions;
        // The expected texts come from the division's catalogue record, so the test holds when
        // their wording changes.
        const auto record = std::find_if(divisions.begin(), divisions.end(),
                                         [&](const Division& d) { return d.division == c.shown; });
        ASSERT_NE(record, divisions.end());
        EXPECT_EQ(panel->selected, c.shown);
        EXPECT_EQ(panel->className->text, name + " Division");
        EXPECT_EQ(panel->classDesc->text, "<b>" + record->jutsu.name + "</b>\n" + record->jutsu.desc);
        EXPECT_EQ(TextFaults(panel->gameObject()), std::vector<std::string>{});
        // Checks every button both ways: the one named after the division is highlighted and the
        // others are not.
        for (ui::Button* button : panel->btnClasses)
            EXPECT_EQ(panel->Highlighted(button), button->gameObject()->name() == name) << button->gameObject()->name();
    }
    std::optional<DivisionType> confirmed;
    // The last selection was the empty name, so the panel should hand over Intelligence, the
    // division it shows.
    panel->onConfirm = [&](DivisionType d) { confirmed = d; };
    ASSERT_TRUE(ButtonAt(panel->gameObject(), "Frame/BtnConfirm")->Click());
    EXPECT_EQ(confirmed, DivisionType::Intelligence);
}

// The clothing worn decides the cut: 0 previews outfit 16, the one the Chunin grant gives a man,
// and 1 previews outfit 25.
TEST_F(ExamClaimTest, TheOutfitPreviewFollowsTheWornClothing) {
    const struct {
        int worn;
        int shown;
    } cases[] = {{kMaleWorn, 16}, {kFemaleWorn, 25}};
    engine::GameObject* holder = engine::GameObject::Create("Holder");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.worn);
        Play().clothingId = c.worn;
        ExamRewardClothing* preview = ExamRewardClothing::Create(holder, NinjaRank::Chunin);
        ASSERT_NE(preview, nullptr);
        const SOClothing outfit = *ItemManager::Instance->GetClothing(c.shown);
        EXPECT_EQ(preview->clothingIcon->sprite, outfit.icon.reference);
        ASSERT_TRUE(preview->rewardPreview->itemDetails);
        EXPECT_EQ(preview->rewardPreview->itemDetails->name, outfit.name);
        EXPECT_EQ(preview->rewardPreview->itemDetails->desc, outfit.desc);
        // Without this, two empty picture references would pass the sprite comparison above.
        EXPECT_FALSE(outfit.icon.reference.empty());
    }
    EXPECT_EQ(ExamRewardClothing::Create(holder, NinjaRank::NinjaTutor), nullptr) << "that exam grants no outfit";
}

}  // namespace
