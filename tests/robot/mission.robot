# The first story mission won.
# The player robot plays it in the window (see platform/sdl/robot.h); every step:
# action | widget path | argument | the screens open once it has settled [| expected faults].

timeout 60

# Back on the same machine: the terms stay agreed, and the character plays from its slot
# into the village, its tutorials all seen.
wait     |                                       |           | hub+title+terms
see      | MessagePanel/Window/TosAgree/Box/Check |          | hub+title+terms
click    | MessagePanel/Window/BtnOk             |           | hub+title
click    | MainMenu/BtnPlay                      |           | hub+saves
click    | SaveSelection/Slots/Slot0             |           | hub+saves
click    | SaveSelection/BtnPlay                 |           | hub+village
click    | VillageScreen/BtnBack                 |           | hub

# A story mission from the Kage room: grade D, its first mission (hard shows double gold, then
# normal is chosen), the opening dialogue line by line (a first showing has no skip), the
# battle fought by attacks, the closing lines, the result with its rewards, and back.
click    | MainHub/Menu/BtnVillage               |           | hub+village
click    | Menu/Page0/BtnKageRoom                |           | hub+village+kage
click    | GradeSelect/BtnGradeD                 |           | hub+village+kage+starrewards
shows    | StarsPanel/Stars                      | 0/9       | -
click    | Missions/Mission0                     |           | hub+village+kage+details
click    | MissionDetails/BtnDifficulty2         |           | hub+village+kage+details
shows    | MissionDetails/GoldReward             | 200       | -
click    | MissionDetails/BtnDifficulty1         |           | hub+village+kage+details
shows    | MissionDetails/GoldReward             | 100       | -
click    | MissionDetails/BtnAccept              |           | hub+village+kage+details+dialogue
gone     | CanvasDialogue/Bg/BtnSkip             |           | hub+village+kage+details+dialogue
shows    | Box/Line                              | eyes open. | -
click    | CanvasDialogue/Bg                     |           | hub+village+kage+details+dialogue
shows    | Box/Line                              | looking for? | -
click    | CanvasDialogue/Bg                     |           | hub+village+kage+details+dialogue
shows    | Box/Line                              | rice terraces. | -
click    | CanvasDialogue/Bg                     |           | *
loop     | mission                               | 120       | hub+village
case     | mission                               |           | hub+battle+menu
tap      | Field/*                               |           | hub+battle+menu
click    | Commands/BtnAttack                    |           | *
case     | mission                               |           | hub+battle+menu+short
tap      | Field/*                               |           | hub+battle+menu+short
click    | Commands/BtnAttack                    |           | *
case     | mission                               |           | hub+battle+nextstage
click    | NextStagePointer/BtnGo                |           | *
case     | mission                               |           | hub+battle+dialogue
click    | CanvasDialogue/Bg                     |           | *
case     | mission                               |           | hub+battle+result
shows    | CanvasMissionComplete/GoldReward      | 100       | -
click    | CanvasMissionComplete/BtnContinue     |           | *
case     | mission                               |           | hub+battle+result+levelup
click    | CanvasLevelUp/BtnOk                   |           | *
case     | mission                               |           | hub+village+tutorial+dialogue
click    | CanvasDialogue/Bg                     |           | *
case     | mission                               |           | hub+village+tutorial
click    | Tutorials/*/Closing/BtnDone           |           | *
case     | mission                               |           | hub+village+kage
click    | CanvasKageRoom/BtnClose               |           | *
case     | mission                               |           | hub+village+kage+details
click    | CanvasKageRoom/BtnClose               |           | *
end      | mission                               |           | *
click    | VillageScreen/BtnBack                 |           | hub


# Leave by the back key's quit dialog.
key      | escape                                |           | hub+quit
click    | CanvasQuit/Main/BtnQuit               |           | quit
