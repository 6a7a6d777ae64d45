// Game manager: start-up checks, the reachability watch, the play gate, the user document's
// run-time state and bans.
#include <memory>
#include <random>
#include <utility>

#include "backend/backend_config.h"
#include "backend/cloud_functions.h"
#include "backend/firebase_manager.h"
#include "data/logger.h"
#include "data/ninja_rank.h"
#include "data/save_manager.h"
#include "data/text_format.h"
#include "data/wallet.h"
#include "engine/debug_log.h"
#include "engine/device.h"
#include "engine/main_thread.h"
#include "engine/settings.h"
#include "shell/canvas_announcement.h"
#include "shell/canvas_maintenance.h"
#include "shell/canvas_settings.h"
#include "shell/game_manager.h"

namespace {

// Takes the game from start to the point where play is allowed: it reads the system configuration,
// checks the connection, loads the user document and handles bans. Start launches its requests and
// the reachability loop without waiting for them, so answers can arrive in any order, and
// callbacks that use the manager first test their Ref to it. ApplySystemConfig and
// LoadFirestoreData fill the flags that CanPlay judges, and LoadFirestoreData applies that gate
// itself before running its action. Document requests go through Access, which logs a missing
// layer and returns null; the request is then dropped with any action waiting on it.
FirebaseManager* Access(const char* what) {
    if (!FirebaseManager::Instance) engine::DebugLog::Error(std::string("No access layer for ") + what);
    return FirebaseManager::Instance;
}

// A value that is not a list gives an empty vector, so an absent field clears the announcements or
// VIP cards instead of keeping old ones.
std::vector<std::string> TextsOf(const docdb::Value& value) {
    std::vector<std::string> texts;
    if (const docdb::List* list = value.if_list()) {
        for (const docdb::Value& item : *list) texts.push_back(item.ToText());
    }
    return texts;
}

}  // namespace

void GameManager::Start() {
    auto self = RefAs(this);
    if (FirebaseManager* access = Access("the configuration")) {
        access->FetchSystemConfig([self](std::optional<docdb::Document> config) {
            if (!self) return;
            // A fresh back end has none yet: the defaults are the expected state.
            if (!config) return engine::DebugLog::Info("No system configuration document; defaults kept");
            self->ApplySystemConfig(*config);
        });
    }
    StartRoutine(ReachabilityWatch());
    if (canvasSettings) canvasSettings->gameObject()->SetActive(true);
    if (FirebaseManager* access = Access("the ban list")) {
        access->CheckDeviceBanned(
            [self] {
                if (self) self->BanPlayer("Server ban check");
            },
            {});
    }
    // Written on each start, so a difficulty stored in an earlier run does not carry over.
    engine::Settings::SetInt(kMsnDifficultyKey, 0);
}

void GameManager::OnDisable() {
    if (FirebaseManager::Instance) FirebaseManager::Instance->StopAllListeners();
}

void GameManager::ApplySystemConfig(const docdb::Document& config) {
    // Compared as exact text: a configured 1.2 does not match an app version of 1.2.0.
    isGameVersionCurrent = docdb::FieldOrNull(config, "game_version").ToText() == engine::Device::AppVersion();
    enforceAppUpdate = docdb::FieldOrNull(config, "enforce_app_update").ToBool();
    if (canvasAnnouncement) canvasAnnouncement->announcements = TextsOf(docdb::FieldOrNull(config, "announcement"));
    if (const docdb::Map* forced = docdb::FieldOrNull(config, "force_time_server").if_map()) {
        if (docdb::FieldOrNull(*forced, "enabled").ToBool())
            forceTimeServer = docdb::FieldOrNull(*forced, "index").ToInt32(-1);
    }
}

// ---- Reachability ----------------------------------------------------------------------

std::string GameManager::ProbeAddress() const {
    // A configured host wins and dnsIndex is then ignored. Otherwise, with three addresses in the
    // list, index 2 gives the third, while 3 or -1 gives the first.
    if (!BackendConfig::probeHost.empty()) return BackendConfig::probeHost;
    const auto& urls = GameUtility::ConnectivityCheckUrls;
    // The title screen sets the index; one outside the list falls back to the first address.
    std::size_t index = dnsIndex >= 0 && static_cast<std::size_t>(dnsIndex) < urls.size() ? dnsIndex : 0;
    return std::string(urls[index]);
}

void GameManager::ProbeConnection(FlagCallback callback) { StartRoutine(Probe(std::move(callback))); }

engine::Routine GameManager::Probe(FlagCallback callback, bool watch) {
    struct Outcome {
        bool done = false;
        bool ok = false;
    };
    const std::string address = ProbeAddress();
    if (!watch) engine::DebugLog::Info("connecting to dns " + address + "...");
    // Shared with the response callback, which may run after this routine has been stopped and its
    // frame freed; the callback's copy keeps the flags alive for that late write.
    auto outcome = std::make_shared<Outcome>();
    if (CloudFunctions::Instance) {
        CloudFunctions::Instance->http().Get(
            address,
            [outcome](net::HttpResponse response) {
                outcome->ok = static_cast<bool>(response);
                outcome->done = true;
            },
            std::chrono::milliseconds{kProbeTimeoutMs});
    } else {
        // Without the back end's client there is nothing to send the probe with.
        engine::MainThread::Post([outcome] { outcome->done = true; });
    }
    Outcome* watched = outcome.get();
    co_await engine::Until{[watched] { return watched->done; }};
    if (!outcome->ok) engine::DebugLog::Warning("dns connection to " + address + " FAILED!");
    else if (!watch) engine::DebugLog::Info("dns connection to " + address + " OK!");
    if (callback) callback(outcome->ok);
}

engine::Routine GameManager::ReachabilityWatch() {
    // Without a configured probe host nothing says where the game's services are, so
    // there is nothing to watch (tools and tests without a back end).
    while (!BackendConfig::probeHost.empty()) {
        // Each round gets a new holder, empty until the probe answers, so an answer of false can
        // be told from no answer yet.
        auto answered = std::make_shared<std::optional<bool>>();
        StartRoutine(Probe([answered](bool reachable) { *answered = reachable; }, true));
        std::optional<bool>* watched = answered.get();
        co_await engine::Until{[watched] { return watched->has_value(); }};
        // Two dereferences: the first reaches the optional, the second the bool in it. With one,
        // the test would only ask whether an answer came.
        if (!**answered) ShowNoInternet();
        // The pause starts after the answer, so rounds do not overlap: a probe that takes 2 s puts
        // about 7 s between two starts.
        co_await engine::RealSeconds{kReachabilityInterval};
    }
}

void GameManager::ShowNoInternet() { ShowError(ErrorCode::SYS_NO_INTERNET, kNoInternetTitle, ""); }

void GameManager::EnsureInternetConnection(Action action) {
    auto self = RefAs(this);
    ProbeConnection([self, action = std::move(action)](bool reachable) {
        if (!self) return;
        if (!reachable) return self->ShowNoInternet();
        if (action) action();
    });
}

void GameManager::CheckInternetConnection(Action action) {
    auto self = RefAs(this);
    ProbeConnection([self, action = std::move(action)](bool reachable) {
        if (!self) return;
        if (!reachable) return self->ShowNoInternet();
        // The action is handed on to the device check instead of being run here, so without an
        // access layer it is not run at all.
        if (FirebaseManager* access = Access("the device check")) access->VerifyDeviceId(action);
    });
}

void GameManager::CheckMaintenance(Action action) {
    FirebaseManager* access = Access("the maintenance check");
    if (!access) return;
    auto self = RefAs(this);
    access->FetchSystemConfig([self, action = std::move(action)](std::optional<docdb::Document> config) {
        if (!self) return;
        if (config) {
            // Only an active maintenance without the bypass stops here. A missing document, a
            // missing maintenance field or an inactive one falls through to the action.
            if (const docdb::Map* maintenance = docdb::FieldOrNull(*config, "maintenance").if_map()) {
                if (docdb::FieldOrNull(*maintenance, "active").ToBool() && !self->bypassMaintenance) {
                    self->canvasMaintenance->Show(docdb::FieldOrNull(*maintenance, "message").ToText());
                    return;
                }
            }
        }
        if (action) action();
    });
}

// ---- The play gate and the user document ---------------------------------------------

bool GameManager::CanPlay() {
    if (isBanned) {
        // BanPlayer acts once per run, so repeated checks return false without writing the user
        // document again.
        BanPlayer("ban check on appcheck");
        return false;
    }
    // Any one of the three lets play go on. Before the configuration arrives enforceAppUpdate is
    // still false, so nobody is refused for the version in that time.
    if (isGameVersionCurrent || !enforceAppUpdate || !checkForOfficialVersion) return true;
    ShowError(ErrorCode::SYS_GameVersionMismatch, kUpdateAppTitle, "");
    return false;
}

void GameManager::LoadFirestoreData(Action action) {
    FirebaseManager* access = Access("the user document");
    if (!access) return;
    auto self = RefAs(this);
    access->LoadUserDocument([self, action = std::move(action)](std::optional<docdb::Document> document) {
        if (!self) return;
        // A missing document holds no state: every field reads as absent.
        const docdb::Document map = document ? std::move(*document) : docdb::Document{};
        if (!document) engine::DebugLog::Warning("The own user document does not exist");
        self->isBanned = docdb::FieldOrNull(map, "is_banned").ToBool();
        // Unlike is_banned, which is overwritten on every load, a missing or unreadable date
        // leaves the earlier one in place.
        if (auto until = docdb::FieldOrNull(map, "is_banned_temp").ToDateTime()) self->temporaryBanUntil = *until;
        if (CanvasFunds* funds = self->canvasFunds ? self->canvasFunds : CanvasFunds::Instance) {
            funds->SetGoldText(docdb::FieldOrNull(map, "gold").ToInt32());
            funds->SetToken(docdb::FieldOrNull(map, "token").ToInt32());
        }
        // FindField tells an absent field from a present one: absent keeps the current callout,
        // present but not readable as a number gives -1.
        if (const docdb::Value* callout = docdb::FindField(map, "callout")) {
            self->playerCallout = callout->ToInt32(-1);
        }
        if (const docdb::Value* color = docdb::FindField(map, "name_color_active")) {
            self->nameColor = color->ToText();
        }
        self->RefreshVipCards(map);
        for (const auto& reader : self->userDocumentReaders) reader(map);
        Logger::Write(TextFormat::Format("Firestore data loaded {0}", docdb::FieldOrNull(map, "name").ToText()));
        // The gate runs last, on the is_banned value just read, so with a ban the state and the
        // readers are up to date but the action is not run.
        if (self->CanPlay() && action) action();
    });
}

void GameManager::RefreshVipCards(const docdb::Document& document) {
    vipCards = TextsOf(docdb::FieldOrNull(document, "vip_cards"));
}

void GameManager::RefreshPlayerData(Action action) {
    FirebaseManager* access = Access("the VIP cards");
    if (!access) return;
    auto self = RefAs(this);
    access->LoadUserDocument([self, action = std::move(action)](std::optional<docdb::Document> document) {
        if (!self) return;
        self->RefreshVipCards(document ? *document : docdb::Document{});
        if (action) action();
    });
}

bool GameManager::IsVip() const {
    if (vipCards.empty()) return false;
    const SaveManager* saves = SaveManager::Instance;
    if (!saves || !saves->data) return false;
    std::optional<NinjaRank> current = ParseNinjaRank(saves->data->rank);
    // An unreadable rank has to stop here: two empty optionals compare equal, so it would
    // otherwise match any card whose rank is unreadable too.
    if (!current) return false;
    for (const std::string& card : vipCards) {
        if (ParseNinjaRank(card) == current) return true;
    }
    return false;
}

// ---- Bans ------------------------------------------------------------------------------

void GameManager::ShowBanned() {
    ShowError(ErrorCode::SYS_PlayerBanned, std::string(GameUtility::BannedAccountMessage), "");
}

void GameManager::BanPlayer(const std::string& reason) {
    if (hasBeenBanned) return;
    engine::DebugLog::Warning("Player banned: " + reason);
    ShowBanned();
    // Before a character is entered there is no own document to flag; the device ban list
    // already holds the device.
    if (FirebaseManager* access = Access("the ban"); access && !FirebaseManager::OwnUserId().empty()) {
        access->UpdateUserDocument({{"is_banned", true}});
    }
    hasBeenBanned = true;
}

void GameManager::BanPlayerTimed(const std::string& reason) {
    if (timedBanRoutine) return;
    engine::DebugLog::Warning("Player banned after a delay: " + reason);
    timedBanRoutine = StartRoutine(TimedBan());
}

engine::Routine GameManager::TimedBan() {
    co_await engine::Seconds{static_cast<double>(GameUtility::Random().Range(kTimedBanMinSeconds, kTimedBanMaxSeconds))};
    ShowBanned();
    FirebaseManager* access = Access("the timed ban");
    if (!access || FirebaseManager::OwnUserId().empty()) co_return;
    auto self = RefAs(this);
    // The routine id is cleared only in this callback, so BanPlayerTimed ignores further calls
    // during the delay and also while the document update is under way.
    access->UpdateUserDocument({{"is_banned", true}}, [self] {
        if (self) self->timedBanRoutine.reset();
    });
}
