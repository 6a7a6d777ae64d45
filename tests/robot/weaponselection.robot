# The weapon selection trial in the window, taken by a level-60 Jounin (weaponselection.seed.json)
# who has not begun the Special Jounin exam. The trial starts with its window and plays its own
# lines. In the first stage the box that holds the listed weapon is watched while the boxes
# close and move, then opened; in the second a box holding no listed weapon is opened, which
# costs a heart, and the trial is given up: it records nothing and the village is back.
# The player robot plays it in the window (see platform/sdl/robot.h); every step:
# action | widget path | argument | the screens open once it has settled [| expected faults].

timeout 60

screen  specialexam   SpecialJouninExam
screen  selection     CanvasWeaponSelectionMiniGame/SpawnPoints
screen  stageclear    CanvasWeaponSelectionMiniGame/StageClear
screen  verdict       CanvasWeaponSelectionMiniGame/Result

wait     |                                       |           | hub+title+terms
click    | MessagePanel/Window/BtnOk             |           | hub+title
click    | MainMenu/BtnPlay                      |           | hub+saves
click    | SaveSelection/Slots/Slot0             |           | hub+saves
click    | SaveSelection/BtnPlay                 |           | *
loop     | welcome                               | 4         | hub+village
case     | welcome                               |           | hub+village+rateus
click    | RateUs/BtnClose                       |           | *
end      | welcome                               |           | *

# The first stage's window: the proctor's lines over it, then the board.
click    | VillageScreen/RankProgress            |           | *
click    | SpecialJouninExam/CanvasSummary/BtnStage1 |       | *
click    | SpecialJouninExam/CanvasSummary/BtnBegin |        | *
loop     | intro                                 | 12        | hub+village+specialexam+selection
case     | intro                                 |           | hub+village+specialexam+selection+dialogue
click    | CanvasDialogue/Bg                     |           | *
end      | intro                                 |           | *
shows    | CanvasWeaponSelectionMiniGame/Stage   | Stage 1/3 | hub+village+specialexam+selection

# Stage 1: three boxes open on their weapons; the one listed beside the board is watched.
click    | CanvasWeaponSelectionMiniGame/BtnBegin |          | *
note     | CanvasWeaponSelectionMiniGame/WeaponsTracker/Slot1/Weapon | wanted | *
notename | CanvasWeaponSelectionMiniGame/SpawnPoints/*/*~{wanted} | holder | *
gone     | CanvasWeaponSelectionMiniGame/WeaponsTracker/Slot2 |   | *
# Closed and moved about; once they stand still it is opened.
click    | CanvasWeaponSelectionMiniGame/SpawnPoints/*/{holder} |  | hub+village+specialexam+selection+stageclear
see      | CanvasWeaponSelectionMiniGame/SpawnPoints/*/{holder}/OpenBox/Check | | *

# Stage 2: six boxes, four weapons listed; an open box that holds none of them is watched.
shows    | CanvasWeaponSelectionMiniGame/Stage   | Stage 2/3 | *
note     | CanvasWeaponSelectionMiniGame/WeaponsTracker/Slot4/Weapon | w4 | *
note     | CanvasWeaponSelectionMiniGame/WeaponsTracker/Slot1/Weapon | w1 | *
note     | CanvasWeaponSelectionMiniGame/WeaponsTracker/Slot2/Weapon | w2 | *
note     | CanvasWeaponSelectionMiniGame/WeaponsTracker/Slot3/Weapon | w3 | *
notename | CanvasWeaponSelectionMiniGame/SpawnPoints/*/*~box_open~!{w1},{w2},{w3},{w4} | stranger | *
click    | CanvasWeaponSelectionMiniGame/SpawnPoints/*/{stranger} |  | *
see      | CanvasWeaponSelectionMiniGame/SpawnPoints/*/{stranger}/OpenBox/Wrong | | *
see      | CanvasWeaponSelectionMiniGame/HeartGrid/*~heart_empty |  | hub+village+specialexam+selection

# Given up: the failed picture, the proctor's lines, and the village again.
click    | CanvasWeaponSelectionMiniGame/BtnGiveUp |         | hub+village+specialexam+selection+verdict
loop     | failed                                | 12        | hub+village
case     | failed                                |           | hub+village+specialexam+selection+verdict+dialogue
click    | CanvasDialogue/Bg                     |           | *
end      | failed                                |           | *
click    | VillageScreen/RankProgress            |           | *
gone     | CanvasSummary/BtnStage1/Completed     |           | *
click    | SpecialJouninExam/CanvasSummary/BtnClose |        | hub+village
