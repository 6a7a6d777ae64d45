// The pets screen: rows from the save, the chosen pet's panel, skill unlocks and the buddy pet.
#include "progression/canvas_pets.h"

#include <algorithm>
#include <memory>

#include "backend/firebase_manager.h"
#include "battle/pet.h"
#include "battle/pet_catalogue.h"
#include "content/template.h"
#include "data/pet_records_codec.h"
#include "data/resource_manager.h"
#include "data/save_manager.h"
#include "data/text_format.h"
#include "engine/debug_log.h"
#include "hub/hub_screen.h"
#include "progression/pet_manager.h"
#include "progression/pet_slot.h"
#include "progression/user_charge.h"
#include "shell/game_manager.h"
#include "shell/item_details_popup.h"
#include "shell/overlay_manager.h"
#include "shell/reward_preview.h"
#include "ui/builder.h"

namespace {

// Lists the character's pets from the save and, when a row is pressed, loads that pet's template
// to fill a panel with its level, XP bar and skill cells. Reopen builds the rows; a press goes
// through ShowPet, an asynchronous load, and then ShowLoadedPet, which sets the shown pet that the
// unlock and buddy actions work on. Those actions ask first, hand over their write, and call
// Reopen on success so the screen matches the save again. loadSerial_ ties a finished load to the
// press that started it, and callbacks hold an engine::Ref because the screen may be gone when
// they run.
constexpr float kRowWidth = 560, kRowHeight = 130, kRowGap = 16;
// Index into miscSprites of the picture each skill cell gets before the attacks fill theirs; cells
// beyond the pet's last attack keep it.
constexpr std::size_t kNoSkillSprite = 3;

// Gives an empty reference when there is no resource manager or the list is too short: with three
// sprites loaded, index 3 yields no picture instead of a read past the end.
std::string MiscSprite(std::size_t index) {
    if (!ResourceManager::Instance || index >= ResourceManager::Instance->miscSprites.size()) return {};
    return ResourceManager::Instance->miscSprites[index].reference;
}

// Without an overlay manager the question is not put and yes is dropped, so nothing counts as
// confirmed by default.
void Ask(const std::string& question, std::function<void()> yes) {
    if (OverlayManager::Instance) OverlayManager::Instance->ShowConfirmation(question, std::move(yes));
}

}  // namespace

void CanvasPets::RegisterTemplate() {
    content::Templates::Register(kTemplate, [](engine::GameObject& root) { BuildLayout(root); });
}

void CanvasPets::BuildLayout(engine::GameObject& root) {
    using namespace ui;
    namespace pal = build::palette;
    auto* screen = Build<CanvasPets>(root, "Pets");
    engine::Ref<CanvasPets> self = screen->RefAs(screen);
    engine::GameObject* body = screen->body;
    // The list is wider than a row by one gap on each side, 560 + 2 * 16 = 592, which fits Reopen
    // placing the rows at x = kRowGap.
    auto* list = build::ScrollList(body, "List", {-560, 60, kRowWidth + 2 * kRowGap, 720}, pal::kInk);
    screen->content = list->content;
    screen->noPets = build::Label(body, "NoPets", {-560, 60, kRowWidth, 200}, kNoPets, 26)->gameObject();
    screen->noPets->GetComponent<Text>()->color = pal::kMuted;
    // The loaded pet's object waits here, switched off, so it is never drawn over the village.
    screen->petHolder_ = build::Node(body, "PetHolder", {0, 0, 1, 1});
    screen->petHolder_->SetActive(false);

    screen->petStats = build::Panel(body, "PetStats", {280, -250, 1000, 260}, pal::kPanel);
    screen->petStats->GetComponent<Image>()->cornerRadius = 18;
    screen->petName = build::Label(screen->petStats, "PetName", {-130, -90, 600, 60}, "", 40, TextAlign::MiddleLeft);
    screen->petName->color = pal::kGold;
    screen->petLevel = build::Label(screen->petStats, "PetLevel", {-130, -20, 600, 44}, "", 28, TextAlign::MiddleLeft);
    screen->petXp = build::Bar(screen->petStats, "PetXp", {-130, 40, 600, 30}, pal::kInk, pal::kGold);
    screen->petXpLabel = build::Label(screen->petStats, "PetXpLabel", {-130, 40, 600, 30}, "", 22);
    screen->btnSetActive =
        build::TextButton(screen->petStats, "BtnSetActive", {360, -50, 240, 80}, "Set Buddy", pal::kAccent, 28);
    screen->btnSetActive->onClick.AddListener([self] {
        if (CanvasPets* open = self.get()) open->SetActive();
    });
    screen->btnRemovePet =
        build::TextButton(screen->petStats, "BtnRemovePet", {360, 60, 240, 80}, "Remove Buddy", pal::kButton, 26);
    screen->btnRemovePet->onClick.AddListener([self] {
        if (CanvasPets* open = self.get()) open->RemovePet();
    });

    screen->petSkills = build::Panel(body, "PetSkills", {280, 120, 1000, 360}, pal::kPanel);
    screen->petSkills->GetComponent<Image>()->cornerRadius = 18;
    build::Label(screen->petSkills, "Title", {0, -145, 900, 50}, "Skills", 32)->color = pal::kGold;
    for (int i = 0; i < kSkillCells; ++i) {
        // Cells are 140 wide at a step of 160, so x runs from -400 for cell 0 to 400 for cell 5,
        // with 20 left between neighbours. A change to kSkillCells needs a new start value to stay
        // centred.
        const float x = -400 + 160.0f * static_cast<float>(i);
        auto* cell = build::Panel(screen->petSkills, "Skill" + std::to_string(i), {x, -10, 140, 140}, pal::kPanelLight);
        cell->GetComponent<Image>()->cornerRadius = 12;
        // Icon, lock and level label must be created in this order, because ShowLoadedPet reaches
        // them by child index and not by name.
        auto* icon = build::Panel(cell, "Icon", {0, 0, 110, 110}, {1, 1, 1, 1});
        icon->GetComponent<Image>()->preserveAspect = true;
        icon->GetComponent<Image>()->raycastTarget = false;
        auto* lock = build::Panel(cell, "Lock", {0, 0, 140, 140}, pal::kShade);
        lock->GetComponent<Image>()->raycastTarget = false;
        build::Label(lock, "Text", {0, 0, 140, 40}, "Locked", 22)->raycastTarget = false;
        build::Label(cell, "Level", {0, 95, 140, 36}, "", 22)->raycastTarget = false;
        cell->AddComponent<Button>();
        cell->AddComponent<RewardPreview>();
        screen->petSkillsGrid.push_back(cell);
    }
    build::Label(screen->petSkills, "Note", {0, 150, 900, 36}, "Press a skill for its details.", 20)->color = pal::kMuted;
    // Both panels stay hidden until ShowLoadedPet has filled them.
    screen->petStats->SetActive(false);
    screen->petSkills->SetActive(false);
}

// Each switch-on rebuilds from the save, so pets gained while the screen was off show up. The
// catalogue comes first because Reopen turns saved ids into pet entries.
void CanvasPets::OnEnable() {
    CanvasVillageInterior::OnEnable();
    PetCatalogue::EnsureLoaded();
    Reopen();
}

// Besides freeing the pet, this moves loadSerial_ on, so a load still under way when the screen
// closes is dropped on completion, even if the screen has been opened again by then.
void CanvasPets::OnDisable() { ReleaseShownPet(); }

// A row handed to engine::Destroy can still be a child of content for a while, marked
// destroyPending. Skipping it keeps ShowPet and Reopen away from rows that are on their way out.
std::vector<PetSlot*> CanvasPets::Rows() const {
    std::vector<PetSlot*> rows;
    if (!content) return rows;
    for (std::size_t i = 0; i < content->childCount(); ++i) {
        engine::GameObject* row = content->child(i);
        if (row->destroyPending() || row->name().find(PetSlot::kName) == std::string::npos) continue;
        if (auto* slot = row->GetComponent<PetSlot>()) rows.push_back(slot);
    }
    return rows;
}

// The shown pet's id is copied before ReleaseShownPet clears it, and the matching row is clicked
// again at the end, which loads that pet anew. If the pets record is empty or does not read, or
// the pet no longer gets a row, the right side stays hidden.
void CanvasPets::Reopen() {
    // The rows and the right side are rebuilt from the save, as a fresh opening builds them;
    // the panel stays in place rather than sliding out and in again.
    const std::string wasShown = shownPetId;
    for (PetSlot* row : Rows()) engine::Destroy(row->gameObject());
    petStats->SetActive(false);
    petSkills->SetActive(false);
    ReleaseShownPet();
    // The notice is on by default and goes off with the first row made, so it also stays up when
    // every saved id is unknown.
    noPets->SetActive(true);
    const PlayerData* player = Played();
    if (!player || player->jsonPets.empty()) return;
    std::optional<PetRecords> records = PetRecords::Read(player->jsonPets);
    if (!records) {
        engine::DebugLog::Error("The pets record of the character does not read; no pets are listed");
        return;
    }
    engine::Ref<CanvasPets> self = RefAs(this);
    // Rows start at y = 16, 162, 308 and so on, a height of 130 plus a gap of 16 each. After the
    // last row y already includes the bottom gap, so it serves as the content height: 308 for two
    // rows.
    float y = kRowGap;
    PetSlot* again = nullptr;
    for (const auto& [id, record] : records->records()) {
        std::optional<SOPet> pet = PetManager::GetPetById(id);
        // An id without a pet entry gets no row, but its record stays in the save, since nothing
        // is written here.
        if (!pet) continue;
        PetSlot* row = PetSlot::Create(content);
        if (auto* rect = row->GetComponent<ui::RectTransform>()) {
            rect->anchorMin = rect->anchorMax = {0, 0};
            rect->pivot = {0, 0};
            rect->size = {kRowWidth, kRowHeight};
            rect->position = {kRowGap, y};
        }
        y += kRowHeight + kRowGap;
        row->SetData(*pet, record);
        row->OnClick = [self](const SOPet& picked, int unlocked, int xp) {
            if (CanvasPets* open = self.get()) open->ShowPet(picked, unlocked, xp);
        };
        // Only remembered here; the click waits until the loop is done, when all rows exist and
        // the content height is set.
        if (id == wasShown) again = row;
        noPets->SetActive(false);
    }
    if (auto* area = content->GetComponent<ui::RectTransform>()) area->size.y = y;
    // The pet shown before stays shown, now with its new record.
    if (again) again->Click();
}

// Drops all that belongs to the shown pet and makes every earlier load stale by moving loadSerial_
// on, which happens even with nothing shown. The instance is destroyed before the handle of its
// template is released.
void CanvasPets::ReleaseShownPet() {
    ++loadSerial_;
    if (loadedPet_ && loadedPet_->inWorld()) engine::Destroy(loadedPet_);
    loadedPet_ = nullptr;
    shownPet = nullptr;
    shownPetId.clear();
    shownPetAssetRef.clear();
    petHandle_.Release();
}

// Clears the old pet at once and fills the panel only when the template arrives. Until then
// shownPet is null, so SetActive and ConfirmSkillUnlock return early. The callback gets copies of
// the id and the asset reference, because pet is a reference that need not outlive this call.
void CanvasPets::ShowPet(const SOPet& pet, int unlockedSkillIndex, int totalXp) {
    if (GameManager::Instance) GameManager::Instance->ShowLoading("Processing data...");
    for (PetSlot* row : Rows()) row->StopAnim(true);
    ReleaseShownPet();
    // Read after ReleaseShownPet has raised it, so the number belongs to this press. If one press
    // holds 5 and the next raises it to 6, the first load comes back with 5, releases its handle
    // and changes nothing.
    const std::uint64_t serial = loadSerial_;
    const std::string reference = pet.assetRef.reference;
    const std::string id = pet.Id();
    engine::Ref<CanvasPets> self = RefAs(this);
    HubScreen::LoadTemplate(reference).OnCompleted(
        [self, serial, reference, id, unlockedSkillIndex, totalXp](content::DownloadHandle handle) {
            CanvasPets* open = self.get();
            // A later press, a reopening or a closed screen has taken over.
            if (!open || serial != open->loadSerial_ || !open->gameObject()->activeInHierarchy()) {
                handle.Release();
                return;
            }
            if (handle.Status() != content::OpStatus::Succeeded) {
                engine::DebugLog::Error("failed to load pet asset: " + handle.Error());
                // Nothing more comes for this press: the overlay must not stay up for good.
                if (GameManager::Instance) GameManager::Instance->HideLoading();
                return;
            }
            // Set only on success: after a failed load the id stays empty, and Reopen has no row
            // to click again.
            open->shownPetId = id;
            open->shownPetAssetRef = reference;
            open->ShowLoadedPet(unlockedSkillIndex, totalXp, std::move(handle));
        });
}

// Keeps the handle for as long as the instance lives; ReleaseShownPet lets go of both. A template
// without a Pet component leaves shownPet null and fills nothing in the panels.
void CanvasPets::ShowLoadedPet(int unlockedSkillIndex, int totalXp, content::DownloadHandle handle) {
    petHandle_ = std::move(handle);
    loadedPet_ = content::Instantiate(shownPetAssetRef, petHolder_);
    shownPet = loadedPet_ ? loadedPet_->GetComponent<Pet>() : nullptr;
    if (!shownPet) {
        engine::DebugLog::Error("failed to load pet asset: " + shownPetAssetRef + " is not a pet");
        if (GameManager::Instance) GameManager::Instance->HideLoading();
        return;
    }
    const std::optional<SOPet> entry = PetManager::GetPetById(shownPetId);
    // CurrentXp takes no argument, so it has to be read after CalculateLevel has been given the
    // total.
    const int level = shownPet->CalculateLevel(totalXp);
    const int current = shownPet->CurrentXp();
    const int needed = shownPet->GetXpToNextLevel(level);
    // 30 of 120 XP fills the bar to 0.25. When nothing is needed for a next level the bar is
    // empty, which also avoids dividing by zero.
    petXp->fillAmount = needed > 0 ? std::clamp(static_cast<float>(current) / static_cast<float>(needed), 0.0f, 1.0f) : 0;
    if (auto* fill = petXp->gameObject()->FindChild("Fill")) {
        if (auto* image = fill->GetComponent<ui::Image>()) image->fillAmount = petXp->fillAmount;
    }
    petXpLabel->text = TextFormat::Format("{0}/{1}", current, needed);
    petLevel->text = "Level " + std::to_string(level);
    petName->text = entry ? entry->petName : shownPet->name;
    // The cells are reused from pet to pet, so all are reset first. Going from a pet with five
    // attacks to one with two would otherwise leave three old skills on show, with their details
    // still attached.
    for (engine::GameObject* cell : petSkillsGrid) {
        cell->child(0)->GetComponent<ui::Image>()->sprite = MiscSprite(kNoSkillSprite);
        cell->child(1)->SetActive(false);
        cell->child(2)->GetComponent<ui::Text>()->text = "";
        cell->GetComponent<RewardPreview>()->ClearData();
    }
    const std::vector<PetAttackInfo>& attacks = shownPet->attackInfos;
    // Stops at the shorter of the two lists: a seventh attack would have no cell to go in.
    for (std::size_t k = 0; k < attacks.size() && k < petSkillsGrid.size(); ++k) {
        engine::GameObject* cell = petSkillsGrid[k];
        const int index = static_cast<int>(k);
        // unlockedSkillIndex is the highest unlocked index, not a count: a value of 1 means
        // attacks 0 and 1 are open, and those from 2 on carry the lock.
        SetSkillDetails(index, cell, level, unlockedSkillIndex >= index);
        cell->child(0)->GetComponent<ui::Image>()->sprite = attacks[k].icon.reference;
        cell->child(1)->SetActive(unlockedSkillIndex < index);
        cell->child(2)->GetComponent<ui::Text>()->text = TextFormat::Format("Lv. {0}", attacks[k].level);
    }
    petStats->SetActive(true);
    petSkills->SetActive(true);
    const PlayerData* player = Played();
    btnSetActive->interactable = !player || player->activePet != shownPetId;
    if (GameManager::Instance) GameManager::Instance->HideLoading();
}

// Builds the details one cell shows when pressed. The unlock action carries only the attack index,
// which ConfirmSkillUnlock checks against the pet shown at that moment.
void CanvasPets::SetSkillDetails(int attackIndex, engine::GameObject* cell, int level, bool unlocked) {
    const PetAttackInfo& attack = shownPet->attackInfos[static_cast<std::size_t>(attackIndex)];
    ItemDetails details{attack.icon.reference, attack.name, attack.desc, {}, {}, "", ""};
    // Skills unlock in order: the button stands only on the next one, once the pet's level
    // reaches it. Each attack is its own step, so two attacks of one level unlock one after
    // the other.
    if (level >= attack.level && !unlocked && PetManager::IsPlayerPetPreviousSkillUnlocked(shownPetId, attackIndex)) {
        engine::Ref<CanvasPets> self = RefAs(this);
        details.action1 = [self, attackIndex] {
            if (CanvasPets* open = self.get()) open->ConfirmSkillUnlock(attackIndex);
        };
        details.btnAction1Name = "Unlock";
    }
    cell->GetComponent<RewardPreview>()->SetData(std::move(details));
}

// Only describes the purchase; nothing is charged until PaidGrant::Run gets the request. With no
// pet shown, or an index outside its attacks, the request comes back as constructed, without an
// apply step.
PaidGrant::Request CanvasPets::UnlockRequest(int attackIndex) const {
    PaidGrant::Request request;
    if (!shownPet || attackIndex < 0 || attackIndex >= static_cast<int>(shownPet->attackInfos.size())) return request;
    const PetAttackInfo& attack = shownPet->attackInfos[static_cast<std::size_t>(attackIndex)];
    const std::string units = attack.isPriceToken ? "tokens" : "gold";
    // The currency key is "token" while the player reads "tokens"; for gold both words are the
    // same.
    request.currency = attack.isPriceToken ? "token" : "gold";
    request.price = attack.unlockCost;
    request.reason = TextFormat::Format("unlock pet skill {0} skill # {1}", shownPet->name, attackIndex);
    request.notEnough = "You don't have enough " + units + " to unlock this skill.";
    request.notice = attack.name + " skill has been unlocked!";
    // Reads the record again from the player data it is handed, so the stored XP is written back
    // and not the figure the screen was opened with. The id is captured by value, as shownPetId
    // may have changed by the time this runs.
    request.apply = [id = shownPetId, attackIndex](PlayerData& player) {
        std::optional<PetRecords> records = PetRecords::Read(player.jsonPets);
        const PetRecords::Record* record = records ? records->Find(id) : nullptr;
        if (!record) return;
        // A record holds the unlocked index first and the XP second; an entry missing from a short
        // record counts as 0.
        const int xp = record->size() > 1 ? (*record)[1] : 0;
        const int unlocked = record->empty() ? 0 : (*record)[0];
        // An unlock never lowers what is unlocked already.
        records->Set(id, std::max(unlocked, attackIndex), xp);
        player.jsonPets = records->Write();
    };
    return request;
}

// The index comes from a popup action that holds nothing but a number, so it is checked before it
// is used to read the attack's name and price.
void CanvasPets::ConfirmSkillUnlock(int attackIndex) {
    if (!shownPet || attackIndex < 0 || attackIndex >= static_cast<int>(shownPet->attackInfos.size())) return;
    const PetAttackInfo& attack = shownPet->attackInfos[static_cast<std::size_t>(attackIndex)];
    const std::string question = TextFormat::Format("Unlock {0} for {1} {2}?", attack.name, attack.unlockCost,
                                                    attack.isPriceToken ? "tokens" : "gold");
    engine::Ref<CanvasPets> self = RefAs(this);
    Ask(question, [self, attackIndex] {
        CanvasPets* open = self.get();
        if (!open) return;
        if (OverlayManager::Instance) OverlayManager::Instance->ForceHideAllWindows();
        // The apply step of UnlockRequest returns without a change when it finds no record for the
        // pet, so this has to be settled before the price is taken.
        const PlayerData* player = Played();
        // A damaged record is never overwritten, so nothing is charged for it.
        if (!player || !PetRecords::Read(player->jsonPets) || PetManager::GetPlayerPetProperties(open->shownPetId).empty()) {
            return user_charge::Notice("Your pet record could not be read.");
        }
        PaidGrant::Run(open->UnlockRequest(attackIndex), [self](PaidGrant::Result result) {
            CanvasPets* shown = self.get();
            // Any other result leaves the panel as it stands, and a closed screen needs no rebuild
            // because OnEnable does one.
            if (result == PaidGrant::Result::Granted && shown && shown->gameObject()->activeInHierarchy()) shown->Reopen();
        });
    });
}

// shownPet is tested before the question and again on the answer, since a new press or a rebuild
// clears it in between.
void CanvasPets::SetActive() {
    if (!shownPet || shownPetId.empty()) return;
    engine::Ref<CanvasPets> self = RefAs(this);
    Ask("Are you sure you wanted " + shownPet->name + " to be your buddy pet?", [self] {
        CanvasPets* open = self.get();
        if (!open || !open->shownPet) return;
        // The values sent come from the save at the moment of the answer, not from the panel, with
        // 0 for entries the record lacks.
        const std::vector<int> record = PetManager::GetPlayerPetProperties(open->shownPetId);
        docdb::Map active{{"pet_id", open->shownPetId},
                          {"unlocked_skill_index", record.size() > 0 ? record[0] : 0},
                          {"total_xp", record.size() > 1 ? record[1] : 0}};
        open->WritePetActive(std::move(active), open->shownPetId, open->shownPet->name + " has been selected your buddy pet.");
    });
}

// Goes by the save's activePet, so it works with no pet chosen on the right.
void CanvasPets::RemovePet() {
    const PlayerData* player = Played();
    if (!player || player->activePet.empty()) return user_charge::Notice("You don't have any active pet.");
    engine::Ref<CanvasPets> self = RefAs(this);
    Ask("Are you sure you wanted to remove your currently active pet?", [self] {
        if (CanvasPets* open = self.get()) {
            // The document marks "no buddy" with "N/A", while the save uses an empty string, which
            // is what the check at the top of RemovePet tests.
            open->WritePetActive({{"pet_id", "N/A"}, {"unlocked_skill_index", 0}, {"total_xp", 0}}, "",
                                 "Currently active pet removed.");
        }
    });
}

// Runs in a fixed order: the document, activePet in memory, SaveGame, then the message and Reopen.
// Reopen reads the save, so it has to come last for the buddy button to show the new state.
void CanvasPets::WritePetActive(docdb::Map record, std::string petId, std::string done) {
    FirebaseManager* access = FirebaseManager::Instance;
    if (!access) return;
    if (GameManager::Instance) GameManager::Instance->ShowLoading("");
    engine::Ref<CanvasPets> self = RefAs(this);
    // A failed write ends on the error screen and calls nothing back: the save keeps its buddy.
    access->UpdateUserDocument({{"pet_active", std::move(record)}}, [self, petId, done] {
        // Does not depend on self: the save follows the document even if the screen has gone in
        // the meantime.
        if (PlayerData* player = Played()) player->activePet = petId;
        auto finished = [self, done] {
            user_charge::Done(done);
            if (CanvasPets* open = self.get(); open && open->gameObject()->activeInHierarchy()) open->Reopen();
        };
        // Without a save manager the closing step runs directly, so the message and the rebuild
        // still come.
        if (SaveManager::Instance) SaveManager::Instance->SaveGame(finished);
        else finished();
    });
}
