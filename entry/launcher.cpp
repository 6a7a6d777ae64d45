// Launcher and content download.
#include "entry/launcher.h"

#include <algorithm>

#include "content/template.h"
#include "data/text_format.h"
#include "engine/device.h"
#include "ui/builder.h"

// Starts only the first group; OnGroupCompleted starts each later one, so the downloads run
// strictly one after another. With no labels, nothing is downloaded and no scene is loaded from
// here.
void Launcher::Start() {
    engine::Device::SetSleepTimeout(engine::Device::kNeverSleep);
    if (appVersion) appVersion->text = "Build v" + engine::Device::AppVersion();
    if (!assetGroupLabels.empty()) StartRoutine(Download(assetGroupLabels[groupsDone]));
}

// The label is taken by value so that the routine owns it: a reference could dangle while the
// routine is suspended between frames.
engine::Routine Launcher::Download(std::string label) {
    auto handle = content::Delivery::DownloadDependencies(label);
    auto self = RefAs(this);
    // Completion drives the chain, while the loop below only keeps the progress text current.
    handle.OnCompleted([self](content::DownloadHandle done) {
        if (auto* launcher = self.get()) launcher->OnGroupCompleted(done);
    });
    // Validity is tested as well as completion, because OnGroupCompleted releases the handle.
    while (handle.IsValid() && !handle.IsDone()) {
        // The fraction is scaled to a percentage with two decimals: 0.256 shows as 25.60%.
        if (progress) {
            progress->text = TextFormat::Format("Downloading {0} ({1:F2}%)...", label,
                                                static_cast<double>(handle.PercentComplete()) * 100.0);
        }
        // Hands control back once per frame; without it the loop would block the main thread.
        co_await engine::NextFrame{};
    }
    co_await engine::Seconds{0.1};
    // The pointer stays good while the routine waits, because the handle lives in the routine's
    // own frame.
    const content::DownloadHandle* waited = &handle;
    co_await engine::Until{[waited] { return waited->IsDone() || !waited->IsValid(); }};
}

void Launcher::OnGroupCompleted(content::DownloadHandle handle) {
    ++groupsDone;
    // The label has to be read before the release, since it decides below whether the main scene
    // is loaded.
    std::string finished = handle.Label();
    handle.Release();
    int count = static_cast<int>(assetGroupLabels.size());
    // With four groups, the third completion fills the bar to 0.75. The zero test avoids a
    // division by zero.
    float fill = count == 0 ? 0.0f : std::clamp(static_cast<float>(groupsDone) / static_cast<float>(count), 0.0f, 1.0f);
    if (progressBar) progressBar->fillAmount = fill;
    if (groupsDone < count) {
        StartRoutine(Download(assetGroupLabels[groupsDone]));
    } else if (finished == kLastGroup) {
        content::Delivery::LoadScene("Game");
        groupsDone = 0;
    }
}

void Launcher::ShowWebsite() { engine::Device::OpenURL(kWebsiteUrl); }

void Launcher::ShowReco() { engine::Device::OpenURL(kHelpUrl); }

ui::Image* Launcher::BuildBackdrop(engine::GameObject& root) {
    auto* image = ui::build::Fill(&root, "Background")->AddComponent<ui::Image>();
    image->sprite = "pictures/launcher_bg.png";
    image->color = {1, 1, 1, 1};
    return image;
}

// The builder wires the widgets into the launcher's fields, which Start and Download then read.
// The backdrop is added first so that the rest draws over it.
void Launcher::RegisterTemplate() {
    content::Templates::Register(kTemplate, [](engine::GameObject& root) {
        using namespace ui;
        namespace pal = build::palette;
        root.AddComponent<RectTransform>()->Stretch();
        BuildBackdrop(root);
        build::Panel(&root, "Shade", {0, -130, 1920, 260}, {0, 0, 0, 0.55f}, {0.5f, 1});
        auto* title = build::Label(&root, "Title", {0, -200, 1400, 200}, "KORVALEMISH", 150);
        title->color = pal::kGold;
        title->bold = true;
        auto* subtitle = build::Label(&root, "Subtitle", {0, -80, 1400, 60}, "Path of the Ember Vale", 44);
        subtitle->color = pal::kText;
        auto* progressBar = build::Bar(&root, "ProgressBar", {0, -150, 1300, 36}, {0, 0, 0, 0.7f}, pal::kAccent, {0.5f, 1});
        auto* progressText = build::Label(&root, "Progress", {0, -205, 1300, 50}, "", 30, TextAlign::MiddleCenter, {0.5f, 1});
        auto* version = build::Label(&root, "AppVersion", {-140, -36, 260, 40}, "", 24, TextAlign::MiddleRight, {1, 1});
        version->color = pal::kMuted;
        auto* website = build::TextButton(&root, "WebsiteButton", {150, 60, 240, 70}, "Website", pal::kButton, 28, {0, 0});
        auto* help = build::TextButton(&root, "HelpButton", {410, 60, 240, 70}, "Stuck?", pal::kButton, 28, {0, 0});

        auto* launcher = root.AddComponent<Launcher>();
        launcher->progress = progressText;
        launcher->appVersion = version;
        launcher->progressBar = progressBar;
        // The order of the manifest's groups becomes the download order.
        for (auto& g : content::Delivery::Groups()) launcher->assetGroupLabels.push_back(g.label);
        website->onClick.AddListener([launcher] { launcher->ShowWebsite(); });
        help->onClick.AddListener([launcher] { launcher->ShowReco(); });
    });
}
