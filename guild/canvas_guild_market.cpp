// The market page and its sell panel.
#include "guild/canvas_guild_market.h"

#include <chrono>
#include <memory>

#include "backend/firebase_manager.h"
#include "backend/server_time.h"
#include "data/text_format.h"
#include "guild/guild_action_rights.h"
#include "guild/guild_activity_panel.h"
#include "guild/guild_document.h"
#include "guild/guild_market_commands.h"
#include "guild/guild_operations.h"
#include "guild/guild_records.h"
#include "guild/guild_status.h"
#include "shell/game_manager.h"
#include "shell/game_utility.h"
#include "shell/overlay_manager.h"
#include "ui/builder.h"
#include "ui/text.h"
#include "ui/widgets.h"

namespace {

void ShowLoading() {
    if (GameManager::Instance) GameManager::Instance->ShowLoading();
}

void HideLoading() {
    if (GameManager::Instance) GameManager::Instance->HideLoading();
}

}  // namespace

// Builds the panel hidden, with its rate and provisions left blank. Open fills them, so nothing is
// requested while the market is being built.
SellProvision* SellProvision::Build(engine::GameObject* parent) {
    using namespace ui;
    namespace pal = build::palette;
    auto* root = build::Panel(parent, "SellProvision", {0, 40, 620, 360}, pal::kPanelLight);
    auto* panel = root->AddComponent<SellProvision>();
    engine::Ref<SellProvision> self = panel->RefAs(panel);
    build::Label(root, "Title", {0, -150, 500, 50}, "Sell Provisions", 30)->color = pal::kGold;
    build::Label(root, "RateLabel", {-120, -90, 260, 40}, "Market rate", 24, TextAlign::MiddleLeft);
    panel->provRate = build::Label(root, "ProvRate", {90, -90, 160, 40}, "", 24, TextAlign::MiddleLeft);
    panel->btnRateHelp = build::TextButton(root, "BtnRateHelp", {230, -90, 56, 48}, "?", pal::kButton, 26);
    panel->btnRateHelp->onClick.AddListener([] { Notice(kRateHelp); });
    build::Label(root, "ProvLabel", {-120, -40, 260, 40}, "Guild provisions", 24, TextAlign::MiddleLeft);
    panel->guildProv = build::Label(root, "GuildProv", {90, -40, 200, 40}, "", 24, TextAlign::MiddleLeft);
    panel->tfAmount = build::Input(root, "Amount", {-90, 40, 300, 64}, "Provisions");
    // Nine digits allow at most 999,999,999, which still fits a 32-bit int.
    panel->tfAmount->characterLimit = 9;
    panel->btnSell = build::TextButton(root, "BtnSell", {170, 40, 170, 64}, "Sell", pal::kAccent, 26);
    panel->btnSell->onClick.AddListener([self] {
        if (SellProvision* open = self.get()) open->Sell();
    });
    auto* close = build::TextButton(root, "BtnClose", {0, 140, 160, 56}, "Close", pal::kButton, 26);
    close->onClick.AddListener([self] {
        if (SellProvision* open = self.get()) open->Close();
    });
    root->SetActive(false);
    return panel;
}

// Clears the amount and starts two independent requests, one for the guild's provisions and one
// for the rate. They may answer in either order, and each writes only its own label.
void SellProvision::Open() {
    gameObject()->SetActive(true);
    if (tfAmount) tfAmount->SetText("");
    ReloadProvisions();
    FirebaseManager* access = FirebaseManager::Instance;
    if (!access) return;
    engine::Ref<SellProvision> self = RefAs(this);
    access->FetchSystemConfig([self](std::optional<docdb::Document> config) {
        SellProvision* open = self.get();
        if (!open || !open->provRate) return;
        // A missing configuration is read as an empty document. A rate of 5 is shown as "5:1", and
        // no rate as "-".
        const std::optional<int> rate = GuildMarketRules::RateOf(config.value_or(docdb::Document{}));
        open->provRate->SetText(rate ? std::to_string(*rate) + ":1" : std::string("-"));
    });
}

void SellProvision::Close() { gameObject()->SetActive(false); }

// Reads the guild's document afresh for the count. The overlay is lifted first in the callback,
// because it has to go even if the panel has been destroyed.
void SellProvision::ReloadProvisions() {
    FirebaseManager* access = FirebaseManager::Instance;
    if (!access) return;
    ShowLoading();
    engine::Ref<SellProvision> self = RefAs(this);
    GuildRecords(*access).LoadGuildDocument(GuildStatus::GuildId, [self](const docdb::Document& guild) {
        HideLoading();
        SellProvision* open = self.get();
        if (open && open->guildProv) open->guildProv->SetText(std::to_string(GuildDocument::Read(guild).provisions));
    });
}

void SellProvision::Sell() {
    // A text that is not a whole number sells nothing: it counts as 0, below the minimum.
    const int amount = GameUtility::ParseFirstNumber(tfAmount ? tfAmount->text() : std::string()).value_or(0);
    // Checked before the question, so the player is not asked to confirm a sale that is too small.
    if (amount < GuildMarketRules::kMinimumSale) return Notice(guild_refusal::kSaleMinimum, NoticeTone::Error);
    OverlayManager* overlay = OverlayManager::Instance;
    if (!overlay) return;
    engine::Ref<SellProvision> self = RefAs(this);
    // The amount is captured by value: what the player confirmed is what gets posted, whatever the
    // field holds by then.
    overlay->ShowConfirmation(TextFormat::Format(kQuestion, amount), [self, amount] {
        if (SellProvision* open = self.get()) open->Post(amount);
    });
}

// Fetches the server's time, then posts the sale with it. The Sell button stays disabled
// throughout, so one confirmed amount cannot be sent twice.
void SellProvision::Post(int amount) {
    if (btnSell) btnSell->interactable = false;
    ShowLoading();
    engine::Ref<SellProvision> self = RefAs(this);
    ServerTime::Get([self, amount](ServerTime::DateTime now) {
        if (!self) return HideLoading();
        GuildMarketWrites::Sell(GuildStatus::GuildId, amount, now, [self, amount](const CommandResult& answer) {
            HideLoading();
            SellProvision* open = self.get();
            // Enabled again on every answer, before the outcome is looked at, so a refused sale
            // can be corrected and repeated.
            if (open && open->btnSell) open->btnSell->interactable = true;
            if (answer.status == CommandResult::Status::Refused) {
                // A refusal may carry the guild's current count. It is shown when present, so the
                // player sees the figure that the sale was judged by.
                if (open && open->guildProv && docdb::FindField(answer.result, kGuildCountField))
                    open->guildProv->SetText(std::to_string(docdb::FieldOrNull(answer.result, kGuildCountField).ToInt64()));
                return Notice(answer.reason, NoticeTone::Error);
            }
            if (answer.status != CommandResult::Status::Done || !open) return;
            // Rate and provisions are taken from the answer, not worked out here, as either may
            // have changed since the panel was opened.
            if (open->provRate) open->provRate->SetText(std::to_string(docdb::FieldOrNull(answer.result, kRateResultField).ToInt64()) + ":1");
            if (open->guildProv) open->guildProv->SetText(std::to_string(docdb::FieldOrNull(answer.result, kGuildCountField).ToInt64()));
            if (open->tfAmount) open->tfAmount->SetText("");
            // Two levels up: the panel's parent is the market window, and that window's parent is
            // the object the market was built under. Moving the panel to another depth would break
            // this search for the activity log.
            engine::GameObject* screen = open->gameObject()->parent() ? open->gameObject()->parent()->parent() : nullptr;
            if (auto* log = screen ? screen->GetComponentInChildren<GuildActivityPanel>(true) : nullptr) log->Refresh();
            if (open->onSold) open->onSold();
            const auto received = docdb::FieldOrNull(answer.result, kReceivedField).ToInt64();
            // The amount is the one posted, while the sum received comes from the answer.
            Notice(TextFormat::Format(kSold, amount, received));
        });
    });
}

CanvasGuildMarketplace* CanvasGuildMarketplace::Build(engine::GameObject* parent) {
    using namespace ui;
    namespace pal = build::palette;
    auto* root = build::Panel(parent, "GuildMarket", {0, 90, 800, 600}, pal::kPanel);
    auto* market = root->AddComponent<CanvasGuildMarketplace>();
    engine::Ref<CanvasGuildMarketplace> self = market->RefAs(market);
    build::Label(root, "Title", {0, -265, 600, 50}, "Guild Market", 32)->color = pal::kGold;
    auto* sell = build::TextButton(root, "BtnSellProvisions", {0, -195, 360, 70}, "Sell Provisions", pal::kAccent, 28);
    sell->onClick.AddListener([self] {
        if (CanvasGuildMarketplace* open = self.get()) open->ShowProvisionsPanel();
    });
    auto* close = build::TextButton(root, "BtnClose", {0, 260, 160, 56}, "Close", pal::kButton, 26);
    close->onClick.AddListener([self] {
        if (CanvasGuildMarketplace* open = self.get()) open->Close();
    });
    // Built as a child of the market window, a place that the search for the activity log in Post
    // depends on.
    market->sellProvisionsPanel = SellProvision::Build(root);
    root->SetActive(false);
    return market;
}

void CanvasGuildMarketplace::Open() {
    gameObject()->SetActive(true);
    // The market opens on its own page, even if it was closed with the sell panel showing.
    if (sellProvisionsPanel) sellProvisionsPanel->Close();
}

void CanvasGuildMarketplace::Close() { gameObject()->SetActive(false); }

void CanvasGuildMarketplace::ShowProvisionsPanel() {
    // The member's position is checked here and not in Open, so everyone can open the market
    // window but only permitted positions reach the sell panel.
    if (auto refusal = GuildActionRights::Refusal(GuildAction::OpenMarket, GuildStatus::position))
        return Notice(std::string(*refusal), NoticeTone::Error);
    if (sellProvisionsPanel) sellProvisionsPanel->Open();
}
