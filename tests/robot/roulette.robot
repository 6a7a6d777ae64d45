# The village's rate prompt answered with a rating, then its daily rewards: the roulette spun
# once with an advertisement watched to its close, its prize claimed, and the login
# calendar's first day claimed, then refused again.
# The player robot plays it in the window (see platform/sdl/robot.h); every step:
# action | widget path | argument | the screens open once it has settled [| expected faults].

timeout 60

screen  prize         FreeRewards/MainPanel/PrizeWon

wait     |                                       |           | hub+title+terms
click    | MessagePanel/Window/BtnOk             |           | hub+title
click    | MainMenu/BtnPlay                      |           | hub+saves
click    | SaveSelection/Slots/Slot0             |           | hub+saves
# A character of level 12 is asked to rate the game once; the rating pays its tokens.
click    | SaveSelection/BtnPlay                 |           | hub+village+rateus
shows    | RateUs/Reward                         | 200 tokens | -
click    | RateUs/BtnRate                        |           | hub+village+popup
shows    | MainPanel/Message                     | You receive 200 tokens! | -
click    | MainPanel/Yes                         |           | hub+village

# Both windows open together; the roll button counts the day's five rolls.
click    | VillageScreen/BtnDailyRewards         |           | hub+village+free+daily
shows    | FreeRewards/MainPanel/BtnRoll/Text | (x5)   | -
click    | FreeRewards/MainPanel/BtnRoll   |           | hub+village+free+daily+advert
click    | CanvasRewardAd/Box/BtnCloseAd         |           | *
loop     | spin                                  | 60        | hub+village+free+daily+prize
case     | spin                                  |           | hub+village+free+daily
wait     |                                       |           | *
end      | spin                                  |           | *
shows    | FreeRewards/MainPanel/BtnRoll/Text | Claim  | hub+village+free+daily+prize
click    | FreeRewards/MainPanel/BtnRoll   |           | hub+village+free+daily+popup
shows    | MainPanel/Message                     | You got   | -
click    | MainPanel/Yes                         |           | hub+village+free+daily
shows    | FreeRewards/MainPanel/BtnRoll/Text | (x4)   | -

# The calendar's first day, once.
click    | DailyRewards/MainPanel/Grid/Day1 |           | hub+village+free+daily+popup
shows    | MainPanel/Message                     | You got 5 tokens! | -
click    | MainPanel/Yes                         |           | hub+village+free+daily
see      | Grid/Day1/CheckMark                   |           | -
click    | DailyRewards/MainPanel/Grid/Day1 |           | hub+village+free+daily+popup
shows    | MainPanel/Message                     | already claimed | -
click    | MainPanel/Yes                         |           | hub+village+free+daily
click    | DailyRewards/MainPanel/BtnClose  |           | hub+village+free
click    | FreeRewards/MainPanel/BtnClose  |           | hub+village
