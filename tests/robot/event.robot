# The limited event window in the window, visited by a strong level-80 jounin holding 100 of the
# running event's coins and 200 tokens (event.seed.json): the coin balance and the boss's level
# label, a once-only good of the reward shop bought and marked, the day's reward claimed and then
# refused, and the event boss fought and won, the window's free fight of the day.
# The player robot plays it in the window (see platform/sdl/robot.h); every step:
# action | widget path | argument | the screens open once it has settled [| expected faults].

timeout 60

screen  limited       VillageScreen/CanvasLimitedEvent
screen  eventdaily    CanvasLimitedEvent/DailyRewardPanel

wait     |                                       |           | hub+title+terms
click    | MessagePanel/Window/BtnOk             |           | hub+title
click    | MainMenu/BtnPlay                      |           | hub+saves
click    | SaveSelection/Slots/Slot0             |           | hub+saves
click    | SaveSelection/BtnPlay                 |           | *
loop     | welcome                               | 4         | hub+village
case     | welcome                               |           | hub+village+rateus
click    | RateUs/BtnClose                       |           | *
end      | welcome                               |           | *

# The event's button on the last page shows the time left once the server's clock is read.
click    | VillageScreen/BtnArrowRight           |           | hub+village
click    | VillageScreen/BtnArrowRight           |           | hub+village
click    | VillageScreen/BtnArrowRight           |           | hub+village
see      | Page3/BtnLimitedEvent/Running         |           | hub+village
shows    | Page3/BtnLimitedEvent/TimeLeft        | d         | -
click    | Menu/Page3/BtnLimitedEvent            |           | hub+village+limited
shows    | CanvasLimitedEvent/Window/EventCurrency | 100     | -
shows    | Boss/BossName                         | Lv. 80    | -

# A good of the shop: its details offer "Buy"; the coins pay for it and it is marked held.
see      | EventRewards/Grid/Reward1/Icon        |           | hub+village+limited
click    | EventRewards/Grid/Reward1             |           | hub+village+limited+popup+itemdetails
click    | ItemDetailsPopup/MainPanel/BtnAction1 |           | hub+village+limited+popup | covered by GameManager/OverlayManager/CanvasOverlay/ConfirmationPanel
shows    | MainPanel/Message                     | You got   | -
click    | MainPanel/Yes                         |           | hub+village+limited
shows    | CanvasLimitedEvent/Window/EventCurrency | 70      | -
see      | Grid/Reward1/CheckMark                |           | hub+village+limited

# The day's reward once; the second claim is refused until tomorrow.
click    | CanvasLimitedEvent/Window/BtnDailyReward |        | hub+village+limited+eventdaily
shows    | DailyRewardPanel/Frame/GoldAmount           | 1500 gold | -
shows    | DailyRewardPanel/Frame/TokenAmount          | 5 tokens  | -
click    | DailyRewardPanel/Frame/BtnOk                |           | hub+village+limited
click    | CanvasLimitedEvent/Window/BtnDailyReward |        | hub+village+limited+popup
shows    | MainPanel/Message                     | You have claimed your rewards today | -
click    | MainPanel/Yes                         |           | hub+village+limited

# The boss: the day's free fight, won; the result leads back to the village.
click    | Boss/BtnFight                         |           | *
loop     | boss                                  | 150       | hub+battle+result
case     | boss                                  |           | hub+battle+menu
tap      | Field/*                               |           | hub+battle+menu
click    | NinjutsuSet/Slot2                     |           | hub+battle+menu+card
click    | SkillInfo/BtnUse                      |           | *
case     | boss                                  |           | hub+battle+qte
see      | CanvasQteJutsu/Sequence/*/Letter      |           | hub+battle+qte
keyof    | CanvasQteJutsu/Sequence/*/Letter      | all       | *
case     | boss                                  |           | hub+battle+menu+cooling
tap      | Field/*                               |           | hub+battle+menu+cooling
click    | Commands/BtnAttack                    |           | *
case     | boss                                  |           | hub+battle+menu+short
tap      | Field/*                               |           | hub+battle+menu+short
click    | Commands/BtnAttack                    |           | *
case     | boss                                  |           | hub+battle+menu+cooling+short
tap      | Field/*                               |           | hub+battle+menu+cooling+short
click    | Commands/BtnAttack                    |           | *
case     | boss                                  |           | hub+battle+result+levelup
click    | CanvasLevelUp/BtnOk                   |           | *
end      | boss                                  |           | *
click    | CanvasMissionComplete/BtnContinue     |           | *
loop     | back                                  | 10        | hub+village
case     | back                                  |           | hub+village+rateus
click    | RateUs/BtnClose                       |           | *
end      | back                                  |           | *
