# The PvP hall in the window with the strong character (wonpvp.seed.json: 12 online wins, 300
# PvP coins): an arena battle against a stored character of its level, won and counted; the
# live lobby's chat, written in; the season's first reward claimed; a name colour and a callout
# bought in the PvP shop.
# The player robot plays it in the window (see platform/sdl/robot.h); every step:
# action | widget path | argument | the screens open once it has settled [| expected faults].

timeout 60

screen  arena         CanvasPvp/CanvasArena
screen  seasonrewards PvpSeasonalRewards/MainPanel
screen  pvpshop       CanvasPvpShop/Window

wait     |                                       |           | hub+title+terms
click    | MessagePanel/Window/BtnOk             |           | hub+title
click    | MainMenu/BtnPlay                      |           | hub+saves
click    | SaveSelection/Slots/Slot0             |           | hub+saves
click    | SaveSelection/BtnPlay                 |           | hub+village+rateus
click    | RateUs/BtnClose                       |           | hub+village
click    | VillageScreen/BtnArrowRight           |           | hub+village
click    | VillageScreen/BtnArrowRight           |           | hub+village
click    | Menu/Page2/BtnPvpHall                 |           | hub+village+pvphall

# The arena finds a stored character of level 80; the battle is fought to its result.
click    | CanvasPvp/Body/BtnArena               |           | *
shows    | CanvasArena/Record/Wins               | 0         | *
click    | CanvasArena/BtnFight                  |           | *
loop     | arena                                 | 150       | hub+battle+result
case     | arena                                 |           | hub+battle+menu
tap      | Field/*                               |           | hub+battle+menu
click    | NinjutsuSet/Slot2                     |           | hub+battle+menu+card
click    | SkillInfo/BtnUse                      |           | *
case     | arena                                 |           | hub+battle+qte
see      | CanvasQteJutsu/Sequence/*/Letter      |           | hub+battle+qte
keyof    | CanvasQteJutsu/Sequence/*/Letter      | all       | *
case     | arena                                 |           | hub+battle+menu+cooling
tap      | Field/*                               |           | hub+battle+menu+cooling
click    | Commands/BtnAttack                    |           | *
case     | arena                                 |           | hub+battle+menu+short
tap      | Field/*                               |           | hub+battle+menu+short
click    | Commands/BtnAttack                    |           | *
case     | arena                                 |           | hub+battle+menu+cooling+short
tap      | Field/*                               |           | hub+battle+menu+cooling+short
click    | Commands/BtnAttack                    |           | *
end      | arena                                 |           | *
click    | CanvasMissionComplete/BtnContinue     |           | *
click    | CanvasPvp/Body/BtnArena               |           | *
shows    | CanvasArena/Record/Wins               | 1         | *
shows    | CanvasArena/Record/TokenSavings       | 1         | *
click    | CanvasArena/BtnClose                  |           | hub+village+pvphall

# The live lobby: a line in its chat, shown back as plain text.
click    | CanvasPvp/Body/BtnLivePvp             |           | hub+village+pvphall+lobby
type     | LobbyChat/ChatInput                   | Who fights <b>me</b>? | *
click    | LobbyChat/BtnSend                     |           | *
shows    | LogView/Content/ChatLog               | Who fights | *
shows    | LobbyChat/LogCount                    | /500      | *

# The season's track: the 5-win reward claimed.
click    | CanvasLivePvp/BtnSeasonRewards        |           | *
click    | MainPanel/List/Content/Reward5        |           | *
click    | ItemDetailsPopup/MainPanel/BtnAction1 |           | * | covered by GameManager/OverlayManager/CanvasOverlay/ConfirmationPanel
click    | MainPanel/Yes                         |           | *
click    | MainPanel/Yes                         |           | *
see      | Content/Reward5/Checkmark             |           | *
click    | PvpSeasonalRewards/MainPanel/BtnClose |           | *
click    | CanvasLivePvp/BtnClose                |           | hub+village+pvphall

# The shop: a name colour and a callout bought with PvP coins.
click    | CanvasPvp/Body/BtnPvpShop             |           | *
shows    | CanvasPvpShop/Window/PvpCoin          | 300       | *
click    | Content/NameColor1                    |           | *
click    | MainPanel/Yes                         |           | *
click    | MainPanel/Yes                         |           | *
see      | Content/NameColor1/Owned              |           | *
click    | PvpShopMenu/Tabcallout                |           | *
click    | Content/Callout1                      |           | *
click    | MainPanel/Yes                         |           | *
click    | MainPanel/Yes                         |           | *
shows    | CanvasPvpShop/Window/PvpCoin          | 230       | *
click    | CanvasPvpShop/Window/BtnClose         |           | hub+village+pvphall
