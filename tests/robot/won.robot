# The fights a new character cannot win, won by a strong one: strong.seed.json makes the
# character of the folder a level-80 jounin of fire, its points spent on HP, on
# chakra for a few casts of Phoenix Ash Cyclone (its third jutsu slot) and on strength, the
# Ashen Oath Blade, which grows with its bearer, in hand. The won paths are three scripts
# that run side by side (won, wonadventure, wonraid), so none runs much past three minutes.
# Each turn casts the cyclone when it is ready, its hand seals typed in full, and attacks
# otherwise.
# This one: a tower floor. Its fight's loop ends on the result screen, which only a won
# fight shows (a defeat leads straight to the village), so a lost fight fails its loop.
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

# The tower from the hub: the first floor is entered and won, the result leads back to the
# tower, which counts the floor and the energy spent.
click    | MainHub/Menu/BtnNinjaTower            |           | hub+tower
shows    | NinjaTowerScreen/ClimbCard/Floor      | 0         | -
shows    | NinjaTowerScreen/ClimbCard/Energy     | Energy: 3/3 | -
click    | ClimbCard/BtnEnter                    |           | *
loop     | tower                                 | 150       | hub+battle+result
case     | tower                                 |           | hub+battle+menu
tap      | Field/*                               |           | hub+battle+menu
click    | NinjutsuSet/Slot2                     |           | hub+battle+menu+card
click    | SkillInfo/BtnUse                      |           | *
case     | tower                                 |           | hub+battle+qte
see      | CanvasQteJutsu/Sequence/*/Letter      |           | hub+battle+qte
keyof    | CanvasQteJutsu/Sequence/*/Letter      | all       | *
case     | tower                                 |           | hub+battle+menu+cooling
tap      | Field/*                               |           | hub+battle+menu+cooling
click    | Commands/BtnAttack                    |           | *
case     | tower                                 |           | hub+battle+menu+short
tap      | Field/*                               |           | hub+battle+menu+short
click    | Commands/BtnAttack                    |           | *
case     | tower                                 |           | hub+battle+menu+cooling+short
tap      | Field/*                               |           | hub+battle+menu+cooling+short
click    | Commands/BtnAttack                    |           | *
case     | tower                                 |           | hub+battle+nextstage
click    | NextStagePointer/BtnGo                |           | *
case     | tower                                 |           | hub+battle+result+levelup
click    | CanvasLevelUp/BtnOk                   |           | *
end      | tower                                 |           | *
click    | CanvasMissionComplete/BtnContinue     |           | hub+tower
shows    | NinjaTowerScreen/ClimbCard/Floor      | 1         | -
shows    | NinjaTowerScreen/ClimbCard/Energy     | Energy: 2/3 | -
click    | NinjaTowerScreen/BtnBack              |           | hub

# Leave by the back key's quit dialog.
key      | escape                                |           | hub+quit
click    | CanvasQuit/Main/BtnQuit               |           | quit
