# The weapon weights trial in the window, taken by a level-80 Special Jounin (weights.seed.json)
# who has not begun the Ninja Tutor exam. The first stage is passed by weighing both plates
# against the legend, as a player adds up what they see, and naming the heavier; then the
# lighter plate is named until the third heart is lost, the hearts for tokens are declined,
# and the exam closes with nothing recorded.
# The player robot plays it in the window (see platform/sdl/robot.h); every step:
# action | widget path | argument | the screens open once it has settled [| expected faults].

timeout 60

screen  tutorexam     NinjaTutorExam
screen  weights       CanvasMinigameWeaponWeight/Field
screen  banner        CanvasMinigameWeaponWeight/StageChangePopUp
screen  choosing      CanvasMinigameWeaponWeight/Field/BtnChooseLeft
screen  verdict       CanvasMinigameWeaponWeight/Field/FeedbackLeft,FeedbackRight
screen  trialfailed   CanvasMinigameWeaponWeight/Failed

wait     |                                       |           | hub+title+terms
click    | MessagePanel/Window/BtnOk             |           | hub+title
click    | MainMenu/BtnPlay                      |           | hub+saves
click    | SaveSelection/Slots/Slot0             |           | hub+saves
click    | SaveSelection/BtnPlay                 |           | *
loop     | arrive                                | 4         | hub+village
case     | arrive                                |           | hub+village+rateus
click    | RateUs/BtnClose                       |           | *
end      | arrive                                |           | *

# The Ninja Tutor exam's first stage: its opening, the curtain, then the trial.
click    | VillageScreen/RankProgress            |           | *
click    | NinjaTutorExam/CanvasSummary/BtnStage1 |          | *
click    | NinjaTutorExam/CanvasSummary/BtnBegin |           | *
loop     | intro                                 | 12        | hub+tutorexam+weights
case     | intro                                 |           | hub+village+tutorexam+dialogue
click    | CanvasDialogue/Bg                     |           | *
end      | intro                                 |           | *
shows    | CanvasMinigameWeaponWeight/Round      | Round: 1/3 | hub+tutorexam+weights
shows    | CanvasMinigameWeaponWeight/Stage      | Stage: 1/7 | -

# The countdown, then both plates loaded and the legend below them.
click    | CanvasMinigameWeaponWeight/BtnStart   |           | hub+tutorexam+weights+banner
gone     | CanvasMinigameWeaponWeight/StageChangePopUp |     | hub+tutorexam+weights+choosing
see      | CanvasMinigameWeaponWeight/WeaponsGrid/Entry2/Weight |  | -

# Weighed as a player adds it up: each weapon on a plate is worth what the legend gives it.
clickmost | Field/BtnChooseLeft=Field/LeftPlateGrid/*/Icon ; Field/BtnChooseRight=Field/RightPlateGrid/*/Icon | CanvasMinigameWeaponWeight/WeaponsGrid/* | hub+tutorexam+weights+verdict
see      | CanvasMinigameWeaponWeight/Field/*~correct |      | *
gone     | CanvasMinigameWeaponWeight/Life/*~heart_empty |   | *
shows    | CanvasMinigameWeaponWeight/Stage      | Stage: 2/7 | *

# The lighter plate named each stage, until the third heart is gone and tokens are asked for.
loop     | wrong                                 | 30        | hub+tutorexam+weights+verdict+popup
case     | wrong                                 |           | hub+tutorexam+weights+choosing
clickleast | Field/BtnChooseLeft=Field/LeftPlateGrid/*/Icon ; Field/BtnChooseRight=Field/RightPlateGrid/*/Icon | CanvasMinigameWeaponWeight/WeaponsGrid/* | *
case     | wrong                                 |           | hub+tutorexam+weights+verdict
wait     |                                       |           | *
case     | wrong                                 |           | hub+tutorexam+weights+verdict+banner
wait     |                                       |           | *
case     | wrong                                 |           | hub+tutorexam+weights+banner
wait     |                                       |           | *
end      | wrong                                 |           | *
gone     | CanvasMinigameWeaponWeight/Life/*~heart_full |    | hub+tutorexam+weights+verdict+popup
shows    | MainPanel/Message                     | restore 3 hearts for 150 tokens | -

# Declined: the failed banner, the closing lines, and the village again.
click    | MainPanel/No                          |           | *
see      | CanvasMinigameWeaponWeight/Failed     |           | *
loop     | failed                                | 12        | hub+village
case     | failed                                |           | hub+tutorexam+weights+verdict+trialfailed+dialogue
click    | CanvasDialogue/Bg                     |           | *
case     | failed                                |           | hub+tutorexam+weights+verdict+dialogue
click    | CanvasDialogue/Bg                     |           | *
case     | failed                                |           | hub+tutorexam+weights+dialogue
click    | CanvasDialogue/Bg                     |           | *
end      | failed                                |           | *
click    | VillageScreen/RankProgress            |           | *
gone     | CanvasSummary/BtnStage1/Completed     |           | *
click    | NinjaTutorExam/CanvasSummary/BtnClose |           | hub+village
