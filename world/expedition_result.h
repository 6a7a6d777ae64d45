// The result panel of an expedition: one line per reward picture with its total.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "engine/game_object.h"
#include "ui/text.h"
#include "ui/widgets.h"

// One line: the reward's picture and "x{0}" with its total.
class RewardResultItem : public engine::Behaviour {
public:
    static constexpr const char* kTemplate = "RewardResultItem";
    ui::Image* icon = nullptr;
    ui::Text* label = nullptr;
    static void RegisterTemplate();
    void SetData(const std::string& picture, int total);
};

// Shown after the last stage's choice; its button leads back to the village once, however
// often it is pressed. Main thread only.
class ExpeditionResult : public engine::Behaviour {
public:
    static inline std::function<void()> OnBackToVillage;
    static inline std::function<void()> Show;

    std::string rewardResultItemPrefab = RewardResultItem::kTemplate;
    engine::GameObject* content = nullptr;
    ui::Button* btnBackToVillage = nullptr;

    void SetData(const std::map<std::string, int>& totals);
    void BackToVillage();
    std::vector<RewardResultItem*> Lines() const;

protected:
    void OnEnable() override;

private:
    bool leaving_ = false;
};
