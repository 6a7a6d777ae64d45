// The battle info label.
#include "battle/canvas_battle_info.h"

// Shows a line on the label, and hides a label that has its own object when the component is
// disabled.
void CanvasBattleInfo::SetInfo(const std::string& text) {
    gameObject()->SetActive(true);
    if (!info) return;
    info->text = text;
    info->gameObject()->SetActive(true);
}

void CanvasBattleInfo::OnDisable() {
    if (info && info->gameObject() != gameObject()) info->gameObject()->SetActive(false);
}
