// The scripted live match: the real access layer and match controller, driven line by line.
#include "app/pvp_script.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

#include "backend/cloud_functions.h"
#include "backend/collection_names.h"
#include "backend/firebase_manager.h"
#include "data/text_util.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "battle/battle_screen.h"
#include "battle/battle_system.h"
#include "battle/canvas_battle_player_menu.h"
#include "battle/character.h"
#include "battle/player.h"
#include "data/save_manager.h"
#include "entry/save_selection.h"
#include "entry/canvas_title_screen.h"
#include "hub/hub_navigation.h"
#include "pvp/live_pvp_room.h"
#include "shell/confirmation_panel.h"
#include "shell/overlay_manager.h"
#include "pvp/live_pvp_turn_order.h"
#include "world/village_screen.h"
#include "pvp/live_pvp_system.h"
#include "pvp/canvas_live_pvp.h"
#include "pvp/canvas_pvp.h"
#include "pvp/pvp_lobby_commands.h"
#include "shell/canvas_loading.h"
#include "shell/game_manager.h"

namespace pvp_script {
namespace {

// Starts at -1 and is set by End alone. Update does nothing more once it differs from -1, so the
// first outcome stands.
int result = -1;
// Asked from outside to stop (SIGTERM): the script lets go of its room and ends.
volatile std::sig_atomic_t stopAsked = 0;
// Stays 0 until `enter` sets it. The headless loop then sleeps so that played time divided by this
// never runs ahead of real time since the loop began: at 4, 240 frames of 1/60 s are 4 game
// seconds and may not be over before 1 real second.
double pace = 0;
// A played match: its clock may run ahead of real time by this much, no more.
constexpr double kMatchPace = 4;
using Clock = std::chrono::steady_clock;
constexpr auto kPatience = std::chrono::seconds(60);
// A host waits for a guest that is still walking to the lobby in a window, on a busy machine.
constexpr auto kGuestPatience = std::chrono::seconds(240);

// Flushed line by line because stdout into a pipe is buffered in blocks: a process reading along
// would see nothing for a while, and `vanish` leaves through _Exit, which need not write out what
// is still buffered.
void Say(const std::string& line) {
    std::printf("pvp %s\n", line.c_str());
    std::fflush(stdout);
}

// Reads doc[field][inner]. A missing field, a value of another type and an empty text all give
// "-", so the writer and key columns of a "seen" line are never blank.
std::string TextAt(const docdb::Document& doc, const std::string& field, const char* inner) {
    const docdb::Value* value = docdb::FindField(doc, field);
    const docdb::Map* map = value ? value->if_map() : nullptr;
    if (!map) return "-";
    auto it = map->find(inner);
    const std::string* text = it == map->end() ? nullptr : it->second.if_text();
    return text && !text->empty() ? *text : "-";
}

// The machine's steady clock, which every process shares.
std::int64_t NowMicros() {
    return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch()).count();
}

// A fighter as both sides must hold it: HP, CP, turns taken and its effects in order.
std::string FighterState(const Character* fighter) {
    // The parts are joined by commas without spaces, so a fighter stays one word of the "state"
    // line. The turn count is added only for a Player, and the effects keep their list order, so
    // the same effects in another order give a different text.
    if (!fighter) return "-";
    std::string out = std::to_string(fighter->Hp()) + "," + std::to_string(fighter->cp);
    if (const auto* player = dynamic_cast<const Player*>(fighter)) out += "," + std::to_string(player->playerTurnCount);
    for (const Effect& e : fighter->effects)
        out += "," + std::to_string(static_cast<int>(e.name)) + ":" + std::to_string(e.turnsLeft);
    return out;
}

// A missing or non-numeric word counts as 0: `policy run` applies from turn 0, and `signals`
// without a number writes nothing.
int Count(const std::vector<std::string>& line, std::size_t at) {
    return at < line.size() ? std::atoi(line[at].c_str()) : 0;
}

// Runs the script as a small state machine on the engine's frames. A command either finishes at
// once or leaves a condition in waiting_, which Update polls once a frame. The callbacks that
// Match installs fill in what those conditions read, such as listening_, hasGuest_, seen_ and
// ended_.
class ScriptPlayer : public engine::Behaviour {
public:
    // Filled by Start before the first frame. No entry is empty, which Run relies on when it takes
    // the first word.
    std::vector<std::vector<std::string>> lines;

protected:
    void Update() override {
        if (result != -1) return;
        // The signal handler only raises a flag; the real work happens here, within a frame.
        // stopping_ keeps the deletion from being started again on later frames.
        if (stopAsked && !stopping_) Stop();
        // While stopping, a disconnect no longer counts as a failure: the wait for the room's
        // deletion decides how the run ends.
        if (match_ && match_->IsDisconnected() && !stopping_) return Fail("disconnected");
        // Comes before the wait check because turns are played while the script sits in a wait,
        // usually `await_end`. After that check it would be skipped whenever the condition is
        // still unmet.
        PlayOwnTurn();
        if (waiting_) {
            if (!waiting_()) {
                // next_ has already moved past the waiting command, so the number counts from one,
                // over the commands kept by Start: blank and comment-only lines of the file are
                // not included.
                if (Clock::now() - since_ > patience_) Fail("gave up waiting at line " + std::to_string(next_));
                return;
            }
            waiting_ = nullptr;
        }
        // Commands that leave no wait run one after another in the same frame; the loop stops at
        // the first that waits or ends the run. An empty script gets here too and ends with
        // "done".
        while (!waiting_ && result == -1) {
            if (next_ == lines.size()) {
                Say(stopping_ ? "stopped" : "done");
                return End(0);
            }
            Run(lines[next_++]);
        }
    }

private:
    struct Seen {
        std::int64_t version;
        std::string signal, writer, key;
    };

    // No more lines; a room this side holds is deleted first, so none is left behind.
    void Stop() {
        stopping_ = true;
        // Moving to the end makes the loop in Update finish the run as soon as the deletion wait
        // below is met, or in this same frame when there is no room to delete.
        next_ = lines.size();
        waiting_ = nullptr;
        if (!match_ || room_.empty()) return;
        match_->DeleteRoom();
        // Without this wait the run would end in the current frame, before the store has confirmed
        // that the room is gone. If it never does, the wait gives up and the run fails.
        WaitForRoom(room_, false);
    }
    void End(int code) {
        // The result is set before quitting, since main reads it once the frame loop has returned.
        result = code;
        if (engine::Engine::Exists()) engine::Engine::Current().Quit();
    }
    void Fail(const std::string& why) {
        Say("failed: " + why);
        End(1);
    }
    // Holds one condition at a time, and a new one replaces the old. A condition must therefore
    // not call Wait itself: that would destroy the function while it is running. The patience is
    // measured in real time from this call.
    void Wait(std::function<bool()> until, Clock::duration patience = kPatience) {
        waiting_ = std::move(until);
        since_ = Clock::now();
        patience_ = patience;
    }
    // Reads the room now and then until `present` is what the store says.
    void WaitForRoom(const std::string& room, bool present) {
        // -1 is unknown or a failed read, -2 a read under way, 0 absent and 1 present. It is
        // shared with the read's callback, which may answer after this wait has given up and its
        // closure is gone.
        auto answer = std::make_shared<int>(-1);
        auto asked = std::make_shared<Clock::time_point>();
        Wait([room, present, answer, asked] {
            if (*answer == (present ? 1 : 0)) return true;
            FirebaseManager* access = FirebaseManager::Instance;
            // One read at a time, at least 50 ms apart. An answer that is not the wanted one does
            // not end the wait: waiting for presence, a 0 just leads to another read.
            if (access && *answer != -2 && Clock::now() - *asked > std::chrono::milliseconds(50)) {
                *asked = Clock::now();
                *answer = -2;
                // The -2 is stored before the call, so that a callback answering at once is not
                // overwritten by it.
                access->GetAsync(FirebaseManager::DocumentPath(CollectionNames::Pvp, room),
                                 [answer](const docdb::Result<docdb::Snapshot>& s) {
                                     *answer = s.ok() ? (s.value.exists() ? 1 : 0) : -1;
                                 });
            }
            return false;
        });
    }
    // The game's own controller once the game is entered; a bare one for signal runs.
    LivePvpSystem* Match() {
        // The controller is looked up once and kept, so the two callbacks below are installed a
        // single time. They capture this object, which must live as long as the controller can
        // call them.
        if (match_) return match_;
        match_ = LivePvpSystem::Instance;
        if (!match_) {
            match_ = engine::GameObject::Create("LivePvp")->AddComponent<LivePvpSystem>();
            match_->useLobby = true;
        }
        // Line breaks in the reason become "|", which keeps the report on one output line: a
        // reason of two lines "a" and "b" prints as "a|b".
        match_->onMatchEnd = [this](const std::string& title, const std::string& reason) {
            std::string flat = reason;
            for (char& c : flat)
                if (c == '\n') c = '|';
            Say("end " + title + " | " + flat);
            ended_ = true;
        };
        // Called with a room document and its version. The first call proves that the listener
        // works, which `join` waits for. hasGuest_ stays true once a guest has been seen, even if
        // a later version has none.
        match_->roomObserver = [this](const docdb::Document& room, std::int64_t version) {
            listening_ = true;
            hasGuest_ = hasGuest_ || docdb::FindField(room, "guest");
            const std::string signal = docdb::FieldOrNull(room, "signal").ToText();
            // After `enter` a version is used for the turn report only; seen_ and latencies_ are
            // no longer added to.
            if (entered_) return ReportTurn(room, signal);
            if (signal == "join_room") return;
            // A signal's payload lies in the field of the signal's own name: for signal "charge",
            // the writer is charge.charger and the key is charge.random_key.
            seen_.push_back({version, signal, TextAt(room, signal, "charger"), TextAt(room, signal, "random_key")});
            // The handler's moment: how long the other side's write took to get here.
            const docdb::Value* payload = docdb::FindField(room, signal);
            const docdb::Map* map = payload ? payload->if_map() : nullptr;
            auto sent = map ? map->find("sent_us") : docdb::Map::const_iterator{};
            // Only the other side's stamped writes count; `signals` writes no stamp. The
            // subtraction needs both processes on one machine, where they share the clock: sent at
            // 1000000 and handled at 1003500 gives 3500 microseconds.
            if (map && sent != map->end() && seen_.back().writer != me_ && sent->second.if_int())
                latencies_.push_back(NowMicros() - *sent->second.if_int());
        };
        return match_;
    }

    void Run(const std::vector<std::string>& line) {
        const std::string& op = line.front();
        const std::string arg = line.size() > 1 ? line[1] : std::string();
        if (op == "as") {
            // Stands until `enter` replaces it with the id of the loaded character.
            me_ = arg;
            // Through a world server the connection speaks for the character the script plays.
            if (FirebaseManager::Instance) FirebaseManager::Instance->ActAsCharacter(me_);
        } else if (op == "await_room") {
            WaitForRoom(arg, true);
        } else if (op == "join") {
            room_ = arg;
            LivePvpSystem* match = Match();
            match->SendJoinRoomSignal(arg, me_);
            // Listening means a first version came back: the other side's later writes all arrive.
            Wait([this, match] { return match->writeSignal && listening_; });
        } else if (op == "wait_guest") {
            Wait([this] { return hasGuest_; });
        } else if (op == "wait_write_by") {
            // A side that has written has been listening since before: nothing it must see is gone.
            Wait([this, arg] {
                return std::any_of(seen_.begin(), seen_.end(), [&](const Seen& s) { return s.writer == arg; });
            });
        } else if (op == "signals") {
            LivePvpSystem* match = Match();
            for (int i = 0, n = Count(line, 1); i < n && match->writeSignal; ++i) {
                // All N writes are issued in this one frame, without waiting for any to come back.
                // The random key tells the versions apart in `report`.
                match->writeSignal("charge", {{"charge", docdb::Map{{"charger", me_}, {"random_key", TextUtil::RandomAlphanumeric(12)}}}});
            }
        } else if (op == "paced") {
            // One signal at a time: the next once this side's listener has the last one back.
            LivePvpSystem* match = Match();
            auto left = std::make_shared<int>(Count(line, 1));
            auto key = std::make_shared<std::string>();
            // With N = 2: the first check writes key A and leaves 1; once A is the newest entry
            // seen, B is written and 0 are left; once B is back the wait ends. So the command
            // finishes after the last signal has returned, not when it is sent.
            Wait([this, match, left, key] {
                if (!key->empty() && (seen_.empty() || seen_.back().key != *key)) return false;
                if (*left == 0 || !match->writeSignal) return *left == 0;
                --*left;
                *key = TextUtil::RandomAlphanumeric(12);
                match->writeSignal("charge", {{"charge", docdb::Map{{"charger", me_}, {"random_key", *key}, {"sent_us", NowMicros()}}}});
                return false;
            });
        } else if (op == "latencies") {
            const std::size_t n = static_cast<std::size_t>(Count(line, 1));
            Wait([this, n] {
                if (latencies_.size() < n) return false;
                // Prints all latencies gathered so far, which can be more than N.
                for (std::int64_t us : latencies_) Say("latency_us " + std::to_string(us));
                return true;
            });
        } else if (op == "wait_seen") {
            const std::size_t n = static_cast<std::size_t>(Count(line, 1));
            // Counts from the start of listening, not from this command: after `wait_seen 4`,
            // `wait_seen 10` waits for six more.
            Wait([this, n] { return seen_.size() >= n; });
        } else if (op == "report") {
            for (const Seen& s : seen_)
                Say("seen " + std::to_string(s.version) + " " + s.signal + " " + s.writer + " " + s.key);
        } else if (op == "name") {
            name_ = arg;
        } else if (op == "enter") {
            Enter();
        } else if (op == "match") {
            room_ = arg;
            LivePvpSystem* match = Match();
            match->SendJoinRoomSignal(arg, me_);
            auto told = std::make_shared<bool>(false);
            Wait([this, match, told] {
                // The role is reported once, when the controller has its write function; the wait
                // then goes on until the battle is on screen.
                if (!*told && match->writeSignal) {
                    *told = true;
                    Say("room " + room_ + (match->isHost ? " host" : " guest"));
                }
                return battleShown();
            }, kGuestPatience);
        } else if (op == "policy") {
            policy_ = arg;
            policyFrom_ = Count(line, 2);
        } else if (op == "await_end") {
            // ended_ is never reset, so an end that came during an earlier command is not missed.
            Wait([this] { return ended_; });
        } else if (op == "await_open") {
            AwaitOpenRoom();
        } else if (op == "fight") {
            Fight();
        } else if (op == "delete") {
            Match()->DeleteRoom();
            WaitForRoom(room_, false);
        } else {
            Fail("unknown command " + op);
        }
    }

    bool battleShown() const {
        HubNavigation* hub = HubNavigation::Instance;
        // Asks for the screen to be active, not merely to exist, and for a Player, which the turn
        // code reads.
        return hub && hub->battleScreen && hub->battleScreen->gameObject()->activeInHierarchy() && Player::Instance;
    }

    // The game as a player enters it: the first slot's character, named and owned by this
    // script's user, through the title screen's own way into the village.
    void Enter() {
        // Set before the scene loads, so the room observer reports turns from the first version of
        // the match on.
        entered_ = true;
        pace = kMatchPace;
        engine::Scenes::Load("Game");
        // 0 waits for the title's objects, 1 for the slot selection, 2 for the slot's load, and 3
        // for the village screen. The singletons are read again at each check because they appear
        // only as the scene comes up.
        auto stage = std::make_shared<int>(0);
        Wait([this, stage] {
            CanvasTitleScreen* title = CanvasTitleScreen::Instance;
            SaveManager* saves = SaveManager::Instance;
            HubNavigation* hub = HubNavigation::Instance;
            switch (*stage) {
                case 0:
                    if (!title || !saves || !hub) return false;
                    *stage = 1;
                    title->Play();
                    return false;
                case 1:
                    if (!title || !title->saveSelection || !title->saveSelection->gameObject()->activeInHierarchy() ||
                        !saves->dataSlot)
                        return false;
                    *stage = 2;
                    // The stage is already 2 here, so the slot is not loaded twice and a callback
                    // that answers at once can still move it to 3. With no character in the slot
                    // it stays at 2 until the wait gives up.
                    saves->LoadSlot(0, [this, stage] {
                        PlayerData* data = Played();
                        if (!data) return;
                        // From here on the script plays as the character's id: `match` joins with
                        // it, and `await_open` judges rooms for it.
                        me_ = data->id;
                        if (!name_.empty()) data->name = name_;
                        Say("me " + me_);
                        *stage = 3;
                        if (CanvasTitleScreen::Instance) CanvasTitleScreen::Instance->EnterGame();
                    });
                    return false;
                default:
                    return *stage == 3 && hub && hub->villageScreen && hub->villageScreen->gameObject()->activeInHierarchy();
            }
        });
    }

    // Until a room another player may join is stored, as a second player walks in after a first.
    void AwaitOpenRoom() {
        // 0 means no open room yet, 1 found, and -1 a query under way. As in WaitForRoom, the mark
        // is set before the query is sent.
        auto found = std::make_shared<int>(0);
        auto asked = std::make_shared<Clock::time_point>();
        Wait([this, found, asked] {
            if (*found == 1) return true;
            FirebaseManager* access = FirebaseManager::Instance;
            if (access && *found != -1 && Clock::now() - *asked > std::chrono::milliseconds(50)) {
                *asked = Clock::now();
                *found = -1;
                docdb::Query newest(std::string(CollectionNames::Pvp));
                // Only the newest room that is not full is fetched, then tested with the game's
                // own rule for this player and time. If it fails, the query is repeated; older
                // rooms are not considered.
                newest.WhereEqual("is_full", false).OrderBy("date_created", docdb::Direction::Descending).Limit(1);
                access->ReadQuery(std::move(newest), FirebaseManager::NoFailureCheck,
                                  [this, found](const std::vector<docdb::Snapshot>& rooms) {
                                      const bool open = !rooms.empty() && rooms.front().exists() &&
                                                        PvpRoomReserve::IsOpen(*rooms.front().data, me_, docdb::Timestamp::Now());
                                      *found = open ? 1 : 0;
                                  });
            }
            return false;
        });
    }

    // The lobby as a player reaches it, through the village's hall; Fight once it has settled.
    void Fight() {
        // 0 opens the hall and its live lobby, 1 waits for the lobby to settle and presses the
        // button, and 2 waits for the battle.
        auto stage = std::make_shared<int>(0);
        Wait([this, stage] {
            HubNavigation* hub = HubNavigation::Instance;
            VillageScreen* village = hub ? hub->villageScreen : nullptr;
            auto* hall = village ? dynamic_cast<CanvasPvp*>(village->Interior(CanvasPvp::kTemplate)) : nullptr;
            CanvasLivePvp* lobby = hall ? hall->canvasLivePvp : nullptr;
            GameManager* game = GameManager::Instance;
            const bool loading = game && game->canvasLoading && game->canvasLoading->gameObject()->activeSelf();
            if (!lobby) return false;
            if (*stage == 0) {
                // Raises the level but never lowers it: 5 becomes 20, while 30 stays 30.
                if (PlayerData* data = Played()) data->level = std::max(data->level, 20);
                // The call toggles, so an interior that is already open must be left alone or it
                // would close.
                if (!hall->IsOpen()) village->ToggleInterior(CanvasPvp::kTemplate);
                hall->ShowCanvasLivePvp();
                *stage = 1;
                return false;
            }
            if (*stage == 1) {
                if (!lobby->gameObject()->activeInHierarchy() || loading) return false;
                // Taken before the click, so the difference between the "battle" and "pressed"
                // times includes the work the click does itself.
                Say("pressed " + std::to_string(NowMicros()));
                lobby->btnFight->Click();
                *stage = 2;
                return false;
            }
            if (!battleShown()) return false;
            Say("battle " + std::to_string(NowMicros()));
            return true;
        }, kGuestPatience);
    }

    // What this side does when its own turn opens the battle menu: the policy from the turn
    // given on, plain attacks before it.
    void PlayOwnTurn() {
        // The retreat question, answered as the player who asked to run would.
        if (confirmRun_) {
            OverlayManager* overlay = OverlayManager::Instance;
            ConfirmationPanel* panel = overlay ? overlay->confirmationPanel : nullptr;
            // The question may not be up yet in the frame after Run, so the flag is dropped only
            // when the click is taken; until then this is tried again on later frames and no other
            // action is chosen.
            if (panel && panel->gameObject()->activeInHierarchy() && panel->yes && panel->yes->Click()) confirmRun_ = false;
            return;
        }
        CanvasBattlePlayerMenu* menu = CanvasBattlePlayerMenu::Instance;
        BattleSystem* battle = BattleSystem::Instance;
        if (!menu || !menu->IsOpen() || !battle || battle->WhosTurn() != Player::Instance || !Player::Instance) return;
        // The menu can still be open in the frames after an action. Remembering the turn count
        // limits this side to one action per turn.
        if (actedTurn_ == Player::Instance->playerTurnCount) return;
        actedTurn_ = Player::Instance->playerTurnCount;
        // With `policy run 3`, turns 0 to 2 attack and turn 3 onward runs.
        const std::string act = actedTurn_ >= policyFrom_ ? policy_ : "attack";
        Say("act " + std::to_string(actedTurn_) + " " + act);
        if (act == "skip") return menu->Skip();
        if (act == "charge") return menu->Charge();
        if (act == "run") {
            confirmRun_ = true;
            return menu->Run();
        }
        // Ends the process without destructors or exit handlers, so the room is not deleted and
        // the other side faces a silent opponent. Code 3 is distinct from the 0, 1 and 2 that main
        // returns.
        if (act == "vanish") std::_Exit(3);
        // Also reached by a policy word that matches none of the above.
        menu->Attack();
    }

    // A pair of turn flags that completes: both copies of the last action have finished, so
    // both sides must hold the same fighters here.
    void ReportTurn(const docdb::Document& room, const std::string& signal) {
        if (signal != "turn_change") return;
        auto flag = [&room](const char* field) {
            const docdb::Value* v = docdb::FindField(room, field);
            return v && v->if_int() && *v->if_int() == 1;
        };
        const docdb::Value* payload = docdb::FindField(room, "turn_change");
        const docdb::Map* map = payload ? payload->if_map() : nullptr;
        auto skip = map ? map->find("is_skip") : docdb::Map::const_iterator{};
        // A turn change marked as a skip is not reported.
        if (map && skip != map->end() && skip->second.if_bool() && *skip->second.if_bool()) return;
        // With one flag set, only one side has finished its copy of the action and the fighters
        // may still differ.
        if (!flag("turn_change_host") || !flag("turn_change_guest") || !match_) return;
        const Character* mine = Player::Instance;
        const Character* theirs = match_->opponent;
        const bool host = match_->isHost;
        const int turn = match_->turnOrder ? match_->turnOrder->curTurnCount : -1;
        // The host's fighter comes first on both sides: the host prints its own then its
        // opponent's, the guest its opponent's then its own. Equal states thus give equal lines
        // that can be compared directly. The turn is -1 when there is no turn order.
        Say("state " + std::to_string(turn) + " " + FighterState(host ? mine : theirs) + " " +
            FighterState(host ? theirs : mine));
    }

    std::size_t next_ = 0;
    std::function<bool()> waiting_;
    Clock::time_point since_;
    Clock::duration patience_ = kPatience;
    LivePvpSystem* match_ = nullptr;
    std::string me_;
    std::string room_;
    bool hasGuest_ = false;
    bool listening_ = false;
    std::vector<Seen> seen_;
    std::vector<std::int64_t> latencies_;
    std::string name_;
    bool entered_ = false;
    bool ended_ = false;
    std::string policy_ = "attack";
    int policyFrom_ = 0;
    // -1 lies below any turn count that starts at 0, so a first turn numbered 0 is not taken for
    // one already played.
    int actedTurn_ = -1;
    bool confirmRun_ = false;
    bool stopping_ = false;
};

}  // namespace

bool Start(const std::string& file) {
    std::ifstream in(file);
    if (!in) {
        std::fprintf(stderr, "the PvP script %s cannot be read\n", file.c_str());
        return false;
    }
    std::vector<std::vector<std::string>> lines;
    for (std::string text; std::getline(in, text);) {
        // A "#" cuts the line wherever it stands, even inside a word: "join room#1" becomes "join"
        // and "room".
        if (auto hash = text.find('#'); hash != std::string::npos) text.erase(hash);
        std::istringstream words(text);
        std::vector<std::string> line;
        for (std::string word; words >> word;) line.push_back(word);
        if (!line.empty()) lines.push_back(std::move(line));
    }
    // The handler does nothing but set a sig_atomic_t, one of the few things allowed in a signal
    // handler; Update notices it on its next frame.
    std::signal(SIGTERM, [](int) { stopAsked = 1; });
    FirebaseManager::Create();
    // The room's creation time is the server's.
    CloudFunctions::Create();
    auto* object = engine::GameObject::Create("PvpScript");
    // `enter` loads another scene. Without this the script's object would be destroyed with the
    // old one, along with its remaining lines and the target of the match callbacks.
    engine::DontDestroyOnLoad(object);
    object->AddComponent<ScriptPlayer>()->lines = std::move(lines);
    return true;
}

// main turns 0 into exit code 0 and anything else into 1, so a run that quits while this is still
// -1 counts as failed.
int Result() { return result; }

// Asked after each headless frame, so a change made by a command takes effect in that same frame.
double Pace() { return pace; }

}  // namespace pvp_script
