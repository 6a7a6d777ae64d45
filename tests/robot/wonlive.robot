# A live match in the window against a second game: a headless peer on the same store makes
# its room and waits; the window's strong character walks to the PvP hall, opens the live
# lobby, fights, and is paired with the peer's room. Each own turn attacks (the peer attacks
# too, on its own turns) until the peer's fighter falls; the result panel books the win and
# its PvP coins, and leads back to the hall in the village. The peer's own end is the loss.
# The player robot plays it in the window (see platform/sdl/robot.h); every step:
# action | widget path | argument | the screens open once it has settled [| expected faults].

timeout 90

wait     |                                       |           | hub+title+terms
see      | MessagePanel/Window/TosAgree/Box/Check |          | hub+title+terms
peer     | live_peer.pvp                         |           | hub+title+terms
click    | MessagePanel/Window/BtnOk             |           | hub+title
click    | MainMenu/BtnPlay                      |           | hub+saves
click    | SaveSelection/Slots/Slot0             |           | hub+saves
click    | SaveSelection/BtnPlay                 |           | hub+village+rateus
click    | RateUs/BtnClose                       |           | hub+village
peerwait |                                       | pvp room live_peer host | hub+village

# The hall on the village's second page, then the lobby with the character's record.
click    | VillageScreen/BtnArrowRight           |           | hub+village
click    | VillageScreen/BtnArrowRight           |           | hub+village
click    | Menu/Page2/BtnPvpHall                 |           | hub+village+pvphall
click    | CanvasPvp/Body/BtnLivePvp             |           | hub+village+pvphall+lobby
shows    | Record/Wins                           | 0         | -
shows    | Record/Losses                         | 0         | -

# Fight finds the peer's room; the battle opens on the versus intro and the turn order. A
# live battle is left only by Retreat, which tells the other side.
click    | CanvasLivePvp/BtnFight                |           | *
loop     | live                                  | 200       | hub+battle+strip+pvpresult
case     | live                                  |           | hub+battle+strip+menu+pvptimer
see      | CanvasPvpTimer/SecText                |           | hub+battle+strip+menu+pvptimer
gone     | BattleScreen/BtnLeave                 |           | hub+battle+strip+menu+pvptimer
click    | Commands/BtnAttack                    |           | *
end      | live                                  |           | *
shows    | CanvasPvpComplete/Title               | You Win   | hub+battle+strip+pvpresult
see      | RewardGrid/RewardPvpCoin              |           | hub+battle+strip+pvpresult
# Back in the hall it came from, the lobby counts the win.
click    | CanvasPvpComplete/BtnBackToVillage    |           | hub+village+pvphall
peerwait |                                       | pvp end You Lose | hub+village+pvphall
click    | CanvasPvp/Body/BtnLivePvp             |           | hub+village+pvphall+lobby
shows    | Record/Wins                           | 1         | hub+village+pvphall+lobby
shows    | Record/Losses                         | 0         | hub+village+pvphall+lobby
click    | CanvasLivePvp/BtnClose                |           | hub+village+pvphall
