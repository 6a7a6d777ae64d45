# The hub: both chats, the bottom row, a generated battle left at once, the settings, the
# right-hand menu and the jutsu loadout.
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

# Both chats open, refuse a level-1 message with a notice, close, and leave the menus reachable.
click    | PlayerMenu/BtnGlobalChat              |           | hub+chat
type     | ChatPanel/ChatInput                   | Hello     | hub+chat
click    | ChatPanel/Send                        |           | hub+chat+popup
shows    | MainPanel/Message                     | level 10  | -
click    | MainPanel/Yes                         |           | hub+chat
click    | ChatPanel/Close                       |           | hub
click    | PlayerMenu/BtnWorldChat               |           | hub+worldchat
type     | WorldChatPanel/ChatInput              | Hello     | hub+worldchat
key      | enter                                 |           | hub+worldchat+popup
shows    | MainPanel/Message                     | level 5   | -
click    | MainPanel/Yes                         |           | hub+worldchat
click    | WorldChatPanel/Close                  |           | hub

# The bottom row.
click    | MainHub/Menu/BtnVillage               |           | hub+village
click    | VillageScreen/BtnBack                 |           | hub
click    | MainHub/Menu/BtnEvents                |           | hub+events
click    | EventScreen/BtnBack                   |           | hub
click    | MainHub/Menu/BtnGuild                 |           | hub+guild
click    | GuildScreen/BtnBack                   |           | hub
click    | MainHub/Menu/BtnNinjaTower            |           | hub+tower
click    | NinjaTowerScreen/BtnBack              |           | hub

# A generated battle: the field is set up behind the curtain, then the player leaves it
# (the first turn may already have opened the command menu).
click    | MainHub/Menu/BtnBattle                |           | *
click    | BattleScreen/BtnLeave                 |           | hub

# Settings: change the music volume and the frame counter, save, and find them in the file.
click    | MainHub/Menu/BtnSettings              |           | hub+settings
clickat  | Window/BgmSlider                      | 0.25,0.5  | hub+settings
click    | Window/ShowFps                        |           | hub+settings
click    | Window/BtnSave                        |           | hub+settings+popup
saved    | bgmVol                                | !=1       | -
saved    | isFpsShow                             | =0        | -
click    | MainPanel/Yes                         |           | hub

# The right-hand menu.
click    | PlayerMenu/BtnProfile                 |           | hub+profile
click    | BtnRename                             |           | hub+profile+rename
type     | RenamePanel/TfNewName                 | Robotic   | hub+profile+rename
click    | RenamePanel/BtnConfirm                |           | hub+profile+rename+popup
shows    | MainPanel/Message                     | 350 tokens | -
click    | MainPanel/Yes                         |           | hub+profile+rename+popup
shows    | MainPanel/Message                     | Insufficient Tokens | -
click    | MainPanel/Yes                         |           | hub+profile+rename
click    | BtnHelp                               |           | hub+profile+rename+help | covered by CanvasProfile/Window/PanelHelp
click    | PanelHelp/BtnClose                    |           | hub+profile+rename
click    | RenamePanel/BtnClose                  |           | hub+profile
click    | CanvasProfile/Window/BtnClose         |           | hub
click    | PlayerMenu/BtnItems                   |           | hub+items
click    | CanvasItems/Window/BtnClose           |           | hub
click    | PlayerMenu/BtnGear                    |           | hub+gear
click    | CanvasGear/Window/BtnClose            |           | hub
click    | PlayerMenu/BtnTeam                    |           | hub+team
click    | CanvasTeam/Window/BtnClose            |           | hub
click    | PlayerMenu/BtnMailbox                 |           | hub+mailbox
click    | CanvasMailbox/Frame/TitleBand/Close   |           | hub

# The jutsu loadout: the starting jutsu moves from the first place to the third, a preset is
# renamed, and the places are saved.
click    | PlayerMenu/BtnJutsu                   |           | hub+jutsu
click    | CanvasJutsu/Window/Tabwater           |           | hub+jutsu
click    | Window/List/Content/Ripple Palm       |           | hub+jutsu | covered by CanvasJutsu/Window/ClickBlocker
see      | CanvasJutsu/Window/ClickBlocker       |           | hub+jutsu | covered by CanvasJutsu/Window/ClickBlocker
click    | EquippedPanel/EquippedJutsuSlot3      |           | hub+jutsu
gone     | CanvasJutsu/Window/ClickBlocker       |           | hub+jutsu
click    | CanvasJutsu/Window/BtnRename          |           | hub+jutsu+presetname
type     | PresetRenameDialogue/Panel/NewPresetName   | Robo set  | hub+jutsu+presetname
click    | PresetRenameDialogue/Panel/BtnConfirm    |           | hub+jutsu+popup
shows    | MainPanel/Message                     | Robo set  | -
click    | MainPanel/Yes                         |           | hub+jutsu
click    | CanvasJutsu/Window/BtnSave            |           | hub+jutsu+popup
shows    | MainPanel/Message                     | Jutsus saved! | -
click    | MainPanel/Yes                         |           | hub+jutsu
click    | CanvasJutsu/Window/BtnClose           |           | hub


# Leave by the back key's quit dialog.
key      | escape                                |           | hub+quit
click    | CanvasQuit/Main/BtnQuit               |           | quit
