# The player robot's round through the game on a fresh machine (see platform/sdl/robot.h).
# Every step: action | widget path | argument | the screens open once it has settled.

timeout 60

screen  title         CanvasTitleScreen/MainMenu
screen  terms         CanvasTitleScreen/MessagePanel
screen  saves         CanvasTitleScreen/SaveSelection
screen  creation      CanvasTitleScreen/CharCustomization
screen  hub           Game/MainHub
screen  village       VillageScreen
screen  events        EventScreen
screen  guild         GuildScreen
screen  tower         NinjaTowerScreen
screen  battle        BattleScreen
screen  effects       BattleScreen/CanvasEffectsPreview
screen  daily         VillageScreen/DailyRewards
screen  announcement  CanvasAnnouncement/Frame
screen  tutorial      Tutorials/*
screen  settings      CanvasSettings/Body
screen  profile       CanvasProfile/Window
screen  items         CanvasItems/Window
screen  gear          CanvasGear/Window
screen  team          CanvasTeam/Window
screen  jutsu         CanvasJutsu/Window
screen  presetname    CanvasJutsu/PresetRenameDialogue/Panel
screen  mailbox       CanvasMailbox/Frame
screen  chat          CanvasGlobalChat/ChatPanel
screen  worldchat     CanvasWorldChat/WorldChatPanel
screen  quit          CanvasQuit/Main
screen  rename        CanvasProfile/Window/RenamePanel
screen  help          CanvasProfile/Window/PanelHelp
screen  popup         OverlayManager/CanvasOverlay
screen  menu          BattleScreen/CanvasBattlePlayerMenu
screen  cooling       CanvasBattlePlayerMenu/Sets/NinjutsuSet/Slot2/Cooldown
screen  short         CanvasBattlePlayerMenu/Sets/NinjutsuSet/Slot2/NotEnoughCp
screen  card          CanvasBattlePlayerMenu/SkillInfo
screen  qte           BattleScreen/CanvasQteJutsu
screen  nextstage     BattleScreen/NextStagePointer
screen  result        BattleScreen/CanvasMissionComplete
overlay loading       CanvasLoading
overlay transition    CanvasTransition
error   error         CanvasError

# action | target                                | argument  | expected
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
click    | SaveSelection/BtnPlay                 |           | hub+creation
type     | CharCustomization/Form/TfName         | Robota    | hub+creation
click    | Form/BtnWater                         |           | hub+creation
click    | Form/BtnProceed                       |           | hub+village+daily+tutorial
click    | TutorialFirstPlay/Closing/BtnDone     |           | hub+village+daily
click    | DailyRewards/BtnClose                 |           | hub+village
see      | CanvasPlayerStatus/Portrait/HeadMale/Hair |       | hub+village
see      | CanvasPlayerStatus/Rank               |           | hub+village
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

# The bottom row. A level-1 character whose first-play tutorial is seen meets the second
# village tutorial on its next visit, as the game manager's tutorial gates have it.
click    | MainHub/Menu/BtnVillage               |           | hub+village+tutorial
click    | TutorialPostFirstMission/Closing/BtnDone |        | hub+village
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
click    | BtnHelp                               |           | hub+profile+rename+help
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
click    | Window/List/Content/Ripple Palm       |           | hub+jutsu
see      | CanvasJutsu/Window/ClickBlocker       |           | hub+jutsu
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

# A whole battle with the command menu. Overdrive on, so jutsu casts run their quick-time
# event. Each turn taps an enemy; when the jutsu of the third place (where the loadout put
# it) is ready and paid for, the player opens a fighter's effect preview (it stands in for
# the menu until Close gives the menu back) and casts the jutsu; else attacks (cooling down;
# Retreat asks first and stays on No) or charges (short of CP). The event is played by its
# letter keys; each stage goes on by its Go; the result, or the defeat, leads back.
click    | PlayerMenu/BtnProfile                 |           | hub+profile
click    | CanvasProfile/Window/Identity/ToggleOverdrive  |           | hub+profile
click    | OverdriveTutorial/Page0/BtnNext       |           | hub+profile
click    | OverdriveTutorial/Page1/BtnNext       |           | hub+profile
click    | CanvasProfile/Window/BtnClose         |           | hub
click    | MainHub/Menu/BtnBattle                |           | *
loop     | battle                                | 150       | hub+village
case     | battle                                |           | hub+battle+menu
tap      | Field/*                               |           | hub+battle+menu
see      | Field/*/Pointer/TargetPointer         |           | hub+battle+menu
click    | CanvasEffects/BtnPreview              |           | hub+battle+effects
see      | CanvasEffectsPreview/Title            |           | hub+battle+effects
click    | CanvasEffectsPreview/BtnClose         |           | hub+battle+menu
see      | CanvasEffects/BtnPreview              |           | hub+battle+menu
click    | NinjutsuSet/Slot2                     |           | hub+battle+menu+card
click    | SkillInfo/BtnUse                      |           | *
case     | battle                                |           | hub+battle+menu+cooling
tap      | Field/*                               |           | hub+battle+menu+cooling
click    | Commands/BtnRun                       |           | hub+battle+menu+cooling+popup
shows    | MainPanel/Message                     | retreat   | -
click    | MainPanel/No                          |           | hub+battle+menu+cooling
click    | Commands/BtnAttack                    |           | *
case     | battle                                |           | hub+battle+menu+short
click    | Commands/BtnCharge                    |           | *
case     | battle                                |           | hub+battle+menu+cooling+short
click    | Commands/BtnCharge                    |           | *
case     | battle                                |           | hub+battle+qte
see      | CanvasQteJutsu/Sequence/*/Letter      |           | hub+battle+qte
keyof    | CanvasQteJutsu/Sequence/*/Letter      | all       | *
case     | battle                                |           | hub+battle+nextstage
click    | NextStagePointer/BtnGo                |           | *
case     | battle                                |           | hub+battle+result
click    | CanvasMissionComplete/BtnContinue     |           | *
case     | battle                                |           | hub+village+tutorial
click    | Tutorials/*/Closing/BtnDone           |           | *
end      | battle                                |           | *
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
click    | SaveSelection/BtnPlay                 |           | hub+village
see      | CanvasPlayerStatus/Portrait/HeadMale/Hair |       | hub+village
see      | CanvasPlayerStatus/Rank               |           | hub+village
click    | VillageScreen/BtnBack                 |           | hub
key      | escape                                |           | hub+quit
click    | CanvasQuit/Main/BtnQuit               |           | quit
