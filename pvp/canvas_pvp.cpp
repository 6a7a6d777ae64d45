// The PvP hall: its entrances and the access switch of the live lobby.
#include "pvp/canvas_pvp.h"

#include <algorithm>

#include "backend/collection_names.h"
#include "backend/firebase_manager.h"
#include "content/template.h"
#include "data/save_manager.h"
#include "data/wallet.h"
#include "pvp/canvas_arena.h"
#include "pvp/canvas_live_pvp.h"
#include "pvp/canvas_pvp_shop.h"
#include "shell/game_manager.h"
#include "shell/overlay_manager.h"
#include "ui/builder.h"
#include "world/village_screen.h"

namespace {

// Opens the hall's three entrances and guards two of them. The template builds the arena and the
// live lobby under the hall's root, while the shop is opened through the village by its template.
// Arena and live lobby ask for a player level first; the live lobby then also needs a config
// document, whose answer comes back later in OnConfigRead and decides whether the lobby is
// activated. Leaving the hall hides both.
CanvasFunds* Funds() {
    GameManager* manager = GameManager::Instance;
    return manager && manager->canvasFunds ? manager->canvasFunds : CanvasFunds::Instance;
}

// Without a loaded player the level is 0, so a level requirement above 0 turns the visit down.
int PlayedLevel() {
    const PlayerData* played = Played();
    return played ? played->level : 0;
}

// False for a missing field and for one that is not a boolean, so a wrongly typed switch counts as
// off.
bool Flag(const docdb::Document& doc, const char* field) {
    const docdb::Value* value = docdb::FindField(doc, field);
    return value && value->if_bool() && *value->if_bool();
}

bool Listed(const docdb::Document& doc, const char* field, const std::string& id) {
    const docdb::Value* value = docdb::FindField(doc, field);
    const docdb::List* list = value ? value->if_list() : nullptr;
    // An empty user id is in no list, even if the list holds an empty text.
    if (!list || id.empty()) return false;
    return std::any_of(list->begin(), list->end(), [&](const docdb::Value& entry) {
        return entry.if_text() && *entry.if_text() == id;
    });
}

}  // namespace

void CanvasPvp::RegisterTemplate() {
    CanvasPvpShop::RegisterTemplate();
    CanvasArena::RegisterTemplate();
    content::Templates::Register(kTemplate, [](engine::GameObject& root) {
        using namespace ui;
        namespace pal = build::palette;
        auto* hall = Build<CanvasPvp>(root, "PvP Hall");
        engine::Ref<CanvasPvp> self = hall->RefAs(hall);
        struct Entrance {
            const char* name;
            const char* caption;
            float x;
            void (CanvasPvp::*open)();
        };
        static constexpr Entrance kEntrances[] = {
            {"BtnLivePvp", "Live PvP", -560, &CanvasPvp::ShowCanvasLivePvp},
            {"BtnArena", "Arena", 0, &CanvasPvp::ShowCanvasArena},
            {"BtnPvpShop", "PvP Shop", 560, &CanvasPvp::ShowPvpShop},
        };
        for (const Entrance& entrance : kEntrances) {
            auto* button = build::TextButton(hall->body, entrance.name, {entrance.x, 0, 480, 300}, entrance.caption,
                                             pal::kButton, 48);
            // The member pointer is copied into the listener and called on the hall only if that
            // still exists.
            button->onClick.AddListener([self, open = entrance.open] {
                if (CanvasPvp* open_ = self.get()) (open_->*open)();
            });
        }

        hall->canvasArena = CanvasArena::Build(&root)->gameObject();

        hall->canvasLivePvp = CanvasLivePvp::Build(&root);
    });
}

void CanvasPvp::OnEnable() {
    CanvasVillageInterior::OnEnable();
    if (CanvasFunds* funds = Funds()) funds->ChangeSortOrder(1);
}

void CanvasPvp::OnDisable() {
    if (CanvasFunds* funds = Funds()) funds->ChangeSortOrder(1);
    // Both are hidden along with the hall, or their own active state would bring them back the
    // next time it opens.
    if (canvasArena) canvasArena->SetActive(false);
    if (canvasLivePvp) canvasLivePvp->gameObject()->SetActive(false);
}

void CanvasPvp::ShowCanvasArena() {
    if (PlayedLevel() < kArenaLevel) return Notice(kArenaLevelText);
    if (canvasArena) canvasArena->SetActive(true);
}

void CanvasPvp::ShowPvpShop() {
    if (VillageScreen* village = gameObject()->GetComponentInParent<VillageScreen>())
        village->OpenUi(CanvasPvpShop::kTemplate);
}

void CanvasPvp::ShowCanvasLivePvp() {
    if (PlayedLevel() < kLiveLevel) return Notice(kLiveLevelText);
    GameManager* manager = GameManager::Instance;
    FirebaseManager* access = FirebaseManager::Instance;
    if (!manager || !access) return;
    manager->ShowLoading("");
    engine::Ref<CanvasPvp> self = RefAs(this);
    access->ReadDocument(FirebaseManager::DocumentPath(CollectionNames::Pvp, "config"), ErrorCode::FBFS_CantGetPvpRoom,
                         [self](const docdb::Snapshot& config) {
                             if (CanvasPvp* hall = self.get()) hall->OnConfigRead(config);
                         });
}

// A missing switch lets nobody in, as one that is off.
void CanvasPvp::OnConfigRead(const docdb::Snapshot& snapshot) {
    GameManager* manager = GameManager::Instance;
    const docdb::Document config = snapshot.exists() ? *snapshot.data : docdb::Document{};
    const bool open = Flag(config, "allow_public");
    const bool tester = Listed(config, "internal_testers", FirebaseManager::OwnUserId());
    // Taken down before the refusals, as each of them returns.
    if (manager) manager->HideLoading();
    if (!open && !tester) return Notice(kNoPermission);
    // A listed tester needs allow_internal_testers even with allow_public on, while an unlisted
    // player needs allow_public alone.
    if (tester && !Flag(config, "allow_internal_testers")) return Notice(kTestersRefused);
    // The hall may have been left while the config was read; the lobby is then not shown.
    if (!canvasLivePvp || !IsOpen()) return;
    // AnnounceRoom reads this later, so a tester let into a closed lobby posts nothing to the
    // chat.
    canvasLivePvp->isOpenForPublic = open;
    canvasLivePvp->gameObject()->SetActive(true);
}
