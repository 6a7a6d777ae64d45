# The fights a new character cannot win, won by a strong one: strong.seed.json makes the
# character of the folder a level-80 jounin of fire, its points spent on HP, on
# chakra for a few casts of Phoenix Ash Cyclone (its third jutsu slot) and on strength, the
# Ashen Oath Blade, which grows with its bearer, in hand. The won paths are three scripts
# that run side by side (won, wonadventure, wonraid), so none runs much past three minutes.
# Each turn casts the cyclone when it is ready, its hand seals typed in full, and attacks
# otherwise.
# This one: an offline hunt and the first expedition area. Each fight's loop ends on a
# screen only a won fight shows (the result, the way on to the next area), so a lost fight
# fails its loop.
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

# The offline hunt: its first boss, whose level gate a new character meets, is fought and won.
click    | MainHub/Menu/BtnVillage               |           | *
loop     | rateus1                               | 10        | hub+village
case     | rateus1                               |           | hub+village+rateus
click    | RateUs/BtnClose                       |           | hub+village
end      | rateus1                               |           | *
click    | Menu/Page0/BtnHuntingHouse            |           | hub+village+hunting
click    | MainMenu/Hunt/BtnHunt                 |           | hub+village+hunting+hunt
click    | OfflineHunt/Window/BtnFight           |           | *
loop     | hunt                                  | 150       | hub+battle+result
case     | hunt                                  |           | hub+battle+menu
tap      | Field/*                               |           | hub+battle+menu
click    | NinjutsuSet/Slot2                     |           | hub+battle+menu+card
click    | SkillInfo/BtnUse                      |           | *
case     | hunt                                  |           | hub+battle+qte
see      | CanvasQteJutsu/Sequence/*/Letter      |           | hub+battle+qte
keyof    | CanvasQteJutsu/Sequence/*/Letter      | all       | *
case     | hunt                                  |           | hub+battle+menu+cooling
tap      | Field/*                               |           | hub+battle+menu+cooling
click    | Commands/BtnAttack                    |           | *
case     | hunt                                  |           | hub+battle+menu+short
tap      | Field/*                               |           | hub+battle+menu+short
click    | Commands/BtnAttack                    |           | *
case     | hunt                                  |           | hub+battle+menu+cooling+short
tap      | Field/*                               |           | hub+battle+menu+cooling+short
click    | Commands/BtnAttack                    |           | *
case     | hunt                                  |           | hub+battle+result+levelup
click    | CanvasLevelUp/BtnOk                   |           | *
end      | hunt                                  |           | *
click    | CanvasMissionComplete/BtnContinue     |           | *
loop     | hunted                                | 10        | hub+village+hunting+hunt
case     | hunted                                |           | hub+village+rateus
click    | RateUs/BtnClose                       |           | *
case     | hunted                                |           | hub+village
click    | Menu/Page0/BtnHuntingHouse            |           | *
case     | hunted                                |           | hub+village+hunting
click    | MainMenu/Hunt/BtnHunt                 |           | *
end      | hunted                                |           | *
click    | OfflineHunt/Window/BtnClose           |           | hub+village+hunting
click    | CanvasHuntingHouse/BtnClose           |           | hub+village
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
click    | CanvasExpedition/Body/Menu/Jounin     |           | hub+village+expedition+confirm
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
