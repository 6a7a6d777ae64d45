# The title screen with its main menu up, terms agreed, then left alone (bench_window's idle case).
timeout 120

screen  title         CanvasTitleScreen/MainMenu
screen  terms         CanvasTitleScreen/MessagePanel
screen  hub           Game/MainHub
screen  popup         OverlayManager/CanvasOverlay
overlay loading       CanvasLoading
overlay transition    CanvasTransition
error   error         CanvasError

wait     |                                       |           | hub+title+terms
click    | MessagePanel/Window/TosAgree          |           | hub+title+terms
click    | MessagePanel/Window/BtnOk             |           | hub+title
idle     |                                       |           | *
