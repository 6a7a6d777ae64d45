# The village's pages, its buildings sliding in and out and the event board; the expedition
# office and a run's first area.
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
# road, a loaded panel, and the event board (open: the seeded world runs an event).
click    | MainHub/Menu/BtnVillage               |           | hub+village
see      | VillageScreen/StillSpot/PlayerStill   |           | hub+village
click    | VillageScreen/RankProgress            |           | hub+village+exam
click    | ChuninExam/CanvasSummary/BtnClose     |           | hub+village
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
click    | Menu/Page3/BtnEventBoard              |           | hub+events
shows    | EventScreen/Clock/TimeLeft            | d         | -
click    | EventScreen/Clock/BtnHelp             |           | hub+events+popup
shows    | MainPanel/Message                     | Time left | -
click    | MainPanel/Yes                         |           | hub+events
click    | EventScreen/BtnBack                   |           | hub+village
click    | VillageScreen/BtnBack                 |           | hub

# The expedition office: a rank not reached says so, the own rank shows the day's attempt and
# the route of the run, Back returns to the ranks; the start leaves for the first of ten areas
# (too strong for a new character, so the player retreats), and the office then counts the
# attempt as spent.
click    | MainHub/Menu/BtnVillage               |           | hub+village
click    | Menu/Page0/BtnExpedition              |           | hub+village+expedition
click    | CanvasExpedition/Body/Menu/Chunin     |           | hub+village+expedition+popup
shows    | MainPanel/Message                     | Chunin rank yet | -
click    | MainPanel/Yes                         |           | hub+village+expedition
click    | CanvasExpedition/Body/Menu/Genin      |           | hub+village+expedition+confirm
shows    | Confirmation/Card/AttacksLeft         | 1/1       | -
see      | Route/CanvasNodeMap/Grid/Node0        |           | hub+village+expedition+confirm
click    | Confirmation/Card/BtnBack             |           | hub+village+expedition
click    | CanvasExpedition/Body/Menu/Genin      |           | hub+village+expedition+confirm
click    | Confirmation/Card/BtnStart            |           | *
loop     | expedition                            | 40        | hub+village
case     | expedition                            |           | hub+battle+menu
shows    | CanvasBattleInfo/Info                 | Area: 1/10 | -
click    | Commands/BtnRun                       |           | hub+battle+menu+popup
click    | MainPanel/Yes                         |           | *
case     | expedition                            |           | hub+battle+menu+short
click    | Commands/BtnRun                       |           | hub+battle+menu+short+popup
click    | MainPanel/Yes                         |           | *
end      | expedition                            |           | *
click    | Menu/Page0/BtnExpedition              |           | hub+village+expedition
click    | CanvasExpedition/Body/Menu/Genin      |           | hub+village+expedition+confirm
shows    | Confirmation/Card/AttacksLeft         | 0/1       | -
click    | Confirmation/Card/BtnStart            |           | hub+village+expedition+confirm+popup
shows    | MainPanel/Message                     | once every 18 hours | -
click    | MainPanel/Yes                         |           | hub+village+expedition+confirm
click    | CanvasExpedition/BtnClose             |           | hub+village
click    | VillageScreen/BtnBack                 |           | hub


# Leave by the back key's quit dialog.
key      | escape                                |           | hub+quit
click    | CanvasQuit/Main/BtnQuit               |           | quit
