# The exams' skill minigames in the window, taken by a level-80 Special Jounin
# (fruitslicing.seed.json) whose Ninja Tutor exam has reached its third stage.
# The fruit slicing trial: every fruit is tapped as it flies up until the first stage ends
# with all its targets hit; in the second stage nothing is tapped, so its targets fall away
# and a heart is lost; then the trial is given up and the exam closes with nothing recorded.
# The player robot plays it in the window (see platform/sdl/robot.h); every step:
# action | widget path | argument | the screens open once it has settled [| expected faults].

timeout 60

screen  tutorexam     NinjaTutorExam
screen  fruit         MinigameFruitNinja/Main
screen  banner        MinigameFruitNinja/StageChangePopUp
screen  trialfailed   MinigameFruitNinja/Failed

wait     |                                       |           | hub+title+terms
click    | MessagePanel/Window/BtnOk             |           | hub+title
click    | MainMenu/BtnPlay                      |           | hub+saves
click    | SaveSelection/Slots/Slot0             |           | hub+saves
click    | SaveSelection/BtnPlay                 |           | *
loop     | arrive                                | 4         | hub+village
case     | arrive                                |           | hub+village+rateus
click    | RateUs/BtnClose                       |           | *
end      | arrive                                |           | *

# The Ninja Tutor exam's third stage: its opening, the curtain, then the trial.
click    | VillageScreen/RankProgress            |           | *
click    | NinjaTutorExam/CanvasSummary/BtnStage3 |          | *
click    | NinjaTutorExam/CanvasSummary/BtnBegin |           | *
loop     | intro                                 | 12        | hub+tutorexam+fruit
case     | intro                                 |           | hub+village+tutorexam+dialogue
click    | CanvasDialogue/Bg                     |           | *
end      | intro                                 |           | *
shows    | MinigameFruitNinja/Stage              | Stage: 0/3 | hub+tutorexam+fruit

# The first stage: its announcement and countdown, then every fruit tapped as it flies up
# (never a bomb), until the stage ends.
click    | MinigameFruitNinja/BtnStart           |           | hub+tutorexam+fruit+banner
shows    | MinigameFruitNinja/StageChangePopUp/Text | New Round Starting... | -
gone     | MinigameFruitNinja/StageChangePopUp   |           | hub+tutorexam+fruit
shows    | MinigameFruitNinja/TargetCount        | Target: 4/4 | -
tap      | MinigameFruitNinja/Main/Field/Peach,Melon,Persimmon | until | hub+tutorexam+fruit+banner
shows    | MinigameFruitNinja/StageChangePopUp/Text | Stage Clear | hub+tutorexam+fruit+banner
shows    | MinigameFruitNinja/TargetCount        | Target: 0/4 | *

# The second stage: nothing tapped, so its targets are missed and a heart goes.
shows    | MinigameFruitNinja/Stage              | Stage: 2/3 | *
gone     | MinigameFruitNinja/StageChangePopUp   |           | *
shows    | MinigameFruitNinja/StageChangePopUp/Text | Missed 6 targets | *
shows    | MinigameFruitNinja/StageChangePopUp/Text | New Round Starting... | *

# Given up: the failed banner, the closing lines, and the village again.
click    | MinigameFruitNinja/BtnGiveUp          |           | *
see      | MinigameFruitNinja/Failed             |           | *
loop     | failed                                | 12        | hub+village
case     | failed                                |           | hub+tutorexam+fruit+trialfailed+dialogue
click    | CanvasDialogue/Bg                     |           | *
case     | failed                                |           | hub+tutorexam+fruit+dialogue
click    | CanvasDialogue/Bg                     |           | *
end      | failed                                |           | *
click    | VillageScreen/RankProgress            |           | *
gone     | CanvasSummary/BtnStage3/Completed     |           | *
click    | NinjaTutorExam/CanvasSummary/BtnClose |           | hub+village
