// The dressed standing figure of the player outside battle: weapon, clothing, back item, hair.
#pragma once

#include <string>

#include "engine/animator.h"
#include "engine/game_object.h"
#include "ui/widgets.h"

// Built by Create under the screen that shows it and destroyed with it. The figure is a stack
// of layer pictures on one canvas (back item, body, clothing, head with hair, weapon), chosen
// and tinted by the figure layer table for the worn items; the accessory is only recorded. The head
// holds one hair object whose children are the hair's pieces, so a colour reaches every piece
// (a piece named "no_color" stays white). Main thread only.
class PlayerStill : public engine::Behaviour {
public:
    static constexpr const char* kTemplate = "PlayerStill";
    static constexpr const char* kWhite = "#FFFFFFFF";

    void ChangeWeapon(int id);
    // Also swaps the head, female or male, by the clothing.
    void ChangeClothes(int id);
    // -1 removes the back item.
    void ChangeBackItem(int id);
    void ChangeAccessory(int id) { accId_ = id; }
    // An empty colour keeps the colour applied last.
    void ChangeHair(int id, const std::string& colour);
    // "backItems" and "accessories" take the item off; other keys do nothing.
    void RemoveItem(const std::string& tabKey);
    // Colours the hair and returns the colour applied: white for a hair whose object is
    // named "no_color", else the text given.
    std::string SetHairColor(const std::string& colour);
    // The village's order: the accessory, then weapon, clothes, hair and back item.
    void SetData(int weapon, int clothing, int back, int accessory, int hair, const std::string& colour);
    // Shows or hides the weapon layer (a pose without it); the worn weapon stays recorded.
    void ShowWeapon(bool shown);
    // Everything at once, as the screens show the figure.
    void Dress(int weapon, int clothing, int back, int accessory, int hair, const std::string& colour);
    // Shows the worn items again, as when the layer table has arrived.
    void Refresh();

    int GetWeaponId() const { return weaponId_; }
    int GetClothingIndex() const { return clothingId_; }
    int GetBackItemId() const { return backId_; }
    int GetAccId() const { return accId_; }
    int GetHairId() const { return hairId_; }
    bool IsFemale() const { return female_; }
    const std::string& HairColor() const { return hairColor_; }

    engine::GameObject* Head() const { return female_ ? headFemale : headMale; }
    ui::Image* weapon = nullptr;
    ui::Image* body = nullptr;  // the skin layer
    ui::Image* clothing = nullptr;
    ui::Image* back = nullptr;
    engine::GameObject* headMale = nullptr;
    engine::GameObject* headFemale = nullptr;

    // The standing pose, played each time the figure is switched on.
    static constexpr const char* kStillState = "Still2";
    engine::Animator* animator = nullptr;

    static PlayerStill* Create(engine::GameObject* parent);
    static void RegisterTemplate();

protected:
    void Awake() override;
    void OnEnable() override;

private:
    void ShowHair();

    int weaponId_ = 0;
    int clothingId_ = 0;
    int backId_ = -1;
    int accId_ = -1;
    int hairId_ = 0;
    bool female_ = false;
    std::string hairColor_ = kWhite;
};
