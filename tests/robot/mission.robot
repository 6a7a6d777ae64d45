# The village's pages and buildings, the event board, and the first story mission won.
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

# The village: the figure, its pages, buildings sliding in and out, an exam from the rank
# road, a loaded panel, and the event board (closed: the local world runs no event).
click    | MainHub/Menu/BtnVillage               |           | hub+village
see      | VillageScreen/StillSpot/PlayerStill   |           | hub+village
click    | VillageScreen/RankProgress            |           | hub+village+exam
click    | ChuninExam/BtnClose                   |           | hub+village
click    | VillageScreen/BtnArrowRight           |           | hub+village
click    | Menu/Page1/BtnTalentAcademy           |           | hub+village+academy
see      | CanvasTalentAcademy/Body/BtnTalents   |           | hub+village+academy
click    | CanvasTalentAcademy/BtnClose          |           | hub+village
click    | Menu/Page1/BtnBlacksmith              |           | hub+village+blacksmith
click    | CanvasBlacksmith/BtnClose             |           | hub+village
click    | VillageScreen/BtnArrowRight           |           | hub+village
click    | Menu/Page2/BtnTavern                  |           | hub+village+tavern
click    | CanvasTavern/BtnClose                 |           | hub+village
click    | VillageScreen/BtnArrowRight           |           | hub+village
gone     | VillageScreen/BtnArrowRight           |           | hub+village
click    | Menu/Page3/BtnGacha                   |           | hub+village+gacha
click    | CanvasGacha/Window/BtnClose           |           | hub+village
click    | VillageScreen/BtnArrowLeft            |           | hub+village
click    | VillageScreen/BtnArrowLeft            |           | hub+village
click    | VillageScreen/BtnArrowLeft            |           | hub+village
see      | Menu/Page0/BtnKageRoom                |           | hub+village
click    | VillageScreen/BtnArrowRight           |           | hub+village
click    | VillageScreen/BtnArrowRight           |           | hub+village
click    | VillageScreen/BtnArrowRight           |           | hub+village
click    | Menu/Page3/BtnEventBoard              |           | hub+events+popup
shows    | MainPanel/Message                     | now over  | -
click    | MainPanel/Yes                         |           | hub+events
shows    | EventScreen/Clock/TimeLeft            | 00d 00h 00m | -
click    | EventScreen/Clock/BtnHelp             |           | hub+events+popup
shows    | MainPanel/Message                     | Time left | -
click    | MainPanel/Yes                         |           | hub+events
click    | EventScreen/BtnBack                   |           | hub+village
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
