// Live PvP signal writers: which device writes, whom the signal names, when it goes out.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "battle/battle_system.h"
#include "battle/enemy_npc.h"
#include "data/jutsu_manager.h"
#include "pvp/live_pvp_system.h"
#include "test_world.h"

namespace {

using docdb::Map;
using docdb::Value;

// The expected values of every identity field checked in this file are these two ids: a payload
// names a user, not a tag or a fighter object.
constexpr const char* kMe = "user_me";
constexpr const char* kRival = "user_rival";

// The fixture stands for one device in a live match. It owns the local fighter, knows one fighter
// as the opponent and has an ally that is neither. Instead of reaching a room, each update lands
// in sent, where the tests count and read it.
class LivePvpSystemTest : public testing::Test {
public:
    LivePvpSystemTest() {
        pvp = engine::GameObject::Create("LivePvp")->AddComponent<LivePvpSystem>();
        pvp->myUserId = kMe;
        pvp->enemyId = kRival;
        pvp->isHost = true;
        local = Fighter("Player");
        rival = Fighter("PlayerEnemyLive");
        ally = Fighter("PlayerAllyNPC");
        pvp->opponent = rival;
        battle = engine::GameObject::Create("Battle")->AddComponent<BattleSystem>();
        auto* jutsus = engine::GameObject::Create("Catalogues")->AddComponent<JutsuManager>();
        // Only fire-0 and fire-1 go into the catalogue, and only fire-1 has a Susanoo type. A
        // later test relies on fire-9 being absent.
        SOJutsu plain;
        plain.id = "fire-0";
        SOJutsu susanoo;
        susanoo.id = "fire-1";
        susanoo.susanooType = SusanooType::Trigger;
        jutsus->fireJutsus = {plain, susanoo};
        // The room write adds "signal" from the name; the update it is handed must not set it.
        pvp->writeSignal = [this](const std::string& name, Map fields) {
            EXPECT_EQ(fields.count("signal"), 0u);
            // Keeping the name in the captured map lets a test check which signal each update
            // belongs to, and in what order two of them were written.
            fields["signal"] = Value(name);
            sent.push_back(std::move(fields));
        };
    }

    // All three fighters, the local one included, are the same component type, so what sets them
    // apart is the tag given here and the pvp->opponent pointer.
    static Character* Fighter(const char* tag) {
        auto* fighter = engine::GameObject::Create(tag)->AddComponent<EnemyNPC>();
        fighter->tag = tag;
        return fighter;
    }

    // The payload map of the one update sent, or none.
    const Map* OnlyPayload(const char* key) const {
        // Null covers three failures at once: not exactly one update, an update without the key,
        // and a value that is not a map. Two updates give null even if one holds the key, so this
        // does not suit a Susanoo cast, which writes twice.
        if (sent.size() != 1 || !sent[0].count(key)) return nullptr;
        return sent[0].at(key).if_map();
    }

    // Declared first, so it is destroyed after the other members. The raw pointers below are
    // borrowed: the fixture deletes none of them.
    testing_support::TestWorld world;
    LivePvpSystem* pvp = nullptr;
    BattleSystem* battle = nullptr;
    Character* local = nullptr;
    Character* rival = nullptr;
    Character* ally = nullptr;
    // Updates in the order they were written. The checks count entries, so a test must clear this
    // before each new case or leftovers from the last one fail it.
    std::vector<Map> sent;
};

// Here the fighter passed in decides everything. The local fighter is written under this user's
// id, the ally under the rival's id, and the opponent's fighter produces no update. All thirteen
// writers are run against all three sides.
TEST_F(LivePvpSystemTest, TheFighterRuleNamesTheFighterAndSilencesTheOpponentsDevice) {
    // payloadKey is the field of the update that holds the payload map, and identity is the field
    // inside that map naming the fighter. The second differs between signals, so a new writer
    // needs both.
    struct Writer {
        const char* payloadKey;
        const char* identity;
        std::function<void(LivePvpSystem&, Character*)> send;
    } writers[] = {
        {"canvas_vs_finish", "sender", [](LivePvpSystem& p, Character* f) { p.SendCanvasVsFinishSignal(f); }},
        {"cast_jutsu", "caster", [](LivePvpSystem& p, Character* f) { p.SendCastJutsuSignal(f, "fire-0"); }},
        {"cast_talent", "caster", [](LivePvpSystem& p, Character* f) { p.SendCastTalentSignal(f, "Spark"); }},
        {"susanoo_activate", "caster", [](LivePvpSystem& p, Character* f) { p.SendActivateSusanooSignal(f, 3); }},
        {"remove_other_susanoos", "caster", [](LivePvpSystem& p, Character* f) { p.SendRemoveOtherSusanoosSignal(f); }},
        {"charge", "charger", [](LivePvpSystem& p, Character* f) { p.SendChargeSignal(f); }},
        {"weapon_attack_anim", "attacker", [](LivePvpSystem& p, Character* f) { p.SendWeaponAttackSignal(f); }},
        {"weapon_attack_damage", "attacker",
         [](LivePvpSystem& p, Character* f) { p.SendInflictWeaponAttackDamageSignal(40, true, f); }},
        {"jutsu_inflict_damage", "caster",
         [](LivePvpSystem& p, Character* f) { p.SendJutsuInflictDamageSignal(f, 70, false, 2); }},
        {"effect_resist", "receiver", [](LivePvpSystem& p, Character* f) { p.SendIsEffectResistedSignal(f, "Stun"); }},
        {"purify", "receiver", [](LivePvpSystem& p, Character* f) { p.SendPurifySignal(f); }},
        {"death", "who_died", [](LivePvpSystem& p, Character* f) { p.SendDeathSignal(f); }},
        {"run", "who_ran", [](LivePvpSystem& p, Character* f) { p.SendRunSignal(f); }},
    };
    struct Side {
        // A pointer to a member, not to a fighter: it is resolved against the fixture by this->*
        // at the call below.
        Character* LivePvpSystemTest::*fighter;
        const char* named;  // nullptr: not written
    } sides[] = {{&LivePvpSystemTest::local, kMe}, {&LivePvpSystemTest::rival, nullptr}, {&LivePvpSystemTest::ally, kRival}};
    for (const Writer& w : writers) {
        for (const Side& side : sides) {
            sent.clear();
            w.send(*pvp, this->*side.fighter);
            if (!side.named) {
                EXPECT_TRUE(sent.empty()) << w.payloadKey;
                continue;
            }
            const Map* payload = OnlyPayload(w.payloadKey);
            ASSERT_NE(payload, nullptr) << w.payloadKey;
            EXPECT_EQ(payload->at(w.identity), Value(side.named)) << w.payloadKey;
            // Every payload here carries a random_key except the run one, whose repeats must stay
            // equal. The std::string wrapper makes this a comparison of text; two bare const char*
            // would compare addresses.
            EXPECT_EQ(payload->count("random_key"), std::string(w.payloadKey) == "run" ? 0u : 1u) << w.payloadKey;
        }
    }
    sent.clear();
    // The table only checks the identity, so this call checks where the other arguments land: the
    // 3 must arrive in damage_info and the true in is_crit.
    pvp->SendJutsuInflictDamageSignal(local, 70, true, 3);
    ASSERT_NE(OnlyPayload("jutsu_inflict_damage"), nullptr);
    EXPECT_EQ(OnlyPayload("jutsu_inflict_damage")->at("damage_info"), Value(3));
    EXPECT_EQ(OnlyPayload("jutsu_inflict_damage")->at("is_crit"), Value(true));
}

// These signals take no fighter. The writer looks at whose turn the battle has: if it is the local
// fighter's, the update goes out and names the rival, otherwise nothing is written.
TEST_F(LivePvpSystemTest, TheTurnRuleNamesTheSideNotActingAndOnlyTheActorWrites) {
    struct Writer {
        const char* payloadKey;
        const char* identity;
        std::function<void(LivePvpSystem&)> send;
    } writers[] = {
        {"dodge", "dodger", [](LivePvpSystem& p) { p.SendDodgeSignal(); }},
        {"debuff_clear", "receiver", [](LivePvpSystem& p) { p.SendDebuffClearSignal(); }},
        {"disperse", "receiver", [](LivePvpSystem& p) { p.SendDisperseSignal(); }},
        {"genjutsu_rebound_text_pop_up", "receiver", [](LivePvpSystem& p) { p.SendGenjutsuReboundTextPopUpSignal(); }},
    };
    for (const Writer& w : writers) {
        // The cast on nullptr is needed because a braced list in a range-for must deduce a single
        // element type.
        for (Character* acting : {local, rival, ally, static_cast<Character*>(nullptr)}) {
            sent.clear();
            battle->SetWhosTurn(acting);
            w.send(*pvp);
            // The ally's turn is silent too, unlike in the fighter rule above, where an ally's
            // signal is written. A battle with nobody acting must also be handled without an
            // update.
            if (acting != local) {
                EXPECT_TRUE(sent.empty()) << w.payloadKey;
                continue;
            }
            const Map* payload = OnlyPayload(w.payloadKey);
            ASSERT_NE(payload, nullptr) << w.payloadKey;
            EXPECT_EQ(payload->at(w.identity), Value(kRival)) << w.payloadKey;
        }
    }
}

TEST_F(LivePvpSystemTest, OwnFlagsFollowTheSideThatWrites) {
    // The flags sit at the top level of the update, beside the payload. Most are named for the
    // side that writes, so isHost picks between the _host and _guest names. The turn clear
    // differs: sent as host, it puts 0 into the guest's jutsu_load_finish_guest.
    struct Case {
        bool isHost;
        std::function<void(LivePvpSystemTest&)> send;
        const char* flag;
        Value value;
    } cases[] = {
        {true, [](LivePvpSystemTest& t) { t.pvp->SendTurnChangeSignal(t.local, true); }, "turn_change_host", Value(1)},
        {false, [](LivePvpSystemTest& t) { t.pvp->SendTurnChangeSignal(t.local, false); }, "turn_change_guest", Value(1)},
        {false, [](LivePvpSystemTest& t) { t.pvp->SendCanvasVsFinishSignal(t.local); }, "canvas_vs_finish_guest",
         Value(1)},
        {true, [](LivePvpSystemTest& t) { t.pvp->SendTurnClearSignal(t.local); }, "jutsu_load_finish_guest", Value(0)},
        {false,
         [](LivePvpSystemTest& t) {
             // The damage signal takes no amount, so the total has to be set first; the 640 stored
             // here is what must appear in guest_total_damage_done.
             t.pvp->SetMyTotalDamageDealt(640);
             t.pvp->SendTotalDamageDoneSignal(t.local);
         },
         "guest_total_damage_done", Value(640)},
    };
    for (const Case& c : cases) {
        sent.clear();
        // All cases share one system, so the side is set before each send. It stays at the last
        // case's value, guest, for the opponent checks after the loop.
        pvp->isHost = c.isHost;
        c.send(*this);
        ASSERT_EQ(sent.size(), 1u) << c.flag;
        EXPECT_EQ(sent[0].at(c.flag), c.value) << c.flag;
    }
    sent.clear();
    pvp->SendTurnClearSignal(rival);
    pvp->SendTotalDamageDoneSignal(rival);
    pvp->SendTurnChangeSignal(rival, true);
    EXPECT_TRUE(sent.empty()) << "the opponent's device writes these";
}

// Equality of the whole maps holds only because the run payload has no random_key; a fresh key per
// call would make the second update differ from the first.
TEST_F(LivePvpSystemTest, TwoRunsWriteTheSameUpdate) {
    pvp->SendRunSignal(local);
    pvp->SendRunSignal(local);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], sent[1]);
}

// A cast of a jutsu with a Susanoo type writes two updates, the cast first and the removal second.
// An id the catalogue does not know, fire-9, is still written as a cast but adds no removal.
TEST_F(LivePvpSystemTest, ASusanooCastAlsoRemovesTheOtherSusanoos) {
    struct Case {
        const char* jutsuId;
        bool removes;
    } cases[] = {{"fire-1", true}, {"fire-0", false}, {"fire-9", false}};
    for (const Case& c : cases) {
        sent.clear();
        pvp->SendCastJutsuSignal(local, c.jutsuId);
        ASSERT_EQ(sent.size(), c.removes ? 2u : 1u) << c.jutsuId;
        EXPECT_EQ(sent[0].at("signal"), Value("cast_jutsu"));
        if (!c.removes) continue;
        EXPECT_EQ(sent[1].at("signal"), Value("remove_other_susanoos"));
        EXPECT_EQ(sent[1].at("remove_other_susanoos").if_map()->at("caster"), Value(kMe));
    }
    sent.clear();
    pvp->SendCastJutsuSignal(rival, "fire-1");
    EXPECT_TRUE(sent.empty()) << "the opponent's device writes both";
}

// Two things come from the first call for the whole batch: reduce_turn, and whether this device
// writes at all. The receiver is worked out for each entry separately.
TEST_F(LivePvpSystemTest, EffectsOfOneFrameTravelInOneBatchGovernedByTheFirstCall) {
    Effect burn;
    burn.name = EffectKind::Burn;
    battle->SetWhosTurn(rival);
    pvp->EnqueueEffect(burn, true, local, false);
    pvp->EnqueueEffect(burn, false, rival, false);
    // This differs from the call before it only in the last argument, and that alone moves the
    // receiver from the rival to this user.
    pvp->EnqueueEffect(burn, false, rival, true);
    EXPECT_TRUE(sent.empty()) << "nothing leaves before the end of the frame";
    world.Frames(1);
    ASSERT_EQ(sent.size(), 1u);
    const auto& entries = *sent[0].at("add_effects").if_list();
    ASSERT_EQ(entries.size(), 3u);
    const char* receivers[] = {kMe, kRival, kMe};
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Map& e = *entries[i].if_map();
        EXPECT_EQ(e.at("receiver"), Value(receivers[i])) << i;
        // The second and third calls passed false, yet all entries must show the first call's
        // true.
        EXPECT_EQ(e.at("reduce_turn"), Value(true)) << i;
        // The key belongs to the entry, not to the batch: each is 12 characters long, and the
        // first two must differ.
        EXPECT_EQ(e.at("random_key").ToText().size(), 12u);
    }
    EXPECT_NE(entries[0].if_map()->at("random_key"), entries[1].if_map()->at("random_key"));

    sent.clear();
    // The opponent's fighter opens this batch, so the local entry queued after it is dropped along
    // with it. The queue must still be emptied, or those entries would leak into the next frame's
    // batch.
    pvp->EnqueueEffect(burn, true, rival, false);
    pvp->EnqueueEffect(burn, true, local, false);
    world.Frames(1);
    EXPECT_TRUE(sent.empty()) << "a batch opened for the opponent is its device's";
    EXPECT_TRUE(pvp->pendingEffects.empty());
    pvp->EnqueueEffect(burn, false, local, false);
    world.Frames(1);
    ASSERT_EQ(sent.size(), 1u) << "the next frame opens a new batch";
    // A size of 1 shows nothing was carried over; with the two dropped entries still queued it
    // would be 3.
    EXPECT_EQ(sent[0].at("add_effects").if_list()->size(), 1u);
}

TEST_F(LivePvpSystemTest, ApplyRequestsBatchLikeEffects) {
    // The ally is not the opponent, so a batch opened with it is written. Its false then overrides
    // the true of the second call in both entries.
    pvp->EnqueueApplyEffects(false, ally);
    pvp->EnqueueApplyEffects(true, local);
    world.Frames(1);
    ASSERT_EQ(sent.size(), 1u);
    const auto& entries = *sent[0].at("apply_effects").if_list();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].if_map()->at("receiver"), Value(kRival));
    EXPECT_EQ(entries[1].if_map()->at("receiver"), Value(kMe));
    for (const auto& e : entries) EXPECT_EQ(e.if_map()->at("reduce_turn"), Value(false));

    sent.clear();
    pvp->EnqueueApplyEffects(true, rival);
    pvp->EnqueueApplyEffects(true, local);
    world.Frames(1);
    EXPECT_TRUE(sent.empty());
}

TEST_F(LivePvpSystemTest, DelayedSignalsWaitTheirTime) {
    // A delay of 0 skips the early check and only asks for one update by the end. A negative delay
    // expects none at all.
    struct Case {
        const char* what;
        bool isHost;
        std::function<void(LivePvpSystemTest&)> send;
        double delay;  // negative: never written
    } cases[] = {
        {"first turn, host", true, [](LivePvpSystemTest& t) { t.pvp->SendAddFirstTurnDebuffImmunitySignal(t.local); }, 0},
        {"first turn, guest", false, [](LivePvpSystemTest& t) { t.pvp->SendAddFirstTurnDebuffImmunitySignal(t.local); }, 1},
        {"first turn, opponent", false,
         [](LivePvpSystemTest& t) { t.pvp->SendAddFirstTurnDebuffImmunitySignal(t.rival); }, -1},
        {"jutsu loaded", false, [](LivePvpSystemTest& t) { t.pvp->SendJutsuLoadFinishSignal({}); }, 1},
    };
    for (const Case& c : cases) {
        sent.clear();
        pvp->isHost = c.isHost;
        c.send(*this);
        if (c.delay > 0) {
            // For a delay of 1 this stops at 0.9, where nothing may be out yet. The 1.2 that
            // follows brings the total to 2.1, well past the due time.
            world.Advance(c.delay * 0.9);
            EXPECT_TRUE(sent.empty()) << c.what;
        }
        // On its own 1.2 is longer than the longest delay in the table, so the opponent case would
        // also catch an update that was merely late.
        world.Advance(1.2);
        EXPECT_EQ(sent.size(), c.delay < 0 ? 0u : 1u) << c.what;
    }
    int first = 0, second = 0;
    pvp->SendJutsuLoadFinishSignal([&] { ++first; });
    // Time is not advanced between the two calls, so both continuations compete for the single
    // callback slot.
    pvp->SendJutsuLoadFinishSignal([&] { ++second; });
    // Calling an empty std::function throws, so the test stops here if the slot was left unset.
    ASSERT_TRUE(pvp->jutsuLoadFinishCallback);
    pvp->jutsuLoadFinishCallback();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1) << "the later call's continuation is kept";
}

}  // namespace
