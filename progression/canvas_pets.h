// The pets screen: the owned pets, the chosen one's level and skills, skill unlocks and the buddy pet.
#pragma once

#include <string>
#include <vector>

#include "content/delivery.h"
#include "data/so_pet.h"
#include "progression/paid_grant.h"
#include "ui/text.h"
#include "ui/widgets.h"
#include "world/canvas_village_interior.h"

class Pet;
class PetSlot;

// A village interior. Nothing shows on the right until a row is pressed; the chosen pet's
// battle object is loaded (switched off, never drawn) for its level curve and its attacks.
// A skill unlock is its price and the pet record in one store write; the buddy pet is the
// user document's "pet_active" first, the save's after. Main thread only.
class CanvasPets : public CanvasVillageInterior {
public:
    static constexpr const char* kTemplate = "CanvasPets";
    static constexpr int kSkillCells = 6;
    static constexpr const char* kNoPets = "You have no pets yet. Pets are sold at the Pet Shop.";

    engine::GameObject* content = nullptr;
    // One cell per skill: child 0 the icon, child 1 the lock mark, child 2 the level label.
    std::vector<engine::GameObject*> petSkillsGrid;
    ui::Text* petName = nullptr;
    ui::Text* petLevel = nullptr;
    ui::Image* petXp = nullptr;
    ui::Text* petXpLabel = nullptr;
    ui::Button* btnSetActive = nullptr;
    ui::Button* btnRemovePet = nullptr;
    // Shown while the character owns no pet.
    engine::GameObject* noPets = nullptr;
    engine::GameObject* petStats = nullptr;
    engine::GameObject* petSkills = nullptr;
    Pet* shownPet = nullptr;
    std::string shownPetId;
    std::string shownPetAssetRef;

    static void RegisterTemplate();

    void ShowPet(const SOPet& pet, int unlockedSkillIndex, int totalXp);
    void ConfirmSkillUnlock(int attackIndex);
    void SetActive();
    void RemovePet();
    // Shows the screen when hidden, hides it otherwise (the close control).
    void Toggle() { CanvasVillageInterior::Toggle(); }
    // Rebuilds the screen from the save (switched off and on).
    void Reopen();

    std::vector<PetSlot*> Rows() const;
    // The skill index an attack's unlock button sets: the first attack with its level.
    static int SkillIndexOf(const std::vector<PetAttackInfo>& attacks, int attackIndex);
    // The unlock of the shown pet's attack, as one paid grant.
    PaidGrant::Request UnlockRequest(int attackIndex) const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    static void BuildLayout(engine::GameObject& root);
    void ReleaseShownPet();
    void ShowLoadedPet(int unlockedSkillIndex, int totalXp, content::DownloadHandle handle);
    void SetSkillDetails(int attackIndex, engine::GameObject* cell, int level, bool unlocked);
    void WritePetActive(docdb::Map record, std::string petId, std::string done);

    engine::GameObject* loadedPet_ = nullptr;
    engine::GameObject* petHolder_ = nullptr;
    content::DownloadHandle petHandle_;
    std::uint64_t loadSerial_ = 0;
};
