# The fights a new character cannot win, won by a strong one: strong.seed.json makes the
# character of the folder a level-80 jounin of fire, its points spent on HP, on
# chakra for a few casts of Phoenix Ash Cyclone (its third jutsu slot) and on strength, the
# Ashen Oath Blade, which grows with its bearer, in hand. The won paths are three scripts
# that run side by side (won, wonadventure, wonraid), so none runs much past three minutes.
# Each turn casts the cyclone when it is ready, its hand seals typed in full, and attacks
# otherwise.
# This one: a Mt. Vizodu monster, whose fight's loop ends on the result screen that only a
# won fight shows, and the online raid's free attack, which ends when the player falls.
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

# Mt. Vizodu: the free search puts the monsters on the mountain; one is asked about, fought
# and won, and the way back leads to the village.
click    | MainHub/Menu/BtnVillage               |           | *
loop     | rateus2                               | 10        | hub+village
case     | rateus2                               |           | hub+village+rateus
click    | RateUs/BtnClose                       |           | hub+village
end      | rateus2                               |           | *
click    | Menu/Page0/BtnAdventure               |           | hub+village+adventure
click    | Menu/MtVizodu/BtnMtVizodu             |           | hub+vizodu
click    | SearchPanel/BtnSearch                 |           | hub+vizodu+popup
click    | MainPanel/Yes                         |           | hub+vizodu
click    | MtVizoduScreen/MonsterPoints/*        |           | hub+vizodu+popup
click    | MainPanel/Yes                         |           | *
loop     | vizodu                                | 150       | hub+battle+result
case     | vizodu                                |           | hub+battle+menu
tap      | Field/*                               |           | hub+battle+menu
click    | NinjutsuSet/Slot2                     |           | hub+battle+menu+card
click    | SkillInfo/BtnUse                      |           | *
case     | vizodu                                |           | hub+battle+qte
see      | CanvasQteJutsu/Sequence/*/Letter      |           | hub+battle+qte
keyof    | CanvasQteJutsu/Sequence/*/Letter      | all       | *
case     | vizodu                                |           | hub+battle+menu+cooling
tap      | Field/*                               |           | hub+battle+menu+cooling
click    | Commands/BtnAttack                    |           | *
case     | vizodu                                |           | hub+battle+menu+short
tap      | Field/*                               |           | hub+battle+menu+short
click    | Commands/BtnAttack                    |           | *
case     | vizodu                                |           | hub+battle+menu+cooling+short
tap      | Field/*                               |           | hub+battle+menu+cooling+short
click    | Commands/BtnAttack                    |           | *
case     | vizodu                                |           | hub+battle+nextstage
click    | NextStagePointer/BtnGo                |           | *
case     | vizodu                                |           | hub+battle+result+levelup
click    | CanvasLevelUp/BtnOk                   |           | *
end      | vizodu                                |           | *
click    | CanvasMissionComplete/BtnContinue     |           | hub+vizodu
click    | MtVizoduScreen/BtnBack                |           | *
loop     | rateus3                               | 10        | hub+village
case     | rateus3                               |           | hub+village+rateus
click    | RateUs/BtnClose                       |           | hub+village
end      | rateus3                               |           | *
click    | VillageScreen/BtnBack                 |           | hub

# The online raid's free attack, fought by attacks until the player falls: the damage lands,
# the settled total is no longer 0, and the raid's board lists the player.
click    | MainHub/Menu/BtnVillage               |           | *
loop     | rateus5                               | 10        | hub+village
case     | rateus5                               |           | hub+village+rateus
click    | RateUs/BtnClose                       |           | hub+village
end      | rateus5                               |           | *
click    | Menu/Page0/BtnOnlineRaid              |           | hub+village+raid+raidwindow
shows    | RaidWindow/DamageDealt                | Your total damage dealt: 0 | -
click    | RaidWindow/BtnAttack                  |           | *
loop     | raidfight                             | 150       | hub+village
case     | raidfight                             |           | hub+village+rateus
click    | RateUs/BtnClose                       |           | *
case     | raidfight                             |           | hub+battle+menu
tap      | Field/*                               |           | hub+battle+menu
click    | NinjutsuSet/Slot2                     |           | hub+battle+menu+card
click    | SkillInfo/BtnUse                      |           | *
case     | raidfight                             |           | hub+battle+qte
see      | CanvasQteJutsu/Sequence/*/Letter      |           | hub+battle+qte
keyof    | CanvasQteJutsu/Sequence/*/Letter      | all       | *
case     | raidfight                             |           | hub+battle+menu+short
tap      | Field/*                               |           | hub+battle+menu+short
click    | Commands/BtnAttack                    |           | *
case     | raidfight                             |           | hub+battle+menu+cooling
tap      | Field/*                               |           | hub+battle+menu+cooling
click    | Commands/BtnAttack                    |           | *
case     | raidfight                             |           | hub+battle+menu+cooling+short
tap      | Field/*                               |           | hub+battle+menu+cooling+short
click    | Commands/BtnAttack                    |           | *
case     | raidfight                             |           | hub+battle+popup
shows    | MainPanel/Message                     | !dealt <color=green>0 ( | -
click    | MainPanel/Yes                         |           | *
case     | raidfight                             |           | hub+battle+menu+popup
shows    | MainPanel/Message                     | !dealt <color=green>0 ( | -
click    | MainPanel/Yes                         |           | *
end      | raidfight                             |           | *
click    | Menu/Page0/BtnOnlineRaid              |           | hub+village+raid+raidwindow
shows    | RaidWindow/AttacksLeft                | 0/1       | -
shows    | RaidWindow/DamageDealt                | !dealt: 0 | -
click    | RaidWindow/BtnLeaderboard             |           | hub+village+raid+raidwindow+raidboard
click    | RaidLeaderboard/Window/TitleBand/Close |          | hub+village+raid+raidwindow
click    | RaidWindow/BtnClose                   |           | hub+village
click    | VillageScreen/BtnBack                 |           | hub

# Leave by the back key's quit dialog.
key      | escape                                |           | hub+quit
click    | CanvasQuit/Main/BtnQuit               |           | quit
