// The minigames' hearts.
#include "exams/minigame_hearts.h"

#include <algorithm>
#include <cctype>

#include "ui/builder.h"
#include "ui/widgets.h"

namespace minigame_hearts {

// Keeps a row of hearts whose only state is the picture on each child, so there is no separate
// counter to fall out of step. Build makes the row full, LoseOne swaps one picture and counts
// again, and Refill puts the full pictures back. Whether a heart is full rests on the file name
// alone: only the text after the last slash is tested, in lower case, so a folder with "full" in
// its name does not count.
bool IsFull(const std::string& picture) {
    const auto slash = picture.find_last_of('/');
    std::string name = slash == std::string::npos ? picture : picture.substr(slash + 1);
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    return name.find("full") != std::string::npos;
}

int CountFull(const engine::GameObject* row) {
    int full = 0;
    if (!row) return 0;
    for (std::size_t i = 0; i < row->childCount(); ++i) {
        const auto* image = row->child(i)->GetComponent<ui::Image>();
        if (image && IsFull(image->sprite)) ++full;
    }
    return full;
}

// A result of 0 means no full heart is left, and a null row gives 0 as well. From three full
// hearts the first call renames child 0 to "Empty1" and returns 2.
int LoseOne(engine::GameObject* row, const std::string& emptyPicture) {
    if (!row) return 0;
    for (std::size_t i = 0; i < row->childCount(); ++i) {
        auto* image = row->child(i)->GetComponent<ui::Image>();
        if (image && IsFull(image->sprite)) {
            image->sprite = emptyPicture;
            row->child(i)->SetName("Empty" + std::to_string(i + 1));
            break;
        }
    }
    return CountFull(row);
}

void Refill(engine::GameObject* row) {
    if (!row) return;
    for (std::size_t i = 0; i < row->childCount(); ++i) {
        auto* image = row->child(i)->GetComponent<ui::Image>();
        if (!image) continue;
        image->sprite = kFull;
        row->child(i)->SetName("Heart" + std::to_string(i + 1));
    }
}

engine::GameObject* Build(engine::GameObject* parent, float left, float top) {
    // The offsets are half the row's 270 by 80, which turns the given corner into the row's
    // middle.
    auto* row = ui::build::Node(parent, "Life", {left + 135, top + 40, 270, 80}, {0, 0});
    for (int i = 0; i < 3; ++i) {
        auto* heart = ui::build::Node(row, "Heart" + std::to_string(i + 1), {-90.0f + 90.0f * static_cast<float>(i), 0, 76, 70});
        auto* image = heart->AddComponent<ui::Image>();
        image->sprite = kFull;
        image->preserveAspect = true;
        image->raycastTarget = false;
    }
    return row;
}

}  // namespace minigame_hearts
