// The character creation panel.
#include "entry/character_creation.h"

#include <cctype>

#include "backend/firebase_manager.h"
#include "data/content_catalogue.h"
#include "data/item_manager.h"
#include "data/jutsu_manager.h"
#include "data/player_data.h"
#include "data/save_manager.h"
#include "data/text_util.h"
#include "entry/canvas_title_screen.h"
#include "entry/save_selection.h"
#include "progression/player_still.h"
#include "shell/dialogue_box.h"
#include "shell/game_manager.h"
#include "shell/overlay_manager.h"
#include "ui/builder.h"

namespace {
// Turns element names into the lower-case form used in ids and paths: "Fire" leads to the jutsu id
// "fire-0" and the picture "fire.png".
std::string Lower(std::string_view text) {
    std::string out(text);
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF, and a plain char can be negative for non-ASCII bytes.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}
// Does nothing when there is no overlay manager, so callers need no check of their own. Both
// actions are passed empty, which makes it a plain notice.
void Confirm(const std::string& text, NoticeTone tone = NoticeTone::Info) {
    if (OverlayManager::Instance) OverlayManager::Instance->ShowConfirmation(text, {}, {}, false, tone);
}
// The button's caption, which carries the counter mark.
ui::Text* LabelOf(ui::Button* button) {
    // Depends on the caption being a child named "Text". The element's name is held by a separate
    // child named "Name", so writing a mark into the caption leaves the name alone.
    engine::GameObject* caption = button->gameObject()->FindChild("Text");
    return caption ? caption->GetComponent<ui::Text>() : nullptr;
}
}  // namespace

// The five elements form a closed cycle, and each pair must agree with its partners: Fire gives
// ("Wind", "Water"), so Wind names Fire as its weakness and Water names Fire as its prey. Matching
// is case-sensitive, unlike the button lookup in SelectElement.
std::optional<std::pair<std::string, std::string>> CharacterCreation::GetElementalCounters(std::string_view element) {
    if (element == "Fire") return std::pair<std::string, std::string>{"Wind", "Water"};
    if (element == "Water") return std::pair<std::string, std::string>{"Fire", "Lightning"};
    if (element == "Lightning") return std::pair<std::string, std::string>{"Water", "Earth"};
    if (element == "Earth") return std::pair<std::string, std::string>{"Lightning", "Wind"};
    if (element == "Wind") return std::pair<std::string, std::string>{"Earth", "Fire"};
    if (element == "None" || element == "Genjutsu" || element == "Taijutsu")
        return std::pair<std::string, std::string>{"X", "X"};
    return std::nullopt;
}

// The title screen's character wins; the save manager's data is the fallback, and the result is
// null when neither exists. Callers ask again at each use and check for null instead of keeping
// the pointer.
PlayerData* CharacterCreation::Character() const {
    if (titleScreen && titleScreen->playerData) return titleScreen->playerData;
    return SaveManager::Instance && SaveManager::Instance->data ? &*SaveManager::Instance->data : nullptr;
}

// Swaps the title screen's menu, slot list and logout button for this panel. Each link is
// optional, so a missing one only skips its own step.
void CharacterCreation::Open() {
    if (playerStill) playerStill->gameObject()->SetActive(true);
    if (titleScreen && titleScreen->mainMenu) titleScreen->mainMenu->SetActive(false);
    gameObject()->SetActive(true);
    if (titleScreen && titleScreen->saveSelection) titleScreen->saveSelection->gameObject()->SetActive(false);
    if (titleScreen && titleScreen->btnLogout) titleScreen->btnLogout->SetActive(false);
    // The dialogue is looked up once and kept, because Proceed shows the same one again on the way
    // to the hub.
    if (!introDialogue && ContentCatalogue::Instance) introDialogue = ContentCatalogue::Instance->GetDialogue(kIntroDialogueId);
    if (introDialogue && DialogueBox::Instance) DialogueBox::Instance->Show(*introDialogue, true, {});
    if (GameManager::Instance) GameManager::Instance->HideLoading();
}

// The gender must be stored first, since ClothingId and HairId read it to pick the index. With the
// default indices, 1 dresses the figure in clothing 1 and hair 1, and 0 in clothing 0 and hair 0.
void CharacterCreation::ChangeGender(int g) {
    gender = g;
    if (figure) figure->Dress(0, ClothingId(), -1, -1, HairId(), kHairColor);
    if (playerStillLabel) playerStillLabel->text = g != 0 ? "Kunoichi" : "Shinobi";
}

// Repaints the whole element form for the choice and writes the starting jutsu into the character
// at once. The element itself, the name and the look reach the character only in Proceed.
void CharacterCreation::SelectElement(const std::string& element) {
    selectedElement = element;
    if (elementLabel) elementLabel->text = element;
    ui::Button* pressed = nullptr;
    for (ui::Button* b : btnElements) {
        if (auto* image = b->gameObject()->GetComponent<ui::Image>()) image->color = {0.19607843f, 0.19607843f, 0.19607843f, 1};
        // Buttons are found by name, which Build sets to "Btn" plus the element, so "Water"
        // matches "BtnWater". An element whose name contained another's would make this match
        // ambiguous.
        if (TextUtil::ContainsIgnoreCase(b->gameObject()->name(), element)) pressed = b;
    }
    // The highlight comes after the loop has darkened every frame, so the previous choice loses
    // its tint.
    if (pressed)
        if (auto* image = pressed->gameObject()->GetComponent<ui::Image>()) image->color = {1, 1, 1, 1};
    std::string starting = Lower(element) + "-0";
    if (PlayerData* character = Character()) {
        // Index 0 is reserved for the starting jutsu in both lists. Choosing Fire and then Water
        // replaces "fire-0" with "water-0" instead of leaving the character with both.
        if (character->equippedJutsus.empty()) character->equippedJutsus.push_back(starting);
        else character->equippedJutsus[0] = starting;
        if (character->allJutsus.empty()) character->allJutsus.push_back(starting);
        else character->allJutsus[0] = starting;
    }
    // An unknown element yields two empty strings here, and the empty checks in the loop below
    // then keep every button unmarked.
    auto counters = GetElementalCounters(element).value_or(std::pair<std::string, std::string>{"", ""});
    for (ui::Button* b : btnElements) {
        ui::Text* label = LabelOf(b);
        if (!label) continue;
        const std::string& name = b->gameObject()->name();
        // For Fire the counters are Wind and Water, so "BtnWind" gets the green "++" and
        // "BtnWater" the red "--".
        if (!counters.first.empty() && TextUtil::ContainsIgnoreCase(name, counters.first)) {
            label->text = GameUtility::Colored("green", "++");
        } else if (!counters.second.empty() && TextUtil::ContainsIgnoreCase(name, counters.second)) {
            label->text = GameUtility::Colored("red", "--");
        } else {
            // Clearing is as important as marking: without it the marks of the previously chosen
            // element would stay.
            label->text = "";
        }
    }
    if (elementDetails) elementDetails->SetActive(true);
    if (elementSprite) elementSprite->sprite = "pictures/catalogue/elements/" + Lower(element) + ".png";
    // The id stands in for the jutsu's name when the manager or the entry is missing, so the
    // description still has something to show.
    std::string jutsuName = starting;
    if (JutsuManager::Instance)
        if (auto jutsu = JutsuManager::Instance->GetJutsuById(starting)) jutsuName = jutsu->name;
    if (elementDescription) {
        elementDescription->text = "Starting Jutsu: <color=yellow>" + jutsuName + "</color>\n" +
                                   GameUtility::ElementDescription(element) + "\n" + "<color=green>- Strong vs " +
                                   counters.first + "</color>\n" + "<color=red>- Weak vs " + counters.second + "</color>\n";
    }
    // The choice may have been the last condition outstanding, for example when a valid name was
    // typed first.
    RefreshProceed();
}

// The single place that decides whether the button is shown: a name of more than three bytes that
// passes the validity check, and a chosen element. It runs after each change to either input, so
// the order in which the player fills the form does not matter.
void CharacterCreation::RefreshProceed() {
    if (!btnProceed || !tfName) return;
    const std::string& name = tfName->text();
    btnProceed->gameObject()->SetActive(name.size() > 3 && GameUtility::IsValidName(name) && !selectedElement.empty());
}

void CharacterCreation::OnTextFieldValueChanged(const std::string& text) {
    if (!nameTooShortWarning) return;
    // The same limit as in RefreshProceed, written the other way round: three bytes warn, four are
    // enough. The two must change together. Length is tested before validity, so a short name gets
    // the length message even if it is also invalid.
    if (text.size() < 4) {
        nameTooShortWarning->text = kNameTooShort;
        nameTooShortWarning->gameObject()->SetActive(true);
        RefreshProceed();
    } else if (GameUtility::IsValidName(text)) {
        nameTooShortWarning->gameObject()->SetActive(false);
        RefreshProceed();
    } else {
        nameTooShortWarning->text = kInvalidName;
        nameTooShortWarning->gameObject()->SetActive(true);
        RefreshProceed();
    }
}

// Only the name's validity is tested again here; the length and the chosen element are guarded by
// RefreshProceed hiding the button. The name check is asynchronous, and nothing is written to the
// character until it reports the name as free.
void CharacterCreation::Proceed() {
    if (!tfName || !FirebaseManager::Instance) return;
    // A copy, so the name that was checked is the one saved, even if the field is edited while the
    // answer is on its way.
    std::string name = tfName->text();
    if (!GameUtility::IsValidName(name)) return Confirm(kInvalidName, NoticeTone::Error);
    if (GameManager::Instance) GameManager::Instance->ShowLoading();
    auto self = RefAs(this);
    FirebaseManager::Instance->IsNameTaken(name, [self, name](bool taken) {
        // The panel may be gone by the time the answer arrives, so the reference is resolved again
        // before use.
        CharacterCreation* panel = self.get();
        if (!panel) return;
        if (taken) {
            Confirm(kNameTaken, NoticeTone::Error);
            if (GameManager::Instance) GameManager::Instance->HideLoading();
            return;
        }
        PlayerData* character = panel->Character();
        if (!character || !SaveManager::Instance || !FirebaseManager::Instance) return;
        // Locks the form once the name is accepted, so it cannot be edited or submitted a second
        // time while saving.
        panel->tfName->interactable = false;
        if (panel->btnProceed) panel->btnProceed->gameObject()->SetActive(false);
        character->name = name;
        character->element = panel->selectedElement;
        character->clothingId = panel->ClothingId();
        character->hairId = panel->HairId();
        // The chosen clothing and hair are also recorded as owned, so the character does not wear
        // something missing from its own collection.
        character->SetOwnedClothing(character->clothingId, true);
        character->SetOwnedHair(character->hairId, true);
        SaveManager::Instance->SaveGame();
        // The save comes first and the user document's name second; the way into the hub opens
        // only from this call's completion.
        FirebaseManager::Instance->UpdateUserDocument({{"name", name}}, [self] {
            CharacterCreation* done = self.get();
            if (GameManager::Instance) GameManager::Instance->HideLoading();
            if (!done || !done->titleScreen) return;
            // Holds the title screen by reference and not by raw pointer, because the dialogue may
            // finish much later than this callback.
            auto toHub = [title = done->RefAs(done->titleScreen)] {
                if (CanvasTitleScreen* screen = title.get()) screen->GoToHub();
            };
            // With a dialogue, the hub waits for it to end; without one, the same action runs
            // directly.
            if (done->introDialogue && DialogueBox::Instance) DialogueBox::Instance->Show(*done->introDialogue, false, toHub);
            else toHub();
        });
    });
}

// Builds the widgets in code, stores those the methods need in the panel's fields and leaves the
// panel hidden until Open. The listeners hold the raw panel pointer, which works because panel and
// buttons hang under the same root.
CharacterCreation* CharacterCreation::Build(engine::GameObject* parent) {
    using namespace ui;
    namespace pal = build::palette;
    auto* root = build::Fill(parent, "CharCustomization");
    auto* panel = root->AddComponent<CharacterCreation>();

    auto* portraitFrame = build::Panel(root, "PortraitFrame", {-560, 20, 560, 820}, pal::kPanel);
    auto* still = build::Node(portraitFrame, "PlayerStill", {0, -50, 440, 600});
    panel->playerStill = still->AddComponent<Image>();
    // Fully transparent, so only the figure created inside it is seen.
    panel->playerStill->color = {1, 1, 1, 0};
    panel->playerStill->raycastTarget = false;
    panel->figure = PlayerStill::Create(still);
    if (auto* rect = panel->figure ? panel->figure->GetComponent<RectTransform>() : nullptr) rect->size = {400, 600};
    panel->playerStillLabel = build::Label(portraitFrame, "Look", {0, -145, 520, 50}, "", 28, TextAlign::MiddleCenter, {0.5f, 1});
    panel->playerStillLabel->color = pal::kMuted;
    auto* male = build::TextButton(portraitFrame, "BtnMale", {-130, -65, 240, 70}, "Shinobi", pal::kButton, 28, {0.5f, 1});
    auto* female = build::TextButton(portraitFrame, "BtnFemale", {130, -65, 240, 70}, "Kunoichi", pal::kButton, 28, {0.5f, 1});
    male->onClick.AddListener([panel] { panel->ChangeGender(0); });
    female->onClick.AddListener([panel] { panel->ChangeGender(1); });

    auto* form = build::Panel(root, "Form", {300, 20, 1040, 820}, pal::kPanel);
    auto* heading = build::Label(form, "Heading", {0, 60, 960, 70}, "Forge Your Path", 52, TextAlign::MiddleCenter, {0.5f, 0});
    heading->color = pal::kGold;
    heading->bold = true;
    build::Label(form, "ElementPrompt", {0, 130, 960, 44}, "Choose your element", 30, TextAlign::MiddleCenter, {0.5f, 0})
        ->color = pal::kMuted;
    // Parallel to kElements and read with the same index, so a new or reordered element needs its
    // tint at the same position.
    const Color tints[] = {{0.86f, 0.33f, 0.18f, 1}, {0.22f, 0.52f, 0.86f, 1}, {0.38f, 0.78f, 0.48f, 1},
                           {0.62f, 0.46f, 0.28f, 1}, {0.93f, 0.86f, 0.35f, 1}};
    for (std::size_t i = 0; i < std::size(kElements); ++i) {
        std::string element(kElements[i]);
        // Centres five buttons spaced 200 apart: index 0 lands at -400, index 2 at 0 and index 4
        // at 400.
        float x = -400.0f + 200.0f * static_cast<float>(i);
        // The button's image is the frame the selection tints; the emblem sits inside it.
        auto* button = build::TextButton(form, "Btn" + element, {x, 215, 180, 110}, "", {0.19607843f, 0.19607843f, 0.19607843f, 1}, 44, {0.5f, 0});
        button->gameObject()->GetComponent<Image>()->cornerRadius = 14;
        auto* emblem = build::Panel(button->gameObject(), "Emblem", {0, 0, 168, 98}, tints[i]);
        emblem->GetComponent<Image>()->cornerRadius = 10;
        // Emblem and icon take no pointer hits, so a press on them reaches the button underneath.
        emblem->GetComponent<Image>()->raycastTarget = false;
        auto* icon = build::Node(emblem, "Icon", {0, 0, 84, 84})->AddComponent<Image>();
        icon->sprite = "pictures/catalogue/elements/" + Lower(element) + ".png";
        icon->preserveAspect = true;
        icon->raycastTarget = false;
        build::Label(button->gameObject(), "Name", {0, 78, 180, 36}, element, 26)->color = pal::kText;
        // The counter mark draws above the emblem.
        button->gameObject()->FindChild("Text")->SetAsLastSibling();
        // The element is captured by value because the loop's string is gone by the time the
        // button is pressed.
        button->onClick.AddListener([panel, element] { panel->SelectElement(element); });
        panel->btnElements.push_back(button);
    }
    panel->elementDetails = build::Panel(form, "ElementDetails", {0, 65, 960, 270}, pal::kPanelLight);
    auto* sprite = build::Node(panel->elementDetails, "ElementSprite", {-390, -15, 130, 130});
    panel->elementSprite = sprite->AddComponent<Image>();
    panel->elementLabel = build::Label(panel->elementDetails, "ElementLabel", {-390, 85, 180, 40}, "", 30);
    panel->elementLabel->color = pal::kGold;
    panel->elementDescription =
        build::Label(panel->elementDetails, "ElementDescription", {100, 0, 720, 250}, "", 21, TextAlign::MiddleLeft);
    // Fire's and water's details run a line or two longer than the others: they shrink to fit.
    panel->elementDescription->autoSize = true;
    panel->elementDescription->minSize = 15;
    // Stays hidden until the first SelectElement, as there is nothing to describe before that.
    panel->elementDetails->SetActive(false);

    panel->tfName = build::Input(form, "TfName", {-120, -150, 600, 80}, "Your ninja name", {0.5f, 1});
    panel->tfName->characterLimit = 16;
    // Starts with the length warning because the empty field is already too short, and no change
    // event has fired yet to say so.
    panel->nameTooShortWarning = build::Label(form, "NameWarning", {-120, -80, 600, 40}, kNameTooShort, 26, TextAlign::MiddleCenter, {0.5f, 1});
    panel->nameTooShortWarning->color = pal::kAccent;
    panel->btnProceed = build::TextButton(form, "BtnProceed", {330, -150, 260, 80}, "Proceed", pal::kAccent, 34, {0.5f, 1});
    panel->btnProceed->gameObject()->SetActive(false);
    panel->tfName->onValueChanged.AddListener([panel](const std::string& text) { panel->OnTextFieldValueChanged(text); });
    panel->btnProceed->onClick.AddListener([panel] { panel->Proceed(); });
    root->SetActive(false);
    return panel;
}
