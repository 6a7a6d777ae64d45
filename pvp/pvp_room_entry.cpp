// The room list cell: its texts, its badge and the checks of a press.
#include "pvp/pvp_room_entry.h"

#include <optional>

#include "backend/collection_names.h"
#include "backend/firebase_manager.h"
#include "data/ninja_rank.h"
#include "data/resource_manager.h"
#include "data/save_manager.h"
#include "data/text_format.h"
#include "pvp/live_pvp_room.h"
#include "shell/overlay_manager.h"
#include "social/chat_text.h"
#include "ui/builder.h"
#include "ui/text.h"

namespace {

// Another player's texts, kept from taking effect as tags or breaking the cell's lines.
std::string Plain(const std::string& text) { return ChatText::SafeTypedText(text, 60); }

}  // namespace

// Builds a room list cell, fills it with one host's room and takes a press through several gates
// before the room id is raised. The raw id, name and rank stay in the cell's fields for the
// checks, while the labels get cleaned copies. A press compares ranks and the stored flag first,
// then asks, then reads the room document, since another player may have entered after the list
// was loaded. The callbacks hold a Ref and test it, so a cell destroyed meanwhile is passed over.
PvpRoomEntry* PvpRoomEntry::Build(engine::GameObject* parent) {
    using namespace ui;
    namespace pal = build::palette;
    auto* root = build::Panel(parent, kName, {0, 0, 900, 150}, pal::kPanelLight);
    root->GetComponent<Image>()->cornerRadius = 12;
    auto* entry = root->AddComponent<PvpRoomEntry>();
    entry->button = root->AddComponent<Button>();
    engine::Ref<PvpRoomEntry> self = entry->RefAs(entry);
    entry->button->onClick.AddListener([self] {
        if (PvpRoomEntry* cell = self.get()) cell->Click();
    });
    entry->rankBadge = build::Panel(root, "RankBadge", {70, 0, 100, 100}, {1, 1, 1, 1}, {0, 0.5f})->GetComponent<Image>();
    entry->rankBadge->preserveAspect = true;
    // The picture lies over the cell's button, so it must not catch the press itself.
    entry->rankBadge->raycastTarget = false;
    entry->tmpRoomMsg = build::Label(root, "RoomMsg", {45, -40, 620, 50}, "", 30, TextAlign::MiddleLeft);
    entry->tmpRoomId = build::Label(root, "RoomId", {45, 10, 620, 40}, "", 24, TextAlign::MiddleLeft);
    entry->tmpHostName = build::Label(root, "HostName", {45, 50, 620, 40}, "", 24, TextAlign::MiddleLeft);
    entry->tmpRoomMsg->color = pal::kText;
    entry->tmpRoomId->color = entry->tmpHostName->color = pal::kMuted;
    // Starts in the unavailable colour, matching the default of entryAvailable until SetData runs.
    entry->availability = build::Panel(root, "Availability", {-50, 0, 36, 36}, kNotAvailable, {1, 0.5f})->GetComponent<Image>();
    entry->availability->cornerRadius = 18;
    entry->availability->raycastTarget = false;
    return entry;
}

void PvpRoomEntry::SetData(const std::string& roomId, const std::string& roomMessage, const std::string& hostName,
                           const std::string& hostRank, bool available) {
    entryRoomId = roomId;
    entryHostName = hostName;
    entryHostRank = hostRank;
    entryAvailable = available;
    if (tmpRoomMsg) tmpRoomMsg->SetText(Plain(roomMessage));
    if (tmpRoomId) tmpRoomId->SetText("Room ID: " + Plain(roomId));
    if (tmpHostName) tmpHostName->SetText("Host: " + Plain(hostName));
    if (rankBadge) {
        // A rank text that does not parse, or a missing ResourceManager, leaves the badge empty,
        // which clears the sprite and hides the image.
        const std::optional<NinjaRank> rank = ParseNinjaRank(hostRank);
        std::optional<AssetRef> badge;
        if (rank && ResourceManager::Instance) badge = ResourceManager::Instance->GetRankBadge(*rank);
        rankBadge->sprite = badge ? badge->reference : std::string();
        // A badge without a picture would draw a plain box.
        rankBadge->gameObject()->SetActive(badge.has_value());
    }
    if (availability) availability->color = available ? kAvailable : kNotAvailable;
}

void PvpRoomEntry::Click() {
    const PlayerData* played = Played();
    const std::optional<NinjaRank> own = played ? ParseNinjaRank(played->rank) : std::nullopt;
    const std::optional<NinjaRank> host = ParseNinjaRank(entryHostRank);
    // Two unreadable ranks are both empty and would compare equal, so the own rank needs its own
    // test. An unreadable host rank differs from a readable own rank and is refused as well.
    if (!own || own != host) return Notice(kOtherRank);
    if (!entryAvailable) return Notice(kBegun);
    OverlayManager* overlay = OverlayManager::Instance;
    // The id becomes part of a document path below, so its form is checked before the question is
    // shown.
    if (!overlay || !IsPvpRoomId(entryRoomId)) return Notice(kGone);
    engine::Ref<PvpRoomEntry> self = RefAs(this);
    // Copied into the callback, so the read goes to the room the question named even if SetData
    // refills the cell while the question is open.
    const std::string roomId = entryRoomId;
    overlay->ShowConfirmation(TextFormat::Format(kAsk, Plain(roomId), Plain(entryHostName)), [self, roomId] {
        FirebaseManager* access = FirebaseManager::Instance;
        if (!access) return;
        access->ReadDocument(FirebaseManager::DocumentPath(CollectionNames::Pvp, roomId), ErrorCode::FBFS_CantGetPvpRoom,
                             [self](const docdb::Snapshot& room) {
                                 if (PvpRoomEntry* cell = self.get()) cell->OnRoomRead(room);
                             });
    });
}

void PvpRoomEntry::OnRoomRead(const docdb::Snapshot& room) {
    // Must come first, because the next check dereferences the snapshot's data.
    if (!room.exists()) return Notice(kGone);
    // The presence of the field counts, whatever its value.
    if (docdb::FindField(*room.data, "guest")) return Notice(kEntered);
    // Tested again because SetData may have changed the flag between the press and this answer.
    if (!entryAvailable) return Notice(kUnavailable);
    OnClick.Invoke(entryRoomId);
}
