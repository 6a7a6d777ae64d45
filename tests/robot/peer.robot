# A second game beside the window: a headless peer on the window's store enters the game
# and makes its room while the window's player goes to the village; then the peer is asked
# to stop and leaves no room behind.
# The player robot plays it in the window (see platform/sdl/robot.h); every step:
# action | widget path | argument | the screens open once it has settled [| expected faults].

timeout 60

wait     |                                       |           | hub+title+terms
peer     | live_peer.pvp                         |           | hub+title+terms
click    | MessagePanel/Window/BtnOk             |           | hub+title
click    | MainMenu/BtnPlay                      |           | hub+saves
click    | SaveSelection/Slots/Slot0             |           | hub+saves
click    | SaveSelection/BtnPlay                 |           | hub+village
peerwait |                                       | pvp room live_peer host | hub+village
peerstop |                                       |           | hub+village
peerwait |                                       | pvp stopped | hub+village
