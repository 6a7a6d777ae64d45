// The panel over the team screen that shows one listed teammate, to recruit or remove it.
#pragma once

#include <functional>
#include <string>

#include "docdb/value.h"
#include "engine/game_object.h"
#include "ui/text.h"
#include "ui/widgets.h"

class PlayerStill;

// Opened only through Show. While open it borrows the team screen's close button (its own
// listeners are kept and given back when the preview hides). The talent catalogue belongs
// to the character progression screens: `talentIcon` turns a talent name into its picture,
// set by whoever loads that catalogue. Main thread only.
class TeammatePreview : public engine::Behaviour {
public:
    using Reload = std::function<void(std::function<void()>)>;

    // Set by the team screen to its list reload.
    static inline Reload OnRemove;
    static inline std::function<std::string(const std::string&)> talentIcon;

    ui::Button* btnClose = nullptr;
    ui::Text* friendName = nullptr;
    ui::Text* friendLevel = nullptr;
    ui::Image* friendRank = nullptr;
    ui::Image* friendElement = nullptr;
    ui::Image* friendExtremeTalent = nullptr;
    ui::Image* friendSecretTalent1 = nullptr;
    ui::Image* friendSecretTalent2 = nullptr;
    engine::GameObject* jutsuContainer = nullptr;
    engine::GameObject* stillHolder = nullptr;

    // The listed entry shown, set by the team screen before Show.
    docdb::Value previewUser;

    void Show(const docdb::Document& document);
    void Recruit();
    void Remove();

    const docdb::Document& Document() const { return teammateDocument; }
    PlayerStill* Still() const { return still_; }

    // Builds the panel (hidden) under the parent.
    static TeammatePreview* Build(engine::GameObject* parent);

protected:
    void OnDisable() override;

private:
    void Hide();

    ui::Event<> savedCloseClick;
    bool borrowed_ = false;
    docdb::Document teammateDocument;
    PlayerStill* still_ = nullptr;
};
