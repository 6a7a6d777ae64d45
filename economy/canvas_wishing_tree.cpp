// The wishing tree window: its layout, its wish and the tree's glow.
#include "economy/canvas_wishing_tree.h"

#include "backend/firebase_manager.h"
#include "content/template.h"
#include "data/save_manager.h"
#include "data/wallet.h"
#include "engine/tween.h"
#include "progression/user_charge.h"
#include "shell/game_manager.h"
#include "shell/game_utility.h"
#include "shell/overlay_manager.h"
#include "ui/builder.h"

namespace {

// Builds the wishing tree window and carries a wish from the button to the reward shown. The
// button calls Wish, which asks for confirmation; MakeWish then sends the command and waits for
// its answer. The answer names an entry of the reward table by index, and that entry is granted to
// the local player and shown in the result panel. The callbacks hold a reference that they test
// before touching the window, since it may be closed in the meantime.
CanvasFunds* Funds() {
    GameManager* manager = GameManager::Instance;
    return manager && manager->canvasFunds ? manager->canvasFunds : CanvasFunds::Instance;
}

}  // namespace

// Starts an endless tween that only writes glow; Update turns that number into a colour each
// frame, so the two meet in that field alone.
void TreeGlow::Start() {
    engine::TweenOptions options;
    options.loops = -1;
    options.yoyo = true;
    engine::Ref<TreeGlow> self = RefAs(this);
    engine::Tweens::To(gameObject(), 0.2f, 0.7f, 1.0, [self](float value) {
        // The tween may still tick after the component is gone, so the reference is tested on each
        // step.
        if (TreeGlow* tree = self.get()) tree->glow = value;
    }, engine::Ease::Linear, {}, options);
}

void TreeGlow::Update() {
    if (!glowMaterial) return;
    // Keeps the picture from going dark: a glow of 0.2 gives 0.68 and 0.7 gives 0.88.
    const float light = 0.6f + 0.4f * glow;
    glowMaterial->color = {light, light, light, 1};
}

void CanvasWishingTree::RegisterTemplate() {
    content::Templates::Register(kTemplate, [](engine::GameObject& root) {
        using namespace ui;
        namespace pal = build::palette;
        root.AddComponent<RectTransform>()->Stretch();
        build::Fill(&root, "Shade")->AddComponent<Image>()->color = pal::kShade;
        auto* tree = root.AddComponent<CanvasWishingTree>();
        // Must come before the reward cells and the first wish: the cells show these entries, and
        // the wish is sent with the same terms.
        tree->terms = GachaTerms::FromCatalogues(WishingTreeWish::kPoolId);
        // Below the player's status bar, which stays over the village's windows.
        auto* window = build::Panel(&root, "Window", {0, 140, 1600, 780}, pal::kPanel);
        window->GetComponent<Image>()->cornerRadius = 28;
        build::Label(window, "Title", {0, 60, 1000, 70}, kTitle, 54, TextAlign::MiddleCenter, {0.5f, 0})->color = pal::kGold;
        // The listeners below copy this reference instead of the raw pointer.
        engine::Ref<CanvasWishingTree> self = tree->RefAs(tree);
        auto* close = build::TextButton(window, "BtnClose", {-70, 66, 90, 90}, "X", pal::kAccent, 44, {1, 0});
        close->onClick.AddListener([self] {
            if (CanvasWishingTree* open = self.get()) open->Close();
        });

        auto* picture = build::Node(window, "Tree", {-480, 0, 480, 520})->AddComponent<Image>();
        picture->sprite = "pictures/economy/wishing_tree.png";
        picture->preserveAspect = true;
        picture->gameObject()->AddComponent<TreeGlow>()->glowMaterial = picture;

        build::Label(window, "RewardsTitle", {260, 140, 900, 50}, "Rewards", 36, TextAlign::MiddleCenter, {0.5f, 0})->color =
            pal::kText;
        tree->rewardGrid = build::Node(window, "RewardGrid", {260, -10, 900, 400});
        for (std::size_t i = 0; i < tree->terms.entries.size(); ++i) {
            // Seven cells to a row, 130 apart. Entry 8 has column 1 and row 1, so it sits at x
            // -260, y 0.
            const float x = -390.0f + 130.0f * static_cast<float>(i % 7);
            const float y = -130.0f + 130.0f * static_cast<float>(i / 7);
            GachaRewardSlotPreview::Create(tree->rewardGrid, "Reward" + std::to_string(i), x, y)->SetData(tree->terms.entries[i]);
        }
        tree->btnWish = build::TextButton(window, "BtnWish", {260, -70, 360, 90}, "Make a Wish", pal::kButton, 36, {0.5f, 1});
        tree->btnWish->onClick.AddListener([self] {
            if (CanvasWishingTree* open = self.get()) open->Wish();
        });

        // The granted reward, over the table until it is closed.
        tree->rewardResult = build::Panel(window, "RewardResult", {0, 0, 700, 520}, pal::kPanelLight);
        tree->rewardResult->GetComponent<Image>()->cornerRadius = 28;
        build::Label(tree->rewardResult, "Heading", {0, 60, 600, 60}, "Your wish came true", 40, TextAlign::MiddleCenter,
                     {0.5f, 0})
            ->color = pal::kGold;
        tree->icon = build::Node(tree->rewardResult, "Icon", {0, -20, 200, 200})->AddComponent<Image>();
        tree->icon->preserveAspect = true;
        tree->rewardName = build::Label(tree->rewardResult, "RewardName", {0, 110, 600, 60}, "", 36);
        tree->rewardName->color = pal::kText;
        tree->rewardName->autoSize = true;
        auto* ok = build::TextButton(tree->rewardResult, "BtnOk", {0, -60, 240, 80}, "OK", pal::kButton, 32, {0.5f, 1});
        ok->onClick.AddListener([self] {
            if (CanvasWishingTree* open = self.get(); open && open->rewardResult) open->rewardResult->SetActive(false);
        });
        // Built hidden; a granted wish switches it on and OK switches it off again.
        tree->rewardResult->SetActive(false);
    });
}

void CanvasWishingTree::OnEnable() {
    // The funds display has sort order 3 while this window is enabled; OnDisable sets it to 1.
    if (CanvasFunds* funds = Funds()) funds->ChangeSortOrder(3);
}

void CanvasWishingTree::OnDisable() {
    if (CanvasFunds* funds = Funds()) funds->ChangeSortOrder(1);
}

// Only asks. Nothing is sent until the confirmation calls MakeWish, and without an overlay manager
// no wish can start.
void CanvasWishingTree::Wish() {
    if (!OverlayManager::Instance) return;
    engine::Ref<CanvasWishingTree> self = RefAs(this);
    OverlayManager::Instance->ShowConfirmation(kAskWish, [self] {
        if (CanvasWishingTree* open = self.get()) open->MakeWish();
    });
}

void CanvasWishingTree::MakeWish() {
    if (GameManager::Instance) GameManager::Instance->ShowLoading("");
    canWish = true;
    // Read once before the request, so the grant and the picture shown later agree on the same
    // value.
    const bool female = GameUtility::IsFemale();
    // The wish gets its random seed here, when it is created.
    auto wish = std::make_shared<const WishingTreeWish>(FirebaseManager::OwnUserId(), terms, engine::Random().NextBits());
    engine::Ref<CanvasWishingTree> self = RefAs(this);
    user_charge::RunAnswered(
        std::move(wish),
        [self, female, entries = terms.entries](const CommandResult& answer) {
            if (GameManager::Instance) GameManager::Instance->HideLoading();
            // The answer carries an index, not a reward. It is looked up in the copy of the
            // entries captured with the request, so it means the same entry even if the window has
            // gone; a missing or out-of-range index grants nothing.
            const std::optional<std::size_t> entry = WishingTreeWish::EntryOf(answer.result);
            if (!entry || *entry >= entries.size()) return;
            const SOGachaReward& reward = entries[*entry];
            // Done before the window is checked: the reward is already committed, so the local
            // player must receive it and be saved even when the window was closed while waiting.
            if (PlayerData* player = Played(); player && reward.permanent) {
                ApplyGachaGrant(*player, reward, female);
                if (SaveManager::Instance) SaveManager::Instance->SaveGame();
            }
            CanvasWishingTree* open = self.get();
            if (!open) return;
            // From here on only the open window changes: the flag is cleared, then the picture and
            // name are set before the panel appears.
            open->canWish = false;
            const ItemDetails shown = GachaRewardSlotPreview::Describe(reward, female);
            if (open->icon) open->icon->sprite = shown.icon;
            if (open->rewardName) open->rewardName->text = shown.name;
            if (open->rewardResult) open->rewardResult->SetActive(true);
        },
        [self](const std::string& message) {
            if (CanvasWishingTree* open = self.get()) open->canWish = false;
            user_charge::Notice(message);
        },
        WishingTreeWish::kTokenReason,
        [self] {
            // This ending brings no message, so it only clears the flag and takes the loading
            // screen down.
            if (CanvasWishingTree* open = self.get()) open->canWish = false;
            if (GameManager::Instance) GameManager::Instance->HideLoading();
        });
}
