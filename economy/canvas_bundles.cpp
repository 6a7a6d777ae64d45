// The bundle window's cards, their marks and their purchase.
#include "economy/canvas_bundles.h"

#include <algorithm>

#include "backend/firebase_manager.h"
#include "content/template.h"
#include "data/save_manager.h"
#include "data/wallet.h"
#include "economy/market_commands.h"
#include "progression/user_charge.h"
#include "services/purchases.h"
#include "shell/game_manager.h"
#include "shell/game_utility.h"
#include "shell/overlay_manager.h"
#include "ui/builder.h"

namespace {

// The bar the game manager holds comes first; the registered instance is the fallback. The result
// may be null, so callers test it.
CanvasFunds* Funds() {
    GameManager* manager = GameManager::Instance;
    return manager && manager->canvasFunds ? manager->canvasFunds : CanvasFunds::Instance;
}

// Disabling comes before the label lookup, so a button without a "Text" child still stops taking
// presses. Nothing here enables it again: a mark lasts as long as the card does.
void Label(ui::Button* button, const char* text) {
    if (!button) return;
    button->interactable = false;
    if (auto* label = button->gameObject()->FindChild("Text")) {
        if (auto* shown = label->GetComponent<ui::Text>()) shown->text = text;
    }
}

}  // namespace

void Bundle::SetButtonAsPurchased() { Label(btnPurchase, "Purchased"); }

void Bundle::SetButtonAsLearned() { Label(btnPurchase, "Learned"); }

void CanvasBundles::RegisterTemplate() {
    content::Templates::Register(kTemplate, [](engine::GameObject& root) {
        using namespace ui;
        namespace pal = build::palette;
        root.AddComponent<RectTransform>()->Stretch();
        build::Fill(&root, "Shade")->AddComponent<Image>()->color = pal::kShade;
        auto* screen = root.AddComponent<CanvasBundles>();
        // The terms are taken once, when the window is built. The learned marks, the purchase
        // command and the goods applied afterwards all use this same copy.
        screen->terms = MarketTerms::FromManagers();
        engine::Ref<CanvasBundles> self = screen->RefAs(screen);
        auto* window = build::Panel(&root, "Window", {0, 140, 1700, 780}, pal::kPanel);
        window->GetComponent<Image>()->cornerRadius = 28;
        build::Label(window, "Title", {0, 60, 1000, 70}, "Bundles", 54, TextAlign::MiddleCenter, {0.5f, 0})->color = pal::kGold;
        auto* close = build::TextButton(window, "BtnClose", {-70, 66, 90, 90}, "X", pal::kAccent, 44, {1, 0});
        // Listeners hold a weak reference and look it up on each press, so a press after the
        // window is gone does nothing.
        close->onClick.AddListener([self] {
            if (CanvasBundles* open = self.get()) open->Close();
        });
        std::size_t i = 0;
        for (const StoreProduct& product : StoreProducts()) {
            // Skipped products don't advance i, so the cards fill the grid without gaps.
            if (!product.bundle) continue;
            const std::string productId = kStoreProductPrefix + product.key;
            // The listing may be absent; the card then shows the product key split into words as
            // its title, and "Buy" in place of a price.
            const std::optional<services::ProductListing> listed = services::PurchaseService::Installed().Listing(productId);
            // Six cards make a row. For i = 7 the column is 1 and the row is 1, so x is -700 + 280
            // = -420 and y is -170 + 200 = 30, with the panel placed 40 further at 70.
            const float x = -700.0f + 280.0f * static_cast<float>(i % 6);
            const float y = -170.0f + 200.0f * static_cast<float>(i / 6);
            auto* node = build::Panel(window, "Bundle_" + product.key, {x, y + 40, 260, 180}, pal::kPanelLight);
            node->GetComponent<Image>()->cornerRadius = 16;
            auto* card = node->AddComponent<Bundle>();
            card->productId = productId;
            // A bundle teaching several jutsus has no single one to test, so its id stays empty
            // and it gets no learned mark. An upgrade, when there is one, takes precedence over
            // the single jutsu.
            if (product.goods.jutsu.size() == 1) card->jutsuId = product.goods.jutsu.front();
            if (!product.goods.upgrade.empty()) card->jutsuId = product.goods.upgrade;
            auto* title = build::Label(node, "Title", {0, -40, 240, 80}, listed ? listed->title : GameUtility::SplitCamelCase(product.key), 26);
            title->color = pal::kText;
            title->autoSize = true;
            card->btnPurchase = build::TextButton(node, "BtnPurchase", {0, 50, 220, 60}, listed ? listed->priceText : "Buy",
                                                  pal::kButton, 26);
            engine::Ref<Bundle> cardRef = card->RefAs(card);
            card->btnPurchase->onClick.AddListener([self, cardRef] {
                CanvasBundles* open = self.get();
                Bundle* bought = cardRef.get();
                if (open && bought) open->Buy(*bought);
            });
            screen->bundles.push_back(card);
            ++i;
        }
    });
}

// The window asks whether billing is on each time it is enabled. The funds bar is raised and the
// marks are loaded only after a positive answer; otherwise confirming the message closes the
// window.
void CanvasBundles::OnEnable() {
    FirebaseManager* access = FirebaseManager::Instance;
    if (!access) return;
    if (GameManager::Instance) GameManager::Instance->ShowLoading("");
    engine::Ref<CanvasBundles> self = RefAs(this);
    access->IsStoreBillingEnabled([self](bool enabled) {
        // The overlay is hidden before the window is looked up, so it goes away even if the window
        // was destroyed while the answer was pending.
        if (GameManager::Instance) GameManager::Instance->HideLoading();
        CanvasBundles* open = self.get();
        if (!open) return;
        if (!enabled) {
            if (OverlayManager::Instance) {
                OverlayManager::Instance->ShowConfirmation(kBillingOff, [self] {
                    if (CanvasBundles* shown = self.get()) shown->Close();
                });
            }
            return;
        }
        if (CanvasFunds* funds = Funds()) funds->ChangeSortOrder(3);
        open->ReloadPurchasedMarks();
    });
}

void CanvasBundles::OnDisable() {
    // This puts the bar back at order 1 after the order 3 used while the window is open.
    if (CanvasFunds* funds = Funds()) funds->ChangeSortOrder(1);
}

void CanvasBundles::ReloadPurchasedMarks() {
    // The learned marks come from the loaded player and show at once; the purchased marks wait for
    // the user document. A card that earns both ends up reading "Purchased", since that label is
    // written last.
    if (const PlayerData* player = Played()) {
        for (Bundle* card : bundles) {
            if (card->jutsuId.empty()) continue;
            const std::vector<std::string>& learned = player->allJutsus;
            // Knowing a stronger form counts as learned too, so a player past this jutsu isn't
            // offered the weaker one.
            if (std::find(learned.begin(), learned.end(), card->jutsuId) != learned.end() || terms.KnowsStronger(learned, card->jutsuId))
                card->SetButtonAsLearned();
        }
    }
    FirebaseManager* access = FirebaseManager::Instance;
    if (!access) return;
    if (GameManager::Instance) GameManager::Instance->ShowLoading("");
    engine::Ref<CanvasBundles> self = RefAs(this);
    access->LoadUserDocument([self](std::optional<docdb::Document> found) {
        // A missing document becomes an empty one, which has no "purchased_bundles" list, so the
        // purchased marks are left as they are.
        const docdb::Document user = found.value_or(docdb::Document{});
        if (GameManager::Instance) GameManager::Instance->HideLoading();
        CanvasBundles* open = self.get();
        const docdb::List* bought = docdb::FieldOrNull(user, "purchased_bundles").if_list();
        if (!open || !bought) return;
        for (Bundle* card : open->bundles) {
            // The id is wrapped as a document value because the stored list holds values, not
            // plain strings.
            if (std::find(bought->begin(), bought->end(), docdb::Value(card->productId)) != bought->end()) card->SetButtonAsPurchased();
        }
    });
}

// A completed payment goes on to OnPurchaseCompleted with its receipt and a failed one shows a
// notice. Any other status ends quietly.
void CanvasBundles::Buy(Bundle& card) {
    engine::Ref<CanvasBundles> self = RefAs(this);
    services::PurchaseService::Installed().Buy(card.productId, [self](services::PurchaseStatus status,
                                                                      const services::PurchasedProduct& product) {
        CanvasBundles* open = self.get();
        if (!open) return;
        if (status == services::PurchaseStatus::Purchased) return open->OnPurchaseCompleted(product.receipt);
        if (status == services::PurchaseStatus::Failed) user_charge::Notice(kPurchaseFailed);
    });
}

void CanvasBundles::OnPurchaseCompleted(const std::string& receipt) {
    if (GameManager::Instance) GameManager::Instance->ShowLoading("");
    // The product is taken from the receipt's verified claims, not from the card pressed. If
    // verification fails or the id is unknown, product is null and the local grant below is
    // skipped, while the command still gets the raw receipt and decides for itself.
    const std::optional<services::ReceiptClaims> claims = services::VerifyReceipt(services::PurchaseReceiptKey(), receipt);
    const StoreProduct* product = claims ? FindStoreProduct(claims->productId) : nullptr;
    // Read before the command starts, so the goods applied on the answer use the value from the
    // time of purchase.
    const bool female = GameUtility::IsFemale();
    engine::Ref<CanvasBundles> self = RefAs(this);
    user_charge::RunAnswered(
        std::make_shared<const StorePurchase>(FirebaseManager::OwnUserId(), receipt, terms, services::PurchaseReceiptKey()),
        [self, product, female](const CommandResult& answer) {
            CanvasBundles* open = self.get();
            if (PlayerData* player = Played(); player && product && open) {
                // The command has handled the user document; this applies the same goods to the
                // player in memory, and the save then includes them.
                ApplyStoreGoods(*player, product->goods, open->terms, female);
                if (SaveManager::Instance) SaveManager::Instance->SaveGame();
            }
            user_charge::Done(docdb::FieldOrNull(answer.result, kMarketMessage).ToText());
            // A VIP card changes the player's standing, so the player data is loaded again.
            if (product && !product->goods.vipCard.empty() && GameManager::Instance) GameManager::Instance->RefreshPlayerData({});
            // Reading the marks again turns the bought card to "Purchased" and disables its
            // button.
            if (open) open->ReloadPurchasedMarks();
        },
        [](const std::string& message) { user_charge::Notice(message); }, "Purchase bundle",
        [] {
            // This ends the loading overlay raised at the top of the method.
            if (GameManager::Instance) GameManager::Instance->HideLoading();
        });
}
