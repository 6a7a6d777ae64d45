# The Special Jounin exam's shooting gallery in the window, taken by a level-60 Jounin who has
# passed its first three stages (gallery.seed.json): the first dummies are left standing until
# they explode and a heart is lost, the rest are shot down until the first stage is cleared,
# and the run is given up before the second, which records nothing and brings the village back.
# The player robot plays it in the window (see platform/sdl/robot.h); every step:
# action | widget path | argument | the screens open once it has settled [| expected faults].

timeout 60

screen  specialexam   SpecialJouninExam
screen  fps           MinigameFps/Bg
screen  fpsintro      MinigameFps/Bg/Instructions
screen  dummy         MinigameFps/Bg/World/SpawnPoints/*/DummyNormal
screen  welldone      MinigameFps/Bg/WellDone
screen  heartlost     MinigameFps/Bg/Life/Empty1

wait     |                                       |           | hub+title+terms
click    | MessagePanel/Window/BtnOk             |           | hub+title
click    | MainMenu/BtnPlay                      |           | hub+saves
click    | SaveSelection/Slots/Slot0             |           | hub+saves
click    | SaveSelection/BtnPlay                 |           | *
loop     | welcome                               | 4         | hub+village
case     | welcome                               |           | hub+village+rateus
click    | RateUs/BtnClose                       |           | *
end      | welcome                               |           | *

# The fourth stage's gallery, after the proctor's opening and the curtain.
click    | VillageScreen/RankProgress            |           | *
click    | SpecialJouninExam/CanvasSummary/BtnStage4 |       | *
click    | SpecialJouninExam/CanvasSummary/BtnBegin |        | *
loop     | intro                                 | 12        | hub+specialexam+fps+fpsintro
case     | intro                                 |           | hub+village+specialexam+dialogue
click    | CanvasDialogue/Bg                     |           | *
end      | intro                                 |           | *
shows    | MinigameFps/Bg/DummyCount                         | 0/5       | *
click    | Instructions/BtnStart                 |           | *

# The first stage: its first dummies are left standing until they explode and a heart goes;
# then every normal dummy is shot as it stands up, until the stage is cleared. (Left alone
# in a later stage, whole waves explode at once and take every heart.)
loop     | wait                                  | 400       | hub+specialexam+fps+dummy+heartlost
case     | wait                                  |           | hub+specialexam+fps
wait     |                                       |           | *
case     | wait                                  |           | hub+specialexam+fps+dummy
wait     |                                       |           | *
case     | wait                                  |           | hub+specialexam+fps+heartlost
wait     |                                       |           | *
end      | wait                                  |           | *
tap      | SpawnPoints/*/DummyNormal             | until     | hub+specialexam+fps+welldone+heartlost

# Between the stages no dummy stands: the run is given up there. Giving up is the run's
# failure: the proctor's verdict, the curtain, and the village again.
click    | MinigameFps/Bg/BtnGiveUp                       |           | *
loop     | failed                                | 12        | hub+village
case     | failed                                |           | hub+specialexam+fps+heartlost+dialogue
click    | CanvasDialogue/Bg                     |           | *
case     | failed                                |           | hub+specialexam+fps+dialogue
click    | CanvasDialogue/Bg                     |           | *
end      | failed                                |           | *
wait     |                                       |           | hub+village
