// The season reward track, played from the live lobby: which slots shine and claim, each
// kind's grant and message, the season test, full item storage, and the claim's refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "backend/backend_config.h"
#include "data/material_stock_codec.h"
#include "data/catalogue_loader.h"
#include "data/item_manager.h"
#include "data/jutsu_manager.h"
#include "data/material_manager.h"
#include "data/resource_manager.h"
#include "game_world.h"
#include "layout_check.h"
#include "pvp/canvas_live_pvp.h"
#include "pvp/canvas_pvp.h"
#include "pvp/online_pvp_reward_slot.h"
#include "pvp/pvp_season_reward_claim.h"
#include "pvp/pvp_seasonal_rewards.h"
#include "world/village_screen.h"

using namespace testing_support;

namespace {

// The sample catalogues' managers, without the content catalogue whose village dialogues
// would greet the character on the way in.
void InstallCatalogueManagers() {
    engine::GameObject* object = engine::GameObject::Create("Catalogues");
    object->AddComponent<ItemManager>();
    object->AddComponent<JutsuManager>();
    object->AddComponent<MaterialManager>();
    object->AddComponent<ResourceManager>();
    // Comes after the managers are added, and loads synchronously, so the tests can look up items
    // and sprites without waiting.
    CatalogueLoader::Install(CatalogueLoader::LoadSync());
}

// One step of the track: the wins it needs and its reward written as kind and value, such as
// "gold:500".
struct Entry {
    int wins;
    const char* reward;
};

docdb::List Rewards(const std::vector<Entry>& entries) {
    docdb::List list;
    for (const Entry& e : entries) list.emplace_back(docdb::Map{{"wins", e.wins}, {"reward", e.reward}});
    return list;
}

// The tests call EnterLobby first, because lobby and panel are null until then. They then write
// the track with SetUpTrack, show it with OpenTrack, and follow a successful Claim with
// DismissPopup and Reloaded before they look at the slots again.
class SeasonRewards : public GameWorld {
protected:
    SeasonRewards() : GameWorld(kServices | kWallet) {
        // Points the server time probe at the fixture's own host.
        BackendConfig::probeHost = host->BaseUrl() + "/server-time";
        InstallCatalogueManagers();
        SetServerTime(Utc(2026, 12, 31, 12));
    }

    // season belongs to the track and current to the configuration; the track shows and claims
    // only when the two are equal. lastClaimed holds the required wins of the latest claimed
    // reward, with 0 for none yet.
    void SetUpTrack(int season, int current, const std::vector<Entry>& entries, int wins, int lastClaimed = 0) {
        ASSERT_TRUE(store->Set("pvp/seasonal_rewards", {{"season", season}, {"rewards", Rewards(entries)}}).ok());
        ASSERT_TRUE(store->Set("system/config", {{"pvp_season", current}}).ok());
        ASSERT_TRUE(
            store->Merge(UserPath(), {{"online_pvp", docdb::Map{{"wins", wins}, {"last_reward_claimed", lastClaimed}}}}).ok());
    }

    // The character in the live lobby, as the hall's entrance opens it.
    void EnterLobby() {
        PlayerData& data = Play();
        data.level = 20;
        data.weaponId = 0;
        data.backId = -1;
        data.ptsAgi = data.ptsRes = data.ptsFlex = 0;
        data.statPts = 0;
        data.recruits.clear();
        data.equippedJutsus.clear();
        SeedUserDocument();
        ASSERT_TRUE(store->Set("pvp/config", {{"allow_public", true}}).ok());
        VillageScreen* village = OpenVillage();
        ASSERT_NE(village, nullptr);
        // The cast gives null when the interior is of another type, and the assertion then stops
        // the helper before hall is used.
        auto* hall = dynamic_cast<CanvasPvp*>(village->Interior(CanvasPvp::kTemplate));
        ASSERT_NE(hall, nullptr);
        // TurnPage takes a relative step, so this lands on page 2 from wherever the village
        // opened: from page 0 it turns by 2, from page 3 by -1.
        village->TurnPage(2 - village->curPage);
        ASSERT_TRUE(ButtonAt(village->menuPages[2], "BtnPvpHall")->Click());
        ASSERT_TRUE(ButtonAt(hall->gameObject(), "Body/BtnLivePvp")->Click());
        lobby = hall->canvasLivePvp;
        ASSERT_TRUE(UntilReal([&] { return Shown(lobby) && !LoadingShown(); }));
        panel = lobby->pvpSeasonalRewards;
    }

    // Through the lobby's button, the lobby entered again so it reads the wins anew; true once
    // the track is shown.
    bool OpenTrack() {
        lobby->gameObject()->SetActive(false);
        lobby->gameObject()->SetActive(true);
        if (!UntilReal([&] { return !LoadingShown(); })) return false;
        Settle();
        if (!lobby->btnSeasonRewards->Click()) return false;
        // Waiting for a popup as well ends the wait early when the track is refused; the final
        // Shown then turns that outcome into false.
        return UntilReal([&] { return !LoadingShown() && (Shown(panel->mainPanel) || PopupShown()); }) &&
               Shown(panel->mainPanel);
    }

    // Looks a slot up by its required wins. The reload after a claim replaces the slots, so a
    // pointer from before it must not be used again; call this anew.
    OnlinePvpRewardSlot* Slot(int wins) {
        for (OnlinePvpRewardSlot* slot : panel->Slots()) {
            if (slot->requiredWins == wins) return slot;
        }
        // ADD_FAILURE records the failure but does not stop the test, so callers must handle the
        // null.
        ADD_FAILURE() << "no slot of " << wins << " wins";
        return nullptr;
    }

    // Taps the slot, presses the details' claim button and answers the question; the
    // notice that follows is left up.
    void Claim(int wins) {
        // A fatal assertion only leaves this helper, which is why the tests wrap the call in
        // ASSERT_NO_FATAL_FAILURE to stop as well.
        OnlinePvpRewardSlot* slot = Slot(wins);
        ASSERT_NE(slot, nullptr);
        ASSERT_TRUE(slot->gameObject()->GetComponent<ui::Button>()->Click());
        ASSERT_TRUE(UntilReal([&] { return DetailsShown(); }));
        ui::Button* claim = overlay->itemDetailsPopup->btnAction1;
        // Checks by name that the first action button is the claim button before pressing it.
        ASSERT_EQ(claim->gameObject()->name(), OnlinePvpRewardSlot::kClaimButton);
        ASSERT_TRUE(Shown(claim->gameObject()));
        ASSERT_TRUE(claim->Click());
        ASSERT_TRUE(UntilReal([&] { return PopupShown(); }));
        ASSERT_EQ(Popup(), OnlinePvpRewardSlot::kAskClaim);
        ASSERT_TRUE(Answer(true));
    }

    // The track's reload after a claim has drawn its slots again.
    void Reloaded() {
        ASSERT_TRUE(UntilReal([&] { return !LoadingShown() && Shown(panel->mainPanel); }));
        Settle();
    }

    int LastClaimed() { return IntAt(UserPath(), "online_pvp.last_reward_claimed"); }

    CanvasLivePvp* lobby = nullptr;
    PvpSeasonalRewards* panel = nullptr;
};

TEST_F(SeasonRewards, OnlyTheFirstUnlockedRewardClaimsAndEachClaimMovesTheButtonOn) {
    ASSERT_NO_FATAL_FAILURE(EnterLobby());
    // 12 wins unlock the rewards at 5 and 10 and leave the one at 20 locked.
    SetUpTrack(4, 4, {{5, "gold:500"}, {10, "token:50"}, {20, "tp:3"}}, 12);
    ASSERT_TRUE(OpenTrack());
    EXPECT_EQ(lobby->onlineWins, 12);
    EXPECT_EQ(panel->totalWins, 12);
    EXPECT_EQ(panel->title->text, "Season 4 Rewards");
    EXPECT_EQ(TextFaults(panel->gameObject()), std::vector<std::string>{});
    // Taken before the first claim, so the final checks measure just what the claims paid.
    const int gold = Balance("gold"), tokens = Balance("token");

    struct Step {
        int claim;  // 0: only look
        const char* message;
        int lastClaimed;
        // Per slot of 5, 10 and 20 wins: shine, checkmark, claim button.
        bool shine[3], check[3], button[3];
    };
    // A slot shines while it is unlocked and unclaimed, but only the first such slot has the
    // button. With 12 wins, slots 5 and 10 shine and 5 has the button; claiming 5 checks it off
    // and moves the button to 10; after 10 nothing is left to claim, as 20 is still locked.
    const Step steps[] = {
        {0, nullptr, 0, {true, true, false}, {false, false, false}, {true, false, false}},
        {5, "You got 500 gold", 5, {false, true, false}, {true, false, false}, {false, true, false}},
        {10, "You got 50 tokens", 10, {false, false, false}, {true, true, false}, {false, false, false}},
    };
    const int wins[] = {5, 10, 20};
    for (const Step& step : steps) {
        SCOPED_TRACE("after claiming " + std::to_string(step.claim));
        // The first step claims nothing and checks the track as it was opened.
        if (step.claim) {
            ASSERT_NO_FATAL_FAILURE(Claim(step.claim));
            EXPECT_TRUE(NoticeIs(step.message));
            DismissPopup();
            ASSERT_NO_FATAL_FAILURE(Reloaded());
            EXPECT_FALSE(DetailsShown()) << "the claimed reward's details close";
        }
        EXPECT_EQ(LastClaimed(), step.lastClaimed);
        // Slots added to the old ones instead of replacing them would give 6 here.
        ASSERT_EQ(panel->Slots().size(), 3u) << "the reload replaces the slots";
        for (int i = 0; i < 3; ++i) {
            // Fetched again in each step, since the claim before it had the slots redrawn.
            OnlinePvpRewardSlot* slot = Slot(wins[i]);
            ASSERT_NE(slot, nullptr);
            EXPECT_EQ(slot->shine->activeSelf(), step.shine[i]) << wins[i];
            EXPECT_EQ(slot->checkmark->activeSelf(), step.check[i]) << wins[i];
            EXPECT_EQ(slot->HasClaimButton(), step.button[i]) << wins[i];
        }
    }
    EXPECT_EQ(Balance("gold"), gold + 500);
    EXPECT_EQ(Balance("token"), tokens + 50);
    EXPECT_EQ(wallet->gold->text, std::to_string(gold + 500));
    const docdb::Document log = Fields(std::string("users_logs/") + kUserId);
    const docdb::List* logs = docdb::FieldOrNull(log, "logs").if_list();
    ASSERT_NE(logs, nullptr);
    // The token reward was claimed last, so its event is the last element of the log.
    EXPECT_EQ(docdb::FieldOrNull(*logs->back().if_map(), "event").ToText(), PvpSeasonRewardClaim::kTokenReason);
    ASSERT_TRUE(ButtonAt(panel->mainPanel, "BtnClose")->Click());
    Frames(2);
    EXPECT_FALSE(Shown(panel));
    // This flag is static, so it outlives the slots; with both unlocked rewards claimed it must
    // have gone back to false.
    EXPECT_FALSE(OnlinePvpRewardSlot::anItemIsClaimable);
}

TEST_F(SeasonRewards, TheTrackShowsOnlyForTheCurrentSeason) {
    ASSERT_NO_FATAL_FAILURE(EnterLobby());
    // A document written with its rewards before its season reads the same.
    ASSERT_TRUE(store->Set("pvp/seasonal_rewards", {{"rewards", Rewards({{5, "gold:10"}, {9, "tp:1"}})}, {"season", 2}}).ok());
    // The track is of season 2, so a current season of 2 shows it and 3 gives the "no rewards"
    // notice instead.
    for (const auto& [current, shown] : {std::pair{2, true}, std::pair{3, false}}) {
        SCOPED_TRACE(current);
        ASSERT_TRUE(store->Set("system/config", {{"pvp_season", current}}).ok());
        EXPECT_EQ(OpenTrack(), shown);
        if (shown) {
            EXPECT_EQ(panel->Slots().size(), 2u);
            // A track left open would satisfy OpenTrack's wait in the next round and pass for a
            // newly opened one.
            panel->Hide();
        } else {
            EXPECT_TRUE(NoticeIs(PvpSeasonalRewards::kNoRewards));
            DismissPopup();
            EXPECT_FALSE(Shown(panel));
        }
        EXPECT_FALSE(LoadingShown());
    }
}

TEST_F(SeasonRewards, EachKindShowsItsDetailsAndGrantsWhereItLives) {
    ASSERT_NO_FATAL_FAILURE(EnterLobby());
    const std::string name = Played()->name;
    const ResourceManager& resources = *ResourceManager::Instance;
    struct Case {
        const char* reward;
        std::string detailsName;
        const char* message;
        std::function<void()> granted;
    };
    // Each kind is kept in its own place: name colours and callouts as lists in the user document,
    // back items and materials with the played character. The colour is written in lower case on
    // the track and in the details, but stored in upper case.
    const Case cases[] = {
        {"name_color:#ff9f1c", "Name Color: <color=#ff9f1c>" + name + "</color>", "You got a new name color",
         [&] { EXPECT_EQ(docdb::FieldOrNull(UserDoc(), "name_colors"), docdb::Value(docdb::List{"#FF9F1C"})); }},
        {"callout:6", "Battle Callout", "You got a new callout",
         [&] { EXPECT_EQ(docdb::FieldOrNull(UserDoc(), "callouts"), docdb::Value(docdb::List{6})); }},
        {"back:1", "Kite of the Gale", "You got Kite of the Gale", [&] {
             const auto owned = Played()->GetAllBackItems();
             ASSERT_TRUE(owned);
             EXPECT_NE(std::find(owned->begin(), owned->end(), 1), owned->end());
         }},
        {"misc:ninja_gan", "Ninja Gan", "You got 1 ninja gan", [&] {
             EXPECT_EQ(MaterialStock::Read(Played()->jsonMaterials)->Count("part", "ninja_gan"), 1);
         }},
    };
    // Starts from an empty stock, so the count of 1 can only come from the reward.
    Played()->jsonMaterials = "{}";
    int wins = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reward);
        wins += 5;
        // Each case moves the track on by 5 wins so that its single reward is the next one earned.
        // The third case, for example, has a reward at 15, 15 wins and a last claim of 10.
        SetUpTrack(1, 1, {{wins, c.reward}}, wins, wins - 5);
        ASSERT_TRUE(OpenTrack());
        OnlinePvpRewardSlot* slot = Slot(wins);
        ASSERT_TRUE(slot && slot->Details());
        EXPECT_EQ(slot->Details()->name, c.detailsName);
        // rfind from position 0 returns 0 only when the text starts with this prefix.
        if (std::string(c.reward).rfind("name_color", 0) == 0) {
            EXPECT_EQ(slot->icon->color, *ui::Color::FromHex("#FF9F1C")) << "the icon takes the colour";
            EXPECT_EQ(slot->icon->sprite, resources.miscSprites[OnlinePvpRewardSlot::kNameColorSprite].reference);
        }
        if (std::string(c.reward).rfind("misc", 0) == 0) {
            EXPECT_EQ(slot->icon->sprite, MaterialManager::Instance->GetMaterial("ninja_gan")->icon.reference);
        }
        ASSERT_NO_FATAL_FAILURE(Claim(wins));
        EXPECT_TRUE(NoticeIs(c.message));
        DismissPopup();
        ASSERT_NO_FATAL_FAILURE(Reloaded());
        EXPECT_EQ(LastClaimed(), wins);
        // Runs after the reload, so the grant is checked once the claim has finished.
        c.granted();
        panel->Hide();
    }
}

TEST_F(SeasonRewards, AConsumableWaitsForRoomInTheItemStorage) {
    ASSERT_NO_FATAL_FAILURE(EnterLobby());
    SetUpTrack(1, 1, {{5, "consumable:1"}}, 7);
    PlayerData& played = *Played();
    const std::size_t held = played.StoredItemCount();
    // Capacity equal to the number of items held leaves no room, whatever the character starts
    // with.
    played.itemsStorageCapacity = static_cast<int>(held);
    ASSERT_TRUE(OpenTrack());
    ASSERT_NO_FATAL_FAILURE(Claim(5));
    EXPECT_TRUE(NoticeIs(OnlinePvpRewardSlot::kNoStorage));
    DismissPopup();
    EXPECT_FALSE(LoadingShown());
    // The refusal must come before the claim is written; otherwise the reward would count as
    // claimed without the item having been given.
    EXPECT_EQ(LastClaimed(), 0) << "nothing is booked";
    EXPECT_EQ(played.StoredItemCount(), held);

    // One free place is enough. The track is still open after the refusal, so the same slot is
    // claimed again without calling OpenTrack.
    played.itemsStorageCapacity = static_cast<int>(held) + 1;
    ASSERT_NO_FATAL_FAILURE(Claim(5));
    EXPECT_TRUE(NoticeIs("You got Chakra Tea"));
    DismissPopup();
    ASSERT_NO_FATAL_FAILURE(Reloaded());
    EXPECT_EQ(LastClaimed(), 5);
    EXPECT_EQ(played.StoredItemCount(), held + 1);
}

// The claim's own checks, as the transaction finds the documents.
TEST_F(SeasonRewards, TheClaimIsRefusedUnlessTheRewardIsTheNextOneEarned) {
    ASSERT_NO_FATAL_FAILURE(EnterLobby());
    struct Case {
        const char* name;
        int season, current, wins, lastClaimed;
        int claim;
        const char* reward;
        const char* why;  // none: claimed
    };
    // The track is gold:10 at 5 wins and token:5 at 10. With 10 claimed last, both 10 and 5 count
    // as claimed. 9 wins fall short of 10. With 12 wins and nothing claimed, 10 has to wait for 5,
    // and a claim of gold:999 at 5 does not match the stored gold:10. A different season refuses
    // even with 50 wins.
    const Case cases[] = {
        {"another season", 1, 2, 50, 0, 5, "gold:10", PvpSeasonRewardClaim::kOutOfSeason},
        {"claimed", 1, 1, 50, 10, 10, "token:5", PvpSeasonRewardClaim::kAlreadyClaimed},
        {"covered by a later claim", 1, 1, 50, 10, 5, "gold:10", PvpSeasonRewardClaim::kAlreadyClaimed},
        {"short of wins", 1, 1, 9, 5, 10, "token:5", PvpSeasonRewardClaim::kLocked},
        {"an earlier one waits", 1, 1, 12, 0, 10, "token:5", PvpSeasonRewardClaim::kNotNext},
        {"changed on the track", 1, 1, 12, 0, 5, "gold:999", PvpSeasonRewardClaim::kNotOnTrack},
        {"next", 1, 1, 12, 5, 10, "token:5", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUpTrack(c.season, c.current, {{5, "gold:10"}, {10, "token:5"}}, c.wins, c.lastClaimed);
        // Read after SetUpTrack has written its fields, so equality later means the refused claim
        // changed nothing in the user document.
        const docdb::Document before = UserDoc();
        std::optional<CommandResult> answer;
        // Commits the command directly, since the panel offers a button only for the next reward
        // and could not send most of these claims.
        CommandPath::Commit(*store,
                            std::make_shared<const PvpSeasonRewardClaim>(
                                PvpSeasonRewardClaim::Request{kUserId, "Aki", c.claim, c.reward, {}}),
                            [&](const CommandResult& r) { answer = r; });
        ASSERT_TRUE(UntilReal([&] { return answer.has_value(); }));
        if (c.why) {
            EXPECT_EQ(answer->status, CommandResult::Status::Refused);
            // The exact reason matters, because a claim refused by the wrong check would have the
            // same status.
            EXPECT_EQ(answer->reason, c.why);
            EXPECT_EQ(UserDoc(), before);
        } else {
            EXPECT_EQ(answer->status, CommandResult::Status::Done) << answer->reason;
            EXPECT_EQ(LastClaimed(), c.claim);
        }
    }
}

// A "misc" reward of no known kind grants nothing: it is never offered and holds back nothing.
TEST_F(SeasonRewards, ARewardOfNothingIsSkipped) {
    ASSERT_NO_FATAL_FAILURE(EnterLobby());
    // 12 wins unlock both rewards, so the missing button on the first comes from its kind and not
    // from a lack of wins.
    SetUpTrack(1, 1, {{5, "misc:pebble"}, {10, "token:5"}}, 12);
    ASSERT_TRUE(OpenTrack());
    EXPECT_FALSE(Slot(5)->HasClaimButton());
    EXPECT_TRUE(Slot(10)->HasClaimButton());
    // The claim at 10 succeeds although 5 was never claimed. With a real reward at 5 the same
    // claim would be refused as not the next one, as in the test above.
    for (const auto& [wins, reward, status] :
         {std::tuple{5, "misc:pebble", CommandResult::Status::Refused}, std::tuple{10, "token:5", CommandResult::Status::Done}}) {
        std::optional<CommandResult> answer;
        CommandPath::Commit(*store,
                            std::make_shared<const PvpSeasonRewardClaim>(
                                PvpSeasonRewardClaim::Request{kUserId, "Aki", wins, reward, {}}),
                            [&](const CommandResult& r) { answer = r; });
        ASSERT_TRUE(UntilReal([&] { return answer.has_value(); }));
        EXPECT_EQ(answer->status, status) << reward << ": " << answer->reason;
    }
}

}  // namespace
