// The live match's and the arena's commands by name: each player acts as themselves, the
// room they name is checked, the coins and days are held to what the game produces.
#include "pvp/pvp_command_wire.h"

#include <chrono>
#include <memory>

#include "backend/command_wire.h"
#include "backend/firebase_manager.h"
#include "backend/offline_pvp_claim_command.h"
#include "pvp/live_pvp_room.h"
#include "pvp/pvp_lobby_commands.h"
#include "pvp/pvp_operations.h"
#include "pvp/pvp_season_reward_claim.h"

namespace {

// The battle backgrounds a room can name, with room to spare for new ones.
constexpr int kMaxBattleBackId = 999;
// A signal's name is a field name of the room.
constexpr std::size_t kMaxSignalLength = 64;
// The device sends the typed text; the plan cuts it to the line's length.
constexpr std::size_t kMaxTypedMessage = 1000;
constexpr std::size_t kMaxPlayerName = 64;
constexpr std::size_t kMaxRewardText = 128;
constexpr int kMaxTrackWins = 1'000'000;

std::string Room(WireParams& p) {
    std::string room = p.Id("room");
    if (p.ok() && !IsPvpRoomId(room)) p.Refuse("the parameter \"room\" names no room");
    return room;
}

}  // namespace

std::optional<docdb::Document> PvpRoomCreate::Params() const {
    docdb::Document params{{"room", WireParams::IdOf(path_)}, {"battleback_id", docdb::FieldOrNull(room_, "battleback_id")}};
    if (const docdb::Value* created = docdb::FindField(room_, "date_created")) params["created"] = *created;
    return params;
}

std::optional<docdb::Document> PvpRoomJoin::Params() const { return docdb::Document{{"room", WireParams::IdOf(path_)}}; }

std::optional<docdb::Document> PvpRoomSignal::Params() const {
    return docdb::Document{{"room", WireParams::IdOf(path_)}, {"signal", signal_}, {"fields", fields_}};
}

std::optional<docdb::Document> PvpRoomDelete::Params() const { return docdb::Document{{"room", WireParams::IdOf(path_)}}; }

std::optional<docdb::Document> PvpMatchResult::Params() const {
    return docdb::Document{{"room", roomId_}, {"win", win_}, {"coins", coins_}};
}

std::optional<docdb::Document> OfflinePvpWin::Params() const { return docdb::Document{{"day", day_}}; }

std::optional<docdb::Document> PvpRoomReserve::Params() const {
    return docdb::Document{{"room", WireParams::IdOf(path_)}, {"now", now_}};
}

std::optional<docdb::Document> PvpRoomCleanUp::Params() const {
    docdb::List rooms;
    for (const std::string& path : paths_) rooms.push_back(WireParams::IdOf(path));
    return docdb::Document{{"now", now_}, {"rooms", std::move(rooms)}};
}

// The plan checks the reward against the season's track and the stored wins; what a reward
// changes in the saved character is the device's to mirror, so only the rewards the user
// document itself keeps go by name.
std::optional<docdb::Document> PvpSeasonRewardClaim::Params() const {
    const std::optional<PvpReward> reward = PvpReward::Parse(request_.reward);
    if (!reward || reward->LivesInSave()) return std::nullopt;
    return docdb::Document{{"player_name", request_.playerName}, {"wins", request_.wins}, {"reward", request_.reward}};
}

// A system line is the game's own text: no player posts one.
std::optional<docdb::Document> PvpLobbyChatPost::Params() const {
    if (userPath_.empty()) return std::nullopt;
    return docdb::Document{{"message", text_}, {"key", key_}};
}

void RegisterPvpCommandWire() {
    using Made = CommandWire::Made;
    CommandWire::Register(CommandKind::PvpRoomCreate, [](const docdb::Document& params, const CommandCaller& caller) -> Made {
        WireParams p(params);
        const std::string room = Room(p);
        const int back = static_cast<int>(p.Int("battleback_id", 0, kMaxBattleBackId));
        std::optional<docdb::Timestamp> created;
        if (p.Has("created")) created = docdb::Timestamp::FromDateTime(p.Time("created", caller.now));
        return p.Make(std::make_shared<const PvpRoomCreate>(room, caller.userId, back, created));
    });
    CommandWire::Register(CommandKind::PvpRoomJoin, [](const docdb::Document& params, const CommandCaller& caller) -> Made {
        WireParams p(params);
        const std::string room = Room(p);
        return p.Make(std::make_shared<const PvpRoomJoin>(room, caller.userId));
    });
    CommandWire::Register(CommandKind::PvpRoomSignal, [](const docdb::Document& params, const CommandCaller& caller) -> Made {
        WireParams p(params);
        const std::string room = Room(p);
        const std::string signal = p.Text("signal", kMaxSignalLength);
        docdb::Map fields = p.Map("fields");
        return p.Make(std::make_shared<const PvpRoomSignal>(room, caller.userId, signal, std::move(fields)));
    });
    CommandWire::Register(CommandKind::PvpRoomDelete, [](const docdb::Document& params, const CommandCaller& caller) -> Made {
        WireParams p(params);
        const std::string room = Room(p);
        return p.Make(std::make_shared<const PvpRoomDelete>(room, caller.userId));
    });
    CommandWire::Register(CommandKind::PvpMatchResult, [](const docdb::Document& params, const CommandCaller& caller) -> Made {
        WireParams p(params);
        const std::string room = Room(p);
        const bool win = p.Bool("win");
        const int coins = static_cast<int>(p.Int("coins", 0, PvpMatchResult::kMaxCoins));
        return p.Make(std::make_shared<const PvpMatchResult>(caller.userId, room, win, coins));
    });
    CommandWire::Register(CommandKind::OfflinePvpWin, [](const docdb::Document& params, const CommandCaller& caller) -> Made {
        WireParams p(params);
        const int day = static_cast<int>(p.Int("day", OfflinePvpDay(caller.now - CommandWire::kClockSkew),
                                               OfflinePvpDay(caller.now + CommandWire::kClockSkew)));
        return p.Make(std::make_shared<const OfflinePvpWin>(caller.userId, day));
    });
    CommandWire::Register(CommandKind::PvpRoomReserve, [](const docdb::Document& params, const CommandCaller& caller) -> Made {
        WireParams p(params);
        const std::string room = Room(p);
        const auto now = docdb::Timestamp::FromDateTime(p.Time("now", caller.now));
        return p.Make(std::make_shared<const PvpRoomReserve>(room, caller.userId, now));
    });
    CommandWire::Register(CommandKind::PvpRoomCleanUp, [](const docdb::Document& params, const CommandCaller& caller) -> Made {
        WireParams p(params);
        const auto now = docdb::Timestamp::FromDateTime(p.Time("now", caller.now));
        std::vector<std::string> rooms;
        for (const docdb::Value& room : p.List("rooms", PvpRoomCleanUp::kMaxRooms)) {
            const std::string* id = room.if_text();
            if (!id || !IsPvpRoomId(*id)) p.Refuse("the parameter \"rooms\" names no room");
            else rooms.push_back(*id);
        }
        return p.Make(std::make_shared<const PvpRoomCleanUp>(caller.userId, now, rooms));
    });
    CommandWire::Register(CommandKind::PvpSeasonReward, [](const docdb::Document& params, const CommandCaller& caller) -> Made {
        WireParams p(params);
        PvpSeasonRewardClaim::Request request;
        request.userId = caller.userId;
        request.playerName = p.Text("player_name", kMaxPlayerName);
        request.wins = static_cast<int>(p.Int("wins", 0, kMaxTrackWins));
        request.reward = p.Text("reward", kMaxRewardText);
        const std::optional<PvpReward> reward = PvpReward::Parse(request.reward);
        if (p.ok() && (!reward || reward->LivesInSave()))
            p.Refuse("the parameter \"reward\" is claimed on the device");
        return p.Make(std::make_shared<const PvpSeasonRewardClaim>(std::move(request)));
    });
    CommandWire::Register(CommandKind::PvpLobbyChatLine, [](const docdb::Document& params, const CommandCaller& caller) -> Made {
        WireParams p(params);
        const std::string message = p.Text("message", kMaxTypedMessage);
        const std::string key = p.Text("key", 4);
        return p.Make(PvpLobbyChatPost::Player(caller.userId, message, key));
    });
}
