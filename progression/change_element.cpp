// The element change window.
#include "progression/change_element.h"

#include <cctype>

#include "backend/firebase_manager.h"
#include "battle/battle_system.h"
#include "content/template.h"
#include "data/save_manager.h"
#include "data/text_format.h"
#include "hub/canvas_player_status.h"
#include "player/canvas_items.h"
#include "shell/game_manager.h"
#include "shell/game_utility.h"
#include "shell/overlay_manager.h"
#include "ui/builder.h"

namespace {

// Changes the player's element in exchange for a consumable item. Install hooks Open into the item
// screen; Open keeps the item and its callback, then shows the one window this Ref points to.
// Picking a dropdown entry fills the details panel, and its button leads through a confirmation to
// Change. Change sets the element, reports the item as used, saves the game and then updates the
// user document, in that order. Close only deactivates the window, so the next Open can use it
// again.
engine::Ref<ChangeElement> window;

// The order here fixes both the dropdown options and the icons. The texts are also what gets
// compared with the player's element and stored as it, so changing the spelling changes saved
// data.
constexpr const char* kChoosable[] = {"Fire", "Water", "Wind", "Lightning", "Earth"};

}  // namespace

void ChangeElement::RegisterTemplate() {
    content::Templates::Register(kTemplate, [](engine::GameObject& root) {
        using namespace ui;
        namespace pal = build::palette;
        if (!root.GetComponent<RectTransform>()) root.AddComponent<RectTransform>()->Stretch();
        root.AddComponent<Image>()->color = pal::kShade;
        auto* screen = root.AddComponent<ChangeElement>();
        auto* frame = build::Panel(&root, "Window", {0, 0, 1000, 760}, pal::kPanel);
        frame->GetComponent<Image>()->cornerRadius = 24;
        build::Label(frame, "Title", {0, -320, 900, 70}, "Change Element", 48)->color = pal::kGold;
        auto* dropdownObject = build::Panel(frame, "Dropdown", {0, -220, 520, 76}, pal::kPanelLight);
        screen->dropdown = dropdownObject->AddComponent<Dropdown>();
        // Option 0 is a prompt and not an element, which shifts the rest by one: "Fire" is option
        // 1 but icon 0.
        screen->dropdown->options = {"Select an element"};
        for (const char* element : kChoosable) {
            screen->dropdown->options.emplace_back(element);
            std::string icon = std::string("pictures/catalogue/elements/") + element + ".png";
            // Icon files are named in lower case, so "Fire" ends in fire.png. The cast to unsigned
            // char is needed because tolower is undefined for negative char values.
            for (char& c : icon) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            screen->elementIcons.push_back(icon);
        }
        screen->dropdown->onValueChanged.AddListener([screen](int index) { screen->OnDropDownValueChanged(index); });
        screen->panel = build::Node(frame, "Panel", {0, 90, 920, 480});
        screen->elementIcon = build::Panel(screen->panel, "ElementIcon", {-360, -150, 120, 120}, {1, 1, 1, 1})
                                  ->GetComponent<Image>();
        screen->elementIcon->preserveAspect = true;
        screen->elementDesc =
            build::Label(screen->panel, "ElementDesc", {70, -20, 700, 380}, "", 24, TextAlign::UpperLeft);
        screen->btnChange = build::TextButton(screen->panel, "BtnChange", {0, 200, 320, 80}, "Change", pal::kAccent, 32);
        screen->btnChange->onClick.AddListener([screen] { screen->OnChangeButtonClick(); });
        auto* close = build::TextButton(frame, "BtnClose", {-70, 60, 90, 90}, "X", pal::kAccent, 44, {1, 0});
        close->onClick.AddListener([screen] { screen->Close(); });
        // Starts hidden, so that Open can store the item before the window is enabled.
        root.SetActive(false);
    });
}

void ChangeElement::Install() {
    CanvasItems::openElementChange = [](const SOConsumable& item, std::function<void(const SOConsumable&)> used) {
        Open(item, std::move(used));
    };
}

ChangeElement* ChangeElement::Open(const SOConsumable& item, std::function<void(const SOConsumable&)> onUsed) {
    ChangeElement* screen = window.get();
    // The Ref yields null both before the first use and after the window was destroyed; either way
    // a new one is built.
    if (!screen) {
        screen = content::InstantiateAs<ChangeElement>(kTemplate, nullptr, &RegisterTemplate);
        if (!screen) return nullptr;
        screen->gameObject()->SetLayer(GameManager::kPlayerScreenLayer);
        window = screen->RefAs(screen);
    }
    // The item is copied into the window, so it outlives the caller's reference while the player
    // is still choosing.
    screen->consumable = item;
    screen->OnElementChange = std::move(onUsed);
    screen->gameObject()->SetActive(true);
    return screen;
}

ChangeElement* ChangeElement::Current() { return window.get(); }

void ChangeElement::OnEnable() {
    if (dropdown) dropdown->SetValue(0, false);
    // Called directly so that the details panel is hidden on each opening, whether or not setting
    // the dropdown reports a change.
    OnDropDownValueChanged(0);
}

void ChangeElement::OnDropDownValueChanged(int index) {
    // The prompt entry or an index out of range only hides the panel. chosenElement keeps its
    // earlier text, so the panel's visibility, not that string, tells whether a choice stands.
    if (index <= 0 || !dropdown || static_cast<std::size_t>(index) >= dropdown->options.size()) {
        if (panel) panel->SetActive(false);
        return;
    }
    panel->SetActive(true);
    if (static_cast<std::size_t>(index - 1) < elementIcons.size()) elementIcon->sprite = elementIcons[index - 1];
    chosenElement = dropdown->options[static_cast<std::size_t>(index)];
    auto counters = BattleSystem::GetElementalCounters(chosenElement);
    // An element without known counters leaves both names blank instead of failing.
    const std::string strong = counters ? std::string(counters->first) : std::string();
    const std::string weak = counters ? std::string(counters->second) : std::string();
    elementDesc->text = GameUtility::ElementDescription(chosenElement) + "\n" + "<color=green>++ Strong vs " +
                        strong + "</color>\n" + "<color=red>-- Weak vs " + weak + "</color>\n";
}

void ChangeElement::OnChangeButtonClick() {
    PlayerData* player = Played();
    OverlayManager* overlay = OverlayManager::Instance;
    // The button sits on the details panel: without a shown choice there is nothing to change to.
    if (!player || !overlay || !panel || !panel->activeSelf() || chosenElement.empty()) return;
    // Refused before any confirmation, so the item is still there to be used for another element.
    if (player->element == chosenElement) {
        overlay->ShowConfirmation(TextFormat::Format("This ({0}) is your current element.", chosenElement), {}, {}, false, NoticeTone::Error);
        return;
    }
    engine::Ref<ChangeElement> self = RefAs(this);
    overlay->ShowConfirmation(
        TextFormat::Format("Are you sure you want to change your element to {0}?", chosenElement) +
            "\nThis cannot be undone.",
        [self] {
            if (ChangeElement* screen = self.get()) screen->Change();
        });
}

void ChangeElement::Change() {
    PlayerData* player = Played();
    // consumable doubles as the guard against a second run: it is reset below, so another
    // confirmation ends here without using an item again.
    if (!player || !consumable) return;
    // A copy, because the callbacks below run later and the player may have moved the dropdown by
    // then.
    const std::string element = chosenElement;
    // The item is used up with the change, in the same save; its owner sees the new element.
    player->element = element;
    if (OnElementChange) OnElementChange(*consumable);
    // Has to follow the callback, which receives a reference to this very item.
    consumable.reset();
    if (GameManager::Instance) GameManager::Instance->ShowLoading("");
    engine::Ref<ChangeElement> self = RefAs(this);
    // The last step of the chain: it takes the loading overlay down and closes the window once the
    // player answers the success box.
    auto written = [self, element] {
        if (GameManager::Instance) GameManager::Instance->HideLoading();
        if (!OverlayManager::Instance) return;
        OverlayManager::Instance->ShowConfirmation(
            TextFormat::Format("Your element is now {0}", element),
            [self] {
                if (ChangeElement* screen = self.get()) screen->Close();
            },
            {}, true, NoticeTone::Success);
    };
    // Runs after the save, so the status screen reloads with the new element and the document is
    // updated last.
    auto saved = [element, written] {
        if (CanvasPlayerStatus::Instance) CanvasPlayerStatus::Instance->LoadStatus();
        if (FirebaseManager::Instance) FirebaseManager::Instance->UpdateUserDocument({{"element", element}}, written);
    };
    // Without a save manager the remaining steps still run, at once.
    if (SaveManager::Instance) SaveManager::Instance->SaveGame(saved);
    else saved();
}

void ChangeElement::Close() { gameObject()->SetActive(false); }
