// The authored jutsu visuals: every jutsu has one, its caster's animation drives its states,
// its keyframes land the hit (or the effects) and end it, and each plays out in a headless
// battle; malformed visuals are refused with their reason.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "battle/jutsu.h"
#include "battle/jutsu_visual_catalogue.h"
#include "content/delivery.h"
#include "content/template.h"
#include "data/jutsu_codec.h"
#include "battle/move.h"
#include "battle/random_sprite.h"
#include "battle/spawn.h"
#include "battle/stick.h"
#include "skill_test_support.h"

namespace {

// A file that cannot be opened gives an empty string and no error here, so a wrong path first
// shows when the caller parses the text.
std::string Read(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The jutsu the catalogues author: the entries, the susanoo forms' jutsu and the divisions'.
std::vector<SOJutsu> AuthoredJutsu() {
    // Reads the content files directly instead of going through JutsuManager, so the tests cover
    // what is authored without a running game.
    const Json doc = Json::parse(Read(content::Delivery::ContentDir() / "catalogues" / "jutsu.json"));
    std::vector<SOJutsu> out;
    for (const auto& e : doc["entries"]) {
        const std::string kind = e.value("kind", "");
        if (kind != "Jutsu" && kind != "Susanoo") continue;
        // A Susanoo entry wraps its jutsu in a "jutsu" field, while a Jutsu entry is the jutsu
        // itself.
        auto read = JutsuCodec::ReadJutsu(kind == "Jutsu" ? e : e["jutsu"]);
        // An ASSERT would not compile in a function that returns a value, so a bad entry is
        // reported, left out of the list, and the reading goes on.
        EXPECT_TRUE(read) << read.message;
        if (read) out.push_back(read.value);
    }
    // The divisions' special class jutsu come with the resource lists.
    const Json resources = Json::parse(Read(content::Delivery::ContentDir() / "catalogues" / "resources.json"));
    for (const auto& e : resources["entries"]) {
        if (e.value("id", "") != "divisions") continue;
        for (const auto& v : e["values"]) {
            auto read = JutsuCodec::ReadJutsu(v["jutsu"]);
            EXPECT_TRUE(read) << read.message;
            if (read) out.push_back(read.value);
        }
    }
    return out;
}

// A file that does not parse fails the test but still returns an empty File, so callers never
// dereference an empty optional.
JutsuVisualCatalogue::File Authored() {
    std::string error;
    auto file = JutsuVisualCatalogue::Parse(Read(content::Delivery::ContentDir() / JutsuVisualCatalogue::kReference), error);
    EXPECT_TRUE(file) << error;
    return file ? *file : JutsuVisualCatalogue::File{};
}

// Lists the event functions in the order they fire, whatever order they were written in. A
// "Destroy" at 0.5 written before an "InflictDamage" at 0.2 comes out second, and events at the
// same time keep their written order. The clip itself is not changed.
std::vector<std::string> Functions(const engine::AnimationClip& clip) {
    std::vector<engine::AnimationEventKey> keys = clip.events;
    std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
    std::vector<std::string> out;
    for (const auto& k : keys) out.push_back(k.function);
    return out;
}

TEST(JutsuVisuals, EverySchoolAndTheSpecialClassAreAuthored) {
    // Sets are enough because the question is whether a school or id occurs at all, not how often.
    std::set<std::string> schools, ids;
    for (const SOJutsu& j : AuthoredJutsu()) {
        schools.insert(std::string(j.School()));
        ids.insert(j.id);
    }
    for (const char* school : {"fire", "water", "earth", "lightning", "wind", "taijutsu", "genjutsu"}) {
        EXPECT_TRUE(schools.count(school)) << school;
    }
    for (const char* id : {"genjutsu-2000", "genjutsu-2001", "genjutsu-2002", "genjutsu-2003", "genjutsu-2004"}) {
        EXPECT_TRUE(ids.count(id)) << id << " (a special class jutsu)";
    }
}

// The caster's animation (its animationName) spawns the object and moves it to its last state;
// that state hits (a damage jutsu) or applies the effects and resumes (one without damage),
// then ends the object. A taijutsu's own animation lands the blow; its object only shows it.
TEST(JutsuVisuals, EveryJutsusKeyframesRaiseWhatTheBattleListensFor) {
    const auto file = Authored();
    std::map<std::string, const JutsuVisualDefinition*> byTemplate;
    // The map points into file.visuals, so file has to stay alive and unchanged for the whole
    // test. If two visuals share a template, the later one wins.
    for (const auto& v : file.visuals) byTemplate[v.templateName] = &v;
    const auto jutsus = AuthoredJutsu();
    // An almost empty catalogue would let the loop below pass without checking much.
    ASSERT_GE(jutsus.size(), 30u);
    for (const SOJutsu& j : jutsus) {
        SCOPED_TRACE(j.id);
        // This has to stop the test: for a missing template, operator[] would add a null pointer
        // that the next line dereferences.
        ASSERT_TRUE(byTemplate.count(j.assetRef.reference)) << "no visual at " << j.assetRef.reference;
        const JutsuVisualDefinition& v = *byTemplate[j.assetRef.reference];
        EXPECT_EQ(v.jutsu, j.id);
        ASSERT_TRUE(file.casterAnimations.count(j.animationName)) << "no caster animation " << j.animationName;
        const auto caster = Functions(file.casterAnimations.at(j.animationName).clip);
        if (j.IsTaijutsu()) {
            // The blow is the caster's own; the object only shows it, and stays until it lands
            // (its end lets the loaded instance go, which the blow strikes through).
            ASSERT_EQ(caster, (std::vector<std::string>{"SpawnJutsu", "InflictTaijutsuDamage"}));
            ASSERT_EQ(v.states.size(), 1u);
            EXPECT_EQ(Functions(v.states[0]), std::vector<std::string>{"Destroy"});
            const auto& clip = file.casterAnimations.at(j.animationName).clip;
            // The spawn time plus the length of the object's state is when the object ends.
            // Spawned at 0.2 with a length of 0.8 it ends at 1.0, which is late enough for a blow
            // at 0.6. The events are taken by index here, unsorted, so they must be written in
            // time order.
            EXPECT_GT(clip.events[0].time + v.states[0].length, clip.events[1].time) << "the object outlives the blow";
            EXPECT_FALSE(v.states[0].frames.empty());
            // The remaining checks are about moving an object through its states, which a
            // taijutsu's single state has no part in.
            continue;
        }
        ASSERT_FALSE(caster.empty());
        EXPECT_EQ(caster.front(), "SpawnJutsu") << "the object exists before it is moved on";
        const auto steps = std::count(caster.begin(), caster.end(), "NextJutsuState");
        // Spawning puts the object in its first state and each NextJutsuState moves it on by one,
        // so two steps need three states. One step fewer would never reach the hit, and one more
        // would have no state to go to.
        ASSERT_EQ(static_cast<std::size_t>(steps + 1), v.states.size()) << "the caster reaches the last state exactly";
        // Written as s + 1 < size() because size() - 1 would wrap round to a huge number for an
        // empty list.
        for (std::size_t s = 0; s + 1 < v.states.size(); ++s) {
            EXPECT_TRUE(v.states[s].events.empty()) << "a waiting state does nothing";
            EXPECT_TRUE(v.states[s].loop) << "a waiting state lasts until moved on";
        }
        const auto last = Functions(v.states.back());
        ASSERT_FALSE(last.empty());
        EXPECT_EQ(last.back(), "Destroy");
        const std::string hit = j.maxDamage > 0 ? "InflictDamage" : "AddEffects";
        // Exactly one: without it the jutsu would never land, and a second one would land it
        // twice.
        EXPECT_EQ(std::count(last.begin(), last.end(), hit), 1) << hit;
        if (j.maxDamage == 0) {
            for (const auto& k : v.states.back().events) {
                if (k.function == "AddEffects") {
                    // The parameter is what makes AddEffects resume the battle. A jutsu without
                    // damage has no hit to do that, so with another value the battle would stay
                    // paused.
                    EXPECT_EQ(k.intParameter, 1) << "the battle goes on after the effects";
                }
            }
        }
        for (const auto& clip : v.states) {
            for (const auto& frame : clip.frames) {
                // Checked on disk because a missing picture would not stop the visual from
                // parsing.
                EXPECT_TRUE(std::filesystem::exists(content::Delivery::ContentDir() / frame.sprite)) << frame.sprite;
            }
        }
        if (v.randomSprite) {
            for (const auto& s : v.randomSprite->sprites) {
                EXPECT_TRUE(std::filesystem::exists(content::Delivery::ContentDir() / s)) << s;
            }
        }
    }
}

// Adds nothing of its own: SkillField brings the world, the fighters and the battle systems that
// the test drives by hand.
class JutsuVisualsInBattle : public ::testing::Test, public skill_test::SkillField {};

// Each damage jutsu's object, cast by a player fighter and driven by its caster's keyframes,
// lands on the enemy side and goes; each effects-only one applies its effects and resumes.
TEST_F(JutsuVisualsInBattle, EveryJutsuPlaysOutHeadless) {
    const auto file = Authored();
    // Registering comes first, since Instantiate below looks the object up by its template name.
    for (const auto& v : file.visuals) JutsuVisualCatalogue::Register(v);
    for (const SOJutsu& j : AuthoredJutsu()) {
        // A taijutsu lands through the caster's own animation, which is not played here, so its
        // object alone would never hurt the enemy.
        if (j.IsTaijutsu()) continue;
        SCOPED_TRACE(j.id);
        Player* caster = Caster(WestMid);
        auto* enemy = Fighter<EnemyNPC>("Target", "EnemyNPC", EastMid, 50, 5000);
        // The dodge chance is cleared in both the base and the effective stats, so neither can
        // make the hit miss.
        enemy->statsMod->dodgeChance = enemy->statsMod->Effective().dodgeChance = 0;
        caster->statsMod->Effective().accuracy = 1;
        spawn->Spawn({caster, enemy});
        targets->SetCustomTarget(enemy);
        system->SetWhosTurn(caster);
        // The battle systems are shared by all the jutsu in this loop, so the ATB is cancelled
        // before each cast to keep an earlier one out of the check at the end.
        atb->Cancel();

        // Stands in for the caster's SpawnJutsu keyframe: the object is created, given its jutsu
        // and caster, and only then moved on.
        engine::GameObject* o = content::Instantiate(j.assetRef.reference, nullptr);
        ASSERT_NE(o, nullptr);
        auto* jutsu = o->GetComponent<Jutsu>();
        ASSERT_NE(jutsu, nullptr);
        jutsu->jutsuInfo = j;
        jutsu->SetData(caster);
        // Advancing the world may destroy the object. The reference then turns false, where the
        // plain pointer would dangle.
        auto ref = o->ref();
        // The caster's keyframes after the spawn: each NextJutsuState at its time.
        const auto& clip = file.casterAnimations.at(j.animationName).clip;
        double now = 0;
        for (const auto& k : clip.events) {
            if (k.function != "NextJutsuState") continue;
            // Keyframe times count from the start of the clip while Advance takes a step, so the
            // difference is passed: keys at 0.4 and 1.0 advance by 0.4 and then by 0.6. This too
            // relies on events written in time order.
            world.Advance(k.time - now);
            now = k.time;
            jutsu->NextState();
        }
        // Leaves two seconds for the last state to land its hit or effects and to destroy the
        // object.
        world.Advance(2);
        EXPECT_FALSE(ref) << "the object ended itself";
        if (j.maxDamage > 0) {
            EXPECT_LT(enemy->Hp(), 5000) << "the hit landed";
        } else {
            // Either sign will do: a resume that is still waiting, or a battle that is already
            // running again.
            EXPECT_TRUE(atb->resumeWaiting() || !atb->isPausedx) << "the battle went on";
        }
        // Clears the field for the next jutsu, and the two frames give the removal time to go
        // through.
        spawn->RemoveAllCharacters();
        world.Frames(2);
    }
}

TEST(JutsuVisualFile, MalformedVisualsAreRefusedWithTheirReason) {
    struct Case {
        const char* what;
        const char* visual;
        const char* reason;
    };
    const Case cases[] = {
        {"no template", R"({"jutsu": "fire-0"})", "needs a template"},
        {"unknown placement", R"({"template": "t", "jutsu": "j", "placement": "fly"})", "placement must be"},
        {"a placed object without states", R"({"template": "t", "jutsu": "j", "placement": "spawn"})", "needs its states"},
        {"states out of order",
         R"({"template": "t", "jutsu": "j", "states": [{"name": "State2", "length": 1}]})", "must be named State1"},
        {"four states",
         R"({"template": "t", "jutsu": "j", "states": [{"name": "State1"}, {"name": "State2"}, {"name": "State3"}, {"name": "State4"}]})",
         "at most three"},
        {"an event past the clip",
         R"({"template": "t", "jutsu": "j", "states": [{"name": "State1", "length": 1, "events": [{"time": 2, "function": "Destroy"}]}]})",
         "within the clip"},
        {"an event without a function",
         R"({"template": "t", "jutsu": "j", "states": [{"name": "State1", "length": 1, "events": [{"time": 0.5}]}]})",
         "needs a function"},
        {"a flicker with one picture",
         R"({"template": "t", "jutsu": "j", "randomSprite": {"sprites": ["a.png", "a.png"]}})", "two different sprites"},
        {"an unknown body point",
         R"({"template": "t", "jutsu": "j", "placement": "stick", "stick": {"stickTo": "Knee"}, "states": [{"name": "State1"}]})",
         "stickTo"},
        {"an offset of one number",
         R"({"template": "t", "jutsu": "j", "placement": "move", "move": {"offset": [1]}, "states": [{"name": "State1"}]})",
         "offsets of two numbers"},
    };
    for (const Case& c : cases) {
        std::string error;
        // Wraps the fragment as the single entry of a file, which is why the error must name
        // visuals[0] as well as the reason.
        const auto file = JutsuVisualCatalogue::Parse(std::string(R"({"visuals": [)") + c.visual + "]}", error);
        EXPECT_FALSE(file) << c.what;
        // Looks for a part of the message, so its wording may change as long as the key phrase
        // stays.
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
        EXPECT_NE(error.find("visuals[0]"), std::string::npos) << c.what << ": " << error;
    }
    std::string error;
    // The root must be an object holding the visuals; a bare list is refused.
    EXPECT_FALSE(JutsuVisualCatalogue::Parse("[]", error));
    EXPECT_FALSE(JutsuVisualCatalogue::Parse(R"({"visuals": [], "casterAnimations": {"cast": {"length": 1, "frame": ""}}})", error));
    // An empty list of visuals is valid, so the refusals above come from the broken entries and
    // not from a file with little in it.
    EXPECT_TRUE(JutsuVisualCatalogue::Parse(R"({"visuals": []})", error)) << error;
}

TEST(JutsuVisualFile, ABuiltObjectCarriesItsPlacementAndStartsInItsFirstState) {
    testing_support::TestWorld world;
    const auto file = Authored();
    for (const auto& v : file.visuals) {
        // A visual without states has no State1 for its object to start in.
        if (v.states.empty()) continue;
        SCOPED_TRACE(v.templateName);
        JutsuVisualCatalogue::Register(v);
        engine::GameObject* o = content::Instantiate(v.templateName, nullptr);
        ASSERT_NE(o, nullptr);
        auto* jutsu = o->GetComponent<Jutsu>();
        ASSERT_NE(jutsu, nullptr);
        // Checked before any frame has run, so the object must be in its first state as soon as it
        // is built.
        EXPECT_EQ(jutsu->animator->currentState(), "State1");
        using P = JutsuVisualDefinition::Placement;
        // Comparing two truth values checks both directions: the component is there for its own
        // placement and absent for any other.
        EXPECT_EQ(o->GetComponent<Move>() != nullptr, v.placement == P::Move);
        EXPECT_EQ(o->GetComponent<Stick>() != nullptr, v.placement == P::Stick);
        EXPECT_EQ(o->GetComponent<Spawn>() != nullptr, v.placement == P::Spawn);
        EXPECT_EQ(o->GetComponent<RandomSprite>() != nullptr, v.randomSprite.has_value());
        // The world is shared by the whole loop, so each object is destroyed before the next one
        // is built.
        engine::Destroy(o);
    }
}

}  // namespace
