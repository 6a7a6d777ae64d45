// The form that founds a guild or edits its details, its icon grid, and the editor of the
// guild's announcement.
#pragma once

#include <functional>
#include <string>

#include "engine/game_object.h"
#include "ui/text.h"
#include "ui/widgets.h"

class IconSelection : public engine::Behaviour {
public:
    std::function<void(const std::string& iconName)> OnIconSelect;
    engine::GameObject* grid = nullptr;

    // The cell's index among its siblings picks the icon.
    void SelectIcon(engine::GameObject* cell);
};

class CanvasEditGuildInfo : public engine::Behaviour {
public:
    static constexpr const char* kEditTitle = "Edit Guild";
    static constexpr const char* kCreateTitle = "Create Guild";

    std::function<void(const std::string&)> OnCreateGuild;
    std::function<void()> OnEditGuild;

    ui::Text* title = nullptr;
    ui::InputField* guildName = nullptr;
    ui::InputField* guildDesc = nullptr;
    ui::InputField* passcode = nullptr;
    ui::Toggle* tglPrivate = nullptr;
    ui::Text* privateLabel = nullptr;
    ui::Image* icon = nullptr;
    IconSelection* iconSelection = nullptr;

    void Enable(const std::string& formTitle);
    void Submit();
    static void ShowPasscodeGuide();
    static void ShowGuildNameGuide();
    bool EditMode() const { return editMode_; }
    const std::string& IconName() const { return iconName_; }
    void SetIcon(const std::string& iconName);
    void SetPrivate(bool on);

    // The form, hidden, under the parent (the guild screen's builder).
    static CanvasEditGuildInfo* Build(engine::GameObject* parent);

private:
    void Found();

    bool editMode_ = false;
    std::string iconName_;
};

class CreateGuildAnnouncement : public engine::Behaviour {
public:
    std::function<void()> OnPosted;
    ui::InputField* content = nullptr;

    void SetContent(const std::string& text);
    void Submit();

    static CreateGuildAnnouncement* Build(engine::GameObject* parent);
};
