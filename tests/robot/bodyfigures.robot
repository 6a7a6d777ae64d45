# The body figures trial in the window, taken by a level-80 Special Jounin (bodyfigures.seed.json)
# whose Ninja Tutor exam has reached its second stage. In the first round each figure that
# slides between the doors is remembered, and the cells showing them are picked in that order;
# in the second nothing is picked, so its time runs out until the third heart is gone; the
# hearts for tokens are declined and the exam closes with nothing recorded.
# The player robot plays it in the window (see platform/sdl/robot.h); every step:
# action | widget path | argument | the screens open once it has settled [| expected faults].

timeout 60

screen  tutorexam     NinjaTutorExam
screen  bodyfigures   CanvasMinigameBodyFigures/Lane
screen  banner        CanvasMinigameBodyFigures/StageChangePopUp
screen  grid          CanvasMinigameBodyFigures/SelectionGrid
screen  blocker       CanvasMinigameBodyFigures/ClickBlocker
screen  trialfailed   CanvasMinigameBodyFigures/Failed

wait     |                                       |           | hub+title+terms
click    | MessagePanel/Window/BtnOk             |           | hub+title
click    | MainMenu/BtnPlay                      |           | hub+saves
click    | SaveSelection/Slots/Slot0             |           | hub+saves
click    | SaveSelection/BtnPlay                 |           | *
loop     | arrive                                | 4         | hub+village
case     | arrive                                |           | hub+village+rateus
click    | RateUs/BtnClose                       |           | *
end      | arrive                                |           | *

# The Ninja Tutor exam's second stage: its opening, the curtain, then the trial.
click    | VillageScreen/RankProgress            |           | *
click    | NinjaTutorExam/CanvasSummary/BtnStage2 |          | *
click    | NinjaTutorExam/CanvasSummary/BtnBegin |           | *
loop     | intro                                 | 12        | hub+tutorexam+bodyfigures
case     | intro                                 |           | hub+village+tutorexam+dialogue
click    | CanvasDialogue/Bg                     |           | *
end      | intro                                 |           | *
shows    | CanvasMinigameBodyFigures/RoundText   | Round 0/3 | hub+tutorexam+bodyfigures

# The first round: two figures slide past, one after the other; each is remembered.
click    | CanvasMinigameBodyFigures/BtnStart    |           | *
note     | CanvasMinigameBodyFigures/Lane/Slider | first     | *
note     | CanvasMinigameBodyFigures/Lane/Slider | second    | *
shows    | CanvasMinigameBodyFigures/RoundText   | Round 1/3 | *

# Picked in the order they came.
click    | CanvasMinigameBodyFigures/SelectionGrid/*~{first}  |  | hub+tutorexam+bodyfigures+grid
shows    | SelectionGrid/*~{first}/Badge/Text    | 1         | -
click    | CanvasMinigameBodyFigures/SelectionGrid/*~{second} |  | *
shows    | CanvasMinigameBodyFigures/StageChangePopUp/Text | Correct! | *
shows    | CanvasMinigameBodyFigures/RoundText   | Round 2/3 | *

# The second round: nothing picked, so each try's time runs out and costs a heart.
loop     | idle                                  | 60        | hub+tutorexam+bodyfigures+popup
case     | idle                                  |           | hub+tutorexam+bodyfigures
wait     |                                       |           | *
case     | idle                                  |           | hub+tutorexam+bodyfigures+banner
wait     |                                       |           | *
case     | idle                                  |           | hub+tutorexam+bodyfigures+grid
wait     |                                       |           | *
case     | idle                                  |           | hub+tutorexam+bodyfigures+grid+banner
wait     |                                       |           | *
end      | idle                                  |           | *
gone     | CanvasMinigameBodyFigures/Life/*~heart_full |     | hub+tutorexam+bodyfigures+popup
shows    | MainPanel/Message                     | restore 3 hearts for 150 tokens | -

# Declined: the failed banner, the closing lines, and the village again.
click    | MainPanel/No                          |           | *
see      | CanvasMinigameBodyFigures/Failed      |           | *
loop     | failed                                | 12        | hub+village
case     | failed                                |           | hub+tutorexam+bodyfigures+trialfailed+dialogue
click    | CanvasDialogue/Bg                     |           | *
case     | failed                                |           | hub+tutorexam+bodyfigures+dialogue
click    | CanvasDialogue/Bg                     |           | *
end      | failed                                |           | *
click    | VillageScreen/RankProgress            |           | *
gone     | CanvasSummary/BtnStage2/Completed     |           | *
click    | NinjaTutorExam/CanvasSummary/BtnClose |           | hub+village
