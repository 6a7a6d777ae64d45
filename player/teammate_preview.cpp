// The teammate preview: identity, talents, jutsu, the dressed figure, recruit and remove.
#include "player/teammate_preview.h"

#include <algorithm>

#include "backend/firebase_manager.h"
#include "data/jutsu_manager.h"
#include "data/ninja_rank.h"
#include "data/player_data.h"
#include "data/resource_manager.h"
#include "data/save_manager.h"
#include "hub/canvas_player_status.h"
#include "progression/player_still.h"
#include "shell/game_manager.h"
#include "shell/game_utility.h"
#include "shell/overlay_manager.h"
#include "ui/builder.h"

namespace {

// The first key of a map field; none when the field is absent or not a map.
std::optional<std::string> FirstKey(const docdb::Document& document, const char* field) {
    // A field of another type gives a null map just as an absent one does, so a single test below
    // covers both.
    const docdb::Map* map = docdb::FieldOrNull(document, field).if_map();
    if (!map || map->empty()) return std::nullopt;
    // Just one key is taken, the first in the map's own order; the preview has one picture per
    // talent field, so further keys are ignored.
    return map->begin()->first;
}

// Takes the gear map by pointer so that Show can pass it unchecked. With no map, or a null under
// the key, the caller's fallback comes back: a missing "back_id" gives -1, while a stored 0 stays
// 0.
int GearField(const docdb::Map* gear, const char* key, int fallback) {
    if (!gear) return fallback;
    const docdb::Value& value = docdb::FieldOrNull(*gear, key);
    return value.is_null() ? fallback : value.ToInt32();
}

}  // namespace

// Fills the panel in order (figure, identity, talents, jutsu, close button) and turns it on last.
// It can be called again while the panel is open: the same figure is dressed anew and the close
// button is not borrowed twice.
void TeammatePreview::Show(const docdb::Document& document) {
    // Recruit reads the level, user id and name from this member when its button is pressed, long
    // after this call has returned.
    teammateDocument = document;

    const docdb::Map* gear = docdb::FieldOrNull(document, "gear").if_map();
    if (GameManager::Instance) GameManager::Instance->ShowLoading("Loading character data...");
    // The figure lasts for one opening: OnDisable destroys it and clears the pointer, so the first
    // Show after a hide makes a new one and later calls reuse it.
    if (!still_) still_ = PlayerStill::Create(stillHolder ? stillHolder : gameObject());
    if (still_) {
        // Weapon, clothing and hair fall back to 0, back and accessory to -1. The hair colour is
        // read outside GearField because it is text, so it needs its own test for a missing gear
        // map.
        still_->Dress(GearField(gear, "weapon_id", 0), GearField(gear, "clothing_id", 0), GearField(gear, "back_id", -1),
                      GearField(gear, "accessory_id", -1), GearField(gear, "hair_id", 0),
                      gear ? docdb::FieldOrNull(*gear, "hair_color").ToText() : std::string());
    }
    if (GameManager::Instance) GameManager::Instance->HideLoading();

    if (friendName) friendName->text = docdb::FieldOrNull(document, "name").ToText();
    if (friendLevel) friendLevel->text = docdb::FieldOrNull(document, "level").ToText();
    const ResourceManager* resources = ResourceManager::Instance;
    if (friendElement) {
        auto icon = resources ? resources->GetElementIcon(docdb::FieldOrNull(document, "element").ToText()) : std::nullopt;
        // A missing icon clears the sprite; otherwise the element of the teammate shown before
        // would stay on the panel.
        friendElement->sprite = icon ? icon->reference : "";
    }
    if (friendRank) {
        auto rank = ParseNinjaRank(docdb::FieldOrNull(document, "rank").ToText());
        // Both the parsed rank and the resources must exist before either is dereferenced. A rank
        // text that does not parse ends with an empty badge.
        auto badge = rank && resources ? resources->GetRankBadge(*rank) : std::nullopt;
        friendRank->sprite = badge ? badge->reference : "";
    }

    const std::pair<ui::Image*, const char*> talents[] = {{friendExtremeTalent, "talent_extreme"},
                                                          {friendSecretTalent1, "talent_secret_1"},
                                                          {friendSecretTalent2, "talent_secret_2"}};
    for (const auto& [image, field] : talents) {
        if (!image) continue;
        std::optional<std::string> talent = FirstKey(document, field);
        // The image is switched both ways on each call, so a talent hidden for one teammate comes
        // back for the next. When a talent exists but talentIcon is not set, the image stays on
        // with an empty sprite.
        image->gameObject()->SetActive(talent.has_value());
        if (talent) image->sprite = talentIcon ? talentIcon(*talent) : std::string();
    }

    if (jutsuContainer) {
        for (std::size_t i = 0; i < jutsuContainer->childCount(); ++i) {
            if (auto* image = jutsuContainer->child(i)->GetComponent<ui::Image>()) {
                // Each cell is first put back to its empty, faded look. The loop below only
                // touches cells it can fill, so without this a shorter list would leave the
                // previous teammate's jutsu in the rest.
                image->sprite.clear();
                image->color = {1, 1, 1, 0.3f};
            }
        }
        if (const docdb::List* jutsus = docdb::FieldOrNull(document, "jutsus").if_list()) {
            // Stops at the shorter of the two lists: twelve stored ids fill the ten cells that
            // Build makes, and four leave six cells faded.
            for (std::size_t i = 0; i < jutsus->size() && i < jutsuContainer->childCount(); ++i) {
                const std::string jutsuId = (*jutsus)[i].ToText();
                // The position in the list is the position of the cell, so a placeholder is
                // skipped without closing the gap: jutsu at 0 and 2 with an empty slot between
                // them leave cell 1 faded.
                if (jutsuId == PlayerData::kEmptySlot || jutsuId == PlayerData::kLockedSlot) continue;
                auto* image = jutsuContainer->child(i)->GetComponent<ui::Image>();
                auto jutsu = JutsuManager::Instance ? JutsuManager::Instance->GetJutsuById(jutsuId) : std::nullopt;
                if (!image || !jutsu) continue;
                image->sprite = jutsu->icon.reference;
                image->preserveAspect = true;
                image->color = {1, 1, 1, 1};
            }
        }
    }

    // On a second Show the button already carries the preview's own listener. Saving again would
    // overwrite the screen's listeners with that one, and they could not be given back.
    if (btnClose && !borrowed_) {
        savedCloseClick = btnClose->onClick;
        btnClose->onClick.RemoveAllListeners();
        auto self = RefAs(this);
        btnClose->onClick.AddListener([self] {
            if (self) self->Hide();
        });
        borrowed_ = true;
    }
    gameObject()->SetActive(true);
}

// Only switches the panel off; giving back the button and destroying the figure is left to
// OnDisable.
void TeammatePreview::Hide() { gameObject()->SetActive(false); }

void TeammatePreview::OnDisable() {
    // Until Show has borrowed the button, savedCloseClick is empty, and restoring it would wipe
    // the screen's own listeners. The flag rules that out.
    if (btnClose && borrowed_) {
        btnClose->onClick.RemoveAllListeners();
        btnClose->onClick = savedCloseClick;
        borrowed_ = false;
    }
    if (still_) engine::Destroy(still_->gameObject());
    // Must be cleared along with the destruction: Show creates a figure only when this is null,
    // and would otherwise dress the destroyed one.
    still_ = nullptr;
}

// Level and duplicates are checked before the question; the save changes only in the
// confirmation's callback.
void TeammatePreview::Recruit() {
    PlayerData* data = Played();
    if (!data) return;
    const int level = docdb::FieldOrNull(teammateDocument, "level").ToInt32();
    const std::string userId = docdb::FieldOrNull(teammateDocument, "user_id").ToText();
    const std::string name = docdb::FieldOrNull(teammateDocument, "name").ToText();
    // At level 10 a teammate of level 12 is accepted (12 - 10 = 2) and one of level 13 refused. A
    // lower level gives a negative difference and passes.
    if (level - data->level > 2) return Notice("You can't recruit a character who's more than 2 levels above you.", NoticeTone::Error);
    if (std::find(data->recruits.begin(), data->recruits.end(), userId) != data->recruits.end())
        return Notice("This character is already in your team.", NoticeTone::Error);
    OverlayManager* overlay = OverlayManager::Instance;
    if (!overlay) return;
    auto self = RefAs(this);
    overlay->ShowConfirmation("Recruit " + name + "?\nTeammate will be unavailable for a day.", [self, userId, name] {
        // The callback runs when the player answers, so the character is fetched again instead of
        // keeping the earlier pointer. The id and name were copied, so the answer applies to the
        // teammate that was asked about.
        PlayerData* played = Played();
        if (!played) return;
        if (static_cast<int>(played->recruits.size()) >= GameUtility::MaxTeamCount) return Notice("Your team is full.", NoticeTone::Error);
        // Both lists take the id before the one save, so neither is stored without the other.
        played->recruits.push_back(userId);
        played->recruited.push_back(userId);
        if (SaveManager::Instance) SaveManager::Instance->SaveGame();
        if (!OverlayManager::Instance) return;
        OverlayManager::Instance->ShowConfirmation(
            name + " is now on your team.",
            [self] {
                if (self) self->Hide();
                // The list reload serves recruiting too; the empty argument means nothing has to
                // run after it.
                if (OnRemove) OnRemove({});
                if (CanvasPlayerStatus::Instance) CanvasPlayerStatus::Instance->UpdateTeamCount();
            },
            {}, true, NoticeTone::Success);
    });
}

void TeammatePreview::Remove() {
    OverlayManager* overlay = OverlayManager::Instance;
    if (!overlay) return;
    auto self = RefAs(this);
    // Copied now because the team screen replaces previewUser for another row. ArrayRemove is
    // given the whole listed entry, not just an id.
    docdb::Value entry = previewUser;
    overlay->ShowConfirmation("Are you sure you want to remove this character as your teammate?", [self, entry] {
        if (!FirebaseManager::Instance) return;
        if (GameManager::Instance) GameManager::Instance->ShowLoading("");
        // A failed write ends on the error screen with FBFS_CantUpdateUser through the access layer.
        FirebaseManager::Instance->UpdateUserDocument({{"friends", docdb::ArrayRemove({entry})}}, [self] {
            // Without a reload there is no later step, so the loading screen raised above is taken
            // down here and no success message follows.
            if (!OnRemove) {
                if (GameManager::Instance) GameManager::Instance->HideLoading();
                return;
            }
            // The success message is handed over as the reload's completion, so it waits until the
            // reload calls it.
            OnRemove([self] {
                if (!OverlayManager::Instance) return;
                OverlayManager::Instance->ShowConfirmation(
                    "Teammate removed",
                    [self] {
                        if (self) self->Hide();
                    },
                    {}, true, NoticeTone::Success);
            });
        });
    });
}

// Creates the widgets and wires the two action buttons. The close button is not made here:
// btnClose stays null until someone assigns it, and Show and OnDisable both allow for that.
TeammatePreview* TeammatePreview::Build(engine::GameObject* parent) {
    using namespace ui;
    namespace pal = build::palette;
// Covers the team screen's rows and search below its title, so nothing half-visible behind
    // it waits for a press it cannot get; the screen's close button stays above it.
    auto* root = build::Panel(parent, "TeammatePreview", {0, 60, 1560, 800}, pal::kPanel);
    root->GetComponent<Image>()->cornerRadius = 24;
    auto* preview = root->AddComponent<TeammatePreview>();
    preview->stillHolder = build::Node(root, "Still", {240, 420, 360, 560}, {0, 0});
    preview->friendName = build::Label(root, "FriendName", {480, 60, 600, 60}, "", 44, TextAlign::MiddleLeft, {0, 0});
    preview->friendLevel = build::Label(root, "FriendLevel", {480, 130, 200, 50}, "", 34, TextAlign::MiddleLeft, {0, 0});
    preview->friendRank = build::Node(root, "FriendRank", {700, 130, 56, 56}, {0, 0})->AddComponent<Image>();
    preview->friendElement = build::Node(root, "FriendElement", {770, 130, 56, 56}, {0, 0})->AddComponent<Image>();
    build::Label(root, "TalentsCaption", {480, 210, 400, 44}, "Talents", 30, TextAlign::MiddleLeft, {0, 0});
    // Pointers to the three fields let one loop create the images and store them; the order here
    // sets the order on screen, at x 480, 590 and 700.
    ui::Image** talents[] = {&preview->friendExtremeTalent, &preview->friendSecretTalent1, &preview->friendSecretTalent2};
    for (int i = 0; i < 3; ++i)
        *talents[i] = build::Node(root, "Talent" + std::to_string(i), {480 + 110.0f * i, 270, 90, 90}, {0, 0})
                          ->AddComponent<Image>();
    build::Label(root, "JutsuCaption", {480, 390, 400, 44}, "Jutsu", 30, TextAlign::MiddleLeft, {0, 0});
    preview->jutsuContainer = build::Node(root, "JutsuContainer", {480, 450, 760, 180}, {0, 0});
    // Cells 68 wide at a step of 76 leave 8 between neighbours; the tenth sits at offset 684 in
    // the 760 wide container.
    for (int i = 0; i < 10; ++i) {
        auto* slot = build::Node(preview->jutsuContainer, "Jutsu" + std::to_string(i),
                                 {76.0f * static_cast<float>(i % 10), 0, 68, 68}, {0, 0});
        slot->AddComponent<Image>()->color = {1, 1, 1, 0.3f};
    }
    build::TextButton(root, "BtnRecruit", {-480, -72, 300, 84}, "Recruit", pal::kAccent, 34, {1, 1})
        ->onClick.AddListener([preview] { preview->Recruit(); });
    build::TextButton(root, "BtnRemove", {-170, -72, 260, 84}, "Remove", pal::kButton, 34, {1, 1})
        ->onClick.AddListener([preview] { preview->Remove(); });
    // Comes last, and Show turns the panel on again. Nothing is borrowed or dressed yet, so there
    // is nothing for OnDisable to undo.
    root->SetActive(false);
    return preview;
}
