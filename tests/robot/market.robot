# The marketplace in the window, visited by a level-20 character with 500 tokens
# (market.seed.json): the package deal refused for the short balance, a token pack bought
# through the purchase stand-in, the deal bought then, a voucher code redeemed and refused the
# second time, and a bundle bought and marked.
# The player robot plays it in the window (see platform/sdl/robot.h); every step:
# action | widget path | argument | the screens open once it has settled [| expected faults].

timeout 60

screen  market        VillageScreen/CanvasMarketplace
screen  marketstore   CanvasMarketplace/Body/PanelStore
screen  deal          VillageScreen/CanvasPackageDeal
screen  bundles       VillageScreen/CanvasBundles

wait     |                                       |           | hub+title+terms
click    | MessagePanel/Window/BtnOk             |           | hub+title
click    | MainMenu/BtnPlay                      |           | hub+saves
click    | SaveSelection/Slots/Slot0             |           | hub+saves
click    | SaveSelection/BtnPlay                 |           | *
loop     | welcome                               | 4         | hub+village
case     | welcome                               |           | hub+village+rateus
click    | RateUs/BtnClose                       |           | *
end      | welcome                               |           | *

# The building on the third page.
click    | VillageScreen/BtnArrowRight           |           | hub+village
click    | VillageScreen/BtnArrowRight           |           | hub+village
click    | Menu/Page2/BtnMarketplace             |           | hub+village+market

# The deal costs more than the 500 tokens held: asked, then refused, nothing taken.
click    | CanvasMarketplace/Body/PanelMain/BtnPackageDeal |  | hub+village+market+deal
shows    | CanvasPackageDeal/Window/PackagePrice | 900       | hub+village+market+deal
click    | CanvasPackageDeal/Window/BtnBuy       |           | hub+village+market+deal+popup
shows    | MainPanel/Message                     | Buy Shadow Courier for 900 tokens? | -
click    | MainPanel/Yes                         |           | hub+village+market+deal+popup
shows    | MainPanel/Message                     | Insufficient Tokens. | -
click    | MainPanel/Yes                         |           | hub+village+market+deal
click    | CanvasPackageDeal/Window/BtnClose     |           | hub+village+market

# A token pack through the stand-in's own question.
click    | CanvasMarketplace/Body/PanelMain/BtnStore |       | hub+village+market+marketstore
click    | PanelStore/Pack_token400/BtnBuy       |           | hub+village+market+marketstore+popup
shows    | MainPanel/Message                     | token400  | -
click    | MainPanel/Yes                         |           | hub+village+market+marketstore+popup
shows    | MainPanel/Message                     | You received 400 tokens! | -
click    | MainPanel/Yes                         |           | hub+village+market+marketstore
click    | CanvasMarketplace/BtnClose            |           | hub+village+market

# Now the deal is paid for, once: the card shows it owned.
click    | CanvasMarketplace/Body/PanelMain/BtnPackageDeal |  | hub+village+market+deal
shows    | CanvasPackageDeal/Window/PackagePrice | 900       | hub+village+market+deal
click    | CanvasPackageDeal/Window/BtnBuy       |           | hub+village+market+deal+popup
click    | MainPanel/Yes                         |           | hub+village+market+deal+popup
shows    | MainPanel/Message                     | You have bought Shadow Courier | -
click    | MainPanel/Yes                         |           | hub+village+market+deal
shows    | CanvasPackageDeal/Window/PackagePrice | Owned     | hub+village+market+deal
click    | CanvasPackageDeal/Window/BtnClose     |           | hub+village+market

# A voucher code: granted once, refused the second time.
type     | PanelMain/RedeemCode                  | WELCOME   | hub+village+market
click    | PanelMain/BtnRedeem                   |           | hub+village+market+popup
shows    | MainPanel/Message                     | 5000 gold | -
click    | MainPanel/Yes                         |           | hub+village+market
click    | PanelMain/BtnRedeem                   |           | hub+village+market+popup
shows    | MainPanel/Message                     | You have already claimed this voucher. | -
click    | MainPanel/Yes                         |           | hub+village+market

# A bundle, bought through the stand-in and marked as bought.
click    | CanvasMarketplace/Body/PanelMain/BtnBundles |     | hub+village+market+bundles
click    | CanvasBundles/Window/Bundle_vip_card_genin/BtnPurchase | | hub+village+market+bundles+popup
click    | MainPanel/Yes                         |           | hub+village+market+bundles+popup
shows    | MainPanel/Message                     | You successfully bought Genin VIP Card and 500 tokens! | -
click    | MainPanel/Yes                         |           | hub+village+market+bundles
shows    | Bundle_vip_card_genin/BtnPurchase/Text  | Purchased | -
click    | CanvasBundles/Window/BtnClose         |           | hub+village+market
click    | CanvasMarketplace/BtnClose            |           | hub+village
