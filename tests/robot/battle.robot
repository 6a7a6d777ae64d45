# A whole generated battle with the command menu, the jutsu of the loadout and its
# quick-time event.
# The player robot plays it in the window (see platform/sdl/robot.h); every step:
# action | widget path | argument | the screens open once it has settled [| expected faults].

timeout 60

# Back on the same machine: the terms stay agreed, and the character plays from its slot
# into the village, its tutorials all seen.
wait     |                                       |           | hub+title+terms
see      | MessagePanel/Window/TosAgree/Box/Check |          | hub+title+terms
click    | MessagePanel/Window/BtnOk             |           | hub+title
click    | MainMenu/BtnPlay                      |           | hub+saves
click    | SaveSelection/Slots/Slot0             |           | hub+saves
click    | SaveSelection/BtnPlay                 |           | hub+village
click    | VillageScreen/BtnBack                 |           | hub

# The starting jutsu goes to the third place, where the battle's turns look for it.
click    | PlayerMenu/BtnJutsu                   |           | hub+jutsu
click    | CanvasJutsu/Window/Tabwater           |           | hub+jutsu
click    | Window/List/Content/Ripple Palm       |           | hub+jutsu | covered by CanvasJutsu/Window/ClickBlocker
click    | EquippedPanel/EquippedJutsuSlot3      |           | hub+jutsu
click    | CanvasJutsu/Window/BtnSave            |           | hub+jutsu+popup
shows    | MainPanel/Message                     | Jutsus saved! | -
click    | MainPanel/Yes                         |           | hub+jutsu
click    | CanvasJutsu/Window/BtnClose           |           | hub

# A whole battle with the command menu. Overdrive on, so jutsu casts run their quick-time
# event. Each turn taps an enemy; when the jutsu of the third place (where the loadout put
# it) is ready and paid for, the player opens the item picker and goes back, opens a fighter's effect preview (it stands in for
# the menu until Close gives the menu back) and casts the jutsu; else attacks (cooling down;
# Retreat asks first and stays on No) or charges (short of CP). The event is played by its
# letter keys; each stage goes on by its Go; the result, or the defeat, leads back.
click    | PlayerMenu/BtnProfile                 |           | hub+profile
click    | CanvasProfile/Window/Identity/ToggleOverdrive  |           | hub+profile
click    | OverdriveTutorial/Page0/BtnNext       |           | hub+profile
click    | OverdriveTutorial/Page1/BtnNext       |           | hub+profile
click    | CanvasProfile/Window/BtnClose         |           | hub
click    | MainHub/Menu/BtnBattle                |           | *
loop     | battle                                | 150       | hub+village
case     | battle                                |           | hub+battle+menu
tap      | Field/*                               |           | hub+battle+menu
see      | Field/*/Pointer/TargetPointer         |           | hub+battle+menu
click    | Commands/BtnItems                     |           | hub+battle+battleitems
see      | CanvasBattleItemSelect/Title          |           | hub+battle+battleitems
click    | CanvasBattleItemSelect/BtnBack        |           | hub+battle+menu
click    | CanvasEffects/BtnPreview              |           | hub+battle+effects
see      | CanvasEffectsPreview/Title            |           | hub+battle+effects
click    | CanvasEffectsPreview/BtnClose         |           | hub+battle+menu
see      | CanvasEffects/BtnPreview              |           | hub+battle+menu
click    | NinjutsuSet/Slot2                     |           | hub+battle+menu+card
click    | SkillInfo/BtnUse                      |           | *
case     | battle                                |           | hub+battle+menu+cooling
tap      | Field/*                               |           | hub+battle+menu+cooling
click    | Commands/BtnRun                       |           | hub+battle+menu+cooling+popup
shows    | MainPanel/Message                     | retreat   | -
click    | MainPanel/No                          |           | hub+battle+menu+cooling
click    | Commands/BtnAttack                    |           | *
case     | battle                                |           | hub+battle+menu+short
click    | Commands/BtnCharge                    |           | *
case     | battle                                |           | hub+battle+menu+cooling+short
click    | Commands/BtnCharge                    |           | *
case     | battle                                |           | hub+battle+qte
see      | CanvasQteJutsu/Sequence/*/Letter      |           | hub+battle+qte
keyof    | CanvasQteJutsu/Sequence/*/Letter      | all       | *
case     | battle                                |           | hub+battle+nextstage
click    | NextStagePointer/BtnGo                |           | *
case     | battle                                |           | hub+battle+result
click    | CanvasMissionComplete/BtnContinue     |           | *
case     | battle                                |           | hub+village+tutorial+dialogue
click    | CanvasDialogue/Bg                     |           | *
case     | battle                                |           | hub+village+tutorial
click    | Tutorials/*/Closing/BtnDone           |           | *
end      | battle                                |           | *
click    | VillageScreen/BtnBack                 |           | hub


# Leave by the back key's quit dialog.
key      | escape                                |           | hub+quit
click    | CanvasQuit/Main/BtnQuit               |           | quit
