// The fighter info panel's labels.
#include "battle/canvas_char_info.h"

#include "battle/character.h"
#include "data/resource_manager.h"
#include "data/text_format.h"
#include "shell/game_utility.h"

// Fills the fighter panel's labels from one Character and raises the panel while its details show.
// SetData binds the fighter and writes each label once; later changes come through UpdateHp and
// UpdateCp, which take the new value from the caller but read the maximum from the bound fighter.
// That is why SetData stores the pointer before it calls them. A null fighter only clears the
// binding and leaves the old texts standing.
void CanvasCharInfo::SetData(Character* c) {
    character = c;
    if (!c) return;
    if (name) name->text = c->name;
    UpdateHp(c->MaxHp());
    UpdateCp(c->maxCp);
    const std::string elementName(ElementName(c->element));
    if (element) element->text = elementName;
    if (elementIcon && ResourceManager::Instance) {
        if (auto icon = ResourceManager::Instance->GetElementIcon(elementName)) elementIcon->sprite = icon->reference;
    }
    if (agi) agi->text = TextFormat::Format("{0:F2}", c->agi);
}

void CanvasCharInfo::UpdateHp(int value) {
    if (health) health->text = TextFormat::Format("{0}/{1}", value, character ? character->MaxHp() : 0);
}

void CanvasCharInfo::UpdateCp(int value) {
    if (!chakra) return;
    const int max = character ? character->maxCp : 0;
    chakra->text = max == 0 ? std::string("???") : TextFormat::Format("{0}/{1}", value, max);
}

void CanvasCharInfo::SetCustomName(const std::string& text) {
    if (name) name->text = text;
}

void CanvasCharInfo::ShowHiddenInfo(bool show) {
    if (hiddenInfo) hiddenInfo->SetActive(show);
    sortingOrder = show ? kRaisedSortingOrder : originalSortingOrder;
    if (show && gameObject()) gameObject()->SetAsLastSibling();
}
