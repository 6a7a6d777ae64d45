// The first scene's only object: keeps the device awake, downloads the content groups one
// after another and loads the main scene when the last one is in.
#pragma once

#include <string>
#include <vector>

#include "content/delivery.h"
#include "engine/game_object.h"
#include "ui/text.h"
#include "ui/widgets.h"

class Launcher : public engine::Behaviour {
public:
    static constexpr const char* kLastGroup = "Stats Overrides";
    static constexpr const char* kWebsiteUrl = "https://korvalemish.example/";
    static constexpr const char* kHelpUrl = "https://korvalemish.example/help/stuck-download";

    ui::Text* progress = nullptr;
    ui::Text* appVersion = nullptr;
    ui::Image* progressBar = nullptr;
    std::vector<std::string> assetGroupLabels;
    int groupsDone = 0;

    void ShowWebsite();
    void ShowReco();

    // The launcher's picture over the whole of `root`, named "Background"; the title screen
    // and the hub stand on it too, so the three draw one backdrop.
    static ui::Image* BuildBackdrop(engine::GameObject& root);

    // The launcher screen with the group labels of the content manifest.
    static void RegisterTemplate();
    static constexpr const char* kTemplate = "Launcher";

protected:
    void Start() override;

private:
    engine::Routine Download(std::string label);
    void OnGroupCompleted(content::DownloadHandle handle);
};
