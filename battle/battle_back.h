// The battle background: loads the background picture and shows it behind the field.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "data/asset_ref.h"
#include "engine/game_object.h"
#include "engine/sprite_renderer.h"

// On the battle field. Two sprites show the same picture (a blurred copy fills the edges).
// Main thread only.
class BattleBack : public engine::Behaviour {
public:
    engine::SpriteRenderer* blurBack = nullptr;
    engine::SpriteRenderer* mainBack = nullptr;
    int defaultBackId = 0;
    std::vector<AssetRef> backRefs;
    // The reference currently loaded; none before the first load and after a disable.
    std::optional<AssetRef> loadedBackRef;
    // The picture shown (the content reference the window draws).
    std::string backImage;
    // Loads started, for tests of the no-reload rule.
    int loadsStarted = 0;
    // Whether the last SetBackground failed (its onFinish may read it).
    bool lastLoadFailed = false;

    // Shows background `id`, then calls onFinish (may be empty). The same reference as the
    // one shown calls onFinish at once. A failed load (or an id outside the list) is logged
    // with "failed to load battle back asset " and still calls onFinish, so the screen it
    // covers is released; the window then draws the missing-picture pattern.
    void SetBackground(int id, std::function<void()> onFinish);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Show(const std::string& picture);
    std::uint64_t request_ = 0;
};
