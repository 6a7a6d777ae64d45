# A whole battle with the command menu. Overdrive on, so jutsu casts run their quick-time
# event. Each turn taps an enemy; when the jutsu of the third place (where the loadout put
# it) is ready and paid for, the player opens the item picker and goes back, opens a
# fighter's effect preview (it stands in for the menu until Close gives the menu back) and
# casts the jutsu; else attacks (cooling down; Retreat asks first and stays on No) or charges
# (short of CP). The event is played by its letter keys; each stage goes on by its Go; the
# result, or the defeat, leads back.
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
screen  towerboard    NinjaTowerScreen/Leaderboard/Window
screen  fame          NinjaTowerScreen/HallOfFame/Window
screen  battle        BattleScreen
screen  effects       BattleScreen/CanvasEffectsPreview
screen  daily         VillageScreen/DailyRewards
screen  free          VillageScreen/FreeRewards
screen  academy       VillageScreen/CanvasTalentAcademy
screen  talents       VillageScreen/CanvasTalentAcademy/CanvasTalent
screen  ritual        VillageScreen/CanvasTalentAcademy/CanvasTalentRitual
screen  kinjutsu      VillageScreen/CanvasTalentAcademy/CanvasSecretKinjutsuRitual
screen  blacksmith    VillageScreen/CanvasBlacksmith
screen  props         VillageScreen/CanvasProps
screen  element       VillageScreen/CanvasElementChange
screen  jutsuacademy  VillageScreen/CanvasJutsuAcademy
screen  pets          VillageScreen/CanvasPets
screen  tavern        VillageScreen/CanvasTavern
screen  hunting       VillageScreen/CanvasHuntingHouse
screen  hunt          CanvasHuntingHouse/OfflineHunt
screen  special       CanvasHuntingHouse/SpecialHunt
screen  gacha         VillageScreen/CanvasGacha
screen  exam          ChuninExam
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
screen  kage          VillageScreen/CanvasKageRoom
screen  raid          VillageScreen/CanvasOnlineRaid
screen  raidwindow    CanvasOnlineRaid/Body/RaidWindow
screen  raidboard     CanvasOnlineRaid/RaidLeaderboard
screen  raidrewards   CanvasOnlineRaid/Rewards
screen  raidhistory   CanvasOnlineRaid/RaidHistory
screen  pastboard     CanvasOnlineRaid/HistoryLeaderboard
screen  details       CanvasKageRoom/Body/Scroll/MissionDetails
screen  dialogue      CanvasDialogue/Bg
screen  levelup       CanvasLevelUp/LevelUpScreen
screen  adventure     VillageScreen/CanvasAdventure
screen  challenges    CanvasAdventure/Body/ChallengeBoard
screen  vizodu        MtVizoduScreen

screen  starrewards   CanvasKageRoom/Body/Scroll/MissionStarReward
screen  itemdetails   CanvasOverlay/ItemDetailsPopup
screen  tptraining    VillageScreen/CanvasTpTraining

screen  menu          BattleScreen/CanvasBattlePlayerMenu
screen  cooling       CanvasBattlePlayerMenu/Sets/NinjutsuSet/Slot2/Cooldown
screen  short         CanvasBattlePlayerMenu/Sets/NinjutsuSet/Slot2/NotEnoughCp
screen  card          CanvasBattlePlayerMenu/SkillInfo
screen  qte           BattleScreen/CanvasQteJutsu
screen  battleitems   BattleScreen/CanvasBattleItemSelect
screen  nextstage     BattleScreen/NextStagePointer
screen  result        BattleScreen/CanvasMissionComplete
screen  expedition    VillageScreen/CanvasExpedition
screen  confirm       CanvasExpedition/Body/Confirmation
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
click    | Form/BtnProceed                       |           | hub+village+free+daily+tutorial
click    | TutorialFirstPlay/Closing/BtnDone     |           | hub+village+free+daily
click    | DailyRewards/BtnClose                 |           | hub+village+free
click    | FreeRewards/BtnClose                  |           | hub+village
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

# The village: the figure, its pages, buildings sliding in and out, an exam from the rank
# road, a loaded panel, and the event board (open: the seeded world runs an event).
click    | MainHub/Menu/BtnVillage               |           | hub+village
see      | VillageScreen/StillSpot/PlayerStill   |           | hub+village
click    | VillageScreen/RankProgress            |           | hub+village+exam
click    | ChuninExam/BtnClose                   |           | hub+village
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

# A story mission from the Kage room: grade D, its first mission (hard shows double gold, then
# normal is chosen), the opening dialogue line by line (a first showing has no skip), the
# battle fought by attacks, the closing lines, the result with its rewards, and back.
click    | MainHub/Menu/BtnVillage               |           | hub+village
click    | Menu/Page0/BtnKageRoom                |           | hub+village+kage
click    | GradeSelect/BtnGradeD                 |           | hub+village+kage+starrewards
shows    | StarsPanel/Stars                      | 0/9       | -
click    | Missions/Mission0                     |           | hub+village+kage+details
click    | MissionDetails/BtnDifficulty2         |           | hub+village+kage+details
shows    | MissionDetails/GoldReward             | 200       | -
click    | MissionDetails/BtnDifficulty1         |           | hub+village+kage+details
shows    | MissionDetails/GoldReward             | 100       | -
click    | MissionDetails/BtnAccept              |           | hub+village+kage+details+dialogue
gone     | CanvasDialogue/Bg/BtnSkip             |           | hub+village+kage+details+dialogue
shows    | Box/Line                              | eyes open. | -
click    | CanvasDialogue/Bg                     |           | hub+village+kage+details+dialogue
shows    | Box/Line                              | looking for? | -
click    | CanvasDialogue/Bg                     |           | hub+village+kage+details+dialogue
shows    | Box/Line                              | rice terraces. | -
click    | CanvasDialogue/Bg                     |           | *
loop     | mission                               | 120       | hub+village
case     | mission                               |           | hub+battle+menu
tap      | Field/*                               |           | hub+battle+menu
click    | Commands/BtnAttack                    |           | *
case     | mission                               |           | hub+battle+menu+short
tap      | Field/*                               |           | hub+battle+menu+short
click    | Commands/BtnAttack                    |           | *
case     | mission                               |           | hub+battle+nextstage
click    | NextStagePointer/BtnGo                |           | *
case     | mission                               |           | hub+battle+dialogue
click    | CanvasDialogue/Bg                     |           | *
case     | mission                               |           | hub+battle+result
shows    | CanvasMissionComplete/GoldReward      | 100       | -
click    | CanvasMissionComplete/BtnContinue     |           | *
case     | mission                               |           | hub+battle+result+levelup
click    | CanvasLevelUp/BtnOk                   |           | *
case     | mission                               |           | hub+village+tutorial
click    | Tutorials/*/Closing/BtnDone           |           | *
case     | mission                               |           | hub+village+kage
click    | CanvasKageRoom/BtnClose               |           | *
case     | mission                               |           | hub+village+kage+details
click    | CanvasKageRoom/BtnClose               |           | *
end      | mission                               |           | *
click    | VillageScreen/BtnBack                 |           | hub

# A whole battle with the command menu. Overdrive on, so jutsu casts run their quick-time
# event. Each turn taps an enemy; when the jutsu of the third place (where the loadout put
# it) is ready and paid for, the player opens the item picker and goes back, opens a fighter's effect preview (it stands in for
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
click    | Commands/BtnItems                     |           | hub+battle+battleitems
see      | CanvasBattleItemSelect/Title          |           | hub+battle+battleitems
click    | CanvasBattleItemSelect/BtnBack        |           | hub+battle+menu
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

# The forge and the props: the blacksmith opens on its weapons and refuses a recipe the new
# character lacks the materials for, its gear tab lists its recipe; the props building marks
# the white name colour; the element change building says no item is held.
click    | MainHub/Menu/BtnVillage               |           | hub+village
click    | VillageScreen/BtnArrowRight           |           | hub+village
click    | Menu/Page1/BtnBlacksmith              |           | hub+village+blacksmith
see      | BlacksmithMenu/List/Content/Kilnheart Hatchet |   | hub+village+blacksmith
click    | Content/Kilnheart Hatchet/BtnForge    |           | hub+village+blacksmith+popup
shows    | MainPanel/Message                     | enough materials | -
click    | MainPanel/Yes                         |           | hub+village+blacksmith
click    | BlacksmithMenu/Tabgear                |           | hub+village+blacksmith
see      | BlacksmithMenu/List/Content/Riverstone Vest |     | hub+village+blacksmith
click    | CanvasBlacksmith/BtnClose             |           | hub+village
click    | Menu/Page1/BtnProps                   |           | hub+village+props
see      | CanvasProps/Body/NameColors/NameColor0/Checkmark |  | hub+village+props
click    | CanvasProps/BtnClose                  |           | hub+village
click    | Menu/Page1/BtnElementChange           |           | hub+village+element
shows    | CanvasElementChange/Body/Note         | no element change item | -
click    | CanvasElementChange/BtnClose          |           | hub+village
click    | VillageScreen/BtnBack                 |           | hub

# The talent academy: a talent's preview and price, the talent screen with its TP offers and
# the talent ritual, each saying what a new character still lacks.
click    | MainHub/Menu/BtnVillage               |           | hub+village
click    | VillageScreen/BtnArrowRight           |           | hub+village
click    | Menu/Page1/BtnTalentAcademy           |           | hub+village+academy
click    | CanvasTalentAcademy/Body/ListExtreme/Talent0 |    | hub+village+academy
see      | CanvasTalentAcademy/Body/TalentInfo/BtnTokenBuy | | hub+village+academy
click    | CanvasTalentAcademy/Body/TalentInfo/BtnTokenBuy | | hub+village+academy+popup
shows    | MainPanel/Message                     | Level requirement | -
click    | MainPanel/Yes                         |           | hub+village+academy
click    | CanvasTalentAcademy/Body/BtnTalents   |           | hub+village+academy+talents+popup
shows    | MainPanel/Message                     | You don't have an extreme talent | -
click    | MainPanel/Yes                         |           | hub+village+academy+talents
click    | CanvasTalent/BtnBuyTp                 |           | hub+village+academy+talents
see      | CanvasTalent/BuyTpPanel/tp1_100_50    |           | hub+village+academy+talents
click    | CanvasTalent/BuyTpPanel/BtnClose      |           | hub+village+academy+talents
click    | CanvasTalent/BtnClose                 |           | hub+village+academy
click    | CanvasTalentAcademy/Body/BtnTalentRitual |        | hub+village+academy+popup
shows    | MainPanel/Message                     | Jonin rank | -
click    | MainPanel/Yes                         |           | hub+village+academy
click    | CanvasTalentAcademy/BtnClose          |           | hub+village
click    | VillageScreen/BtnBack                 |           | hub

# The ninja tower from the village: the season, the energy and its help, the season's
# leaderboard, the hall of fame's first season, the reward refused to a new character outside
# the top 50, and back to the village.
click    | MainHub/Menu/BtnVillage               |           | hub+village
click    | Menu/Page0/BtnNinjaTower              |           | hub+tower
shows    | NinjaTowerScreen/SeasonCard/Season    | Season 2  | -
shows    | NinjaTowerScreen/ClimbCard/Energy     | Energy: 3/3 | -
click    | ClimbCard/BtnEnergyHelp               |           | hub+tower+popup
shows    | MainPanel/Message                     | GMT+8     | -
click    | MainPanel/Yes                         |           | hub+tower
click    | RewardCard/BtnLeaderboard             |           | hub+tower+towerboard
shows    | Leaderboard/Window/List/Content/Rank1/PlayerName | Mizuki | -
click    | Leaderboard/Window/TitleBand/Close    |           | hub+tower
click    | RewardCard/BtnHallOfFame              |           | hub+tower+fame
shows    | HallOfFame/Window/Season              | 1         | -
click    | HallOfFame/Window/BtnShow             |           | hub+tower+towerboard
shows    | Leaderboard/Window/List/Content/Rank1/PlayerName | Daigo | -
click    | Leaderboard/Window/TitleBand/Close    |           | hub+tower
click    | RewardCard/BtnClaimReward             |           | hub+tower+popup
shows    | MainPanel/Message                     | top 50    | -
click    | MainPanel/Yes                         |           | hub+tower
click    | NinjaTowerScreen/BtnBack              |           | hub+village
click    | VillageScreen/BtnBack                 |           | hub

# The adventure building: the challenge board refuses a challenge above the new character's
# level, asks before one it may start (answered No), and goes back to the menu; Mt. Vizodu's
# free search puts its monsters on the mountain, the energy is spent, and the way back leads
# to the village.
click    | MainHub/Menu/BtnVillage               |           | hub+village
click    | Menu/Page0/BtnAdventure               |           | hub+village+adventure
click    | Menu/Challenges/BtnChallenges         |           | hub+village+adventure+challenges
see      | ChallengeBoard/Grid/Challenge0/Title  |           | hub+village+adventure+challenges
click    | Grid/Challenge4/BtnStart              |           | hub+village+adventure+challenges+popup
shows    | MainPanel/Message                     | Level required: 30 | -
click    | MainPanel/Yes                         |           | hub+village+adventure+challenges
click    | Grid/Challenge3/BtnStart              |           | hub+village+adventure+challenges+popup
shows    | MainPanel/Message                     | Begin Lantern Thieves challenge? | -
click    | MainPanel/No                          |           | hub+village+adventure+challenges
click    | CanvasAdventure/BtnBack               |           | hub+village+adventure
click    | Menu/MtVizodu/BtnMtVizodu             |           | hub+vizodu
shows    | EnergyPanel/LblEnergy                 | Energy: 1/1 | -
click    | SearchPanel/BtnSearch                 |           | hub+vizodu+popup
shows    | MainPanel/Message                     | costs 1 energy | -
click    | MainPanel/Yes                         |           | hub+vizodu
see      | MtVizoduScreen/MonsterPoints/*/Name   |           | hub+vizodu
shows    | EnergyPanel/LblEnergy                 | Energy: 0/1 | -
click    | MtVizoduScreen/BtnBack                |           | hub+village
click    | VillageScreen/BtnBack                 |           | hub

# The jutsu academy and the pets: the wind tab refuses a jutsu above the character's level
# and teaches its first one, which then shows as owned; the pets screen says where pets
# come from (a new character owns none).
click    | MainHub/Menu/BtnVillage               |           | hub+village
click    | VillageScreen/BtnArrowRight           |           | hub+village
click    | Menu/Page1/BtnJutsuAcademy            |           | hub+village+jutsuacademy
see      | AcademyMenu/List/Content/Spark Flick  |           | hub+village+jutsuacademy
click    | AcademyMenu/TabWind                   |           | hub+village+jutsuacademy
click    | Content/Sky Step Dance                |           | hub+village+jutsuacademy+popup
shows    | MainPanel/Message                     | level requirement | -
click    | MainPanel/Yes                         |           | hub+village+jutsuacademy
click    | Content/Gust Palm                     |           | hub+village+jutsuacademy+popup
shows    | MainPanel/Message                     | enroll    | -
click    | MainPanel/Yes                         |           | hub+village+jutsuacademy+popup
shows    | MainPanel/Message                     | successfully learned Gust Palm | -
click    | MainPanel/Yes                         |           | hub+village+jutsuacademy
see      | Content/Gust Palm/Owned               |           | hub+village+jutsuacademy
click    | CanvasJutsuAcademy/BtnClose           |           | hub+village
click    | Menu/Page1/BtnPets                    |           | hub+village+pets
shows    | CanvasPets/Body/NoPets                | no pets yet | -
click    | CanvasPets/BtnClose                   |           | hub+village
click    | VillageScreen/BtnBack                 |           | hub

# The online raid: the boss with its share of HP and the free attack, its leaderboard, the
# reward tiers, a past raid's leaderboard and its claim (a new character is not in its top 50);
# then the free attack is fought until the player falls, the damage is settled and the result
# confirmed, and the village comes back with the attack used.
click    | MainHub/Menu/BtnVillage               |           | hub+village
click    | Menu/Page0/BtnOnlineRaid              |           | hub+village+raid+raidwindow
shows    | RaidWindow/BossHp                     | HP: 74.60000% | -
shows    | RaidWindow/AttacksLeft                | 1/1       | -
shows    | RaidWindow/DamageDealt                | Your total damage dealt: 0 | -
click    | RaidWindow/BtnLeaderboard             |           | hub+village+raid+raidwindow+raidboard
shows    | RaidLeaderboard/Window/List/Content/Rank1/PlayerName | Mizuki | -
click    | RaidLeaderboard/Window/TitleBand/Close |          | hub+village+raid+raidwindow
click    | RaidWindow/BtnRewards                 |           | hub+village+raid+raidwindow+raidrewards
shows    | Rewards/Tier_top40to50/Reward0/Name   | 100 tokens | -
click    | Rewards/BtnClose                      |           | hub+village+raid+raidwindow
click    | RaidWindow/BtnHistory                 |           | hub+village+raid+raidwindow+raidhistory
see      | RaidHistory/Choice                    |           | hub+village+raid+raidwindow+raidhistory
click    | RaidHistory/BtnNext                   |           | hub+village+raid+raidwindow+raidhistory+pastboard
shows    | HistoryLeaderboard/Window/List/Content/Rank1/PlayerName | Daigo | -
click    | HistoryLeaderboard/Window/TitleBand/Close |       | hub+village+raid+raidwindow+raidhistory
click    | RaidHistory/BtnClaim                  |           | hub+village+raid+raidwindow+raidhistory+popup
shows    | MainPanel/Message                     | Only the top 50 | -
click    | MainPanel/Yes                         |           | hub+village+raid+raidwindow+raidhistory
click    | RaidHistory/BtnClose                  |           | hub+village+raid+raidwindow
click    | RaidWindow/BtnAttack                  |           | *
loop     | raidfight                             | 150       | hub+village
case     | raidfight                             |           | hub+battle+menu
tap      | Field/*                               |           | hub+battle+menu
click    | Commands/BtnAttack                    |           | *
case     | raidfight                             |           | hub+battle+menu+short
tap      | Field/*                               |           | hub+battle+menu+short
click    | Commands/BtnAttack                    |           | *
case     | raidfight                             |           | hub+battle+menu+cooling
tap      | Field/*                               |           | hub+battle+menu+cooling
click    | Commands/BtnAttack                    |           | *
case     | raidfight                             |           | hub+battle+menu+cooling+short
tap      | Field/*                               |           | hub+battle+menu+cooling+short
click    | Commands/BtnAttack                    |           | *
case     | raidfight                             |           | hub+battle+qte
keyof    | CanvasQteJutsu/Sequence/*/Letter      | all       | *
case     | raidfight                             |           | hub+battle+popup
shows    | MainPanel/Message                     | Raid finished | -
click    | MainPanel/Yes                         |           | *
case     | raidfight                             |           | hub+battle+menu+popup
shows    | MainPanel/Message                     | Raid finished | -
click    | MainPanel/Yes                         |           | *
end      | raidfight                             |           | *
click    | Menu/Page0/BtnOnlineRaid              |           | hub+village+raid+raidwindow
shows    | RaidWindow/AttacksLeft                | 0/1       | -
click    | RaidWindow/BtnClose                   |           | hub+village
click    | VillageScreen/BtnBack                 |           | hub

# The secret kinjutsu ritual from the talent academy: a new Genin is turned away at its door
# and the academy stays open behind the notice.
click    | MainHub/Menu/BtnVillage               |           | hub+village
click    | VillageScreen/BtnArrowRight           |           | hub+village
click    | Menu/Page1/BtnTalentAcademy           |           | hub+village+academy
click    | CanvasTalentAcademy/Body/BtnSecretKinjutsu |      | hub+village+academy+popup
shows    | MainPanel/Message                     | at-least Chunin rank | -
click    | MainPanel/Yes                         |           | hub+village+academy
click    | CanvasTalentAcademy/BtnClose          |           | hub+village
click    | VillageScreen/BtnBack                 |           | hub

# The star rewards and the TP trainings: grade D's rewards stand beside its list, a reward's
# details offer the claim, which says how many stars a third of the grade is; the training hall
# lists the day's trainings and asks before one begins.
click    | MainHub/Menu/BtnVillage               |           | hub+village
click    | Menu/Page0/BtnKageRoom                |           | hub+village+kage
click    | GradeSelect/BtnGradeD                 |           | hub+village+kage+starrewards
shows    | MissionStarReward/Reward0/Icon/Name   | Token     | -
shows    | MissionStarReward/Reward0/Icon/Need   | 3 stars   | -
shows    | MissionStarReward/Reward1/Icon/Name   | Emberfang Tanto | -
click    | MissionStarReward/Reward0             |           | hub+village+kage+starrewards+popup+itemdetails
shows    | ItemDetailsPopup/MainPanel/ItemName   | Token     | -
click    | ItemDetailsPopup/MainPanel/BtnAction1 |           | hub+village+kage+starrewards+popup+itemdetails
shows    | MainPanel/Message                     | at-least 3 stars | -
click    | MainPanel/Yes                         |           | hub+village+kage+starrewards+popup+itemdetails
click    | ItemDetailsPopup/MainPanel/BtnClose   |           | hub+village+kage+starrewards
click    | CanvasKageRoom/BtnBack                |           | hub+village+kage
click    | CanvasKageRoom/BtnClose               |           | hub+village
click    | VillageScreen/BtnArrowRight           |           | hub+village
click    | Menu/Page1/BtnTpTraining              |           | hub+village+tptraining
shows    | Trainings/Training0/Name              | Terrace Drill | -
shows    | Trainings/Training0/TpValue           | 2         | -
click    | Trainings/Training0                   |           | hub+village+tptraining+popup
shows    | MainPanel/Message                     | Begin TP training Terrace Drill? | -
click    | MainPanel/No                          |           | hub+village+tptraining
click    | CanvasTpTraining/BtnClose             |           | hub+village
click    | VillageScreen/BtnBack                 |           | hub

# The hunting house and the tavern: the offline hunt opens on its first boss with the drops,
# its level gate refuses the new character, a second boss is chosen, the special hunt shows its
# own grid; the tavern lists the mercenaries for hire beside the rumours.
click    | MainHub/Menu/BtnVillage               |           | hub+village
click    | Menu/Page0/BtnHuntingHouse            |           | hub+village+hunting
click    | MainMenu/Hunt/BtnHunt                 |           | hub+village+hunting+hunt
see      | OfflineHunt/Window/Drops/Drop2        |           | hub+village+hunting+hunt
click    | OfflineHunt/Window/BtnFight           |           | hub+village+hunting+hunt+popup
shows    | MainPanel/Message                     | Level required: 10 | -
click    | MainPanel/Yes                         |           | hub+village+hunting+hunt
click    | OfflineHunt/Window/Bosses/Boss1       |           | hub+village+hunting+hunt
shows    | OfflineHunt/Window/Name               | Hollow Monk | -
click    | OfflineHunt/Window/BtnClose           |           | hub+village+hunting
click    | MainMenu/SpecialHunt/BtnSpecialHunt   |           | hub+village+hunting+special
shows    | SpecialHunt/Window/Name               | Elder Golem | -
click    | SpecialHunt/Window/BtnClose           |           | hub+village+hunting
click    | CanvasHuntingHouse/BtnClose           |           | hub+village
click    | VillageScreen/BtnArrowRight           |           | hub+village
click    | VillageScreen/BtnArrowRight           |           | hub+village
click    | Menu/Page2/BtnTavern                  |           | hub+village+tavern
see      | Mercenaries/Grid/ene_tobren/BtnRecruit |          | hub+village+tavern
click    | Mercenaries/Grid/ene_kaseth/BtnRecruit |          | hub+village+tavern+popup
shows    | MainPanel/Message                     | level must be higher | -
click    | MainPanel/Yes                         |           | hub+village+tavern
click    | CanvasTavern/BtnClose                 |           | hub+village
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
