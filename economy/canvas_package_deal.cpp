// The package deal window's layout, its price and its purchase.
#include "economy/canvas_package_deal.h"

#include <algorithm>
#include <cstdio>

#include "backend/firebase_manager.h"
#include "backend/server_time.h"
#include "content/template.h"
#include "data/save_manager.h"
#include "data/text_format.h"
#include "data/wallet.h"
#include "economy/market_commands.h"
#include "economy/shop_operations.h"
#include "progression/user_charge.h"
#include "shell/game_manager.h"
#include "shell/game_utility.h"
#include "shell/overlay_manager.h"
#include "ui/builder.h"

namespace {

// Lays out a window that sells one deal for tokens, prices it and buys it. Showing the window
// locks the Buy button and reads the user document: a deal listed there is shown as owned,
// otherwise the deal document is loaded and priced by the server's time, which unlocks the button.
// Buy asks the player first; Purchase then sends the command and, once it is answered, adds the
// goods to the loaded player, saves, and checks ownership again. Replies can come after the window
// is gone, so the callbacks hold a Ref and test it before touching the window.
CanvasFunds* Funds() {
    GameManager* manager = GameManager::Instance;
    return manager && manager->canvasFunds ? manager->canvasFunds : CanvasFunds::Instance;
}

// "03d 07h": whole days and hours left.
std::string TimeLeft(std::chrono::seconds left) {
    // Part hours are cut, not rounded, and a time already past counts as 0. With 270000 seconds
    // left, 270000 / 3600 is 75 hours; 75 / 24 gives 3 days and 75 % 24 gives 3 hours, so the text
    // is "03d 03h". Less than an hour left reads "00d 00h".
    const long long hours = std::max<long long>(0, left.count() / 3600);
    char text[32];
    std::snprintf(text, sizeof text, "%02lldd %02lldh", hours / 24, hours % 24);
    return text;
}

}  // namespace

void CanvasPackageDeal::RegisterTemplate() {
    content::Templates::Register(kTemplate, [](engine::GameObject& root) {
        using namespace ui;
        namespace pal = build::palette;
        root.AddComponent<RectTransform>()->Stretch();
        build::Fill(&root, "Shade")->AddComponent<Image>()->color = pal::kShade;
        auto* deal = root.AddComponent<CanvasPackageDeal>();
        // Must be set before the goods' lines are made, since they look up their names through it;
        // Purchase later sends the same terms with its command.
        deal->terms = MarketTerms::FromManagers();
        engine::Ref<CanvasPackageDeal> self = deal->RefAs(deal);
        // Looked up while the layout is built, so the title and the goods' lines follow the id
        // held at this moment. Without an entry the title shows the id itself and the grid stays
        // empty.
        const PackageDealGoods* goods = FindPackageDeal(deal->id);
        // Below the player's status bar, which stays over the village's windows.
        auto* window = build::Panel(&root, "Window", {0, 140, 1300, 760}, pal::kPanel);
        window->GetComponent<Image>()->cornerRadius = 28;
        deal->packageName = build::Label(window, "PackageName", {0, 60, 1000, 70}, goods ? goods->name : deal->id, 50,
                                         TextAlign::MiddleCenter, {0.5f, 0});
        deal->packageName->color = pal::kGold;
        auto* close = build::TextButton(window, "BtnClose", {-70, 66, 90, 90}, "X", pal::kAccent, 44, {1, 0});
        close->onClick.AddListener([self] {
            if (CanvasPackageDeal* open = self.get()) open->Close();
        });
        // One line per good, in the order the card previews them.
        auto* grid = build::Node(window, "Grid", {0, 40, 1100, 300});
        if (goods) {
            const bool female = GameUtility::IsFemale();
            std::vector<std::string> lines;
            using K = MarketTerms::Kind;
            // A jutsu with no name in the terms shows its id. Weapons and backs have only numbers,
            // which would tell a player nothing, so they fall back to a plain word.
            for (const std::string& j : goods->goods.jutsu) lines.push_back(deal->terms.NameOf(K::Jutsu, j).value_or(j));
            for (int w : goods->goods.weapons) lines.push_back(deal->terms.NameOf(K::Weapon, std::to_string(w)).value_or("Weapon"));
            for (int b : goods->goods.backs) lines.push_back(deal->terms.NameOf(K::Back, std::to_string(b)).value_or("Back item"));
            // Hair and clothing come in pairs, second for a female player and first otherwise; 0
            // or less on the player's side adds no line.
            if ((female ? goods->goods.hair.second : goods->goods.hair.first) > 0) lines.push_back("Hair style");
            if ((female ? goods->goods.clothing.second : goods->goods.clothing.first) > 0) lines.push_back("Clothing");
            for (std::size_t i = 0; i < lines.size(); ++i) {
                // Lines are 56 apart, starting at -110: the first sits at -110, the second at -54,
                // the third at 2.
                build::Label(grid, "Good" + std::to_string(i), {0, -110.0f + 56.0f * static_cast<float>(i), 1000, 50}, lines[i], 32)
                    ->color = pal::kText;
            }
        }
        deal->slashedPrice = build::Label(window, "SlashedPrice", {-300, -230, 260, 50}, "", 30);
        deal->slashedPrice->color = pal::kMuted;
        deal->discountPercent = build::Label(window, "DiscountPercent", {300, -230, 200, 50}, "", 32);
        deal->discountPercent->color = pal::kAccent;
        deal->discountTimeLeft = build::Label(window, "DiscountTimeLeft", {300, -180, 300, 50}, "", 28);
        deal->discountTimeLeft->color = pal::kMuted;
        deal->packagePrice = build::Label(window, "PackagePrice", {0, -230, 300, 60}, "", 40);
        deal->packagePrice->color = ui::Color{0x39 / 255.0f, 0xB7 / 255.0f, 1, 1};
        deal->loadingIndicator = build::Label(window, "LoadingIndicator", {0, -170, 400, 40}, "Loading...", 28)->gameObject();
        deal->btnBuy = build::TextButton(window, "BtnBuy", {0, -70, 300, 90}, "Buy", pal::kButton, 36, {0.5f, 1});
        deal->btnBuy->onClick.AddListener([self] {
            if (CanvasPackageDeal* open = self.get()) open->Buy();
        });
    });
}

void CanvasPackageDeal::OnEnable() {
    if (CanvasFunds* funds = Funds()) funds->ChangeSortOrder(3);
    // Locked until ShowPrice has worked out the price for this showing, so that Buy has a figure
    // to quote.
    if (btnBuy) btnBuy->interactable = false;
    CheckOwnership();
}

void CanvasPackageDeal::OnDisable() {
    if (CanvasFunds* funds = Funds()) funds->ChangeSortOrder(1);
}

void CanvasPackageDeal::CheckOwnership() {
    FirebaseManager* access = FirebaseManager::Instance;
    if (!access) return;
    engine::Ref<CanvasPackageDeal> self = RefAs(this);
    access->LoadUserDocument([self, access](std::optional<docdb::Document> found) {
        // A user document that isn't found is taken as an empty one, which owns nothing, so the
        // deal still gets priced.
        const docdb::Document user = found.value_or(docdb::Document{});
        CanvasPackageDeal* open = self.get();
        if (!open) return;
        const docdb::List* owned = docdb::FieldOrNull(user, "purchased_package_deals").if_list();
        // A null list counts as not owned. The id is wrapped in a Value so that it can be compared
        // with the list's elements.
        if (owned && std::find(owned->begin(), owned->end(), docdb::Value(open->id)) != owned->end()) return open->ShowOwned();
        ShopOperations(*access).LoadPackageDeal(open->id, [self](std::optional<docdb::Document> deal) {
            // Without a deal document there is nothing to price, and the button stays locked.
            if (CanvasPackageDeal* shown = self.get(); shown && deal) shown->ShowPrice(*deal);
        });
    });
}

void CanvasPackageDeal::ShowPrice(const docdb::Document& deal) {
    engine::Ref<CanvasPackageDeal> self = RefAs(this);
    // The document is captured by value, because the reference passed in may no longer be valid
    // when the time arrives.
    ServerTime::Get([self, deal](GameUtility::DateTime now) {
        CanvasPackageDeal* open = self.get();
        if (!open) return;
        const DealPrice priced = PriceOfDeal(deal, now);
        open->price = priced.price;
        // Both values are dereferenced below, so both must be present for a discount to show. With
        // 25 in percentOff the label reads "-25%", while slashedPrice carries the full price.
        if (priced.percentOff && priced.discountEnds) {
            open->discountTimeLeft->text = TimeLeft(std::chrono::duration_cast<std::chrono::seconds>(*priced.discountEnds - now));
            open->slashedPrice->text = std::to_string(priced.undiscounted);
            open->slashedPrice->gameObject()->SetActive(true);
            open->discountPercent->text = TextFormat::Format("-{0}%", *priced.percentOff);
        } else {
            open->slashedPrice->gameObject()->SetActive(false);
        }
        open->packagePrice->text = std::to_string(open->price);
        open->btnBuy->interactable = true;
        open->loadingIndicator->SetActive(false);
    });
}

void CanvasPackageDeal::ShowOwned() {
    packagePrice->text = kOwned;
    packagePrice->fontSize = 50;
    loadingIndicator->SetActive(false);
    slashedPrice->gameObject()->SetActive(false);
    btnBuy->interactable = false;
}

void CanvasPackageDeal::Buy() {
    if (!OverlayManager::Instance || !packageName) return;
    engine::Ref<CanvasPackageDeal> self = RefAs(this);
    // The question quotes the price last set by ShowPrice. Declining runs the empty callback and
    // changes nothing; accepting tests the window again, since it may have gone while the question
    // was open.
    OverlayManager::Instance->ShowConfirmation(TextFormat::Format(kAskBuy, packageName->text, price), [self] {
        if (CanvasPackageDeal* open = self.get()) open->Purchase();
    }, [] {});
}

void CanvasPackageDeal::Purchase() {
    if (GameManager::Instance) GameManager::Instance->ShowLoading("");
    const PackageDealGoods* goods = FindPackageDeal(id);
    const bool female = GameUtility::IsFemale();
    engine::Ref<CanvasPackageDeal> self = RefAs(this);
    // The server's clock decides a running discount; here the command carries the device's.
    user_charge::RunAnswered(
        std::make_shared<const PackageDealPurchase>(FirebaseManager::OwnUserId(), id, terms,
                                                    std::chrono::time_point_cast<std::chrono::microseconds>(std::chrono::system_clock::now())),
        [self, goods, female](const CommandResult& answer) {
            CanvasPackageDeal* open = self.get();
            if (PlayerData* player = Played(); player && goods && open) {
                ApplyStoreGoods(*player, goods->goods, open->terms, female);
                if (SaveManager::Instance) SaveManager::Instance->SaveGame();
            }
            if (open) open->ShowOwned();
            user_charge::Done(docdb::FieldOrNull(answer.result, kMarketMessage).ToText());
            // ShowOwned has already locked the button, so the player can't buy again while this
            // read is under way. The document then decides: if it doesn't list the deal, the
            // window goes back to showing a price.
            if (open) open->CheckOwnership();
        },
        [](const std::string& message) { user_charge::Notice(message); }, "Buy package deal - " + (goods ? goods->name : id),
        [] {
            if (GameManager::Instance) GameManager::Instance->HideLoading();
        });
}
