# The gacha and the wishing tree in the window, played by a level-20 character with tokens for
# two rolls and the day's wish (gacha.seed.json): one roll, its egg opened, the grid closed;
# then the wish, its reward, and a second wish refused for the day.
# The player robot plays it in the window (see platform/sdl/robot.h); every step:
# action | widget path | argument | the screens open once it has settled [| expected faults].

timeout 60

screen  pull          CanvasGacha/Window/PullResult
screen  wishtree      VillageScreen/CanvasLimitedWishingTree
screen  wished        CanvasLimitedWishingTree/Window/RewardResult

wait     |                                       |           | hub+title+terms
click    | MessagePanel/Window/BtnOk             |           | hub+title
click    | MainMenu/BtnPlay                      |           | hub+saves
click    | SaveSelection/Slots/Slot0             |           | hub+saves
click    | SaveSelection/BtnPlay                 |           | *
loop     | welcome                               | 4         | hub+village
case     | welcome                               |           | hub+village+rateus
click    | RateUs/BtnClose                       |           | *
end      | welcome                               |           | *

# The machine on the last page: one roll asked for its price, paid, shaken out as one egg.
click    | VillageScreen/BtnArrowRight           |           | hub+village
click    | VillageScreen/BtnArrowRight           |           | hub+village
click    | VillageScreen/BtnArrowRight           |           | hub+village
click    | Menu/Page3/BtnGacha                   |           | hub+village+gacha
see      | CanvasGacha/Window/RewardGrid/Reward0 |           | hub+village+gacha
click    | CanvasGacha/Window/BtnRoll1           |           | hub+village+gacha+popup
shows    | MainPanel/Message                     | Roll 1 for 100 tokens? | -
click    | MainPanel/Yes                         |           | hub+village+gacha+pull
see      | PullResult/Grid/Egg0/EggWhole         |           | hub+village+gacha+pull
gone     | PullResult/BtnClose                   |           | hub+village+gacha+pull

# The egg opened: its reward shows (a duplicate says what gold it paid), then the grid closes.
click    | PullResult/Grid/Egg0                  |           | *
loop     | egg                                   | 3         | hub+village+gacha+pull
case     | egg                                   |           | hub+village+gacha+pull+popup
shows    | MainPanel/Message                     | converted | -
click    | MainPanel/Yes                         |           | *
end      | egg                                   |           | *
see      | PullResult/Grid/Egg0/EggOpen/RewardName |         | hub+village+gacha+pull
click    | PullResult/BtnClose                   |           | hub+village+gacha
click    | CanvasGacha/Window/BtnClose           |           | hub+village

# The tree: the day's wish granted at once, and a second one refused until tomorrow.
click    | Menu/Page3/BtnWishingTree             |           | hub+village+wishtree
see      | CanvasLimitedWishingTree/Window/RewardGrid/Reward0 | | hub+village+wishtree
click    | CanvasLimitedWishingTree/Window/BtnWish |         | hub+village+wishtree+popup
shows    | MainPanel/Message                     | Make a wish on the wishing tree? | -
click    | MainPanel/Yes                         |           | hub+village+wishtree+wished
see      | RewardResult/RewardName               |           | hub+village+wishtree+wished
click    | RewardResult/BtnOk                    |           | hub+village+wishtree
click    | CanvasLimitedWishingTree/Window/BtnWish |         | hub+village+wishtree+popup
click    | MainPanel/Yes                         |           | hub+village+wishtree+popup
shows    | MainPanel/Message                     | already wished for today | -
click    | MainPanel/Yes                         |           | hub+village+wishtree
click    | CanvasLimitedWishingTree/Window/BtnClose |        | hub+village
