// The customisation panel of the title screen: element, look and name of a new character.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/so_dialogue.h"
#include "engine/game_object.h"
#include "ui/text.h"
#include "ui/widgets.h"

class CanvasTitleScreen;
class PlayerData;
class PlayerStill;

// Opened by the title screen for a character whose name still equals its id, after its
// first save; Proceed names it and takes it into the hub. Main thread only.
class CharacterCreation : public engine::Behaviour {
public:
    static constexpr const char* kNameTooShort = "Name too short";
    static constexpr const char* kInvalidName = "Invalid name";
    static constexpr const char* kNameTaken = "Name already taken. Please create a new one.";
    static constexpr const char* kHairColor = "#3A3A3A";
    static constexpr std::string_view kElements[] = {"Fire", "Water", "Wind", "Earth", "Lightning"};
    // The catalogue's introduction: its first lines frame the panel, its last ones lead into the hub.
    static constexpr const char* kIntroDialogueId = "dlg_intro";

    CanvasTitleScreen* titleScreen = nullptr;
    ui::InputField* tfName = nullptr;
    ui::Button* btnProceed = nullptr;
    // The frame of the character portrait, and the figure in the chosen look inside it.
    ui::Image* playerStill = nullptr;
    PlayerStill* figure = nullptr;
    ui::Text* playerStillLabel = nullptr;
    std::vector<ui::Button*> btnElements;
    ui::Text* elementLabel = nullptr;
    ui::Text* elementDescription = nullptr;
    engine::GameObject* elementDetails = nullptr;
    ui::Image* elementSprite = nullptr;
    ui::Text* nameTooShortWarning = nullptr;
    int maleHairIndex = 0;
    int maleClothingIndex = 0;
    int femaleHairIndex = 1;
    int femaleClothingIndex = 1;
    // Taken from the catalogue when the panel opens; without it the panel goes straight on.
    std::optional<SODialogue> introDialogue;

    std::string selectedElement;
    int gender = 0;

    void Open();
    void SelectElement(const std::string& element);
    void ChangeGender(int g);
    void OnTextFieldValueChanged(const std::string& text);
    void Proceed();

    // The element an element beats and the one it loses to; ("X", "X") for the elementless
    // kinds; none for any other text.
    static std::optional<std::pair<std::string, std::string>> GetElementalCounters(std::string_view element);
    static CharacterCreation* Build(engine::GameObject* parent);

private:
    void RefreshProceed();
    PlayerData* Character() const;
    int HairId() const { return gender != 0 ? femaleHairIndex : maleHairIndex; }
    int ClothingId() const { return gender != 0 ? femaleClothingIndex : maleClothingIndex; }
};
