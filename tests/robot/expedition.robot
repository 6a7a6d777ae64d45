# The expedition office and a run's first area.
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
