# The Chunin exam's written quiz in the window, sat twice by a level-20 Genin (wonchunin.seed.json).
# The first sitting answers the first choice every time and fails; the second buys the right
# answer of every question (40 tokens each) and presses the marked one, which passes: the stage
# is recorded, and the exam's summary marks it done.
# The player robot plays it in the window (see platform/sdl/robot.h); every step:
# action | widget path | argument | the screens open once it has settled [| expected faults].

timeout 60

screen  quiz          CanvasChuninExamQuiz/Frame

wait     |                                       |           | hub+title+terms
click    | MessagePanel/Window/BtnOk             |           | hub+title
click    | MainMenu/BtnPlay                      |           | hub+saves
click    | SaveSelection/Slots/Slot0             |           | hub+saves
click    | SaveSelection/BtnPlay                 |           | hub+village+rateus
click    | RateUs/BtnClose                       |           | hub+village

# The first sitting: the first choice of every question.
click    | VillageScreen/RankProgress            |           | *
shows    | ChuninExam/CanvasSummary/Title        | Stage 1/5 | *
click    | ChuninExam/CanvasSummary/BtnBegin     |           | *
loop     | intro1                              | 12        | hub+village+exam+quiz
case     | intro1                              |           | hub+village+exam+quiz+dialogue
click    | CanvasDialogue/Bg                     |           | *
end      | intro1                              |           | *
click    | BeginPanel/BtnBegin                   |           | *
shows    | QuizContent/Title                     | Question 1 / 12 | *
click    | ChoicesGrid/Toggle0                   |           | *
click    | QuizContent/BtnProceed                |           | *
shows    | QuizContent/Title                     | Question 2 / 12 | *
click    | ChoicesGrid/Toggle0                   |           | *
click    | QuizContent/BtnProceed                |           | *
shows    | QuizContent/Title                     | Question 3 / 12 | *
click    | ChoicesGrid/Toggle0                   |           | *
click    | QuizContent/BtnProceed                |           | *
shows    | QuizContent/Title                     | Question 4 / 12 | *
click    | ChoicesGrid/Toggle0                   |           | *
click    | QuizContent/BtnProceed                |           | *
shows    | QuizContent/Title                     | Question 5 / 12 | *
click    | ChoicesGrid/Toggle0                   |           | *
click    | QuizContent/BtnProceed                |           | *
shows    | QuizContent/Title                     | Question 6 / 12 | *
click    | ChoicesGrid/Toggle0                   |           | *
click    | QuizContent/BtnProceed                |           | *
shows    | QuizContent/Title                     | Question 7 / 12 | *
click    | ChoicesGrid/Toggle0                   |           | *
click    | QuizContent/BtnProceed                |           | *
shows    | QuizContent/Title                     | Question 8 / 12 | *
click    | ChoicesGrid/Toggle0                   |           | *
click    | QuizContent/BtnProceed                |           | *
shows    | QuizContent/Title                     | Question 9 / 12 | *
click    | ChoicesGrid/Toggle0                   |           | *
click    | QuizContent/BtnProceed                |           | *
shows    | QuizContent/Title                     | Question 10 / 12 | *
click    | ChoicesGrid/Toggle0                   |           | *
click    | QuizContent/BtnProceed                |           | *
shows    | QuizContent/Title                     | Question 11 / 12 | *
click    | ChoicesGrid/Toggle0                   |           | *
click    | QuizContent/BtnProceed                |           | *
shows    | QuizContent/Title                     | Question 12 / 12 | *
click    | ChoicesGrid/Toggle0                   |           | *
click    | QuizContent/BtnProceed                |           | *
shows    | QuizContent/Title                     | Result    | *
loop     | failed                                | 12        | hub+village+exam+quiz
case     | failed                                |           | hub+village+exam+quiz+dialogue
click    | CanvasDialogue/Bg                     |           | *
end      | failed                                |           | *
shows    | QuizContent/BtnProceed/Text           | Finish    | *
click    | QuizContent/BtnProceed                |           | hub+village

# The second sitting: every right answer bought and pressed.
click    | VillageScreen/RankProgress            |           | *
shows    | ChuninExam/CanvasSummary/Title        | Stage 1/5 | *
click    | ChuninExam/CanvasSummary/BtnBegin     |           | *
loop     | intro2                              | 12        | hub+village+exam+quiz
case     | intro2                              |           | hub+village+exam+quiz+dialogue
click    | CanvasDialogue/Bg                     |           | *
end      | intro2                              |           | *
click    | BeginPanel/BtnBegin                   |           | *
shows    | QuizContent/Title                     | Question 1 / 12 | *
click    | QuizContent/BtnReveal                 |           | *
click    | MainPanel/Yes                         |           | *
click    | ChoicesGrid/*/CorrectArrow            |           | *
click    | QuizContent/BtnProceed                |           | *
shows    | QuizContent/Title                     | Question 2 / 12 | *
click    | QuizContent/BtnReveal                 |           | *
click    | MainPanel/Yes                         |           | *
click    | ChoicesGrid/*/CorrectArrow            |           | *
click    | QuizContent/BtnProceed                |           | *
shows    | QuizContent/Title                     | Question 3 / 12 | *
click    | QuizContent/BtnReveal                 |           | *
click    | MainPanel/Yes                         |           | *
click    | ChoicesGrid/*/CorrectArrow            |           | *
click    | QuizContent/BtnProceed                |           | *
shows    | QuizContent/Title                     | Question 4 / 12 | *
click    | QuizContent/BtnReveal                 |           | *
click    | MainPanel/Yes                         |           | *
click    | ChoicesGrid/*/CorrectArrow            |           | *
click    | QuizContent/BtnProceed                |           | *
shows    | QuizContent/Title                     | Question 5 / 12 | *
click    | QuizContent/BtnReveal                 |           | *
click    | MainPanel/Yes                         |           | *
click    | ChoicesGrid/*/CorrectArrow            |           | *
click    | QuizContent/BtnProceed                |           | *
shows    | QuizContent/Title                     | Question 6 / 12 | *
click    | QuizContent/BtnReveal                 |           | *
click    | MainPanel/Yes                         |           | *
click    | ChoicesGrid/*/CorrectArrow            |           | *
click    | QuizContent/BtnProceed                |           | *
shows    | QuizContent/Title                     | Question 7 / 12 | *
click    | QuizContent/BtnReveal                 |           | *
click    | MainPanel/Yes                         |           | *
click    | ChoicesGrid/*/CorrectArrow            |           | *
click    | QuizContent/BtnProceed                |           | *
shows    | QuizContent/Title                     | Question 8 / 12 | *
click    | QuizContent/BtnReveal                 |           | *
click    | MainPanel/Yes                         |           | *
click    | ChoicesGrid/*/CorrectArrow            |           | *
click    | QuizContent/BtnProceed                |           | *
shows    | QuizContent/Title                     | Question 9 / 12 | *
click    | QuizContent/BtnReveal                 |           | *
click    | MainPanel/Yes                         |           | *
click    | ChoicesGrid/*/CorrectArrow            |           | *
click    | QuizContent/BtnProceed                |           | *
shows    | QuizContent/Title                     | Question 10 / 12 | *
click    | QuizContent/BtnReveal                 |           | *
click    | MainPanel/Yes                         |           | *
click    | ChoicesGrid/*/CorrectArrow            |           | *
click    | QuizContent/BtnProceed                |           | *
shows    | QuizContent/Title                     | Question 11 / 12 | *
click    | QuizContent/BtnReveal                 |           | *
click    | MainPanel/Yes                         |           | *
click    | ChoicesGrid/*/CorrectArrow            |           | *
click    | QuizContent/BtnProceed                |           | *
shows    | QuizContent/Title                     | Question 12 / 12 | *
click    | QuizContent/BtnReveal                 |           | *
click    | MainPanel/Yes                         |           | *
click    | ChoicesGrid/*/CorrectArrow            |           | *
click    | QuizContent/BtnProceed                |           | *
shows    | QuizContent/Question                  | You got 12 out of 12. | *
loop     | passed                                | 12        | hub+village+exam+quiz
case     | passed                                |           | hub+village+exam+quiz+dialogue
click    | CanvasDialogue/Bg                     |           | *
end      | passed                                |           | *
click    | QuizContent/BtnProceed                |           | *
wait     |                                       |           | hub+village

# The stage is done: the summary marks it, and the second stage, a battle, is fought alone
# after the exam's question, and won.
click    | VillageScreen/RankProgress            |           | *
see      | CanvasSummary/BtnStage1/Completed     |           | *
click    | CanvasSummary/BtnStage2               |           | *
shows    | ChuninExam/CanvasSummary/Title        | Stage 2/5 | *
click    | ChuninExam/CanvasSummary/BtnBegin     |           | *
shows    | MainPanel/Message                     | Fight alone? | *
click    | MainPanel/Yes                         |           | *
loop     | battle                                | 150       | hub+battle+result
case     | battle                                |           | hub+battle+menu
tap      | Field/*                               |           | hub+battle+menu
click    | NinjutsuSet/Slot2                     |           | hub+battle+menu+card
click    | SkillInfo/BtnUse                      |           | *
case     | battle                                |           | hub+battle+qte
see      | CanvasQteJutsu/Sequence/*/Letter      |           | hub+battle+qte
keyof    | CanvasQteJutsu/Sequence/*/Letter      | all       | *
case     | battle                                |           | hub+battle+menu+cooling
tap      | Field/*                               |           | hub+battle+menu+cooling
click    | Commands/BtnAttack                    |           | *
case     | battle                                |           | hub+battle+menu+short
tap      | Field/*                               |           | hub+battle+menu+short
click    | Commands/BtnAttack                    |           | *
case     | battle                                |           | hub+battle+menu+cooling+short
tap      | Field/*                               |           | hub+battle+menu+cooling+short
click    | Commands/BtnAttack                    |           | *
case     | battle                                |           | hub+battle+nextstage
click    | NextStagePointer/BtnGo                |           | *
case     | battle                                |           | hub+battle+result+levelup
click    | CanvasLevelUp/BtnOk                   |           | *
end      | battle                                |           | *
click    | CanvasMissionComplete/BtnContinue     |           | *
# Back in the village, the level-20 tutorial says the exam is open.
loop     | tutorial                              | 10        | hub+village+tutorial
case     | tutorial                              |           | hub+village+tutorial+dialogue
click    | CanvasDialogue/Bg                     |           | *
end      | tutorial                              |           | *
click    | TutorialLevel20Reached/Closing/BtnDone |          | hub+village
click    | VillageScreen/RankProgress            |           | hub+village+exam
see      | CanvasSummary/BtnStage2/Completed     |           | *
click    | ChuninExam/CanvasSummary/BtnClose     |           | hub+village
