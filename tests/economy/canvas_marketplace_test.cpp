// The marketplace's voucher panel: the count while vouchers are on sale, the way back otherwise.
#include <gtest/gtest.h>

#include "backend/backend_config.h"
#include "economy/canvas_marketplace.h"
#include "economy/market_commands.h"
#include "game_world.h"
#include "world/village_screen.h"

using namespace testing_support;

namespace {

// Opens one marketplace and presses its voucher button twice, with buying switched on and then off
// in the stored configuration. The stock stays at 7 for both presses, so the switch alone decides
// between the count on panel 2 and a popup on panel 0.
class VoucherPanel : public GameWorld {
protected:
    VoucherPanel() : GameWorld(kServices | kWallet) {
        BackendConfig::probeHost = host->BaseUrl() + "/server-time";
        InstallCatalogues();
    }
};

TEST_F(VoucherPanel, ShowsTheCountOnSaleAndOtherwiseSaysSoAndReturnsToTheMainPanel) {
    const struct {
        bool onSale;
        std::string popup;
        std::string count;
        int panelAfter;
    } cases[] = {
        {true, "", "Vouchers left: 7", 2},
        {false, BuyVoucherPanel::kServiceOff, "", 0},
    };
    Play();
    SeedUserDocument();
    ASSERT_TRUE(store->Set(kProductsForSalePath, {{kProductsForSaleField, 7}}).ok());
    VillageScreen* village = OpenVillage();
    ASSERT_NE(village, nullptr);
    auto* market = dynamic_cast<CanvasMarketplace*>(village->ToggleInterior(CanvasMarketplace::kTemplate));
    ASSERT_NE(market, nullptr);
    ASSERT_TRUE(Until([&] { return market->IsOpen() && !market->IsSliding(); }, 5));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.onSale);
        ASSERT_TRUE(store->Set("system/config", {{"enable_voucher_buying", c.onSale}}).ok());
        // The wait below ends on a popup or on a filled count. The text left by the first case
        // would end the second wait too early and spoil its empty expectation.
        market->voucherPanel->voucherCount->text.clear();
        ASSERT_TRUE(ButtonAt(market->panels[0], "BtnVouchers")->Click());
        Settle();
        ASSERT_TRUE(UntilReal([&] { return !LoadingShown() && (PopupShown() || !market->voucherPanel->voucherCount->text.empty()); }));
        EXPECT_EQ(Popup(), c.popup);
        EXPECT_EQ(market->voucherPanel->voucherCount->text, c.count);
        // Exactly one panel may be visible, so the others are checked as hidden.
        for (int i = 0; i < static_cast<int>(market->panels.size()); ++i) EXPECT_EQ(Shown(market->panels[i]), i == c.panelAfter) << i;
        if (PopupShown()) DismissPopup();
        // The voucher button sits on panel 0, which must be showing before the next press.
        market->ShowPanel(0);
    }
}

}  // namespace
