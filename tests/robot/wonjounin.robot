# The Jounin exam's hand-seal memory test in the window, taken by a level-40 Chunin
# (wonjounin.seed.json). Each round's seals are read as they are shown and entered again from
# the grid: the first round's in the wrong order (a mistake), every later round's right, so the
# seventh round passes the stage with one mistake, and the summary marks it done.
# The player robot plays it in the window (see platform/sdl/robot.h); every step:
# action | widget path | argument | the screens open once it has settled [| expected faults].

timeout 60

screen  jouninexam    JouninExam
screen  seals         CanvasJouninExamHandSeals/MainPanel

wait     |                                       |           | hub+title+terms
click    | MessagePanel/Window/BtnOk             |           | hub+title
click    | MainMenu/BtnPlay                      |           | hub+saves
click    | SaveSelection/Slots/Slot0             |           | hub+saves
click    | SaveSelection/BtnPlay                 |           | hub+village+rateus
click    | RateUs/BtnClose                       |           | hub+village

click    | VillageScreen/RankProgress            |           | *
shows    | JouninExam/CanvasSummary/Title        | Stage 1/5 | *
click    | JouninExam/CanvasSummary/BtnBegin     |           | *
loop     | intro                                 | 12        | hub+village+jouninexam+seals
case     | intro                                 |           | hub+village+jouninexam+dialogue
click    | CanvasDialogue/Bg                     |           | *
end      | intro                                 |           | *
shows    | MainPanel/Round                       | Round: 0/7 | *

# Round 1: 2 seals, entered in the wrong order.
click    | MainPanel/BtnBegin                    |           | *
note     | MainPanel/SealName                    | r1s1     | *
note     | MainPanel/SealName                    | r1s2     | *
click    | GridSelection/Seal_{r1s2}            |           | *
click    | GridSelection/Seal_{r1s1}            |           | *
click    | Action/BtnSubmit                      |           | *
shows    | MainPanel/Result                      | Wrong     | *
shows    | MainPanel/Mistakes                    | Mistakes: 1/3 | *

# Round 2: 2 seals.
click    | MainPanel/BtnBegin                    |           | *
note     | MainPanel/SealName                    | r2s1     | *
note     | MainPanel/SealName                    | r2s2     | *
click    | GridSelection/Seal_{r2s1}            |           | *
click    | GridSelection/Seal_{r2s2}            |           | *
click    | Action/BtnSubmit                      |           | *
shows    | MainPanel/Result                      | Correct     | *

# Round 3: 3 seals.
click    | MainPanel/BtnBegin                    |           | *
note     | MainPanel/SealName                    | r3s1     | *
note     | MainPanel/SealName                    | r3s2     | *
note     | MainPanel/SealName                    | r3s3     | *
click    | GridSelection/Seal_{r3s1}            |           | *
click    | GridSelection/Seal_{r3s2}            |           | *
click    | GridSelection/Seal_{r3s3}            |           | *
click    | Action/BtnSubmit                      |           | *
shows    | MainPanel/Result                      | Correct     | *

# Round 4: 3 seals.
click    | MainPanel/BtnBegin                    |           | *
note     | MainPanel/SealName                    | r4s1     | *
note     | MainPanel/SealName                    | r4s2     | *
note     | MainPanel/SealName                    | r4s3     | *
click    | GridSelection/Seal_{r4s1}            |           | *
click    | GridSelection/Seal_{r4s2}            |           | *
click    | GridSelection/Seal_{r4s3}            |           | *
click    | Action/BtnSubmit                      |           | *
shows    | MainPanel/Result                      | Correct     | *

# Round 5: 4 seals.
click    | MainPanel/BtnBegin                    |           | *
note     | MainPanel/SealName                    | r5s1     | *
note     | MainPanel/SealName                    | r5s2     | *
note     | MainPanel/SealName                    | r5s3     | *
note     | MainPanel/SealName                    | r5s4     | *
click    | GridSelection/Seal_{r5s1}            |           | *
click    | GridSelection/Seal_{r5s2}            |           | *
click    | GridSelection/Seal_{r5s3}            |           | *
click    | GridSelection/Seal_{r5s4}            |           | *
click    | Action/BtnSubmit                      |           | *
shows    | MainPanel/Result                      | Correct     | *

# Round 6: 4 seals.
click    | MainPanel/BtnBegin                    |           | *
note     | MainPanel/SealName                    | r6s1     | *
note     | MainPanel/SealName                    | r6s2     | *
note     | MainPanel/SealName                    | r6s3     | *
note     | MainPanel/SealName                    | r6s4     | *
click    | GridSelection/Seal_{r6s1}            |           | *
click    | GridSelection/Seal_{r6s2}            |           | *
click    | GridSelection/Seal_{r6s3}            |           | *
click    | GridSelection/Seal_{r6s4}            |           | *
click    | Action/BtnSubmit                      |           | *
shows    | MainPanel/Result                      | Correct     | *

# Round 7: 5 seals.
click    | MainPanel/BtnBegin                    |           | *
note     | MainPanel/SealName                    | r7s1     | *
note     | MainPanel/SealName                    | r7s2     | *
note     | MainPanel/SealName                    | r7s3     | *
note     | MainPanel/SealName                    | r7s4     | *
note     | MainPanel/SealName                    | r7s5     | *
click    | GridSelection/Seal_{r7s1}            |           | *
click    | GridSelection/Seal_{r7s2}            |           | *
click    | GridSelection/Seal_{r7s3}            |           | *
click    | GridSelection/Seal_{r7s4}            |           | *
click    | GridSelection/Seal_{r7s5}            |           | *
click    | Action/BtnSubmit                      |           | *
shows    | MainPanel/Result                      | Correct     | *

# Passed: the dialogue, then the exam closes with the stage recorded.
loop     | passed                                | 12        | hub+village
case     | passed                                |           | hub+village+jouninexam+dialogue
click    | CanvasDialogue/Bg                     |           | *
case     | passed                                |           | hub+village+jouninexam+seals+dialogue
click    | CanvasDialogue/Bg                     |           | *
end      | passed                                |           | *
click    | VillageScreen/RankProgress            |           | *
see      | CanvasSummary/BtnStage1/Completed     |           | *
click    | JouninExam/CanvasSummary/BtnClose     |           | hub+village
