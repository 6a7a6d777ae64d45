# The village's shops in the window, visited by a level-12 character with some gold and tokens
# and no pet (shops.seed.json): a weapon and three salves from the gear shop, a pet and its
# food from the pet shop, a hair style, the limited clothing set, this month's clothing for
# tokens after it is refused for too little gold, and a jutsu of the limited offer; then the
# pets screen shows the bought pet.
# The player robot plays it in the window (see platform/sdl/robot.h); every step:
# action | widget path | argument | the screens open once it has settled [| expected faults].

timeout 90

screen  gearshop      VillageScreen/CanvasGearShop
screen  bulk          CanvasGearShop/Body/BulkConfirm
screen  petshop       VillageScreen/CanvasPetShop
screen  styleshop     VillageScreen/CanvasStyleShop
screen  clothingset   VillageScreen/CanvasLimitedClothingSet
screen  monthly       VillageScreen/CanvasLimitedStyleShop
screen  jutsuoffer    VillageScreen/CanvasLimitedOffer

wait     |                                       |           | hub+title+terms
click    | MessagePanel/Window/BtnOk             |           | hub+title
click    | MainMenu/BtnPlay                      |           | hub+saves
click    | SaveSelection/Slots/Slot0             |           | hub+saves
click    | SaveSelection/BtnPlay                 |           | *
loop     | welcome                               | 4         | hub+village
case     | welcome                               |           | hub+village+rateus
click    | RateUs/BtnClose                       |           | *
end      | welcome                               |           | *

# The gear shop: a weapon at once, then three salves through the quantity panel.
click    | VillageScreen/BtnArrowRight           |           | hub+village
click    | VillageScreen/BtnArrowRight           |           | hub+village
click    | Menu/Page2/BtnGearShop                |           | hub+village+gearshop
click    | Grid/Emberfang Tanto/BtnBuy           |           | hub+village+gearshop+popup
shows    | MainPanel/Message                     | Buy 1 Emberfang Tanto? | -
click    | MainPanel/Yes                         |           | hub+village+gearshop+popup
shows    | MainPanel/Message                     | You have successfully bought 1 Emberfang Tanto! | -
click    | MainPanel/Yes                         |           | hub+village+gearshop
click    | CanvasGearShop/Body/Tab_consumable    |           | hub+village+gearshop
click    | Grid/Small Healing Salve/BtnBuy       |           | hub+village+gearshop+bulk
click    | BulkConfirm/BtnAdd                    |           | hub+village+gearshop+bulk
click    | BulkConfirm/BtnAdd                    |           | hub+village+gearshop+bulk
shows    | BulkConfirm/Qty                       | 3         | -
click    | BulkConfirm/BtnBuy                    |           | hub+village+gearshop+bulk+popup
shows    | MainPanel/Message                     | Buy 3 Small Healing Salve? | -
click    | MainPanel/Yes                         |           | hub+village+gearshop+popup
shows    | MainPanel/Message                     | You have successfully bought 3 Small Healing Salve! | -
click    | MainPanel/Yes                         |           | hub+village+gearshop
click    | CanvasGearShop/BtnClose               |           | hub+village

# The pet shop: a pet, whose row is then marked owned, and a biscuit for it.
click    | Menu/Page2/BtnPetShop                 |           | hub+village+petshop
click    | Grid/Ember Fox/BtnBuy                 |           | hub+village+petshop+popup
shows    | MainPanel/Message                     | Are you sure you want to buy Ember Fox? | -
click    | MainPanel/Yes                         |           | hub+village+petshop+popup
shows    | MainPanel/Message                     | You successfully bought Ember Fox! | -
click    | MainPanel/Yes                         |           | hub+village+petshop
shows    | Grid/Ember Fox/BtnBuy/Text            | Owned     | -
click    | CanvasPetShop/Body/Tab_petfood        |           | hub+village+petshop
click    | Grid/Crunchy Pet Biscuit/BtnBuy       |           | hub+village+petshop+popup
click    | MainPanel/Yes                         |           | hub+village+petshop+popup
shows    | MainPanel/Message                     | You got Crunchy Pet Biscuit! | -
click    | MainPanel/Yes                         |           | hub+village+petshop
click    | CanvasPetShop/BtnClose                |           | hub+village

# The style shop: a hair style.
click    | Menu/Page2/BtnStyleShop               |           | hub+village+styleshop
click    | Grid/Wind-Tossed Spikes/BtnBuy        |           | hub+village+styleshop+popup
shows    | MainPanel/Message                     | Are you sure you want to buy this item? | -
click    | MainPanel/Yes                         |           | hub+village+styleshop+popup
shows    | MainPanel/Message                     | You have successfully bought Wind-Tossed Spikes! | -
click    | MainPanel/Yes                         |           | hub+village+styleshop
click    | CanvasStyleShop/BtnClose              |           | hub+village

# The limited clothing set, bought once and then shown as purchased.
click    | Menu/Page2/BtnClothingSet             |           | hub+village+clothingset
shows    | CanvasLimitedClothingSet/Window/SetName | Ember and Storm Set | -
click    | CanvasLimitedClothingSet/Window/BtnBuy |          | hub+village+clothingset+popup
shows    | MainPanel/Message                     | Would you like to buy this set for 45 tokens? | -
click    | MainPanel/Yes                         |           | hub+village+clothingset+popup
shows    | MainPanel/Message                     | You have purchased Ember and Storm Set! | -
click    | MainPanel/Yes                         |           | hub+village+clothingset
shows    | CanvasLimitedClothingSet/Window/BtnBuy/Text | Purchased | -
click    | CanvasLimitedClothingSet/Window/BtnClose |        | hub+village

# This month's clothing: refused for too little gold, then bought for tokens.
click    | Menu/Page2/BtnMonthlyStyle            |           | hub+village+monthly
click    | CanvasLimitedStyleShop/Window/BtnBuyGold |        | hub+village+monthly+popup
click    | MainPanel/Yes                         |           | hub+village+monthly+popup
shows    | MainPanel/Message                     | Insufficient Gold. | -
click    | MainPanel/Yes                         |           | hub+village+monthly
click    | CanvasLimitedStyleShop/Window/BtnBuyToken |       | hub+village+monthly+popup
shows    | MainPanel/Message                     | for 1299 tokens? | -
click    | MainPanel/Yes                         |           | hub+village+monthly+popup
shows    | MainPanel/Message                     | You have purchased | -
click    | MainPanel/Yes                         |           | hub+village+monthly
click    | CanvasLimitedStyleShop/Window/BtnClose |          | hub+village

# The limited jutsu offer: a jutsu, whose panel then shows it owned.
click    | Menu/Page2/BtnJutsuOffer              |           | hub+village+jutsuoffer
shows    | CanvasLimitedOffer/Window/Title       | Tempest Scrolls | -
click    | Grid/Whetted Leaf Gale/BtnBuy         |           | hub+village+jutsuoffer+popup
shows    | MainPanel/Message                     | Buy Whetted Leaf Gale? | -
click    | MainPanel/Yes                         |           | hub+village+jutsuoffer+popup
shows    | MainPanel/Message                     | You have successfully learned Whetted Leaf Gale! | -
click    | MainPanel/Yes                         |           | hub+village+jutsuoffer
shows    | Grid/Whetted Leaf Gale/BtnBuy/Text    | Owned     | -
click    | CanvasLimitedOffer/Window/BtnClose    |           | hub+village

# The pets screen holds the pet bought in the shop.
click    | VillageScreen/BtnArrowLeft            |           | hub+village
click    | Menu/Page1/BtnPets                    |           | hub+village+pets
see      | CanvasPets/Body/List/Content/PetSlot_pet_ember_fox |  | hub+village+pets
