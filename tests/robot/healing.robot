# The Special Jounin exam's healing trial in the window, taken by a level-60 Jounin who has
# passed its first four stages (healing.seed.json): every patient's remedies are entered in
# order on the keyboard until a stage is cleared, then nobody is healed until the third death
# fails the trial, which records nothing and brings the village back.
# The player robot plays it in the window (see platform/sdl/robot.h); every step:
# action | widget path | argument | the screens open once it has settled [| expected faults].

timeout 60

screen  specialexam   SpecialJouninExam
screen  heal          MinigameHeal/Content
screen  healintro     MinigameHeal/Content/Instruction
screen  patient       MinigameHeal/Content/SpawnPoints/*/*/Panel
screen  welldone      MinigameHeal/Content/WellDone
screen  heartlost     MinigameHeal/Content/Life/Empty1
screen  trialfailed   MinigameHeal/Content/Failed

wait     |                                       |           | hub+title+terms
click    | MessagePanel/Window/BtnOk             |           | hub+title
click    | MainMenu/BtnPlay                      |           | hub+saves
click    | SaveSelection/Slots/Slot0             |           | hub+saves
click    | SaveSelection/BtnPlay                 |           | *
loop     | welcome                               | 4         | hub+village
case     | welcome                               |           | hub+village+rateus
click    | RateUs/BtnClose                       |           | *
end      | welcome                               |           | *

# The fifth stage's trial, after the proctor's opening and the curtain.
click    | VillageScreen/RankProgress            |           | *
click    | SpecialJouninExam/CanvasSummary/BtnStage5 |       | *
click    | SpecialJouninExam/CanvasSummary/BtnBegin |        | *
loop     | intro                                 | 12        | hub+specialexam+heal+healintro
case     | intro                                 |           | hub+village+specialexam+dialogue
click    | CanvasDialogue/Bg                     |           | *
end      | intro                                 |           | *
shows    | MinigameHeal/Content/StageLabel       | Stage 1/3 | *
shows    | MinigameHeal/Content/NpcHealed        | 0/3       | *
click    | Instruction/BtnStart                  |           | *

# A round passed: each waiting patient's remedies keyed in by their first letters, in order,
# until the stage is cleared.
loop     | heal                                  | 80        | hub+specialexam+heal+welldone
case     | heal                                  |           | hub+specialexam+heal+patient
keyof    | SpawnPoints/*/*/Panel/Grid/*/Caption  | all       | *
case     | heal                                  |           | hub+specialexam+heal
wait     |                                       |           | *
case     | heal                                  |           | hub+specialexam+heal+welldone+patient
wait     |                                       |           | *
end      | heal                                  |           | *
shows    | MinigameHeal/Content/NpcHealed        | /         | *

# A round failed: nobody is healed; each patient's clock runs out and costs a heart.
loop     | idle                                  | 200       | hub+specialexam+heal+heartlost+trialfailed
case     | idle                                  |           | hub+specialexam+heal
wait     |                                       |           | *
case     | idle                                  |           | hub+specialexam+heal+patient
wait     |                                       |           | *
case     | idle                                  |           | hub+specialexam+heal+welldone
wait     |                                       |           | *
case     | idle                                  |           | hub+specialexam+heal+welldone+patient
wait     |                                       |           | *
case     | idle                                  |           | hub+specialexam+heal+heartlost
wait     |                                       |           | *
case     | idle                                  |           | hub+specialexam+heal+patient+heartlost
wait     |                                       |           | *
end      | idle                                  |           | *
see      | MinigameHeal/Content/Life/Empty3      |           | *

# The proctor's verdict, the curtain, and the village again, with nothing recorded.
loop     | failed                                | 12        | hub+village
case     | failed                                |           | hub+specialexam+heal+heartlost+trialfailed+dialogue
click    | CanvasDialogue/Bg                     |           | *
case     | failed                                |           | hub+specialexam+heal+heartlost+dialogue
click    | CanvasDialogue/Bg                     |           | *
end      | failed                                |           | *
click    | VillageScreen/RankProgress            |           | *
gone     | CanvasSummary/BtnStage5/Completed     |           | *
click    | SpecialJouninExam/CanvasSummary/BtnClose |        | hub+village
