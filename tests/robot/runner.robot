# The Special Jounin exam's runner in the window, taken by a level-60 Jounin who has passed
# its first battle (runner.seed.json): in the first lap every ninja is struck down, every
# pole jumped and every bomb slid under as it comes near, so the lap ends at its goal with
# every heart kept; in the second lap nothing is dodged until an obstacle costs a heart, and
# the run is given up, which records nothing and brings the village back.
# The player robot plays it in the window (see platform/sdl/robot.h); every step:
# action | widget path | argument | the screens open once it has settled [| expected faults].

timeout 90

screen  specialexam   SpecialJouninExam
screen  runner        MinigameRunner/Content
screen  goal          MinigameRunner/Content/Success
screen  runfailed     MinigameRunner/Content/Failed
screen  heartlost     MinigameRunner/Content/Life/Empty1

wait     |                                       |           | hub+title+terms
click    | MessagePanel/Window/BtnOk             |           | hub+title
click    | MainMenu/BtnPlay                      |           | hub+saves
click    | SaveSelection/Slots/Slot0             |           | hub+saves
click    | SaveSelection/BtnPlay                 |           | *
loop     | welcome                               | 4         | hub+village
case     | welcome                               |           | hub+village+rateus
click    | RateUs/BtnClose                       |           | *
end      | welcome                               |           | *

# The second stage's runner, after the proctor's opening and the curtain.
click    | VillageScreen/RankProgress            |           | *
see      | BtnChapter2/Lock                      |           | *
click    | SpecialJouninExam/CanvasSummary/BtnStage2 |       | *
click    | SpecialJouninExam/CanvasSummary/BtnBegin |        | *
loop     | intro                                 | 12        | hub+specialexam+runner
case     | intro                                 |           | hub+village+specialexam+dialogue
click    | CanvasDialogue/Bg                     |           | *
end      | intro                                 |           | *
shows    | MinigameRunner/Content/Meters         | m         | hub+specialexam+runner

# The first lap: each obstacle answered with its move as it comes within reach, until the goal.
# A heart lost on the way keeps its screen open, so the step would not settle on these.
react    | MinigameRunner/Content/World/Ninja > MinigameRunner/Content/Actions/BtnAttack; MinigameRunner/Content/World/Pole > MinigameRunner/Content/Actions/BtnJump; MinigameRunner/Content/World/Bomb > MinigameRunner/Content/Actions/BtnSlide | MinigameRunner/Content/World/PlayerRunner 3.5 | hub+specialexam+runner+goal
see      | MinigameRunner/Content/Life/Heart3    |           | *

# The second lap: nothing dodged, until an obstacle costs a heart.
loop     | hit                                   | 400       | hub+specialexam+runner+heartlost
case     | hit                                   |           | hub+specialexam+runner+goal
wait     |                                       |           | *
case     | hit                                   |           | hub+specialexam+runner
wait     |                                       |           | *
end      | hit                                   |           | *

# Giving up is the run's failure: the proctor's verdict, the curtain, and the village again.
# Given up at once, the run lost one heart; what comes at the figure after costs none.
click    | MinigameRunner/Content/BtnGiveUp      |           | *
see      | MinigameRunner/Content/Life/Heart2    |           | *
loop     | failed                                | 12        | hub+village
case     | failed                                |           | hub+specialexam+runner+runfailed+heartlost+dialogue
click    | CanvasDialogue/Bg                     |           | *
case     | failed                                |           | hub+specialexam+runner+dialogue
click    | CanvasDialogue/Bg                     |           | *
case     | failed                                |           | hub+specialexam+runner+runfailed+heartlost
wait     |                                       |           | *
end      | failed                                |           | *
wait     |                                       |           | hub+village

# Nothing was recorded: the chapter the runner's pass opens is still locked.
click    | VillageScreen/RankProgress            |           | *
see      | BtnChapter2/Lock                      |           | *
click    | SpecialJouninExam/CanvasSummary/BtnClose |        | hub+village
