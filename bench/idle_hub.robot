# The village hub of a new character, the instructor's introduction and the welcome panels
# closed, then left alone
# (bench_window's idle case).
timeout 120

screen  title         CanvasTitleScreen/MainMenu
screen  terms         CanvasTitleScreen/MessagePanel
screen  saves         CanvasTitleScreen/SaveSelection
screen  creation      CanvasTitleScreen/CharCustomization
screen  hub           Game/MainHub
screen  village       VillageScreen
screen  daily         VillageScreen/DailyRewards
screen  free          VillageScreen/FreeRewards
screen  tutorial      Tutorials/*
screen  dialogue      CanvasDialogue/Bg
screen  popup         OverlayManager/CanvasOverlay
overlay loading       CanvasLoading
overlay transition    CanvasTransition
error   error         CanvasError

wait     |                                       |           | hub+title+terms
click    | MessagePanel/Window/TosAgree          |           | hub+title+terms
click    | MessagePanel/Window/BtnOk             |           | hub+title
click    | MainMenu/BtnPlay                      |           | hub+saves
click    | SaveSelection/Slots/Slot0             |           | hub+saves
click    | SaveSelection/BtnPlay                 |           | *
shows    | Box/Line                              | tell me who you are. | *
click    | CanvasDialogue/Bg                     |           | *
shows    | Box/Line                              | call you. | *
click    | CanvasDialogue/Bg                     |           | hub+creation
type     | CharCustomization/Form/TfName         | Robota    | hub+creation
click    | Form/BtnWater                         |           | hub+creation
click    | Form/BtnProceed                       |           | *
shows    | Box/Line                              | open to you now. | *
click    | CanvasDialogue/Bg                     |           | *
shows    | Box/Line                              | keep it waiting. | *
click    | CanvasDialogue/Bg                     |           | *
# The first-play tutorial talks through the dialogue box, as many lines as it has.
loop     | tutorial                              | 30        | hub+village+free+daily+tutorial
case     | tutorial                              |           | hub+village+free+daily+tutorial+dialogue
click    | CanvasDialogue/Bg                     |           | *
end      | tutorial                              |           | *
click    | TutorialFirstPlay/Closing/BtnDone     |           | hub+village+free+daily
click    | DailyRewards/BtnClose                 |           | hub+village+free
click    | FreeRewards/BtnClose                  |           | hub+village
idle     |                                       |           | *
