// The exam's outfit preview.
#include "exams/exam_reward_clothing.h"

#include "content/template.h"
#include "data/item_manager.h"
#include "exams/exam_promotion_command.h"
#include "shell/game_utility.h"
#include "ui/builder.h"

// Fills the outfit preview of an exam's reward with the version that suits the character. Create
// looks up both outfits, builds the widget from its template and stores them in it while it is
// still inactive. Activating it then runs OnEnable, which picks one outfit and copies its picture
// and texts to the widgets.
void ExamRewardClothing::OnEnable() {
    // Asked again at each showing, so a change of worn clothing appears the next time the preview
    // is enabled.
    const SOClothing& shown = GameUtility::IsFemale() ? clothingFemale : clothingMale;
    const std::string icon = shown.icon.reference;
    if (clothingIcon) clothingIcon->sprite = icon;
    if (!rewardPreview) return;
    ItemDetails details;
    details.icon = icon;
    details.name = shown.name;
    details.desc = shown.desc;
    rewardPreview->SetData(std::move(details));
}

// Both cuts must resolve before anything is built, so a failed lookup leaves no half-filled object
// under the parent.
ExamRewardClothing* ExamRewardClothing::Create(engine::GameObject* parent, NinjaRank rank) {
    const ItemManager* items = ItemManager::Instance;
    const std::optional<int> male = ExamReward::For(rank, false).clothing;
    const std::optional<int> female = ExamReward::For(rank, true).clothing;
    if (!items || !male || !female) return nullptr;
    std::optional<SOClothing> maleOutfit = items->GetClothing(*male);
    std::optional<SOClothing> femaleOutfit = items->GetClothing(*female);
    if (!maleOutfit || !femaleOutfit) return nullptr;
    // The first call registers the template and later calls find it there.
    if (!content::Templates::Find(kTemplate)) RegisterTemplate();
    engine::GameObject* root = content::Instantiate(kTemplate, parent);
    auto* preview = root ? root->GetComponent<ExamRewardClothing>() : nullptr;
    if (!preview) return nullptr;
    preview->clothingMale = std::move(*maleOutfit);
    preview->clothingFemale = std::move(*femaleOutfit);
    // This must follow the two assignments above, because activation triggers OnEnable and that
    // reads both outfits.
    root->SetActive(true);
    return preview;
}

void ExamRewardClothing::RegisterTemplate() {
    content::Templates::Register(kTemplate, [](engine::GameObject& root) {
        using namespace ui;
        namespace pal = build::palette;
        // Hidden while built, so the outfits are in place before the first showing.
        root.SetActive(false);
        root.AddComponent<RectTransform>()->At(0, 0, 180, 180);
        root.AddComponent<Image>()->color = pal::kPanelLight;
        auto* preview = root.AddComponent<ExamRewardClothing>();
        auto* icon = build::Node(&root, "ClothingIcon", {0, 0, 160, 160});
        preview->clothingIcon = icon->AddComponent<Image>();
        preview->clothingIcon->preserveAspect = true;
        preview->clothingIcon->raycastTarget = false;
        preview->rewardPreview = root.AddComponent<RewardPreview>();
    });
}
