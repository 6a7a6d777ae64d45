// The game-world fixture: set-up, the parts a test starts, the probes, and the tear-down
// that leaves no single instance or static behind for the next test.
#include "backend/offline_pvp_claim_command.h"
#include "game_world.h"

#include <fstream>
#include <thread>

#include "backend/backend_config.h"
#include "backend/cloud_functions.h"
#include "backend/notification_manager.h"
#include "backend/server_time.h"
#include "backend/ws_client.h"
#include "battle/battle_item_select.h"
#include "battle/battle_system.h"
#include "battle/canvas_effects.h"
#include "battle/canvas_effects_preview.h"
#include "battle/canvas_qte_talent.h"
#include "battle/fighter_catalogue.h"
#include "battle/jutsu_visual_catalogue.h"
#include "battle/pet_catalogue.h"
#include "battle/player.h"
#include "data/catalogue_loader.h"
#include "data/cloud_save_store.h"
#include "data/content_catalogue.h"
#include "data/item_catalogue.h"
#include "data/item_manager.h"
#include "data/jutsu_catalogue.h"
#include "data/jutsu_manager.h"
#include "data/logger.h"
#include "data/material_manager.h"
#include "data/player_materials.h"
#include "data/resource_manager.h"
#include "data/save_manager.h"
#include "docdb/remote_store.h"
#include "data/talent_manager.h"
#include "data/user_document_codec.h"
#include "data/wallet.h"
#include "engine/device.h"
#include "engine/main_thread.h"
#include "entry/canvas_quit.h"
#include "entry/canvas_title_screen.h"
#include "entry/gpgs_manager.h"
#include "entry/save_selection.h"
#include "guild/guild_records.h"
#include "guild/canvas_onigiri_provisions.h"
#include "guild/guild_status.h"
#include "guild/guild_war_info.h"
#include "hub/canvas_player_status.h"
#include "player/canvas_items.h"
#include "player/rank_progress.h"
#include "player/teammate_preview.h"
#include "progression/canvas_jutsu.h"
#include "progression/jutsu_equip_window.h"
#include "sample_records.h"
#include "services/cloud_functions_host.h"
#include "services/play_games.h"
#include "shell/audio_manager.h"
#include "shell/camera_manager.h"
#include "shell/canvas_error.h"
#include "shell/canvas_loading.h"
#include "shell/confirmation_panel.h"
#include "shell/dialogue_box.h"
#include "shell/fps_counter.h"
#include "shell/game_manager.h"
#include "shell/item_details_popup.h"
#include "shell/overlay_manager.h"
#include "social/canvas_world_chat.h"
#include "social/mail.h"
#include "social/mail_content.h"
#include "ui/text.h"
#include "ui/widgets.h"
#include "world/canvas_expedition_reward.h"
#include "world/canvas_node_map.h"
#include "world/tavern_recruit_entry.h"
#include "world/village_screen.h"

namespace testing_support {

// Builds a whole game world over a temporary store file, offers tests the means to act in it and
// read it, and takes it down again. The constructor clears the game's statics, opens the store,
// creates the navigation and starts the chosen parts; the destructor undoes this and clears the
// statics again. Requests complete asynchronously, so a test acts, pumps frames until the store
// has settled, and then reads. Seeding and reading use the world's own store even after JoinPeers
// has made the shared one the game's default.
engine::GameObject* InstallCatalogues() {
    engine::GameObject* object = engine::GameObject::Create("Catalogues");
    object->AddComponent<ItemManager>();
    object->AddComponent<JutsuManager>();
    object->AddComponent<MaterialManager>();
    object->AddComponent<ResourceManager>();
    object->AddComponent<ContentCatalogue>();
    CatalogueLoader::Install(CatalogueLoader::LoadSync());
    return object;
}

// Repeats and order matter in this record: allWeapons holds 12 twice and allClothing has 34 before
// 2, so a round trip that sorted or dropped repeats would change it. What is equipped is also
// owned: items 0, 1, 1 are all found in allItems.
RawData FilledRecord() {
    // The numbers, flags and single ids of the sample record; shorter lists and texts of its own.
    RawData r = SampleRecords::Full(4, 3, 1);
    r.name = "Aki-99";
    // Ten slots: two filled, six EMPTY and two LOCKED.
    r.equippedJutsus = std::vector<std::string>{"lightning-0", "lightning-3", "EMPTY", "EMPTY", "EMPTY",
                                                "EMPTY", "EMPTY", "EMPTY", "LOCKED", "LOCKED"};
    r.equippedItems = std::vector<int>{0, 1, 1};
    r.allJutsus = std::vector<std::string>{"lightning-0", "lightning-3", "fire-0"};
    r.allWeapons = std::vector<int>{0, 12, 12};
    r.allClothing = std::vector<int>{34, 2};
    r.allBackItems = std::vector<int>{7, 8, 8};
    r.allAccs = std::vector<int>{3, 1};
    r.allItems = std::vector<int>{0, 1, 1, 4};
    r.allhairs = std::vector<int>{5, 6};
    r.itemsStorageCapacity = 40;
    r.jsonMaterials = R"({"scroll":{"scroll_fire_1":12}})";
    // The raw literal keeps its backslashes, so the JSON key decodes to Forest "Ambush" with the
    // quotes inside it, which exercises escaping.
    r.jsonMissionStars = R"({"Forest \"Ambush\"":3})";
    r.jsonMissionRewards = R"({"genin":[0,1]})";
    r.recruits = std::vector<std::string>{"user_Teammate00001"};
    r.jsonPets = R"({"pet_1":[1,1007]})";
    r.completedChallengeIds = std::vector<int>{1, 2, 3};
    r.completedOfflineBossIds = std::vector<std::string>{"boss_tiger"};
    r.jutsuPresets = std::vector<std::string>{R"(["fire-0","EMPTY"])"};
    return r;
}

// Three balances sit at the top level and three inside the metadata map. Whoever assigns these
// entries key by key replaces metadata as a whole.
docdb::Document Balances() {
    return {{"gold", 500},
            {"token", 20},
            {"tp", 7},
            {"metadata", docdb::Map{{"reward_rolls", 3}, {"pvp_coin", 9}, {"event_lantern", 4}}}};
}

// The time of day is added as durations, so it may run over: hour 25 on 1 March gives 01:00 on 2
// March.
GameUtility::DateTime Utc(int y, unsigned mo, unsigned d, int h, int mi, int s, int micros) {
    using namespace std::chrono;
    return GameUtility::DateTime{sys_days{year{y} / month{mo} / day{d}}} + hours{h} + minutes{mi} + seconds{s} +
           microseconds{micros};
}

// Builds the rule and no more; it has no effect until a test hands it to a store. Fields not set
// here keep the rule's defaults.
docdb::FailureRule FailNext(unsigned ops, std::string prefix, int count) {
    docdb::FailureRule rule;
    rule.ops = ops;
    rule.path_prefix = std::move(prefix);
    rule.count = count;
    return rule;
}

// A failed open is reported with EXPECT, since ASSERT needs a function that returns void. The move
// is spelled out because a member of a local is not moved implicitly and a unique_ptr cannot be
// copied.
std::unique_ptr<docdb::SqliteStore> OpenStore(const std::filesystem::path& file) {
    docdb::SqliteOptions options;
    options.file = file;
    auto opened = docdb::SqliteStore::Open(std::move(options));
    EXPECT_TRUE(opened.ok()) << opened.message;
    return std::move(opened.value);
}

// Runs at both ends of a world's life. It forgets pointers and destroys nothing, so in the
// destructor it has to come after the objects are gone. A new single instance or lasting static
// needs its line here, or the next test starts with what the last one left.
void RestoreGameStatics() {
    // Single instances: the engine's objects unregister theirs when destroyed; a manager a
    // test registered by hand (outside an object) is cleared here.
    AudioManager::Instance = nullptr;
    CameraManager::Instance = nullptr;
    CanvasEffectsPreview::Instance = nullptr;
    CanvasFunds::Instance = nullptr;
    CanvasPlayerStatus::Instance = nullptr;
    CanvasQuit::Instance = nullptr;
    CanvasTitleScreen::Instance = nullptr;
    CanvasWorldChat::Instance = nullptr;
    CloudFunctions::Instance = nullptr;
    ContentCatalogue::Instance = nullptr;
    DialogueBox::Instance = nullptr;
    FirebaseManager::Instance = nullptr;
    FpsCounter::Instance = nullptr;
    GameManager::Instance = nullptr;
    GpgsManager::Instance = nullptr;
    GuildWarInfo::Instance = nullptr;
    HubNavigation::Instance = nullptr;
    ItemCatalogue::Instance = nullptr;
    ItemManager::Instance = nullptr;
    JutsuCatalogue::Instance = nullptr;
    JutsuManager::Instance = nullptr;
    Logger::Instance = nullptr;
    MaterialManager::Instance = nullptr;
    NotificationManager::Instance = nullptr;
    OverlayManager::Instance = nullptr;
    PlayerMaterials::Instance = nullptr;
    ResourceManager::Instance = nullptr;
    SaveManager::Instance = nullptr;
    TalentManager::Instance = nullptr;

    // Statics the game keeps between scenes.
    BackendConfig::Clear();
    // Callbacks like this one may hold references to a finished test's locals or objects, so a
    // call from a later test could reach freed memory.
    BattleItemSelect::onSelect = nullptr;
    BattleItemSelect::selectedItem.clear();
    CanvasEffects::ToggleCommandMenu = nullptr;
    CanvasItems::openElementChange = nullptr;
    CanvasJutsu::OnPostEquip = nullptr;
    CanvasJutsu::Unequip = nullptr;
    CanvasJutsu::selectedJutsu.reset();
    CanvasQteTalent::tokenTalent = {};
    CloudSaveStore::Reset();
    // The catalogues a battle loads register templates that would outlive this world.
    FighterCatalogue::Reset();
    JutsuVisualCatalogue::Reset();
    PetCatalogue::Reset();
    GuildRecords::lastGuildName.clear();
    // The default database is a plain pointer to a store the fixture owns, so it must not outlast
    // that store. The constructor sets it anew after this call.
    FirebaseManager::SetDefaultDatabase(nullptr);
    ServerTime::Failures = 0;
    ServerTime::SourceIndex = 0;
    GuildStatus::GuildId.clear();
    GuildStatus::GuildName.clear();
    GuildStatus::position = GuildPosition::Member;
    GuildStatus::isRestricted = false;
    GuildStatus::isAnnouncementShown = false;
    CanvasOnigiriProvisions::Instance = nullptr;
    ItemDetailsPopup::OnClick = nullptr;
    JutsuEquipWindow::JutsuSlot::Equip = nullptr;
    Mail::Click = nullptr;
    MailContent::OnDelete = nullptr;
    Player::lastOnline = {};
    TokenSlot::OnTokenDrop = nullptr;
    TokenSlotSprite::expandDone = true;
    TokenTalent::OnTokenRelease = nullptr;
    TokenTalent::isDragging = false;
    SaveManager::activeDataSlot = 0;
    SaveManager::onSaveSuccess = nullptr;
    SaveSelection::characterIds.clear();
    TeammatePreview::OnRemove = nullptr;
    TavernRecruitEntry::OnRecruit = nullptr;
    TavernRecruitEntry::ForgetPendingHire();
    RankProgress::openExam = nullptr;
    BattleSystem::OnBattleFinish = nullptr;
    BattleSystem::OnBattleClosed = nullptr;
    VillageScreen::startDone = false;
    CanvasExpeditionReward::runStarted.reset();
    CanvasNodeMap::onAbandonMission = nullptr;
    ExpeditionReward::OnRewardClaimed = nullptr;
    ExpeditionReward::OnSelectReward = nullptr;
    ExpeditionReward::SelectedReward = nullptr;
    ExpeditionReward::taken = false;
    ExpeditionReward::random = nullptr;
    ExpeditionResult::OnBackToVillage = nullptr;
    ExpeditionResult::Show = nullptr;
    WsClient::defaultPort = 0;
    WsClient::defaultUrl.clear();
    services::PlayGames::Reset();
}

GameWorld::GameWorld(unsigned parts) {
    // Has to precede everything else here: run later, it would null the very instances that the
    // lines below register and look up.
    RestoreGameStatics();
    world.emplace();
    storeFile = world->dataDir() / "docdb.sqlite";
    store = OpenStore(storeFile);
    // Set before the game's objects are created, so that none of them starts out with the null
    // default left by the clearing above.
    FirebaseManager::SetDefaultDatabase(store.get());
    navigation = HubNavigation::Create();
    EXPECT_NE(navigation, nullptr);
    // This instance and the overlay were nulled at the top, so finding them here shows that the
    // steps in between brought them up.
    gameManager = GameManager::Instance;
    EXPECT_NE(gameManager, nullptr);
    overlay = OverlayManager::Instance;
    EXPECT_NE(overlay, nullptr);
    // The parts are bits and may be combined. Services already include the access layer and the
    // lasting loading screen; asking for these as well is harmless, as StartAccess creates its
    // object once and KeepLoadingUp merely sets a value.
    if (parts & kServices) StartServices();
    if (parts & kAccess) StartAccess();
    if (parts & kWallet) StartWallet();
    if (parts & kLoadingKeptUp) KeepLoadingUp();
}

GameWorld::~GameWorld() {
    // The world goes first (its objects stop their listeners), then the host and the store
    // finish their jobs; what they posted must not run in a later test.
    world.reset();
    services::PlayGames::Reset();
    // The host works on a reference to the store and its clock reads this fixture, so it must end
    // before either of them.
    host.reset();
    sharedStore.reset();
    store.reset();
    engine::MainThread::Clear();
    // Comes last, so that object destructors run above can still look up the single instances.
    RestoreGameStatics();
}

ShapeProbe* GameWorld::StartAccess() {
    if (!access) access = engine::GameObject::Create("FirebaseManager")->AddComponent<ShapeProbe>();
    return access;
}

// The order matters: the clock has its value before the host can ask for it, the host's address is
// configured and the account signed in before the cloud functions and the save manager are
// created.
void GameWorld::StartServices() {
    SetServerTime(Utc(2024, 3, 1, 23));
    host = std::make_unique<services::CloudFunctionsHost>(*store, OfflinePvpClaimer::Shared());
    services::CloudFunctionsHost::Options hostOptions;
    // The clock reads an atomic on each call, so SetServerTime moves the server's time while the
    // host is running.
    hostOptions.clock = [this] {
        return std::chrono::system_clock::time_point(std::chrono::seconds(serverSeconds.load()));
    };
    EXPECT_TRUE(host->Start(hostOptions));
    BackendConfig::serverTimeHost = host->BaseUrl();
    services::PlayGames::LocalAccounts()->SignInAs(kEmail);
    KeepLoadingUp();
    StartAccess();
    CloudFunctions::Create();
    saves = SaveManager::Create();
}

CanvasFunds* GameWorld::StartWallet() {
    if (!wallet) wallet = CanvasFunds::Create(nullptr);
    return wallet;
}

// Returns null when this process is not a peer or the shared store cannot be opened, and the
// default database then stays the world's own. Call it before PlayAs or Play when the peers meet
// at a world server, since those two announce the character to the connection.
Peer* GameWorld::JoinPeers() {
    Peer* peer = Peer::Current();
    if (!peer) return nullptr;
    sharedStore = peer->OpenStore();
    if (!sharedStore) return nullptr;
    FirebaseManager::SetDefaultDatabase(sharedStore.get());
    // An access layer that is already running is switched by hand, as the default set above is
    // meant for those created later.
    if (access) access->UseStore(sharedStore.get());
    // The file is written and closed within this statement, before Reset makes the device forget
    // its identifier; the check below confirms that the new one was read.
    std::ofstream(world->dataDir() / "device_id", std::ios::trunc) << Peer::kDeviceId;
    engine::Device::Reset();
    EXPECT_EQ(engine::Device::Identifier(), Peer::kDeviceId);
    return peer;
}

// Pushes the time-out so far off that a test can pump much virtual time without the loading screen
// giving up.
void GameWorld::KeepLoadingUp() { gameManager->canvasLoading->timeOut = 1e9; }

// Fractions of a second are cut off: 12.9 seconds past the minute becomes 12.
void GameWorld::SetServerTime(GameUtility::DateTime when) {
    serverSeconds = std::chrono::duration_cast<std::chrono::seconds>(when.time_since_epoch()).count();
}

// The save manager is created here when StartServices has not done so. The returned reference is
// to the live data, so a test can go on changing the character through it.
PlayerData& GameWorld::PlayAs(const std::string& userId, const std::string& name, int level) {
    if (!saves) saves = SaveManager::Create();
    saves->data = PlayerData();
    saves->data->id = userId;
    saves->data->name = name;
    saves->data->level = level;
    ActAsPlayed();
    return *saves->data;
}

// Takes a complete character and, unlike PlayAs, also resets the save slots and makes slot 0 the
// active one.
PlayerData& GameWorld::Play(PlayerData data) {
    if (!saves) saves = SaveManager::Create();
    saves->dataSlot = SaveSlots();
    saves->data = std::move(data);
    SaveManager::activeDataSlot = 0;
    ActAsPlayed();
    return *saves->data;
}

void GameWorld::ActAsPlayed() {
    // Through a world server the connection speaks for one character at a time, as the
    // game's choice of a save does.
    if (auto* remote = dynamic_cast<docdb::RemoteStore*>(sharedStore.get())) {
        const docdb::Outcome acting = remote->ActAs(saves->data->id);
        EXPECT_TRUE(acting.ok()) << "cannot act as " << saves->data->id << ": " << acting.message;
    }
}

// An empty device means this one, so the document looks as if it was written here; pass another id
// to make it belong to a different device.
void GameWorld::SeedUserDocument(std::string device) {
    if (device.empty()) device = engine::Device::Identifier();
    docdb::Document doc = UserDocumentCodec::NewDocument(FilledRecord(), device, docdb::Timestamp::Now());
    // Later assignments win: balances replace what the codec wrote under the same key, and the
    // mirrored fields replace both.
    for (auto& [key, value] : Balances()) doc[key] = value;
    for (auto& [key, value] : UserDocumentCodec::Mirror(FilledRecord())) doc[key] = value;
    // A failed ASSERT leaves this helper but not the test that called it, which carries on with
    // the failure recorded.
    ASSERT_TRUE(store->Set(UserPath(), doc).ok());
}

void GameWorld::SetBalance(const std::string& field, int amount) {
    ASSERT_TRUE(store->Merge(UserPath(), {{field, amount}}).ok());
}

int GameWorld::Balance(const std::string& field) { return docdb::FieldOrNull(UserDoc(), field).ToInt32(); }

std::optional<docdb::Document> GameWorld::Doc(const std::string& path) { return store->Get(path).value.data; }

// A missing document fails the test but still yields an empty map, so the caller's next checks run
// without touching an empty optional.
docdb::Document GameWorld::Fields(const std::string& path) {
    auto got = store->Get(path);
    EXPECT_TRUE(got.ok() && got.value.exists()) << path;
    return got.value.data.value_or(docdb::Document{});
}

// A read that failed does not count as missing, so a store error cannot pass for a deleted
// document.
bool GameWorld::Missing(const std::string& path) {
    auto got = store->Get(path);
    return got.ok() && !got.value.exists();
}

// -1 stands for a failed read, an absent document and an absent field alike, so it suits values
// that are never negative.
int GameWorld::IntAt(const std::string& path, const std::string& fieldPath) {
    auto got = store->Get(path);
    if (!got.ok() || !got.value.exists()) return -1;
    const docdb::Value* v = docdb::FindPath(*got.value.data, fieldPath);
    return v ? v->ToInt32() : -1;
}

VillageScreen* GameWorld::OpenVillage() {
    navigation->ToggleVillageScreen();
    // The screen pointer is tested before its flag, because it may still be null while the village
    // is being opened.
    EXPECT_TRUE(UntilReal([&] { return navigation->villageScreen && navigation->villageScreen->playerStill; }));
    Settle();
    Frames(2);
    return navigation->villageScreen;
}

// The marker read queues behind the requests already started, so its completion means that theirs
// have come through. The document need not exist, as the result is ignored. Requests that a
// continuation starts later may need another Settle.
void GameWorld::Settle() {
    bool done = false;
    store->GetAsync("settle/marker", [&done](const docdb::Result<docdb::Snapshot>&) { done = true; });
    EXPECT_TRUE(Until([&done] { return done; }));
    Frames(3);
}

void GameWorld::SettleShared() {
    ASSERT_TRUE(sharedStore) << "no shared store: this world has not joined its peers";
    bool done = false;
    sharedStore->GetAsync("settle/marker", [&done](const docdb::Result<docdb::Snapshot>&) { done = true; });
    // Waits by wall-clock time, because other processes or a server may be involved and the
    // virtual clock does not hurry them.
    EXPECT_TRUE(UntilReal([&done] { return done; }));
    Frames(3);
}

GameWorld::Sentinel GameWorld::Watch(const std::string& path) {
    Sentinel sentinel;
    sentinel.path = path;
    // The lambda holds the shared counter and not the sentinel, which is a local that is handed
    // back to the caller. A failed snapshot leaves the counter as it was.
    sentinel.handle = store->Listen(path, [seen = sentinel.seen](const docdb::Result<docdb::Snapshot>& s) {
        if (s.ok()) *seen = s.value.version;
    });
    return sentinel;
}

// Call it after the writes have finished, for it takes the version stored now as its goal. If that
// is 5, a listener that went from 3 straight to 5 satisfies it, and so does one already at 6. The
// listener is then removed, so a sentinel serves for one wait.
void GameWorld::WaitFor(Sentinel& sentinel) {
    auto latest = store->Get(sentinel.path).value.version;
    EXPECT_TRUE(Until([&] { return *sentinel.seen >= latest; }));
    Frames(2);
    sentinel.handle.Remove();
}

// Opens the saved game and then reads it, each step in a callback. The result is the version with
// its bytes, -1 with the status name when opening failed, or -1 with an empty text when no answer
// came in time.
std::pair<std::int64_t, std::string> GameWorld::SavedGame() {
    auto& client = services::PlayGames::SavedGames();
    std::optional<std::pair<std::int64_t, std::string>> out;
    client.OpenWithAutomaticConflictResolution(
        CloudSaveStore::kSavedGameName, services::DataSource::ReadCacheOrNetwork,
        services::ConflictResolutionStrategy::UseLongestPlaytime,
        [&](services::SavedGameStatus status, const services::SavedGameMetadata& metadata) {
            if (status != services::SavedGameStatus::Success) {
                out = {{-1, std::string(services::SavedGameStatusName(status))}};
                return;
            }
            services::PlayGames::SavedGames().ReadBinaryData(
                metadata, [&, metadata](services::SavedGameStatus, const std::string& bytes) {
                    services::PlayGames::SavedGames().Discard(metadata);
                    out = {{metadata.version, bytes}};
                });
        });
    EXPECT_TRUE(Until([&] { return out.has_value(); }));
    return out.value_or(std::make_pair(std::int64_t{-1}, std::string()));
}

void GameWorld::CommitSavedGame(const std::string& bytes) {
    auto& client = services::PlayGames::SavedGames();
    bool done = false;
    client.OpenWithAutomaticConflictResolution(
        CloudSaveStore::kSavedGameName, services::DataSource::ReadCacheOrNetwork,
        services::ConflictResolutionStrategy::UseMostRecentlySaved,
        [&](services::SavedGameStatus, const services::SavedGameMetadata& metadata) {
            services::PlayGames::SavedGames().CommitUpdate(
                metadata, {}, bytes, [&](services::SavedGameStatus s, const services::SavedGameMetadata&) {
                    EXPECT_EQ(s, services::SavedGameStatus::Success);
                    // Set whatever the status was, so a refused commit shows up as that status and
                    // not as a time-out.
                    done = true;
                });
        });
    EXPECT_TRUE(Until([&] { return done; }));
}

bool GameWorld::ErrorShown() const { return gameManager->canvasError->gameObject()->activeSelf(); }

bool GameWorld::LoadingShown() const { return gameManager->canvasLoading->gameObject()->activeSelf(); }

std::string GameWorld::ShownCode() const {
    if (!ErrorShown()) return "";
    const std::string& text = gameManager->canvasError->errorCode->text;
    const std::string prefix = "Error code: ";
    // For "Error code: FBFS_3002" and a newline, the prefix is 12 long and the newline is at 21,
    // so 9 characters are taken. Without a newline the count is huge and substr stops at the end;
    // a text without the prefix is returned whole.
    return text.rfind(prefix, 0) == 0 ? text.substr(prefix.size(), text.find('\n') - prefix.size()) : text;
}

std::string GameWorld::ShownTitle() const { return ErrorShown() ? gameManager->canvasError->errorCode->text : ""; }

// Joins prefix and number in the form ShownCode cuts from the screen, so the two can be compared
// directly.
std::string GameWorld::CodeOf(ErrorCode code) {
    return std::string(ErrorCodePrefix(code)) + "_" + std::to_string(ErrorCodeNumber(code));
}

bool GameWorld::PopupShown() const {
    OverlayManager* o = OverlayManager::Instance;
    return o && o->confirmationPanel && o->confirmationPanel->gameObject()->activeInHierarchy();
}

std::string GameWorld::Popup() const {
    return PopupShown() ? OverlayManager::Instance->confirmationPanel->message->text : std::string();
}

bool GameWorld::PressYes() {
    // One frame lets a popup that was just requested come up before it is looked for.
    Frames(1);
    if (!PopupShown()) return false;
    return OverlayManager::Instance->confirmationPanel->yes->Click();
}

// Waits for a popup where PressYes looks once, and returns false if none came. The frames after
// the click give its consequences time to run.
bool GameWorld::Answer(bool yes) {
    if (!Until([&] { return PopupShown(); }, 30)) return false;
    auto* panel = OverlayManager::Instance->confirmationPanel;
    EXPECT_TRUE((yes ? panel->yes : panel->no)->Click());
    Frames(2);
    return true;
}

bool GameWorld::NoticeIs(const std::string& text) {
    Settle();
    return Until([&] { return Popup() == text; }, 60);
}

void GameWorld::DismissPopup() { OverlayManager::Instance->ForceHideAllWindows(); }

bool GameWorld::DetailsShown() const { return overlay->itemDetailsPopup->gameObject()->activeInHierarchy(); }

// A wrong path fails the test and gives null, so callers must check the result before pressing it.
ui::Button* GameWorld::ButtonAt(engine::GameObject* root, const std::string& path) {
    engine::GameObject* o = root->FindChild(path);
    EXPECT_NE(o, nullptr) << path;
    return o ? o->GetComponent<ui::Button>() : nullptr;
}

// Each round runs one frame and then sleeps a millisecond, which gives worker threads real time to
// progress. The predicate is evaluated repeatedly, once more after the loop, so it should have no
// side effects; that last look also counts a success reached just at the deadline.
bool GameWorld::UntilReal(const std::function<bool()>& predicate, double realSeconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
    while (!predicate() && std::chrono::steady_clock::now() < deadline) {
        world->Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return predicate();
}

}  // namespace testing_support
