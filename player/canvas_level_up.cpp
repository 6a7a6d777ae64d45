// The level-up screen and its reward panel.
#include "player/canvas_level_up.h"

#include "backend/firebase_manager.h"
#include "content/template.h"
#include "data/jutsu_manager.h"
#include "data/player_materials.h"
#include "data/resource_manager.h"
#include "data/save_manager.h"
#include "data/text_format.h"
#include "engine/debug_log.h"
#include "player/level_up_reward_catalogue.h"
#include "shell/audio_manager.h"
#include "shell/game_manager.h"
#include "shell/game_utility.h"
#include "shell/item_details_popup.h"
#include "shell/reward_code.h"
#include "shell/window_pop_in.h"
#include "ui/builder.h"

namespace {

// Copies the four texts into an ItemDetails and hands it to the GameManager together with the
// icon. With no GameManager the icon stays as a plain picture, so callers need no check of their
// own.
void AttachDetails(engine::GameObject* icon, const std::string& sprite, const std::string& name, const std::string& desc) {
    ItemDetails details;
    details.icon = sprite;
    details.name = name;
    details.desc = desc;
    if (GameManager::Instance) GameManager::Instance->SetAsReward(icon, details);
}

}  // namespace

// ---- Reward panel ---------------------------------------------------------------------------

void LevelUpRewardsPanel::Claim() {
    // Claiming grants nothing by itself, because ListRewards has already handed out the rewards by
    // the time the button shows. OnClaim runs before the panel is switched off, and the switch-off
    // clears the icons through OnDisable.
    AudioManager::Cue(Sfx::Reward);
    if (OnClaim) OnClaim();
    gameObject()->SetActive(false);
}

void LevelUpRewardsPanel::OnEnable() {
    // The button stays hidden until ListRewards reaches its end, so the panel cannot be claimed
    // while entries are still being granted.
    if (btnClaim) btnClaim->gameObject()->SetActive(false);
    StartRoutine(ListRewards());
}

void LevelUpRewardsPanel::OnDisable() {
    // Empties the grid so the next opening counts its icons from zero; NewIcon places an icon by
    // the number already there.
    if (!grid) return;
    for (std::size_t i = 0; i < grid->childCount(); ++i) engine::Destroy(grid->child(i));
}

engine::GameObject* LevelUpRewardsPanel::NewIcon(const std::string& sprite) {
    // Taken before the new icon joins the grid, so the first icon gets index 0. Columns are 176
    // apart: index 0 lands at x -440 and index 5 at -440 + 880 = 440.
    const std::size_t index = grid->childCount();
    engine::GameObject* icon = content::Instantiate(rewardIconTemplate, grid);
    if (!icon) return nullptr;
    if (auto* rect = icon->GetComponent<ui::RectTransform>())
        rect->At(-440 + 176.0f * static_cast<float>(index % 6), 0, 150, 150);
    // The picture is the icon template's first child. An empty sprite leaves just the frame.
    if (!sprite.empty() && icon->childCount() > 0) {
        if (auto* picture = icon->child(0)->GetComponent<ui::Image>()) picture->sprite = sprite;
    }
    PopInWindow(icon);
    return icon;
}

// A level without authored rewards shows the claim button alone.
engine::Routine LevelUpRewardsPanel::ListRewards() {
    if (levelUpReward) {
        // A copy, because the routine sleeps between icons and Show may reset or replace
        // levelUpReward meanwhile. Looping over the member itself could leave the loop on
        // destroyed entries.
        const LevelUpReward reward = *levelUpReward;
        const ResourceManager* resources = ResourceManager::Instance;
        std::string goldSprite =
            resources && !resources->miscSprites.empty() ? resources->miscSprites[0].reference : std::string();
        if (engine::GameObject* icon = NewIcon(goldSprite))
            AttachDetails(icon, goldSprite, "Gold", TextFormat::Format("{0} pcs of gold.", reward.gold));
        // The gold is reported even when no icon could be made. It goes through the hook and not
        // into the player's data here.
        if (addMissionGold) addMissionGold(reward.gold);
        // The waits set the pace: gold at once, then an entry every half second. With three
        // entries the claim button appears after 0.5 + 3 x 0.5 = 2 seconds.
        co_await engine::Seconds{kIconDelay};

        for (const RewardEntry& entry : reward.rewardEntries) {
            // Fetched again for each entry, since the played character could change while the
            // routine sleeps.
            PlayerData* data = Played();
            const SOItemBase* item = entry.Item();
            const bool wearable = entry.As<SOHair>() || entry.As<SOClothing>() || entry.As<SOWeapon>() || entry.As<SOBack>();
            if (wearable && item) {
                engine::GameObject* icon = NewIcon(item->icon.reference);
                if (icon) AttachDetails(icon, item->icon.reference, item->name, item->desc);
                // Granting does not depend on the icon, so a failed icon still gives the item.
                // Without a played character the item is only shown.
                if (data) {
                    if (entry.As<SOWeapon>()) data->SetOwnedWeapon(item->id, true);
                    if (entry.As<SOClothing>()) data->SetOwnedClothing(item->id, true);
                    if (entry.As<SOHair>()) data->SetOwnedHair(item->id, true);
                    if (entry.As<SOBack>()) data->SetOwnedBackItem(item->id, true);
                }
            } else if (const SOMaterial* material = entry.As<SOMaterial>()) {
                engine::GameObject* icon = NewIcon(material->icon.reference);
                if (icon) AttachDetails(icon, material->icon.reference, material->name, material->desc);
                // Each entry is worth one unit, so a material listed twice adds two. The stock
                // that AddMaterial returns is then passed on to StoreStock.
                if (PlayerMaterials::Instance) {
                    if (auto stock = PlayerMaterials::Instance->AddMaterial(*material, 1)) PlayerMaterials::StoreStock(*stock);
                }
            } else if (const SOJutsu* jutsu = entry.As<SOJutsu>()) {
                engine::GameObject* icon = NewIcon(jutsu->icon.reference);
                if (icon) AttachDetails(icon, jutsu->icon.reference, jutsu->name, jutsu->GetTooltipText());
                // Looks the jutsu up in the manager by id; when it is not found there, the entry's
                // own id serves for the ownership test.
                std::optional<SOJutsu> known =
                    JutsuManager::Instance ? JutsuManager::Instance->GetJutsuById(jutsu->id) : std::nullopt;
                const bool owned = GameUtility::OwnsJutsu(known ? known->id : jutsu->id);
                // allJutsus is a plain list that would accept repeats, so an owned jutsu is shown
                // but not added again.
                if (data && !owned) data->allJutsus.push_back(jutsu->id);
            } else {
                // An entry of no handled kind still takes a place and a delay, as an empty frame
                // without details, and grants nothing.
                NewIcon("");
            }
            co_await engine::Seconds{kIconDelay};
        }
    }
    // Stands outside the reward test, so a level with nothing authored can be claimed as well and
    // the OK button can follow.
    if (btnClaim) btnClaim->gameObject()->SetActive(true);
}

// ---- Screen ---------------------------------------------------------------------------------

void CanvasLevelUp::Awake() {
    if (!levelUpRewardsPanel) return;
    // The callback is stored in the panel, so it holds a Ref and tests it before touching the
    // screen, in place of a raw this.
    auto self = RefAs(this);
    levelUpRewardsPanel->OnClaim = [self] {
        if (self && self->btnOk) self->btnOk->gameObject()->SetActive(true);
    };
}

// The authored rewards, with their codes resolved now that the catalogues are loaded; a code
// no catalogue knows is logged and left out.
std::vector<LevelUpReward> CanvasLevelUp::AuthoredRewards() {
    std::vector<LevelUpReward> rewards;
    const std::vector<LevelUpRewardCatalogue::Level>* levels = LevelUpRewardCatalogue::Get();
    // Without a catalogue the list stays empty, which makes Show ask again at the next level-up.
    if (!levels) return rewards;
    for (const LevelUpRewardCatalogue::Level& level : *levels) {
        LevelUpReward reward;
        reward.level = level.level;
        reward.gold = level.gold;
        for (const std::string& code : level.codes) {
            RewardCode::Resolved resolved = RewardCode::Resolve(code);
            // A level is kept even if some or all of its codes fail: with three codes, one of them
            // unknown, it still carries its gold and two entries.
            if (resolved && resolved.reward->entry) reward.rewardEntries.push_back(*resolved.reward->entry);
            else engine::DebugLog::Warning("level " + std::to_string(level.level) + " reward " + code + ": " + resolved.error);
        }
        rewards.push_back(std::move(reward));
    }
    return rewards;
}

void CanvasLevelUp::Show(int newLevel, int newXp) {
    newLevel_ = newLevel;
    newXp_ = newXp;
    if (levelUpRewards.empty()) levelUpRewards = AuthoredRewards();
    if (levelUpRewardsPanel) {
        // Cleared first, so a level with no authored reward does not offer the previous level's
        // again.
        levelUpRewardsPanel->levelUpReward.reset();
        for (const LevelUpReward& reward : levelUpRewards) {
            // The first match wins; a second reward authored for the same level is ignored.
            if (reward.level == newLevel) {
                levelUpRewardsPanel->levelUpReward = reward;
                break;
            }
        }
    }
    // This flips visibility, so the screen must be hidden when Show is called; on an open screen
    // the call would close it. The reward is chosen beforehand, ready for when the panel opens.
    Toggle();
    if (!FirebaseManager::Instance) return;
    auto self = RefAs(this);
    // The level number on the banner is written by the callback, so until then the label keeps its
    // earlier text. The Ref covers a screen destroyed during the write.
    FirebaseManager::Instance->UpdateUserDocument({{"level", newLevel}, {"xp", newXp}}, [self, newLevel] {
        if (self && self->level) self->level->text = std::to_string(newLevel);
    });
}

void CanvasLevelUp::Toggle() { gameObject()->SetActive(!gameObject()->activeSelf()); }

void CanvasLevelUp::ShowLevelUpScreen() {
    if (levelUpScreen) levelUpScreen->SetActive(true);
}

void CanvasLevelUp::OnEnable() {
    AudioManager::Cue(Sfx::LevelUp);
    ShowLevelUpScreen();
    if (levelContainer) levelContainer->SetActive(true);
    if (statPoint) statPoint->gameObject()->SetActive(true);
    StartRoutine(OpenPanelLater());
}

// The banner stands alone for three seconds before the panel is switched on, and that activation
// starts the reward listing.
engine::Routine CanvasLevelUp::OpenPanelLater() {
    co_await engine::Seconds{kPanelDelay};
    if (levelUpRewardsPanel) levelUpRewardsPanel->gameObject()->SetActive(true);
}

// Puts the parts back to hidden so the next opening repeats the same sequence. The OK button
// matters most here: Claim shows it, and it would otherwise be there before the next rewards are
// claimed.
void CanvasLevelUp::OnDisable() {
    if (levelContainer) levelContainer->SetActive(false);
    if (statPoint) statPoint->gameObject()->SetActive(false);
    if (btnOk) btnOk->gameObject()->SetActive(false);
    if (levelUpScreen) levelUpScreen->SetActive(false);
    if (levelUpRewardsPanel) levelUpRewardsPanel->gameObject()->SetActive(false);
}

CanvasLevelUp* CanvasLevelUp::Create(engine::GameObject* parent) {
    // The first creation registers the icon template along with the screen's own, since both come
    // from RegisterTemplates.
    if (!content::Templates::Find(kTemplate)) RegisterTemplates();
    engine::GameObject* root = content::Instantiate(kTemplate, parent);
    if (!root) return nullptr;
    // Starts hidden because Show opens the screen by toggling it.
    root->SetActive(false);
    return root->GetComponent<CanvasLevelUp>();
}

void CanvasLevelUp::RegisterTemplates() {
    content::Templates::Register(kIconTemplate, [](engine::GameObject& root) {
        using namespace ui;
        root.AddComponent<RectTransform>()->At(0, 0, 150, 150);
        auto* frame = root.AddComponent<Image>();
        frame->color = build::palette::kPanelLight;
        frame->cornerRadius = 18;
        // Must stay the icon's first child: NewIcon puts the reward's sprite on child 0.
        auto* picture = build::Node(&root, "Picture", {0, 0, 120, 120})->AddComponent<Image>();
        picture->preserveAspect = true;
        // Leaves pointer hits to the frame, the object the item details are attached to.
        picture->raycastTarget = false;
    });
    content::Templates::Register(kTemplate, [](engine::GameObject& root) {
        using namespace ui;
        namespace pal = build::palette;
        root.AddComponent<RectTransform>()->Stretch();
        root.AddComponent<Image>()->color = pal::kShade;
        auto* screen = root.AddComponent<CanvasLevelUp>();
        // One column: the banner, the stat point line, then the reward panel, whose place the
        // OK button takes once the rewards are claimed and the panel closes.
        screen->levelUpScreen = build::Panel(&root, "LevelUpScreen", {0, -300, 900, 220}, pal::kPanel);
        auto* banner = build::Label(screen->levelUpScreen, "Banner", {0, 60, 860, 90}, "LEVEL UP!", 72,
                                    TextAlign::MiddleCenter, {0.5f, 0});
        banner->color = pal::kGold;
        screen->levelContainer = build::Node(screen->levelUpScreen, "LevelContainer", {0, -40, 300, 90}, {0.5f, 1});
        screen->level = build::Label(screen->levelContainer, "Level", {0, 0, 300, 90}, "", 64);
        screen->statPoint = build::Label(&root, "StatPoint", {0, -150, 900, 50}, "+5 stat points", 34);
        screen->btnOk = build::TextButton(&root, "BtnOk", {0, 110, 260, 80}, "OK", pal::kAccent, 34);
        // OK closes the screen through the same Toggle that opened it, which ends in OnDisable.
        screen->btnOk->onClick.AddListener([screen] { screen->Toggle(); });
        screen->btnOk->gameObject()->SetActive(false);

        auto* panelObject = build::Panel(&root, "LevelUpRewardsPanel", {0, 110, 1100, 380}, pal::kPanel);
        build::Label(panelObject, "Title", {0, 40, 900, 56}, "Level rewards", 40, TextAlign::MiddleCenter, {0.5f, 0});
        auto* panel = panelObject->AddComponent<LevelUpRewardsPanel>();
        panel->rewardIconTemplate = kIconTemplate;
        panel->grid = build::Node(panelObject, "Grid", {0, 0, 1040, 160});
        panel->btnClaim = build::TextButton(panelObject, "BtnClaim", {0, -50, 260, 72}, "Claim", pal::kAccent, 32, {0.5f, 1});
        panel->btnClaim->onClick.AddListener([panel] { panel->Claim(); });
        // Kept inactive while the template is built, so listing and granting wait for
        // OpenPanelLater.
        panelObject->SetActive(false);
        screen->levelUpRewardsPanel = panel;
    });
}
