// The healing trial played on the virtual clock from a seed: patients, sequences and clocks,
// the hearts that never come back, the slow-device offer, and the one result every run reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "content/template.h"
#include "engine/frame_rate.h"
#include "engine/input.h"
#include "engine/time.h"
#include "exams/minigame_heal.h"
#include "exams/minigame_hearts.h"
#include "minigame_world.h"

using namespace testing_support;

namespace {

// Plays the healing trial through its buttons, keys and panels, and checks its stages, hearts and
// results. The fixture sets short stages, seeds the random source and starts a run; PlayUntil then
// steps the clock while HealEveryone or KeyNext acts as the player, until a condition holds. One
// trial object serves several cases, so a case hides it before the next Begin and empties the
// result list where results are counted. Frame rate and time scale are shared by the whole program
// and have to be put back.
class HealingTest : public MinigameWorld<MinigameHeal> {
protected:
    HealingTest() : MinigameWorld(5, 0) {
        MakeWatched();
        // The first number is the patients to heal, which is why stage 1 reads 0/2; the second is
        // the length of a sequence and the third the seconds on a patient's clock. The last is the
        // chance of two arriving together: 0 brings one at a time, 1 a pair.
        game->stageConfigs = {{2, 2, 3, 0.5f, 0.8f, 0}, {2, 3, 3, 0.5f, 0.8f, 0.5f}, {3, 3, 3, 0.4f, 0.6f, 1}};
    }
    // The frame rate is global state. Resetting it here also covers a test that a failed ASSERT
    // left early.
    ~HealingTest() override { engine::FrameRate::Reset(); }

    // The seed is set before Show, so whatever the run draws from then on repeats for the same
    // seed. A failed ASSERT in a helper returns from the helper alone; the calling test carries
    // on.
    void Begin(std::uint64_t seed = 5) {
        random.Seed(seed);
        game->Show();
        Frames(1);
        ASSERT_TRUE(ButtonAt(root, "Content/Instruction/BtnStart")->Click());
    }
    // A player who enters every waiting patient's next icon, by its button, each frame.
    void HealEveryone() {
        for (MinigameHealNpc* npc : game->Patients()) {
            CanvasMinigameNpcHeal* panel = npc->canvas;
            if (npc->leaving() || panel->done() || panel->sequence().empty()) continue;
            // Read once, before the loop, so a patient gets one icon per call: a sequence of 3
            // takes three calls, which is 0.3 s of play under PlayUntil.
            const std::string& next = panel->sequence()[static_cast<std::size_t>(panel->position())];
            for (std::size_t i = 0; i < panel->icons.size(); ++i) {
                if (panel->icons[i] != next) continue;
                ASSERT_TRUE(ButtonAt(npc->gameObject(), "Panel/Icons/Btn" + game->iconNames[i])->Click());
            }
        }
    }
    // A player at a keyboard: the key of the next icon's first letter, for the rightmost patient.
    void KeyNext() {
        const std::vector<MinigameHealNpc*> patients = game->Patients();
        for (auto it = patients.rbegin(); it != patients.rend(); ++it) {
            MinigameHealNpc* npc = *it;
            CanvasMinigameNpcHeal* panel = npc->canvas;
            if (npc->leaving() || panel->done() || panel->sequence().empty()) continue;
            const std::string& next = panel->sequence()[static_cast<std::size_t>(panel->position())];
            // The next icon has to be among the panel's icons, because the found index is used
            // directly to read iconNames.
            const std::size_t at = static_cast<std::size_t>(std::find(panel->icons.begin(), panel->icons.end(), next) - panel->icons.begin());
            const char letter = game->iconNames[at][0];
            // Names starting with A or B get their own key and any other letter falls to C, so a
            // new icon name needs a branch here.
            engine::Input::Press(letter == 'A' ? engine::Key::A : letter == 'B' ? engine::Key::B : engine::Key::C);
            // One key per call, for one patient. The others wait for a later step while their
            // clocks run.
            return;
        }
    }
    // Steps the virtual clock by 0.1 s and asks done before acting, so the player does nothing
    // more once the condition holds. Since done runs at each step, a caller can also use it to
    // record what it sees on the way.
    bool PlayUntil(bool heal, const std::function<bool()>& done, double seconds = 120, bool byKeys = false) {
        for (double t = 0; t < seconds; t += 0.1) {
            if (done()) return true;
            if (heal && byKeys) KeyNext();
            if (heal && !byKeys) HealEveryone();
            Advance(0.1);
        }
        // Asked once more, because the last Advance may have brought the condition about.
        return done();
    }
    int Hearts() const { return minigame_hearts::CountFull(game->life); }
};

TEST_F(HealingTest, ScriptedPlayersPassOrFailWithOneResult) {
    struct Case {
        const char* what;
        std::uint64_t seed;
        bool heal;
        bool byKeys;
        bool passes;
    };
    const Case cases[] = {
        {"heals everyone", 5, true, false, true},
        {"heals everyone, another seed", 17, true, false, true},
        {"heals everyone by the keys", 23, true, true, true},
        {"heals nobody", 5, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        results.clear();
        Begin(c.seed);
        EXPECT_EQ(game->stageLabel->text, "Stage 1/3");
        EXPECT_EQ(game->npcHealed->text, "0/2");
        std::vector<std::string> stages;
        // The condition doubles as a recorder: it notes the stage label whenever it differs from
        // the last one noted, so a skipped, repeated or reordered stage shows up in the comparison
        // below.
        ASSERT_TRUE(PlayUntil(c.heal, [&] {
            if (stages.empty() || stages.back() != game->stageLabel->text) stages.push_back(game->stageLabel->text);
            return !results.empty();
        }, 120, c.byKeys));
        ExpectOneResult(c.passes);
        EXPECT_TRUE(game->Patients().empty()) << "the beds are cleared at the end";
        if (c.passes) {
            EXPECT_EQ(stages, (std::vector<std::string>{"Stage 1/3", "Stage 2/3", "Stage 3/3"}));
            EXPECT_EQ(Hearts(), 3);
        } else {
            // Patients who die do not count towards the goal of 2, so a player who heals nobody
            // loses all three hearts without leaving stage 1.
            EXPECT_EQ(stages, std::vector<std::string>{"Stage 1/3"});
            EXPECT_EQ(Hearts(), 0);
        }
        root->SetActive(false);
        Frames(2);
        // Hiding a run in progress reports a failure, so hiding a finished one must add nothing to
        // the list.
        EXPECT_EQ(results.size(), 1u);
    }
}

// A patient's panel: a wrong icon is a death at once, and nothing more is taken from it.
TEST_F(HealingTest, APatientIsHealedByItsSequenceAndKilledByAWrongIconOrItsClock) {
    struct Case {
        const char* what;
        int rightIcons;
        bool wrongAfter;
        double wait;
        const char* ends;
        int hearts;
    };
    const Case cases[] = {
        {"whole sequence", 3, false, 0, "Healed", 3},
        {"wrong first icon, tapped twice", 0, true, 0, "Died", 2},
        {"wrong last icon", 2, true, 0, "Died", 2},
        {"clock runs out", 1, false, 2.8, "Died", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A goal of 5 keeps the stage open after one heal, and a last number of 0 brings a single
        // patient, so the front patient is the one under test. The clock is 3 s.
        game->stageConfigs = {{5, 3, 3, 20, 20, 0}};
        root->SetActive(false);
        Begin(3);
        Frames(2);
        ASSERT_EQ(game->Patients().size(), 1u);
        MinigameHealNpc* npc = game->Patients().front();
        CanvasMinigameNpcHeal* panel = npc->canvas;
        ASSERT_EQ(panel->sequence().size(), 3u);
        for (int i = 0; i < c.rightIcons; ++i) panel->Heal(panel->sequence()[static_cast<std::size_t>(i)]);
        if (c.wrongAfter) {
            const std::string right = panel->sequence()[static_cast<std::size_t>(panel->position())];
            // Takes the first icon unless that is the right one, then the second, so the choice is
            // wrong whatever the seed drew.
            const std::string wrong = right == panel->icons[0] ? panel->icons[1] : panel->icons[0];
            // Kept from before the tap, so that the cell checked is the tapped one even if the
            // position changes.
            const int at = panel->position();
            panel->Heal(wrong);
            EXPECT_FALSE(Shown(panel->Cell(at))) << "the tapped cell is hidden";
            // The second tap must cost nothing: the case expects 2 hearts, not 1.
            panel->Heal(wrong);
        }
        if (c.wait > 0) {
            Advance(c.wait);
            EXPECT_FALSE(npc->leaving()) << "the clock has time left";
            // The clock of 3 s must end between 2.8 s and 3.3 s of waiting. The right icon entered
            // before the wait does not stop it.
            ASSERT_TRUE(Until([&] { return npc->leaving(); }, 0.5));
        }
        EXPECT_EQ(npc->gameObject()->name(), c.ends);
        EXPECT_EQ(Hearts(), c.hearts);
        EXPECT_EQ(game->healed(), c.hearts == 3 ? 1 : 0);
        // The handle turns false once the patient is destroyed, so the checks below do not touch a
        // pointer that may have gone. They bracket the 1 s stay: there after 0.9 s, gone after 1.1
        // s.
        engine::Ref<MinigameHealNpc> kept = npc->RefAs(npc);
        Advance(0.9);
        EXPECT_TRUE(kept) << "still on the bed";
        Advance(0.2);
        EXPECT_FALSE(kept) << "off the bed after 1 s";
    }
}

TEST_F(HealingTest, ArrivalsKeepToTheGoalAndTheFreeBeds) {
    struct Case {
        const char* what;
        MinigameHeal::StageConfig config;
        double seconds;
        std::size_t patients;
    };
    // The last number asks for pairs throughout. A goal of 1 still admits one patient, and a goal
    // of 20 stops at the four beds. The 30 s clocks outlast the 8 s wait, so no death frees a bed.
    const Case cases[] = {
        {"always two, one left to heal", {1, 3, 30, 10, 10, 1}, 0.5, 1},
        {"always two, two to heal", {2, 3, 30, 10, 10, 1}, 0.5, 2},
        {"every bed taken, no more placed", {20, 3, 30, 0.1f, 0.1f, 1}, 8, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game->stageConfigs = {c.config};
        root->SetActive(false);
        Begin(9);
        Advance(c.seconds);
        EXPECT_EQ(game->Patients().size(), c.patients);
    }
}

// The offer to complete the trial rests on the window's averaged rate: never headless, and not
// at exactly 24.
TEST_F(HealingTest, ASlowDeviceIsOfferedToCompleteTheTrial) {
    struct Case {
        const char* what;
        bool measuring;
        double fps;
        bool asked;
        bool accept;
    };
    const Case cases[] = {
        {"headless", false, 10, false, false},
        {"24 frames a second", true, 24, false, false},
        {"23 frames a second, accepted", true, 23, true, true},
        {"10 frames a second, declined", true, 10, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        results.clear();
        engine::FrameRate::SetMeasuring(c.measuring);
        // Enough equal frames to outweigh what the case before recorded, so that the average comes
        // out at this case's rate.
        for (int i = 0; i < 200; ++i) engine::FrameRate::Record(1.0 / c.fps);
        root->SetActive(false);
        Frames(2);
        // Emptied again because hiding the declined or unasked run of the case before reports a
        // failure that does not belong to this one.
        results.clear();
        Begin(4);
        Frames(1);
        ASSERT_EQ(Popup() == MinigameHeal::kSlowDevice, c.asked);
        if (c.asked) {
            EXPECT_TRUE(game->Patients().empty()) << "nobody arrives while the question is up";
            ASSERT_TRUE(Answer(c.accept));
        }
        if (c.accept) {
            Frames(1);
            EXPECT_EQ(results, std::vector<bool>{true}) << "at once";
            ExpectOneResult(true);
        } else {
            // Long enough for a patient to arrive and shorter than the 3 s clock, so no death can
            // interfere.
            Advance(2);
            EXPECT_FALSE(game->Patients().empty()) << "plays on";
            EXPECT_TRUE(results.empty());
        }
    }
    engine::FrameRate::SetMeasuring(false);
}

TEST_F(HealingTest, PausingLeavingAndGivingUpEachReportOnce) {
    enum class Stop { Pause, Hide, Close, GiveUpTwice, LastDeathWhileOthersWait };
    struct Case {
        const char* what;
        Stop stop;
        bool passes;
    };
    const Case cases[] = {
        {"paused, then healed to the end", Stop::Pause, true},
        {"hidden mid-stage", Stop::Hide, false},
        {"screen closed mid-stage", Stop::Close, false},
        {"given up twice", Stop::GiveUpTwice, false},
        {"third death with others on the beds", Stop::LastDeathWhileOthersWait, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        results.clear();
        // The closing case leaves root null, and the case after it needs a new trial. Other cases
        // reuse the one they have.
        if (!root) MakeWatched();
        game->stageConfigs = {{2, 2, 3, 0.3f, 0.3f, 1}};
        root->SetActive(false);
        Begin(8);
        // With pairs certain, two patients are soon on the beds, so each interruption falls in the
        // middle of a stage.
        ASSERT_TRUE(PlayUntil(false, [this] { return game->Patients().size() >= 2; }, 5));
        switch (c.stop) {
            case Stop::Pause:
                engine::Time::setTimeScale(0);
                // Twenty times the 3 s clock: a clock that ignored the time scale would have cost
                // hearts by now.
                Advance(60);
                EXPECT_EQ(Hearts(), 3) << "no clock runs while paused";
                engine::Time::setTimeScale(1);
                ASSERT_TRUE(PlayUntil(true, [this] { return !results.empty(); }));
                break;
            case Stop::Hide:
                root->SetActive(false);
                break;
            case Stop::Close:
                engine::Destroy(root);
                root = nullptr;
                break;
            case Stop::GiveUpTwice:
                ButtonAt(root, "BtnGiveUp")->Click();
                // Pressed again with no frame between, so the first press alone must close the run
                // to further reports.
                ButtonAt(root, "BtnGiveUp")->Click();
                break;
            case Stop::LastDeathWhileOthersWait: {
                // Two hearts are taken directly, so that the one wrong icon below costs the last
                // while the other patient still waits.
                minigame_hearts::LoseOne(game->life);
                minigame_hearts::LoseOne(game->life);
                CanvasMinigameNpcHeal* first = game->Patients().front()->canvas;
                const std::string right = first->sequence().front();
                first->Heal(right == first->icons[0] ? first->icons[1] : first->icons[0]);
                Frames(1);
                EXPECT_TRUE(game->Patients().empty()) << "the others' panels go at once";
                break;
            }
        }
        Frames(1);
        ExpectOneResult(c.passes);
        if (root) root->SetActive(false);
        Frames(2);
        EXPECT_EQ(results.size(), 1u);
    }
}

}  // namespace
