// One character cell of the save selection, and the record of what it shows.
#pragma once

#include <functional>
#include <string>

#include "engine/game_object.h"
#include "ui/text.h"
#include "ui/widgets.h"

struct SaveSlotInfo {
    std::string userId;
    std::string name;
    std::string rank;
    int level = 0;
    bool isDataSync = false;

    void SetRestricted(bool flag) { restricted_ = flag; }
    bool IsRestricted() const { return restricted_; }

private:
    bool restricted_ = false;
};

// The cell's state is what it shows: empty is "the create label is visible", in sync is "the
// sync icon is hidden". `index` is its position among its siblings, taken when it starts.
class SaveSlot : public engine::Behaviour {
public:
    static inline std::function<void(int)> OnSelect;

    ui::Button* button = nullptr;
    ui::Image* rank = nullptr;
    ui::Image* syncIcon = nullptr;
    ui::Text* level = nullptr;
    ui::Text* name = nullptr;
    engine::GameObject* main = nullptr;
    engine::GameObject* createChar = nullptr;
    engine::GameObject* checkMark = nullptr;
    engine::GameObject* restricted = nullptr;
    int index = 0;

    void SetData(const SaveSlotInfo& info);
    void Clear();
    void SetSelected(bool flag);
    bool IsEmpty() const;
    bool IsSync() const;
    bool IsRestricted() const;
    void Tap();

    // A cell under the parent at the position of the reference canvas.
    static SaveSlot* Build(engine::GameObject* parent, const std::string& name, float x);

protected:
    void Awake() override;
};
