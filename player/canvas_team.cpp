// The team screen, its rows and the search result panel.
#include "player/canvas_team.h"

#include <algorithm>
#include <memory>
#include <random>

#include "backend/firebase_manager.h"
#include "content/template.h"
#include "data/ninja_rank.h"
#include "data/resource_manager.h"
#include "data/save_manager.h"
#include "data/text_format.h"
#include "engine/audio.h"
#include "engine/debug_log.h"
#include "engine/device.h"
#include "engine/main_thread.h"
#include "player/teammate_preview.h"
#include "pvp/pvp_operations.h"
#include "shell/game_manager.h"
#include "shell/game_utility.h"
#include "shell/overlay_manager.h"
#include "shell/purchase_flow.h"
#include "ui/builder.h"

namespace {

// Runs the team screen: it lists the player's teammates, adds new ones by id, sells list slots,
// searches for a player of the same level and lifts a teammate's rest after an ad. LoadTeam is the
// centre: it reads the player's own document, then requests one document per listed friend and
// builds a TeammateSlot row from each usable answer. loadGeneration_ ties those answers to the
// load that asked for them, so late ones are dropped. friendIds holds the list entries behind the
// counter, the duplicate check and the preview. Adding a teammate and finishing an ad both lead
// back to LoadTeam, while the two paid actions run through PurchaseFlow.
bool Holds(const std::vector<std::string>& list, const std::string& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

std::string ElementSprite(const std::string& name) {
    auto icon = ResourceManager::Instance ? ResourceManager::Instance->GetElementIcon(name) : std::nullopt;
    return icon ? icon->reference : "";
}

// Two steps can fail, reading the rank name and finding its badge; either one gives an empty
// sprite name instead of an error.
std::string RankBadge(const std::string& name) {
    auto rank = ParseNinjaRank(name);
    auto badge = rank && ResourceManager::Instance ? ResourceManager::Instance->GetRankBadge(*rank) : std::nullopt;
    return badge ? badge->reference : "";
}

using Found = std::shared_ptr<std::pair<docdb::Document, std::string>>;

// Draws one candidate at a time until a complete document turns up or none is left.
void DrawCandidate(std::shared_ptr<std::vector<std::string>> candidates, Found found, PurchaseFlow::RefusalCallback done) {
    // Reached when the search gave no usable ids or when each drawn candidate turned out to be
    // missing or incomplete. The text goes to done as the refusal.
    if (candidates->empty()) return done("Unable to search players with the same level as yours.");
    const std::size_t at = GameUtility::Random().Index(candidates->size());
    const std::string userId = (*candidates)[at];
    // Removing the id before its document is requested keeps the next round from drawing it again.
    // The list shrinks by one per round, so three candidates mean at most three loads.
    candidates->erase(candidates->begin() + static_cast<std::ptrdiff_t>(at));
    if (!FirebaseManager::Instance) return;
    FirebaseManager::Instance->LoadUserDocumentById(userId, [candidates, found, done, userId](std::optional<docdb::Document> doc) {
        if (!doc || !GameUtility::IsCompleteUserDocument(*doc)) return DrawCandidate(candidates, found, done);
        // The result must be in place before done reports that there is no refusal, because the
        // purchase's write step reads it from there.
        found->first = std::move(*doc);
        found->second = userId;
        done(std::nullopt);
    });
}

// The team layouts are written from each object's own anchor corner: the pivot follows the
// anchor for every fixed-size object under the given node.
void PinToAnchors(engine::GameObject* node) {
    if (!node) return;
    if (auto* rect = node->GetComponent<ui::RectTransform>()) {
        // Equal anchors mean a fixed-size object; a stretched one keeps its pivot. With anchor (1,
        // 0) the pivot becomes (1, 0) too, so an x of -90 puts the object's own right edge 90
        // units left of the parent's right edge.
        if (rect->anchorMin.x == rect->anchorMax.x && rect->anchorMin.y == rect->anchorMax.y) rect->pivot = rect->anchorMin;
    }
    for (std::size_t i = 0; i < node->childCount(); ++i) PinToAnchors(node->child(i));
}

}  // namespace

// ---- Row --------------------------------------------------------------------------------------

void TeammateSlot::SetData(const docdb::Document& document, bool resting) {
    // The row keeps the whole document because Preview hands it to OnClick later, when the load
    // that brought it is long finished.
    document_ = document;
    resting_ = resting;
    if (name) name->text = docdb::FieldOrNull(document, "name").ToText();
    if (level) level->text = docdb::FieldOrNull(document, "level").ToText();
    if (sleep) sleep->SetActive(resting);
    if (element) element->sprite = ElementSprite(docdb::FieldOrNull(document, "element").ToText());
    if (rank) rank->sprite = RankBadge(docdb::FieldOrNull(document, "rank").ToText());
    // LoadTeam writes user_id into the document before calling this. The checkmark below and the
    // ad request in Preview both depend on it.
    userId_ = docdb::FieldOrNull(document, "user_id").ToText();
    const PlayerData* data = Played();
    // The checkmark follows the recruits list, whereas the resting flag comes from the separate
    // recruited list that LoadTeam checks.
    if (checkmark) checkmark->SetActive(data && Holds(data->recruits, userId_));
}

// An available teammate goes straight to OnClick. A resting one leads through two dialogs:
// confirming the first opens the offer of an ad, and confirming that calls OnWatchAd with the
// row's id.
void TeammateSlot::Preview() {
    if (!resting_) {
        if (OnClick) OnClick(document_);
        return;
    }
    if (!OverlayManager::Instance) return;
    // The list can be reloaded while a dialog is open, which destroys the row, so the callbacks
    // hold a reference they can test.
    auto self = RefAs(this);
    OverlayManager::Instance->ShowConfirmation(
        "Teammate unavailable.",
        [self] {
            if (!OverlayManager::Instance) return;
            OverlayManager::Instance->ShowConfirmation("Would you like to watch an ad to recruit this character again?",
                                                       [self] {
                                                           if (self && self->OnWatchAd) self->OnWatchAd(self->userId_);
                                                       });
        },
        {}, true);
}

void TeammateSlot::RegisterTemplate() {
    content::Templates::Register(kTemplate, [](engine::GameObject& root) {
        using namespace ui;
        namespace pal = build::palette;
        root.AddComponent<RectTransform>()->At(0, 0, 560, 120);
        auto* frame = root.AddComponent<Image>();
        frame->color = pal::kPanelLight;
        frame->cornerRadius = 16;
        auto* row = root.AddComponent<TeammateSlot>();
        row->rank = build::Node(&root, "Rank", {14, 20, 80, 80}, {0, 0})->AddComponent<Image>();
        row->name = build::Label(&root, "Name", {110, 14, 300, 50}, "", 32, TextAlign::MiddleLeft, {0, 0});
        row->level = build::Label(&root, "Level", {110, 66, 200, 40}, "", 26, TextAlign::MiddleLeft, {0, 0});
        row->element = build::Node(&root, "Element", {-90, 30, 60, 60}, {1, 0})->AddComponent<Image>();
        row->sleep = build::Panel(&root, "Sleep", {-170, 34, 70, 52}, pal::kMuted, {1, 0});
        build::Label(row->sleep, "Text", {0, 0, 70, 52}, "Zz", 26);
        row->checkmark = build::Panel(&root, "Checkmark", {-250, 34, 52, 52}, {0.2f, 0.62f, 0.3f, 1}, {1, 0});
        build::Label(row->checkmark, "Text", {0, 0, 52, 52}, "OK", 20);
        // The raw pointer is fine to capture, as the row and the button sit on the same object and
        // go away together.
        root.AddComponent<Button>()->onClick.AddListener([row] { row->Preview(); });
        // Pins the children and leaves the root out, so the row keeps its own pivot for the
        // placing done in LoadTeam. It has to come after the children are built.
        for (std::size_t i = 0; i < root.childCount(); ++i) PinToAnchors(root.child(i));
    });
}

// ---- Search result -----------------------------------------------------------------------

void SearchResult::SetData(const docdb::Document& document, const std::string& userId) {
    if (playerName) playerName->text = TextFormat::Format("Name: {0}", docdb::FieldOrNull(document, "name").ToText());
    if (playerLevel) playerLevel->text = TextFormat::Format("Level: {0}", docdb::FieldOrNull(document, "level").ToText());
    if (playerElement)
        playerElement->text = TextFormat::Format("Element: {0}", docdb::FieldOrNull(document, "element").ToText());
    // The id arrives as a separate argument, because the search keeps it beside the document and
    // does not write it in as LoadTeam does.
    if (playerId) playerId->text = userId;
    gameObject()->SetActive(true);
}

void SearchResult::CopyId() {
    // Copies what the label shows, so the clipboard matches the player on screen. Without a label
    // the text is empty.
    const std::string shown = playerId ? playerId->text : std::string();
    engine::Device::SetClipboardText(shown);
    Notice(shown + " has been copied.", NoticeTone::Success);
}

// ---- Screen ---------------------------------------------------------------------------------

void CanvasTeam::Awake() {
    searchSound = gameObject()->GetComponent<engine::AudioSource>();
    auto self = RefAs(this);
    // The hook is a static of TeammatePreview, so the screen that woke last receives the call. It
    // tests self because the hook can outlive the screen.
    TeammatePreview::OnRemove = [self](std::function<void()> then) {
        if (self) self->LoadTeam(std::move(then));
    };
}

void CanvasTeam::OnEnable() {
    if (teammatePreview) teammatePreview->btnClose = btnClose;
    LoadTeam({});
    const PlayerData* data = Played();
    // Shows the resets that remain: a limit of 5 with 2 ads watched would read 3. Without player
    // data the full limit is shown.
    if (adLimit) adLimit->text = std::to_string(dailyAdResetLimit - (data ? data->adWatchCountForTeammateReset : 0));
}

// Besides removing the rows, ClearTeam raises the load generation, so friend documents that arrive
// after closing build nothing.
void CanvasTeam::OnDisable() { ClearTeam(); }

// Activating the object leads to OnEnable and with it a full reload, which is why AfterAd calls
// this twice to refresh the screen.
void CanvasTeam::Toggle() {
    if (gameObject()->activeSelf()) {
        gameObject()->SetActive(false);
        return;
    }
    gameObject()->SetActive(true);
    if (teamPanel) teamPanel->SetActive(true);
    if (searchPanel) searchPanel->SetActive(true);
}

std::vector<TeammateSlot*> CanvasTeam::Rows() const {
    std::vector<TeammateSlot*> rows;
    if (!grid) return rows;
    for (std::size_t i = 0; i < grid->childCount(); ++i) {
        engine::GameObject* row = grid->child(i);
        // Rows cleared by ClearTeam can still be children of the grid while they wait for
        // destruction; they no longer count.
        if (row->destroyPending()) continue;
        if (auto* slot = row->GetComponent<TeammateSlot>()) rows.push_back(slot);
    }
    return rows;
}

void CanvasTeam::ClearTeam() {
    // Makes answers still on their way stale before the rows go. Otherwise a friend document from
    // the earlier load could add its row to the emptied grid.
    ++loadGeneration_;
    if (tfUserId) tfUserId->SetText("", false);
    friendIds.clear();
    if (!grid) return;
    for (std::size_t i = 0; i < grid->childCount(); ++i) engine::Destroy(grid->child(i));
}

bool CanvasTeam::IsListed(const std::string& userId) const {
    // Entries are stored as database values and not strings, so they are compared by their text
    // form.
    return std::any_of(friendIds.begin(), friendIds.end(), [&](const docdb::Value& v) { return v.ToText() == userId; });
}

void CanvasTeam::SetFriendsCount(int maximum) {
    // Counts list entries and not rows, so with 3 friends of 8 it reads 3/8 even while rows are
    // still loading.
    if (friendsCount) friendsCount->text = TextFormat::Format("{0}/{1}", friendIds.size(), maximum);
}

void CanvasTeam::LoadTeam(std::function<void()> then) {
    if (GameManager::Instance) GameManager::Instance->ShowLoading("");
    ClearTeam();
    if (!FirebaseManager::Instance) return;
    auto self = RefAs(this);
    // Taken after ClearTeam, which raises the counter as well. A value read earlier would already
    // be out of date and the answer below would be thrown away.
    const int generation = ++loadGeneration_;
    FirebaseManager::Instance->LoadUserDocument([self, generation, then = std::move(then)](
                                                    std::optional<docdb::Document> document) {
        // A mismatch means that the screen was closed or a newer load began; this answer then
        // touches neither the list nor the loading screen.
        if (!self || !FirebaseManager::Instance || self->loadGeneration_ != generation) return;
        const docdb::Document own = document.value_or(docdb::Document{});
        const docdb::List* friends = docdb::FieldOrNull(own, "friends").if_list();
        // A document without a friends list gets an empty one and 8 slots, and the load starts
        // over. The second pass then finds a list to walk.
        if (!friends) {
            FirebaseManager::Instance->UpdateUserDocument({{"friends", docdb::List{}}, {"friends_max", 8}}, [self] {
                if (self) self->LoadTeam({});
            });
            return;
        }
        const PlayerData* data = Played();
        for (const docdb::Value& entry : *friends) {
            const std::string userId = entry.ToText();
            const bool resting = data && Holds(data->recruited, userId);
            // Entered before the friend's document is known, so the counter and the duplicate
            // check cover teammates whose rows have yet to appear.
            self->friendIds.push_back(entry);
            // An entry that names no user (gone, or not an id at all) leaves the list.
            auto drop = [self, entry] {
                if (!self || !FirebaseManager::Instance) return;
                std::erase(self->friendIds, entry);
                // Removes the raw entry and not its text, since ArrayRemove matches by value: an
                // entry that is not a string would not equal its text form.
                FirebaseManager::Instance->UpdateUserDocument({{"friends", docdb::ArrayRemove({entry})}}, [self] {
                    if (self) self->SetFriendsCount(self->friendsMax);
                });
            };
            if (!FirebaseManager::IsDocumentId(userId)) {
                // Queued instead of called, so that friendIds does not shrink in the middle of
                // this loop.
                engine::MainThread::Post(drop);
                continue;
            }
            FirebaseManager::Instance->LoadUserDocumentById(
                userId, [self, generation, userId, resting, drop](std::optional<docdb::Document> friendDocument) {
                    // Each friend's answer checks the generation itself, because it can arrive
                    // long after the outer callback has ended.
                    if (!self || self->loadGeneration_ != generation) return;
                    if (!friendDocument) return drop();
                    engine::GameObject* object = content::Instantiate(TeammateSlot::kTemplate, self->grid);
                    auto* slot = object ? object->GetComponent<TeammateSlot>() : nullptr;
                    if (!slot) return;
                    // The new row is already a child of the grid, so its index is the count less
                    // one. Rows take their places in the order the answers arrive, which need not
                    // be the order of the list.
                    const std::size_t index = self->grid->childCount() - 1;
                    if (auto* rect = object->GetComponent<ui::RectTransform>())
                        rect->At(-290 + 590.0f * static_cast<float>(index % 2), 80 + 140.0f * static_cast<float>(index / 2),
                                 560, 120, {0.5f, 0});
                    (*friendDocument)["user_id"] = userId;
                    slot->SetData(*friendDocument, resting);
                    slot->OnClick = [self](const docdb::Document& d) {
                        if (self) self->OpenPreview(d);
                    };
                    slot->OnWatchAd = [self](const std::string& id) {
                        if (self) self->WatchAd(id);
                    };
                });
        }
        self->friendsMax = docdb::FieldOrNull(own, "friends_max").ToInt32();
        self->SetFriendsCount(self->friendsMax);
        // Hidden once the player's own document is handled; the loads of the friends' documents do
        // not hold up the screen.
        if (GameManager::Instance) GameManager::Instance->HideLoading();
        if (then) then();
    });
}

void CanvasTeam::OpenPreview(const docdb::Document& document) {
    if (!teammatePreview) return;
    const std::string userId = docdb::FieldOrNull(document, "user_id").ToText();
    for (const docdb::Value& entry : friendIds) {
        // The preview receives the list's own entry instead of the text, keeping the exact value
        // that is stored.
        if (entry.ToText() == userId) teammatePreview->previewUser = entry;
    }
    teammatePreview->Show(document);
}

void CanvasTeam::Add() {
    const std::string userId = tfUserId ? tfUserId->text() : std::string();
    const PlayerData* data = Played();
    // The checks that need no server come first, each with its own message, and the loading screen
    // appears only after they pass.
    if (IsListed(userId)) return Notice("(" + userId + ")\nis already listed as your teammate.", NoticeTone::Error);
    if (data && userId == data->id) return Notice("You cannot add yourself.", NoticeTone::Error);
    // With 8 slots, 7 entries still let one more in and 8 do not. The count includes teammates
    // whose rows are still loading.
    if (static_cast<int>(friendIds.size()) >= friendsMax)
        return Notice("You have reached the maximum number of allowed teammates.", NoticeTone::Error);
    if (userId.size() != kUserIdLength || !FirebaseManager::IsDocumentId(userId)) return Notice("Invalid character ID.", NoticeTone::Error);
    // Despite its name, this list holds the ids that cannot be added as teammates.
    if (ResourceManager::Instance && Holds(ResourceManager::Instance->whiteListCharacterIds, userId))
        return Notice("Unable to add this character", NoticeTone::Error);
    if (GameManager::Instance) GameManager::Instance->ShowLoading("");
    if (!FirebaseManager::Instance) return;
    auto self = RefAs(this);
    FirebaseManager::Instance->LoadUserDocumentById(userId, [self, userId](std::optional<docdb::Document> document) {
        if (!self) return;
        if (!document) return PurchaseFlow::Refuse("User not found. Double check the ID.");
        // The document exists but lacks data that a teammate needs, so the player is told to have
        // the friend log in, and the list stays unchanged.
        if (!GameUtility::IsCompleteUserDocument(*document)) {
            return PurchaseFlow::Refuse("<color=red>ERROR</color>\nThe character you're trying to add has incomplete "
                                        "data.\nPlease ask your friend to login and update his character");
        }
        const std::string name = docdb::FieldOrNull(*document, "name").ToText();
        if (!FirebaseManager::Instance) return;
        // ArrayUnion adds the id only if it is absent, so a repeated request leaves a single
        // entry.
        FirebaseManager::Instance->UpdateUserDocument({{"friends", docdb::ArrayUnion({userId})}}, [self, name] {
            if (!self) return;
            // The success message waits for the reload, so by then the counter includes the new
            // teammate.
            self->LoadTeam([name] { PurchaseFlow::Finish(name + " has been listed as your teammate!"); });
        });
    });
}

void CanvasTeam::AddMoreSlots() {
    auto self = RefAs(this);
    PurchaseFlow::Purchase purchase;
    purchase.question = "Add 4 more slots?\nCost: 400 Tokens";
    purchase.price = kSlotCost;
    purchase.reason = "Add more team slots";
    purchase.owner = lifeToken();
    purchase.hasOwner = true;
    purchase.refuse = [](const docdb::Document& document) -> PurchaseFlow::Refusal {
        // Tests the document handed in by the purchase and not the screen's friendsMax, which may
        // be older. By the limit in the message, 23 slots would still pass and 24 would be
        // refused.
        if (docdb::FieldOrNull(document, "friends_max").ToInt32() > kMaxFriends - 1)
            return "Unable to further increase team slot.\nLimit: 24 slots.";
        return std::nullopt;
    };
    purchase.write = [self](const docdb::Document& document, PurchaseFlow::Written done) {
        if (!FirebaseManager::Instance) return;
        const int raised = docdb::FieldOrNull(document, "friends_max").ToInt32() + kSlotStep;
        FirebaseManager::Instance->UpdateUserDocument({{"friends_max", raised}}, [self, raised, done] {
            // Updating the screen is optional, but done is called either way, so the purchase
            // completes even if the screen has gone.
            if (self) {
                self->friendsMax = raised;
                self->SetFriendsCount(raised);
            }
            done(TextFormat::Format("Friend limit increased to {0}.", raised));
        });
    };
    PurchaseFlow::Run(std::move(purchase));
}

void CanvasTeam::SearchPlayer() {
    auto self = RefAs(this);
    // Shared by the two steps below: prepare fills it through DrawCandidate and write shows it.
    // Both closures hold the pointer, so it lives as long as either of them.
    auto found = std::make_shared<std::pair<docdb::Document, std::string>>();
    PurchaseFlow::Purchase purchase;
    purchase.question =
        "For 5000 gold, send bird to search for a player? This operation will look a player that has the same level "
        "as yours.\nProceed?";
    purchase.currency = "gold";
    purchase.price = kSearchCost;
    purchase.reason = "Search for a teammate";
    purchase.notEnough = "Not enough gold.";
    purchase.owner = lifeToken();
    purchase.hasOwner = true;
    purchase.prepare = [self, found](const docdb::Document&, PurchaseFlow::RefusalCallback done) {
        const PlayerData* data = Played();
        if (!self || !data || !FirebaseManager::Instance) return;
        if (self->searchSound) self->searchSound->Play();
        PvpOperations(*FirebaseManager::Instance).FindUsersByLevel(
            data->level,
            [self, found, done](std::vector<std::string> ids) {
                if (!self) return;
                // Players already on the list are taken out before the draw. If nobody is left,
                // DrawCandidate refuses at once.
                std::erase_if(ids, [&](const std::string& id) { return self->IsListed(id); });
                DrawCandidate(std::make_shared<std::vector<std::string>>(std::move(ids)), found, done);
            },
            [done] { done("Unable to search players with the same level as yours."); });
    };
    purchase.write = [self, found](const docdb::Document&, PurchaseFlow::Written done) {
        if (self && self->searchResult) self->searchResult->SetData(found->first, found->second);
        done("");
    };
    PurchaseFlow::Run(std::move(purchase));
}

void CanvasTeam::ShowAdLimit() {
    Notice("This is the total number of ads you can watch to remove teammate rest cooldown. Resets after a day.");
}

void CanvasTeam::WatchAd(const std::string& userId) {
    const PlayerData* data = Played();
    if (!data) return;
    if (data->adWatchCountForTeammateReset >= dailyAdResetLimit) return Notice("You have used all your reset today.", NoticeTone::Error);
    // Kept in a field because AfterAd takes no argument and runs later, once the ad has been
    // shown.
    adTeammateId = userId;
    if (!showInterstitialAd) return Notice(std::string(GameUtility::AdUnavailableMessage()), NoticeTone::Error);
    auto self = RefAs(this);
    showInterstitialAd(interstitialAdId, [self] {
        if (self) self->AfterAd();
    });
}

void CanvasTeam::AfterAd() {
    PlayerData* data = Played();
    if (!data || !SaveManager::Instance) return;
    // Leaving the recruited list is what ends the rest, since LoadTeam derives the resting flag
    // from it. The raised count goes into the same save, so the two changes are stored together.
    std::erase(data->recruited, adTeammateId);
    ++data->adWatchCountForTeammateReset;
    auto self = RefAs(this);
    SaveManager::Instance->SaveGame([self] {
        if (GameManager::Instance) GameManager::Instance->HideLoading();
        Notice("Teammate can be recruited again.", NoticeTone::Success);
        if (!self) return;
        // Closing and reopening rebuilds the rows, now without the resting mark, and recalculates
        // the remaining resets in OnEnable.
        self->Toggle();
        self->Toggle();
    });
}

CanvasTeam* CanvasTeam::Create(engine::GameObject* parent) {
    return content::InstantiateAs<CanvasTeam>(kTemplate, parent, &RegisterTemplate);
}

void CanvasTeam::RegisterTemplate() {
    // LoadTeam creates rows by this template key, so the row template has to exist before the
    // screen can list anyone; one registered earlier is kept.
    if (!content::Templates::Find(TeammateSlot::kTemplate)) TeammateSlot::RegisterTemplate();
    content::Templates::Register(kTemplate, [](engine::GameObject& root) {
        using namespace ui;
        namespace pal = build::palette;
        root.AddComponent<RectTransform>()->Stretch();
        root.AddComponent<Image>()->color = pal::kShade;
        // The bird that carries the search; scripts/make_sounds.py writes the clip.
        root.AddComponent<engine::AudioSource>()->clip = "audio/sfx/bird.wav";
        auto* screen = root.AddComponent<CanvasTeam>();
        auto* window = build::Panel(&root, "Window", {0, 20, 1600, 960}, pal::kPanel);
        window->GetComponent<Image>()->cornerRadius = 28;
        // Opaque, so the hub behind does not show through the rows.
        window->GetComponent<Image>()->color.a = 1;
        auto* title = build::Label(window, "Title", {0, 60, 900, 70}, "Team", 54, TextAlign::MiddleCenter, {0.5f, 0});
        title->color = pal::kGold;
        screen->btnClose = build::TextButton(window, "BtnClose", {-70, 60, 90, 90}, "X", pal::kAccent, 44, {1, 0});
        // The listeners capture the raw screen pointer. The buttons sit below the screen's own
        // object, so they do not outlive it.
        screen->btnClose->onClick.AddListener([screen] { screen->Toggle(); });

        screen->teamPanel = build::Node(window, "TeamPanel", {0, 130, 1500, 640}, {0.5f, 0});
        // Listed teammates against the list's size; the status bar counts the recruited ones.
        build::Label(screen->teamPanel, "FriendsCaption", {100, 28, 180, 56}, "Teammates", 28, TextAlign::MiddleLeft,
                     {0, 0})
            ->color = pal::kMuted;
        screen->friendsCount =
            build::Label(screen->teamPanel, "FriendsCount", {310, 28, 140, 56}, "", 32, TextAlign::MiddleLeft, {0, 0});
        build::TextButton(screen->teamPanel, "BtnAddMoreSlots", {450, 28, 120, 56}, "+4", pal::kAccent, 28, {0, 0})
            ->onClick.AddListener([screen] { screen->AddMoreSlots(); });
        screen->grid = build::Node(screen->teamPanel, "Grid", {0, 70, 1200, 570}, {0.5f, 0});

        screen->searchPanel = build::Node(window, "SearchPanel", {0, -40, 1500, 120}, {0.5f, 1});
        screen->tfUserId = build::Input(screen->searchPanel, "TfUserId", {30, 30, 520, 72}, "Character ID", {0, 0});
        build::TextButton(screen->searchPanel, "BtnAdd", {570, 30, 180, 72}, "Add", pal::kAccent, 30, {0, 0})
            ->onClick.AddListener([screen] { screen->Add(); });
        build::TextButton(screen->searchPanel, "BtnSearch", {770, 30, 260, 72}, "Send bird", pal::kButton, 30, {0, 0})
            ->onClick.AddListener([screen] { screen->SearchPlayer(); });
        build::TextButton(screen->searchPanel, "BtnAdLimit", {1060, 30, 200, 72}, "Resets", pal::kButton, 28, {0, 0})
            ->onClick.AddListener([screen] { screen->ShowAdLimit(); });
        screen->adLimit = build::Label(screen->searchPanel, "AdLimit", {1280, 30, 120, 72}, "", 32, TextAlign::MiddleLeft, {0, 0});

        auto* result = build::Panel(window, "SearchResult", {0, 0, 700, 380}, pal::kPanelLight);
        auto* search = result->AddComponent<SearchResult>();
        search->playerName = build::Label(result, "PlayerName", {30, 30, 640, 50}, "", 32, TextAlign::MiddleLeft, {0, 0});
        search->playerLevel = build::Label(result, "PlayerLevel", {30, 90, 640, 50}, "", 32, TextAlign::MiddleLeft, {0, 0});
        search->playerElement =
            build::Label(result, "PlayerElement", {30, 150, 640, 50}, "", 32, TextAlign::MiddleLeft, {0, 0});
        search->playerId = build::Label(result, "PlayerId", {30, 210, 640, 50}, "", 30, TextAlign::MiddleLeft, {0, 0});
        build::TextButton(result, "BtnCopy", {-190, -30, 200, 64}, "Copy ID", pal::kAccent, 28, {1, 1})
            ->onClick.AddListener([search] { search->CopyId(); });
        build::TextButton(result, "BtnClose", {-30, -30, 140, 64}, "Close", pal::kButton, 28, {1, 1})
            ->onClick.AddListener([result] { result->SetActive(false); });
        // Starts hidden; SearchResult::SetData fills the labels and then shows the panel.
        result->SetActive(false);
        screen->searchResult = search;
        // Runs after the panels are filled, since it walks the children present at that moment.
        // Rows added to the grid later were pinned by their own template.
        PinToAnchors(screen->teamPanel);
        PinToAnchors(screen->searchPanel);
        // Only the contents of the result panel are pinned; the panel itself keeps the pivot it
        // was built with.
        for (std::size_t i = 0; i < result->childCount(); ++i) PinToAnchors(result->child(i));
        screen->teammatePreview = TeammatePreview::Build(window);
    });
}
