// One owned callout of the props screen: its line between quotes, with a checkmark.
#pragma once

#include <functional>

#include "engine/game_object.h"
#include "ui/text.h"

class CalloutSlot : public engine::Behaviour {
public:
    static inline std::function<void(CalloutSlot*)> OnClick;

    ui::Text* callout = nullptr;
    engine::GameObject* checkmark = nullptr;

    static CalloutSlot* Create(engine::GameObject* parent);

    // The index must name one of the resource manager's callouts (the screen checks it).
    void SetCallout(int index, bool marked);
    void SetCheck(bool on);
    bool Checked() const;
    int GetCalloutIndex() const { return index_; }
    // Raises OnClick always, so tapping the marked line still offers Save.
    void Click();

private:
    int index_ = -1;
};
