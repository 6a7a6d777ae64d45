# The fights a new character cannot win, won by a strong one: strong.seed.json makes the
# character of the folder a level-80 special jounin of fire, its points spent on HP, on
# chakra for a few casts of Phoenix Ash Cyclone (its third jutsu slot) and on strength, the
# Ashen Oath Blade, which grows with its bearer, in hand. The won paths are three scripts
# that run side by side (won, wonadventure, wonraid), so none runs much past three minutes.
# Each turn casts the cyclone when it is ready, its hand seals typed in full, and attacks
# otherwise.
# This one: the first expedition area. Its fight's loop ends on the way on to the next
# area, which only a won fight shows, so a lost fight fails its loop.
# The village's rating request (past level 9, until the game is rated) does not come on
# every visit; after the first, the robot closes it when it shows.
# The player robot plays it in the window (see platform/sdl/robot.h); every step:
# action | widget path | argument | the screens open once it has settled [| expected faults].

timeout 60

# Back on the same machine: the terms stay agreed, and the character plays from its slot
# into the village, its tutorials all seen, where the rating request is closed.
wait     |                                       |           | hub+title+terms
see      | MessagePanel/Window/TosAgree/Box/Check |          | hub+title+terms
click    | MessagePanel/Window/BtnOk             |           | hub+title
click    | MainMenu/BtnPlay                      |           | hub+saves
click    | SaveSelection/Slots/Slot0             |           | hub+saves
click    | SaveSelection/BtnPlay                 |           | hub+village+rateus
click    | RateUs/BtnClose                       |           | hub+village
click    | VillageScreen/BtnBack                 |           | hub

# The expedition: the first area is won, one of its reward cards taken and doubled by the
# advertisement (its notices answered); the next-stage pointer leads on to the second area,
# where the player retreats.
click    | MainHub/Menu/BtnVillage               |           | *
loop     | rateus4                               | 10        | hub+village
case     | rateus4                               |           | hub+village+rateus
click    | RateUs/BtnClose                       |           | hub+village
end      | rateus4                               |           | *
click    | Menu/Page0/BtnExpedition              |           | hub+village+expedition
click    | CanvasExpedition/Body/Menu/SpecialJounin |        | hub+village+expedition+confirm
click    | Confirmation/Card/BtnStart            |           | *
loop     | area                                  | 150       | hub+battle+nextstage
case     | area                                  |           | hub+battle+menu
tap      | Field/*                               |           | hub+battle+menu
click    | NinjutsuSet/Slot2                     |           | hub+battle+menu+card
click    | SkillInfo/BtnUse                      |           | *
case     | area                                  |           | hub+battle+qte
see      | CanvasQteJutsu/Sequence/*/Letter      |           | hub+battle+qte
keyof    | CanvasQteJutsu/Sequence/*/Letter      | all       | *
case     | area                                  |           | hub+battle+menu+cooling
tap      | Field/*                               |           | hub+battle+menu+cooling
click    | Commands/BtnAttack                    |           | *
case     | area                                  |           | hub+battle+menu+short
tap      | Field/*                               |           | hub+battle+menu+short
click    | Commands/BtnAttack                    |           | *
case     | area                                  |           | hub+battle+menu+cooling+short
tap      | Field/*                               |           | hub+battle+menu+cooling+short
click    | Commands/BtnAttack                    |           | *
case     | area                                  |           | hub+battle+cards
see      | ChooseReward/Hint                     |           | hub+battle+cards
click    | ChooseReward/RewardGrid/*             |           | *
case     | area                                  |           | hub+battle+popup
click    | MainPanel/Yes                         |           | *
case     | area                                  |           | hub+battle+advert
click    | CanvasRewardAd/Box/BtnCloseAd         |           | *
case     | area                                  |           | hub+battle+nextstage+popup
shows    | MainPanel/Message                     | You got   | -
click    | MainPanel/Yes                         |           | *
end      | area                                  |           | *
click    | NextStagePointer/BtnGo                |           | *
loop     | retreat                               | 40        | hub+village
case     | retreat                               |           | hub+village+rateus
click    | RateUs/BtnClose                       |           | *
case     | retreat                               |           | hub+battle+menu
shows    | CanvasBattleInfo/Info                 | Area: 2/10 | -
click    | Commands/BtnRun                       |           | hub+battle+menu+popup
click    | MainPanel/Yes                         |           | *
case     | retreat                               |           | hub+battle+menu+short
shows    | CanvasBattleInfo/Info                 | Area: 2/10 | -
click    | Commands/BtnRun                       |           | hub+battle+menu+short+popup
click    | MainPanel/Yes                         |           | *
case     | retreat                               |           | hub+battle+menu+cooling
shows    | CanvasBattleInfo/Info                 | Area: 2/10 | -
click    | Commands/BtnRun                       |           | hub+battle+menu+cooling+popup
click    | MainPanel/Yes                         |           | *
case     | retreat                               |           | hub+battle+menu+cooling+short
shows    | CanvasBattleInfo/Info                 | Area: 2/10 | -
click    | Commands/BtnRun                       |           | hub+battle+menu+cooling+short+popup
click    | MainPanel/Yes                         |           | *
end      | retreat                               |           | *
click    | VillageScreen/BtnBack                 |           | hub

# Leave by the back key's quit dialog.
key      | escape                                |           | hub+quit
click    | CanvasQuit/Main/BtnQuit               |           | quit
