# The limited event window in the window, visited by a strong level-80 jounin holding 100 of the
# running event's coins and 200 tokens (event.seed.json): the coin balance and the boss's level
# label, a once-only good of the reward shop bought and marked, the day's reward claimed and then
# refused, and the event boss fought and won, the window's free fight of the day. On the event
# board: the boss-only window with its title, its door to the event's shop and its boss hunted
# after a dialogue (left by a retreat, to the village), then a boss of the Stone Trials won,
# which leads back to the board and its window.
# The player robot plays it in the window (see platform/sdl/robot.h); every step:
# action | widget path | argument | the screens open once it has settled [| expected faults].

timeout 60

screen  limited       VillageScreen/CanvasLimitedEvent
screen  eventdaily    CanvasLimitedEvent/DailyRewardPanel
screen  eventboss     EventScreen/CanvasLimitedEventBoss
screen  boardshop     EventScreen/CanvasLimitedEvent
screen  stonetrials   EventScreen/CanvasLimitedEventMultipleEnemies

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

# The boss-only window: the shop it opens shows the coins left after the purchase; its boss
# speaks before the battle, which the player leaves.
click    | VillageScreen/BtnBack                 |           | hub
click    | MainHub/Menu/BtnVillage               |           | hub+village
click    | VillageScreen/BtnArrowRight           |           | hub+village
click    | VillageScreen/BtnArrowRight           |           | hub+village
click    | VillageScreen/BtnArrowRight           |           | hub+village
click    | Menu/Page3/BtnEventBoard              |           | hub+events
click    | EventScreen/BtnEventBoss              |           | hub+events+eventboss
shows    | CanvasLimitedEventBoss/Window/Title   | The Golem Wakes | -
click    | CanvasLimitedEventBoss/Window/Boss/BtnEventShop |  | hub+events+eventboss+boardshop
shows    | EventScreen/CanvasLimitedEvent/Window/EventCurrency | 70 | -
click    | EventScreen/CanvasLimitedEvent/Window/BtnClose |   | hub+events+eventboss
click    | CanvasLimitedEventBoss/Window/Boss/BtnFight |       | hub+events+eventboss+dialogue
shows    | CanvasDialogue/Bg/Box/Name            | Keeper Mirrun | -
loop     | golem                                 | 40        | hub+village
case     | golem                                 |           | hub+events+eventboss+dialogue
click    | CanvasDialogue/Bg                     |           | *
case     | golem                                 |           | hub+battle+menu
click    | Commands/BtnRun                       |           | hub+battle+menu+popup
click    | MainPanel/Yes                         |           | *
case     | golem                                 |           | hub+battle+menu+short
click    | Commands/BtnRun                       |           | hub+battle+menu+short+popup
click    | MainPanel/Yes                         |           | *
end      | golem                                 |           | *

# A boss of the Stone Trials, fought and won: the result leads back to the board, where the
# window still stands.
click    | VillageScreen/BtnBack                 |           | hub
click    | MainHub/Menu/BtnVillage               |           | hub+village
click    | VillageScreen/BtnArrowRight           |           | hub+village
click    | VillageScreen/BtnArrowRight           |           | hub+village
click    | VillageScreen/BtnArrowRight           |           | hub+village
click    | Menu/Page3/BtnEventBoard              |           | hub+events
click    | EventScreen/BtnStoneTrials            |           | hub+events+stonetrials
click    | Window/Bosses/Boss2                   |           | hub+events+stonetrials+popup
shows    | MainPanel/Message                     | Would you like to fight | -
click    | MainPanel/Yes                         |           | *
loop     | trial                                 | 150       | hub+battle+result
case     | trial                                 |           | hub+battle+menu
tap      | Field/*                               |           | hub+battle+menu
click    | Commands/BtnAttack                    |           | *
case     | trial                                 |           | hub+battle+menu+cooling
tap      | Field/*                               |           | hub+battle+menu+cooling
click    | Commands/BtnAttack                    |           | *
case     | trial                                 |           | hub+battle+menu+short
tap      | Field/*                               |           | hub+battle+menu+short
click    | Commands/BtnAttack                    |           | *
case     | trial                                 |           | hub+battle+menu+cooling+short
tap      | Field/*                               |           | hub+battle+menu+cooling+short
click    | Commands/BtnAttack                    |           | *
case     | trial                                 |           | hub+battle+result+levelup
click    | CanvasLevelUp/BtnOk                   |           | *
end      | trial                                 |           | *
click    | CanvasMissionComplete/BtnContinue     |           | hub+events+stonetrials
see      | Window/Bosses/Boss2/Disabled          |           | hub+events+stonetrials
