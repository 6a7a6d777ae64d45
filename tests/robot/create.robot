# A new player on a fresh machine: the title screen and its terms, the save selection and
# the character creation, the first village visit, the quit dialog, and a log out and back in.
# The data folder it leaves is where every other script starts.
# The player robot plays it in the window (see platform/sdl/robot.h); every step:
# action | widget path | argument | the screens open once it has settled [| expected faults].

timeout 60

# The title screen and the terms: OK says why it waits for the tick, the tick shows.
wait     |                                       |           | hub+title+terms
gone     | MessagePanel/Window/TosAgree/Box/Check |          | hub+title+terms
refused  | MessagePanel/Window/BtnOk             |           | hub+title+terms+popup
shows    | MainPanel/Message                     | agree     | -
click    | MainPanel/Yes                         |           | hub+title+terms
click    | MessagePanel/Window/TosAgree          |           | hub+title+terms
see      | MessagePanel/Window/TosAgree/Box/Check |          | hub+title+terms
click    | MessagePanel/Window/BtnOk             |           | hub+title

# The save selection: Play and a locked slot say why they refuse; then a new character.
click    | MainMenu/BtnPlay                      |           | hub+saves
refused  | SaveSelection/BtnPlay                 |           | hub+saves+popup
shows    | MainPanel/Message                     | Choose a character slot first | -
click    | MainPanel/Yes                         |           | hub+saves
refused  | SaveSelection/Slots/Slot1             |           | hub+saves+popup
shows    | MainPanel/Message                     | This slot is locked | -
click    | MainPanel/Yes                         |           | hub+saves
click    | SaveSelection/Slots/Slot0             |           | hub+saves
# The instructor's introduction opens the creation. A first showing offers no skip: each
# line, once written out, is tapped on to the next.
click    | SaveSelection/BtnPlay                 |           | hub+creation+dialogue
gone     | CanvasDialogue/Bg/BtnSkip             |           | hub+creation+dialogue
shows    | Box/Name                              | Instructor Haruvel | -
shows    | Box/Line                              | tell me who you are. | -
click    | CanvasDialogue/Bg                     |           | hub+creation+dialogue
shows    | Box/Line                              | the village will call you. | -
click    | CanvasDialogue/Bg                     |           | hub+creation
type     | CharCustomization/Form/TfName         | Robota    | hub+creation
click    | Form/BtnWater                         |           | hub+creation
# Its closing lines greet the new name; the same conversation seen before now offers the
# skip, which leads to the village with the first tutorial, whose own dialogue plays before
# its closing card.
click    | Form/BtnProceed                       |           | hub+creation+dialogue
see      | CanvasDialogue/Bg/BtnSkip             |           | hub+creation+dialogue
shows    | Box/Line                              | Robota    | -
click    | CanvasDialogue/Bg/BtnSkip             |           | *
loop     | welcome                               | 20        | hub+village+free+daily+tutorial
case     | welcome                               |           | hub+village+free+daily+tutorial+dialogue
click    | CanvasDialogue/Bg                     |           | *
end      | welcome                               |           | *
click    | TutorialFirstPlay/Closing/BtnDone     |           | hub+village+free+daily
click    | DailyRewards/MainPanel/BtnClose       |           | hub+village+free
click    | FreeRewards/MainPanel/BtnClose        |           | hub+village
see      | CanvasPlayerStatus/Portrait/HeadMale/Hair |       | hub+village
see      | CanvasPlayerStatus/Rank               |           | hub+village
click    | VillageScreen/BtnBack                 |           | hub

# The back key opens the quit dialog and closes it again; then log out and come back.
key      | escape                                |           | hub+quit
key      | escape                                |           | hub
key      | escape                                |           | hub+quit
click    | CanvasQuit/Main/BtnLogout             |           | hub+title+terms
see      | MessagePanel/Window/TosAgree/Box/Check |          | hub+title+terms
click    | MessagePanel/Window/BtnOk             |           | hub+title
click    | MainMenu/BtnPlay                      |           | hub+saves
click    | SaveSelection/Slots/Slot0             |           | hub+saves
# A level-1 character whose first-play tutorial is seen meets the second village tutorial on
# its next visit, as the game manager's tutorial gates have it; its line is the instructor's.
click    | SaveSelection/BtnPlay                 |           | hub+village+tutorial+dialogue
shows    | Box/Name                              | Instructor Haruvel | -
loop     | second                                | 12        | hub+village+tutorial
case     | second                                |           | hub+village+tutorial+dialogue
click    | CanvasDialogue/Bg                     |           | *
end      | second                                |           | *
click    | TutorialPostFirstMission/Closing/BtnDone |        | hub+village
see      | CanvasPlayerStatus/Portrait/HeadMale/Hair |       | hub+village
see      | CanvasPlayerStatus/Rank               |           | hub+village
click    | VillageScreen/BtnBack                 |           | hub
key      | escape                                |           | hub+quit
click    | CanvasQuit/Main/BtnQuit               |           | quit
