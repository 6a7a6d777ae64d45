# The chakra build-up trial in the window, taken by a level-80 Special Jounin
# (chakra.seed.json) whose Ninja Tutor exam has reached its fourth stage.
# The first stage is cleared by tapping the red magatama of every scatter until the meter is
# full; in the second nothing is tapped, so its time runs out; the restart is declined and
# the exam closes with nothing recorded.
# The player robot plays it in the window (see platform/sdl/robot.h); every step:
# action | widget path | argument | the screens open once it has settled [| expected faults].

timeout 60

screen  tutorexam     NinjaTutorExam
screen  chakra        CanvasMinigameChakraBuildUp/Meter
screen  banner        CanvasMinigameChakraBuildUp/StageChangePopUp
screen  trialfailed   CanvasMinigameChakraBuildUp/Failed

wait     |                                       |           | hub+title+terms
click    | MessagePanel/Window/BtnOk             |           | hub+title
click    | MainMenu/BtnPlay                      |           | hub+saves
click    | SaveSelection/Slots/Slot0             |           | hub+saves
click    | SaveSelection/BtnPlay                 |           | *
loop     | arrive                                | 4         | hub+village
case     | arrive                                |           | hub+village+rateus
click    | RateUs/BtnClose                       |           | *
end      | arrive                                |           | *

# The Ninja Tutor exam's fourth stage: its opening, the curtain, then the trial.
click    | VillageScreen/RankProgress            |           | *
click    | NinjaTutorExam/CanvasSummary/BtnStage4 |          | *
click    | NinjaTutorExam/CanvasSummary/BtnBegin |           | *
loop     | intro                                 | 12        | hub+tutorexam+chakra
case     | intro                                 |           | hub+village+tutorexam+dialogue
click    | CanvasDialogue/Bg                     |           | *
end      | intro                                 |           | *
shows    | CanvasMinigameChakraBuildUp/Stage     | Stage: 0/3 | hub+tutorexam+chakra

# The first stage: its announcement and countdown, then the red one tapped until it is full.
click    | CanvasMinigameChakraBuildUp/BtnStart  |           | hub+tutorexam+chakra+banner
shows    | CanvasMinigameChakraBuildUp/StageChangePopUp/Text | New Round Starting... | -
gone     | CanvasMinigameChakraBuildUp/StageChangePopUp |    | hub+tutorexam+chakra
shows    | CanvasMinigameChakraBuildUp/Stage     | Stage: 1/3 | -
loop     | fill                                  | 10        | hub+tutorexam+chakra+banner
case     | fill                                  |           | hub+tutorexam+chakra
click    | CanvasMinigameChakraBuildUp/Grid/Red  |           | *
end      | fill                                  |           | *
shows    | CanvasMinigameChakraBuildUp/StageChangePopUp/Text | Well Done! | hub+tutorexam+chakra+banner

# The second stage: nothing tapped, so its time runs out and a restart is offered.
shows    | CanvasMinigameChakraBuildUp/Stage     | Stage: 2/3 | *
gone     | CanvasMinigameChakraBuildUp/StageChangePopUp |    | hub+tutorexam+chakra
see      | CanvasMinigameChakraBuildUp/Grid/Red  |           | -
shows    | CanvasMinigameChakraBuildUp/StageChangePopUp/Text | Time's Up! | hub+tutorexam+chakra+banner
shows    | MainPanel/Message                     | restart the stage for 150 tokens | hub+tutorexam+chakra+popup

# Declined: the failed banner, the closing lines, and the village again.
click    | MainPanel/No                          |           | *
see      | CanvasMinigameChakraBuildUp/Failed    |           | *
loop     | failed                                | 12        | hub+village
case     | failed                                |           | hub+tutorexam+chakra+trialfailed+dialogue
click    | CanvasDialogue/Bg                     |           | *
case     | failed                                |           | hub+tutorexam+chakra+dialogue
click    | CanvasDialogue/Bg                     |           | *
end      | failed                                |           | *
click    | VillageScreen/RankProgress            |           | *
gone     | CanvasSummary/BtnStage4/Completed     |           | *
click    | NinjaTutorExam/CanvasSummary/BtnClose |           | hub+village
