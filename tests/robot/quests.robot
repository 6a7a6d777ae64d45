# The village's contests as a new character meets them: the ninja tower, the adventure
# building and Mt. Vizodu, the star rewards and TP trainings, the hunting house and the tavern.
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

# The ninja tower from the village: the season, the energy and its help, the season's
# leaderboard, the hall of fame's first season, the reward refused to a new character outside
# the top 50, and back to the village.
click    | MainHub/Menu/BtnVillage               |           | hub+village
click    | Menu/Page0/BtnNinjaTower              |           | hub+village+towerentry
shows    | CanvasNinjaTower/Body/Main/Line       | Three energy a day | -
click    | CanvasNinjaTower/Body/Main/BtnGo      |           | hub+tower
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
click    | ItemDetailsPopup/MainPanel/BtnAction1 |           | hub+village+kage+starrewards+popup+itemdetails | covered by GameManager/OverlayManager/CanvasOverlay/ConfirmationPanel
shows    | MainPanel/Message                     | at-least 3 stars | - | covered by GameManager/OverlayManager/CanvasOverlay/ConfirmationPanel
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


# Leave by the back key's quit dialog.
key      | escape                                |           | hub+quit
click    | CanvasQuit/Main/BtnQuit               |           | quit
