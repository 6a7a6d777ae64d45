// The save selection screen.
#include "entry/save_selection.h"

#include "backend/firebase_manager.h"
#include "data/cloud_save_store.h"
#include "data/local_save_store.h"
#include "data/raw_data.h"
#include "data/save_manager.h"
#include <algorithm>

#include "engine/engine.h"
#include "engine/main_thread.h"
#include "engine/routine.h"
#include "services/purchases.h"
#include "shell/game_manager.h"
#include "shell/overlay_manager.h"
#include "ui/builder.h"

namespace {
// A notice unless onYes is given; hideNo leaves the player only the confirming answer. Without an
// overlay manager nothing is shown and onYes does not run.
void Confirm(const std::string& text, std::function<void()> onYes = {}, bool hideNo = false, NoticeTone tone = NoticeTone::Info) {
    if (OverlayManager::Instance) OverlayManager::Instance->ShowConfirmation(text, std::move(onYes), {}, hideNo, tone);
}
void ShowLoading(const std::string& text = "") {
    if (GameManager::Instance) GameManager::Instance->ShowLoading(text);
}
void HideLoading() {
    if (GameManager::Instance) GameManager::Instance->HideLoading();
}
// A field missing from the document reads as false, so older or partial documents need no special
// case.
bool Flag(const docdb::Document& doc, const char* field) {
    auto it = doc.find(field);
    return it != doc.end() && it->second.ToBool();
}
// A missing field gives an empty string, which LoadSlot relies on to detect a document without a
// user id.
std::string Text(const docdb::Document& doc, const char* field) {
    auto it = doc.find(field);
    return it == doc.end() ? "" : it->second.ToText();
}
}  // namespace

// Hands out the store's own record, so edits through the pointer change what SaveSlotsToCloud
// sends. It can be null, and callers check for that.
SaveSlots* SaveSelection::Record() { return LocalSaveStore::GetSlots(); }

// Runs each time the screen is shown, so the cells are read afresh on every return. The select
// handler is shared by all cells and is replaced to point at this screen.
void SaveSelection::OnEnable() {
    SaveSlot::OnSelect = [self = RefAs(this)](int i) {
        if (self) self->Select(i);
    };
    LoadCharacters();
    EnableSlots();
}

// Resets all per-slot state, then starts a chain of loads that LoadSlot carries from one slot to
// the next. The vectors are sized to the cells before the first load because replies write into
// them by index.
void SaveSelection::LoadCharacters() {
    // Marks replies still on their way as stale. If load 1 is waiting when load 2 starts, the
    // reply of load 1 finds a different number and is dropped.
    ++generation_;
    loaded_ = false;
    characterIds.clear();
    slotData.assign(saveSlots.size(), std::nullopt);
    // Clearing and resizing creates empty readers in place, whereas assign would require the
    // reader type to be copyable.
    slotReaders.clear();
    slotReaders.resize(saveSlots.size());
    slotInfos.assign(saveSlots.size(), std::nullopt);
    ShowLoading(kLoadingText);
    LoadSlot(0);
}

// Handles one slot and then calls itself for the next, so there is at most one request at a time
// within a load. The chain ends past the last slot or the last cell, and only there is the loading
// overlay hidden.
void SaveSelection::LoadSlot(int i) {
    if (i > LocalSaveStore::kLastSlot || i >= static_cast<int>(saveSlots.size())) {
        loaded_ = true;
        HideLoading();
        return;
    }
    auto index = static_cast<std::size_t>(i);
    slotData[index] = LocalSaveStore::ReadSlot(i);
    // An empty slot is skipped without touching its cell, so a cell that showed a character before
    // must be cleared by the caller. Without a backend, every slot is skipped this way.
    if (!slotData[index] || !FirebaseManager::Instance) return LoadSlot(i + 1);
    auto self = RefAs(this);
    std::uint64_t generation = generation_;
    FirebaseManager::Instance->LoadUserDocumentById(slotData[index]->id, [self, i, index, generation](std::optional<docdb::Document> doc) {
        SaveSelection* screen = self.get();
        // This test also protects the dereference of slotData below: a newer load may have emptied
        // that entry.
        if (!screen || screen->generation_ != generation) return;
        SaveSlotInfo info;
        const PlayerData& local = *screen->slotData[index];
        // The server's document is preferred for display; the local save fills in only when there
        // is none.
        if (doc) {
            info.isDataSync = Flag(*doc, "is_data_sync");
            info.SetRestricted(Flag(*doc, "is_restricted"));
            info.userId = Text(*doc, "user_id");
            info.name = Text(*doc, "name");
            auto level = doc->find("level");
            info.level = level == doc->end() ? 0 : level->second.ToInt32();
            info.rank = Text(*doc, "rank");
            // A reader is kept only for synced documents. Play needs it for any slot that is not
            // empty.
            if (info.isDataSync) screen->slotReaders[index].emplace(*doc);
        } else {
            info.userId = local.id;
            info.name = local.name;
            info.level = local.level;
            info.rank = local.rank;
        }
        // Covers a document that lacks its user id; the local id was the key used to find it.
        if (info.userId.empty()) info.userId = local.id;
        characterIds.push_back(info.userId);
        screen->slotInfos[index] = info;
        screen->saveSlots[index]->SetData(info);
        // The next slot starts only after this one is stored and shown, whether or not a document
        // was found.
        screen->LoadSlot(i + 1);
    });
}

// Without a record, one slot is open. With characterSlots at 2, cells 0 and 1 accept a press and
// cell 2 refuses it, which brings up the locked-slot notice set in Build.
void SaveSelection::EnableSlots() {
    SaveSlots* record = Record();
    int open = record ? record->characterSlots : 1;
    for (std::size_t i = 0; i < saveSlots.size(); ++i) {
        if (saveSlots[i]->button) saveSlots[i]->button->interactable = static_cast<int>(i) < open;
    }
}

void SaveSelection::Select(int i) {
    if (i < 0 || i >= static_cast<int>(saveSlots.size())) return;
    // Set before the sync test because Sync reads it to know which slot to upload. Turning the
    // prompt down therefore still moves the index, while the highlight stays where it was.
    selectedIndex = i;
    SaveSlot* cell = saveSlots[static_cast<std::size_t>(i)];
    if (!cell->IsSync()) {
        Confirm(kSyncPrompt, [self = RefAs(this)] {
            if (self) self->Sync();
        });
        return;
    }
    // All cells are deselected first, so exactly one is highlighted afterwards.
    for (SaveSlot* s : saveSlots) s->SetSelected(false);
    if (btnPlay) btnPlay->interactable = true;
    // An empty slot can be played, which starts a new character, but there is nothing in it to
    // delete.
    if (btnDelete) btnDelete->interactable = !cell->IsEmpty();
    cell->SetSelected(true);
}

// Reads the slot again from the local store instead of using slotData, then uploads it whole. Once
// that is done, the notice has no refusal, and confirming it reloads the active scene so that the
// slot is read with its new state.
void SaveSelection::Sync() {
    std::optional<PlayerData> local = LocalSaveStore::ReadSlot(selectedIndex);
    if (!local || !FirebaseManager::Instance) return;
    ShowLoading(kSyncingText);
    FirebaseManager::Instance->UploadPlayerData(RawData(*local), [] {
        Confirm(kSyncDone, [] { engine::Scenes::Load(engine::Scenes::Active()); }, true, NoticeTone::Success);
        HideLoading();
    });
}

// Refuses restricted characters first, then non-empty slots without a server copy. After that the
// slot is loaded, the screen hidden, and OnPlay called as the last step.
void SaveSelection::Play() {
    if (selectedIndex < 0 || selectedIndex >= static_cast<int>(saveSlots.size()) || !SaveManager::Instance) return;
    auto index = static_cast<std::size_t>(selectedIndex);
    SaveSlot* cell = saveSlots[index];
    if (cell->IsRestricted()) return Confirm(kRestrictedText, {}, false, NoticeTone::Error);
    // Declining the sync prompt leaves the previous Play active but no server copy to take.
    if (!cell->IsEmpty() && !slotReaders[index]) return Confirm(kUnsyncedPlayText, {}, false, NoticeTone::Error);
    // Taken now and captured, so the callback acts on the state the checks above were made
    // against.
    bool empty = cell->IsEmpty();
    auto self = RefAs(this);
    SaveManager::Instance->LoadSlot(selectedIndex, [self, empty] {
        SaveSelection* screen = self.get();
        if (!screen) return;
        screen->gameObject()->SetActive(false);
        // A new character has no server copy to merge, so it goes on at once without a save.
        if (empty) {
            if (OnPlay) OnPlay();
            return;
        }
        // The merge has to come before the save, so that what is written already holds the
        // server's values. OnPlay waits for that save to finish.
        screen->CopyServerCopy();
        SaveManager::Instance->SaveGame([] {
            if (OnPlay) OnPlay();
        });
    });
}

// Merges the server's progress into the loaded save field by field. Fields not listed keep their
// local value, so a new field that should follow the server has to be added here.
void SaveSelection::CopyServerCopy() {
    auto index = static_cast<std::size_t>(selectedIndex);
    if (!slotReaders[index] || !SaveManager::Instance || !SaveManager::Instance->data) return;
    // A reference into the reader, which is why the reader may be reset only at the very end.
    const PlayerData& server = slotReaders[index]->data;
    PlayerData& d = *SaveManager::Instance->data;
    d.name = server.name;
    d.level = server.level;
    d.xp = server.xp;
    d.rank = server.rank;
    d.element = server.element;
    d.equippedJutsus = server.equippedJutsus;
    d.allJutsus = server.allJutsus;
    d.SetEquippedItems(server.GetEquippedItems());
    d.SetAllWeapons(server.GetAllWeapons());
    d.SetAllClothing(server.GetAllClothing());
    d.SetAllItems(server.GetAllItems());
    d.SetAllHairs(server.GetAllHairs());
    d.jsonMaterials = server.jsonMaterials;
    d.jsonMissionStars = server.jsonMissionStars;
    d.jsonMissionRewards = server.jsonMissionRewards;
    d.jsonPets = server.jsonPets;
    d.chuninExamStage = server.chuninExamStage;
    d.joninExamStage = server.joninExamStage;
    d.specialJoninExamStage = server.specialJoninExamStage;
    d.specialJoninExamSubChapter = server.specialJoninExamSubChapter;
    d.ninjaTutorExamStage = server.ninjaTutorExamStage;
    d.ninjaTutorExamSubChapter = server.ninjaTutorExamSubChapter;
    d.statPts = server.statPts;
    d.ptsHp = server.ptsHp;
    d.ptsCp = server.ptsCp;
    d.ptsStr = server.ptsStr;
    d.ptsFlex = server.ptsFlex;
    d.ptsCon = server.ptsCon;
    d.ptsPur = server.ptsPur;
    d.ptsRes = server.ptsRes;
    d.ptsAgi = server.ptsAgi;
    d.weaponId = server.weaponId;
    d.clothingId = server.clothingId;
    d.hairId = server.hairId;
    d.accId = server.accId;
    d.backId = server.backId;
    d.hairColor = server.hairColor;
    d.division = server.division;
    // The remaining fields are copied only when the server has a value for them. A storage
    // capacity of 0, for example, leaves the local one in place, while a 0 in the point fields
    // above is copied as it is.
    if (server.GetAllBackItems()) d.SetAllBackItems(server.GetAllBackItems());
    if (server.GetAllAccs()) d.SetAllAccs(server.GetAllAccs());
    if (server.jutsuSlotsUpgradeTimeLimit != 0) d.jutsuSlotsUpgradeTimeLimit = server.jutsuSlotsUpgradeTimeLimit;
    if (server.itemsStorageCapacity != 0) d.itemsStorageCapacity = server.itemsStorageCapacity;
    // The copy is used up: a repeated call does nothing until LoadCharacters has fetched the
    // document again.
    slotReaders[index].reset();
}

void SaveSelection::DeleteSlot() {
    // A negative index becomes a huge unsigned number, so the single size test below rejects it
    // along with indices past the end.
    auto index = static_cast<std::size_t>(selectedIndex);
    if (index >= slotData.size() || !slotData[index] || !FirebaseManager::Instance) return;
    ShowLoading();
    auto self = RefAs(this);
    // The document is fetched again because the ban flag may have changed since the list was
    // loaded. A missing document does not stop the deletion; the prompt still appears.
    FirebaseManager::Instance->LoadUserDocumentById(slotData[index]->id, [self](std::optional<docdb::Document> doc) {
        if (!self) return;
        if (doc && Flag(*doc, "is_banned")) {
            if (GameManager::Instance) GameManager::Instance->BanPlayer("ban check on delete char slot");
            return;
        }
        HideLoading();
        Confirm(kDeletePrompt, [self] {
            if (self) self->ConfirmDelete();
        });
    });
}

// The emptied slot reaches the cloud save before the document goes, so a failure half-way
// leaves at worst a document no slot points at, never a slot pointing at a deleted document.
void SaveSelection::ConfirmDelete() {
    // Everything is tested again because time passes between the prompt and the answer, and a
    // reload may have emptied the slot data.
    auto index = static_cast<std::size_t>(selectedIndex);
    SaveSlots* record = Record();
    if (!record || index >= slotData.size() || !slotData[index]) return;
    ShowLoading();
    // A copy, because the callback needs the character after the slot data has been cleared.
    PlayerData deleted = *slotData[index];
    std::string kept = record->slots[index];
    record->slots[index].clear();
    auto self = RefAs(this);
    // Must be set before SaveSlotsToCloud below, which is the save it waits for. The hook is
    // shared by all saves.
    SaveManager::onSaveSuccess = [self, deleted] {
        ShowLoading();
        if (!FirebaseManager::Instance) return;
        FirebaseManager::Instance->DeleteUserDocument(deleted, [self] {
            // Removed as soon as the deletion is through; otherwise the next successful save would
            // try to delete the same character again.
            SaveManager::onSaveSuccess = nullptr;
            SaveSelection* screen = self.get();
            if (!screen) return;
            // Clearing comes first because the reload skips empty slots, and the deleted character
            // would otherwise stay visible in its cell.
            screen->ClearSaveSlots();
            screen->ClearSelection();
            screen->LoadCharacters();
            screen->EnableSlots();
            Confirm(kDeletedText, {}, false, NoticeTone::Success);
        });
    };
    SaveManager::Instance->SaveSlotsToCloud();
    // A refused commit leaves the record in memory as the cloud holds it: put the slot back.
    if (CloudSaveStore::CommitsBlocked()) record->slots[index] = kept;
}

// Without a record the limit notice is shown too, so a slot is never offered when there is nothing
// to count it in.
void SaveSelection::OpenNewCharacterSlot() {
    SaveSlots* record = Record();
    if (record && record->characterSlots < kMaxSlots) ShownNewSlotConfirmation(true);
    else Confirm(kMaxSlotsText, {}, false, NoticeTone::Error);
}

void SaveSelection::ShownNewSlotConfirmation(bool flag) {
    if (openNewSlotConfirmation) openNewSlotConfirmation->SetActive(flag);
}

// Any result other than a completed purchase just closes the offer; the slot count changes only in
// OnPurchaseComplete.
void SaveSelection::BuyNewSlot() {
    auto self = RefAs(this);
    services::PurchaseService::Installed().Buy(kNewSlotProduct, [self](services::PurchaseStatus status,
                                                                       const services::PurchasedProduct& product) {
        if (!self) return;
        if (status == services::PurchaseStatus::Purchased) self->OnPurchaseComplete(product);
        else self->ShownNewSlotConfirmation(false);
    });
}

void SaveSelection::OnPurchaseComplete(const services::PurchasedProduct& product) {
    if (product.productId != kNewSlotProduct) return;
    SaveSlots* record = Record();
    if (!record || !SaveManager::Instance) return;
    // The cap holds even if a purchase completes when the maximum is already reached.
    record->characterSlots = std::min(record->characterSlots + 1, kMaxSlots);
    // Drops any hook left by an earlier deletion, so that this save cannot trigger it.
    SaveManager::onSaveSuccess = nullptr;
    SaveManager::Instance->SaveSlotsToCloud();
    Confirm(kUnlockedText, {}, false, NoticeTone::Success);
    ClearSaveSlots();
    LoadCharacters();
    // Reads the raised count, so the new cell opens without leaving the screen.
    EnableSlots();
    auto self = RefAs(this);
    // The offer is closed from the main thread's queue and not directly in this callback.
    engine::MainThread::Post([self] {
        if (self) self->ShownNewSlotConfirmation(false);
    });
}

// Leaves slotData with no entries at all, so DeleteSlot and ConfirmDelete return early until
// LoadCharacters sizes it again.
void SaveSelection::ClearSaveSlots() {
    for (SaveSlot* s : saveSlots) s->Clear();
    slotData.clear();
}

// The index falls back to 0, but with both buttons disabled nothing acts on that slot until the
// player selects a cell.
void SaveSelection::ClearSelection() {
    for (SaveSlot* s : saveSlots) s->SetSelected(false);
    if (btnPlay) btnPlay->interactable = false;
    if (btnDelete) btnDelete->interactable = false;
    selectedIndex = 0;
}

// Builds the cells and buttons, then the hidden purchase offer. Reading of the slots is left to
// OnEnable.
SaveSelection* SaveSelection::Build(engine::GameObject* parent) {
    using namespace ui;
    namespace pal = build::palette;
    auto* root = build::Fill(parent, "SaveSelection");
    build::Panel(root, "Window", {0, 0, 1560, 860}, pal::kPanel);
    auto* title = build::Label(root, "Title", {0, 170, 1200, 80}, "Choose Your Ninja", 60, TextAlign::MiddleCenter, {0.5f, 0});
    title->color = pal::kGold;
    title->bold = true;
    auto* cells = build::Node(root, "Slots", {0, -10, 1500, 540});
    auto* screen = root->AddComponent<SaveSelection>();
    // Cells stand 480 apart, starting at -480: the second is at 0 and the third at 480.
    for (int i = 0; i < kMaxSlots; ++i)
        screen->saveSlots.push_back(SaveSlot::Build(cells, "Slot" + std::to_string(i), -480.0f + 480.0f * static_cast<float>(i)));
    screen->btnPlay = build::TextButton(root, "BtnPlay", {250, -190, 320, 90}, "Play", pal::kAccent, 40, {0.5f, 1});
    screen->btnDelete = build::TextButton(root, "BtnDelete", {-250, -190, 320, 90}, "Delete", pal::kButton, 36, {0.5f, 1});
    auto* newSlot = build::TextButton(root, "BtnNewSlot", {590, -190, 300, 90}, "+ New Slot", pal::kButton, 32, {0.5f, 1});
    // Both buttons start disabled, the same state ClearSelection restores, and Select enables
    // them.
    screen->btnPlay->interactable = false;
    screen->btnDelete->interactable = false;
    screen->btnPlay->onClick.AddListener([screen] { screen->Play(); });
    // A press on a disabled button still gets an answer: each refusal tells the player what is
    // needed first.
    screen->btnPlay->onClickRefused.AddListener([] { Confirm(kPickSlotFirstText, {}, false, NoticeTone::Error); });
    screen->btnDelete->onClickRefused.AddListener([] { Confirm(kNothingToDeleteText, {}, false, NoticeTone::Error); });
    for (SaveSlot* slot : screen->saveSlots) slot->button->onClickRefused.AddListener([] { Confirm(kLockedSlotText, {}, false, NoticeTone::Error); });
    screen->btnDelete->onClick.AddListener([screen] { screen->DeleteSlot(); });
    newSlot->onClick.AddListener([screen] { screen->OpenNewCharacterSlot(); });

    // Built after the cells and buttons so that it draws above them, with a shade over the whole
    // screen behind its window.
    auto* offer = build::Fill(root, "OpenNewSlotConfirmation");
    offer->AddComponent<Image>()->color = pal::kShade;
    build::Panel(offer, "Window", {0, 0, 900, 420}, pal::kPanelLight);
    build::Label(offer, "Message", {0, -60, 800, 160}, "Unlock one more character slot?", 40);
    auto* buy = build::TextButton(offer, "BtnBuy", {150, 120, 260, 80}, "Buy", pal::kAccent, 34);
    auto* cancel = build::TextButton(offer, "BtnCancel", {-150, 120, 260, 80}, "Cancel", pal::kButton, 34);
    buy->onClick.AddListener([screen] { screen->BuyNewSlot(); });
    cancel->onClick.AddListener([screen] { screen->ShownNewSlotConfirmation(false); });
    screen->openNewSlotConfirmation = offer;
    offer->SetActive(false);
    return screen;
}
