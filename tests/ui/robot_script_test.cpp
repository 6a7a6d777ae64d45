// The player robot's script, widget lookup and press judgement, headless.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/camera2d.h"
#include "engine/hit_area.h"
#include "engine/transform2d.h"
#include "test_world.h"
#include "ui/builder.h"
#include "ui/drag_drop.h"
#include "ui/robot_script.h"
#include "ui/widgets.h"

namespace {
using namespace ui;

// Put in front of most scripts here. It takes up five lines, which shifts the line numbers of the
// steps, and declares four screens in the order the tests index them: hub, panel, loading, error.
const char* kDeclarations =
    "timeout 12\n"
    "screen hub Hub\n"
    "screen panel Hub/Panel\n"
    "overlay loading Loading\n"
    "error error Error\n";

TEST(RobotScript, ReadsDeclarationsAndStepsAndCarriesExpectationsForward) {
    std::string error;
    auto script = RobotScript::Parse(std::string(kDeclarations) +
                                         "# a comment\n"
                                         "\n"
                                         "wait  |            |         | hub\n"
                                         "click | Hub/BtnOpen |        | hub+panel\n"
                                         "saved | bgmVol     | !=1     | -\n"
                                         "dump  |            |         | *\n"
                                         "key   | escape     |         | quit\n",
                                     error);
    ASSERT_TRUE(script) << error;
    EXPECT_EQ(script->timeout, 12);
    ASSERT_EQ(script->screens.size(), 4u);
    EXPECT_EQ(script->screens[2].kind, RobotScreen::Kind::Overlay);
    EXPECT_EQ(script->screens[3].kind, RobotScreen::Kind::Error);
    ASSERT_EQ(script->steps.size(), 5u);
    EXPECT_EQ(script->steps[0].line, 8);
    EXPECT_EQ(script->steps[1].target, "Hub/BtnOpen");
    // The plus sign parts the names, and they are kept as a set, so the order in which a script
    // writes them does not matter.
    EXPECT_EQ(script->steps[1].expected, (std::set<std::string>{"hub", "panel"}));
    // The comparison stays raw text in the step; parsing neither splits off the sign nor turns the
    // 1 into a number.
    EXPECT_EQ(script->steps[2].argument, "!=1");
    EXPECT_EQ(script->steps[2].expected, script->steps[1].expected) << "\"-\" keeps the step before's screens";
    // "*" and "quit" in the screens column become flags of the step and are not looked up as
    // screen names, so neither has to be declared.
    EXPECT_TRUE(script->steps[3].anyScreens);
    EXPECT_TRUE(script->steps[4].expectQuit);
}

// A log line is excused in two ways: by the fifth column of a step, which counts for that step
// alone, or by a known_fault declaration, which counts for every step of the script.
TEST(RobotScript, ExcusesOnlyTheLogLinesAStepExpectsAndTheKnownFaults) {
    std::string error;
    auto script = RobotScript::Parse(std::string(kDeclarations) +
                                         "known_fault no template named objects/hair/x\n"
                                         "click | Hub/BtnOpen | | hub | refused: level 5; offline\n"
                                         "wait  |             | | hub\n",
                                     error);
    ASSERT_TRUE(script) << error;
    // Declarations can be added to a script that is already parsed, and they take effect for its
    // existing steps. The text of a known_fault runs to the end of its line, spaces and colon
    // included.
    ASSERT_TRUE(script->AddDeclarations("# shared by every script\nknown_fault Hub/Clock: text", error)) << error;
    const RobotStep& refusing = script->steps[0];
    const RobotStep& quiet = script->steps[1];
    // The fifth column is split at semicolons and the blanks around the pieces are dropped; the
    // colon inside a piece has no meaning of its own.
    EXPECT_EQ(refusing.expectedLogs, (std::vector<std::string>{"refused: level 5", "offline"}));
    struct Case {
        // Refers into script->steps, so the script must stay as it is while the table is in use.
        const RobotStep& step;
        const char* fault;
        bool excused;
    } cases[] = {
        {refusing, "chat refused: level 5 needed", true},
        {refusing, "the server is offline", true},
        {quiet, "chat refused: level 5 needed", false},
        {quiet, "Failed to load hair asset: no template named objects/hair/x", true},
        {quiet, "Hub/Clock: text \"12:00\" does not fit its box", true},
        {quiet, "Hub/BtnOpen: covered by Hub/Bar", false},
    };
    // An expected text need only be a part of the log line: "refused: level 5" is found inside
    // "chat refused: level 5 needed". The quiet step has no fifth column, so the same line is a
    // fault there.
    for (const Case& c : cases) EXPECT_EQ(script->Excused(c.step, c.fault), c.excused) << c.fault;

    // A shared text may hold no steps. The line in the error is counted within the text handed in,
    // not within the script it is added to.
    EXPECT_FALSE(script->AddDeclarations("wait | | | hub\n", error));
    EXPECT_NE(error.find("line 1: declarations only"), std::string::npos) << error;

    // A script may name the screens a shared file declares.
    RobotScript shared;
    ASSERT_TRUE(shared.AddDeclarations("screen shop Shop\nknown_fault x\n", error)) << error;
    // Parsing starts from the shared declarations, so shop is known without being declared in the
    // text, and the shared known faults come along.
    auto using_shared = RobotScript::Parse("wait | | | shop\n", error, shared);
    ASSERT_TRUE(using_shared) << error;
    EXPECT_EQ(using_shared->knownFaults, std::vector<std::string>{"x"});
    // A name must be unique over both texts together: repeating a shared declaration is refused
    // even when it is word for word the same.
    EXPECT_FALSE(RobotScript::Parse("screen shop Shop\nwait | | | shop\n", error, shared));
    EXPECT_NE(error.find("declared twice"), std::string::npos) << error;
    // An empty text is contained in every log line and would excuse all of them, so both a bare
    // known_fault and a fifth column of nothing but a semicolon are refused.
    EXPECT_FALSE(RobotScript::Parse(std::string(kDeclarations) + "known_fault\nwait | | | hub\n", error));
    EXPECT_NE(error.find("the text of its line"), std::string::npos) << error;
    EXPECT_FALSE(RobotScript::Parse(std::string(kDeclarations) + "wait | | | hub | ;\n", error));
    EXPECT_NE(error.find("empty fifth column"), std::string::npos) << error;
}

// The kind given in the declaration decides, not the number of open screens: an overlay covers
// even when it is the only one open, while an error screen beside the hub does not, and neither
// does an empty set.
TEST(RobotScript, OnlyAnOpenOverlayCoversTheScreens) {
    std::string error;
    RobotScript shared;
    ASSERT_TRUE(shared.AddDeclarations("screen hub Hub\noverlay curtain Curtain\nerror error Error\n", error)) << error;
    struct Case {
        std::set<std::string> open;
        bool covered;
    } cases[] = {{{"hub"}, false}, {{"hub", "curtain"}, true}, {{"curtain"}, true}, {{"hub", "error"}, false}, {{}, false}};
    for (const Case& c : cases) EXPECT_EQ(shared.Covered(c.open), c.covered) << c.open.size();
}

// The argument is searched for as a part of the text, and a leading "!" turns the answer round.
// "dealt: 0" is not found in "dealt: 1520" because a 1 follows the blank. An empty argument asks
// for nothing and fits every text.
TEST(RobotScript, AShowsStepFindsItsTextOrWithABangItsAbsence) {
    struct Case {
        const char* text;
        const char* argument;
        bool fits;
    } cases[] = {
        {"Your total damage dealt: 1520", "dealt: 1520", true},
        {"Your total damage dealt: 1520", "dealt: 0", false},
        {"Your total damage dealt: 1520", "!dealt: 0", true},
        {"Your total damage dealt: 0", "!dealt: 0", false},
        {"anything", "", true},
    };
    for (const Case& c : cases) EXPECT_EQ(RobotScript::Shows(c.text, c.argument), c.fits) << c.text << " / " << c.argument;
}

// The idle benchmark's scripts are played only by hand or by the benchmark test; a slip in
// one shows here first.
TEST(RobotScript, TheIdleBenchmarkScriptsPlayAndEndIdling) {
    // The bench folder is looked for beside the content folder. The macro's path must not end in a
    // slash: parent_path() would then only take the slash off, and the scripts would be sought
    // inside the content folder.
    const std::filesystem::path bench = std::filesystem::path(KV_TEST_CONTENT_DIR).parent_path() / "bench";
    for (const char* name : {"idle_title.robot", "idle_hub.robot"}) {
        std::ifstream in(bench / name);
        ASSERT_TRUE(in) << name;
        std::string error;
        // Stream buffer iterators copy the file character for character. Formatted reading would
        // skip the blanks and line ends that the parser needs; the {} is the end of the stream.
        auto script = RobotScript::Parse(std::string(std::istreambuf_iterator<char>(in), {}), error);
        ASSERT_TRUE(script) << name << ": " << error;
        // A script that has parsed holds at least one step, since one without steps is refused, so
        // back() has something to return.
        EXPECT_EQ(script->steps.back().action, "idle") << name;
    }
}

// A slip is told by the rule it breaks first. "1.5,0.5" has the right form but a share out of
// range, while "0.5" alone already fails the form. Nested loops and an idle inside a loop are
// named as such, although those loops have no end either.
TEST(RobotScript, RefusesAScriptItCannotPlayAndSaysWhere) {
    struct Case {
        const char* name;
        std::string text;
        // A part of the expected message, so the words around it are free to change. It is what
        // shows that the script was refused for the intended slip and not for some other one.
        const char* fragment;
    } cases[] = {
        {"no steps", kDeclarations, "no steps"},
        {"unknown action", "screen hub Hub\npress | Hub/Btn | | hub\n", "line 2: unknown action"},
        {"three columns", "screen hub Hub\nclick | Hub/Btn | hub\n", "four columns"},
        {"undeclared screen", "screen hub Hub\nclick | Hub/Btn | | hub+shop\n", "undeclared screen \"shop\""},
        {"click without a target", "screen hub Hub\nclick | | | hub\n", "a target"},
        {"unknown key", "screen hub Hub\nkey | tab | | hub\n", "key escape, enter, backspace or space"},
        {"type without text", "screen hub Hub\ntype | Hub/Field | | hub\n", "an argument"},
        {"clickat outside the widget", "screen hub Hub\nclickat | Hub/Slider | 1.5,0.5 | hub\n", "between 0 and 1"},
        {"clickat with one share", "screen hub Hub\nclickat | Hub/Slider | 0.5 | hub\n", "\"fx,fy\""},
        {"drag with nowhere to go", "screen hub Hub\ndrag | Hub/Token | | hub\n", "an argument"},
        {"a peer without a script", "screen hub Hub\npeer | | | hub\n", "a target"},
        {"a peer wait for no line", "screen hub Hub\npeerwait | | | hub\n", "an argument"},
        {"a note kept under no name", "screen hub Hub\nnote | Hub/Seal | | hub\n", "an argument"},
        {"no expectation", "screen hub Hub\nclick | Hub/Btn | | \n", "the expected screens"},
        {"a first step saying the same", "screen hub Hub\nwait | | | -\n", "first step"},
        {"a declaration without a path", "screen hub\nwait | | | hub\n", "a name and an object path"},
        {"a name declared twice", "screen hub Hub\noverlay hub Loading\nwait | | | hub\n", "declared twice"},
        {"an unknown declaration", "panel hub Hub\nwait | | | hub\n", "unknown declaration"},
        {"a timeout that is no number", "timeout soon\nscreen hub Hub\nwait | | | hub\n", "a timeout in seconds"},
        {"a timeout of nothing", "timeout 0\nscreen hub Hub\nwait | | | hub\n", "a timeout in seconds"},
        {"two letters for a key", "screen hub Hub\nkey | ab | | hub\n", "one letter a to z"},
        {"a tap with another argument", "screen hub Hub\ntap | Field/Fighter | all | hub\n", "\"until\""},
        {"a reaction without its control", "screen hub Hub\nreact | World/Pole | World/Runner 3 | hub\n",
         "\"OBJECT > CONTROL\""},
        {"a reaction with an empty rule", "screen hub Hub\nreact | World/Pole > BtnJump; | World/Runner 3 | hub\n",
         "\"OBJECT > CONTROL\""},
        {"a reaction near nothing", "screen hub Hub\nreact | World/Pole > BtnJump | | hub\n", "\"NEAR DISTANCE\""},
        {"a reaction at no distance", "screen hub Hub\nreact | World/Pole > BtnJump | World/Runner 0 | hub\n",
         "\"NEAR DISTANCE\""},
        {"a reaction at a distance that is no number",
         "screen hub Hub\nreact | World/Pole > BtnJump | World/Runner near | hub\n", "\"NEAR DISTANCE\""},
        {"keyof with another argument", "screen hub Hub\nkeyof | Hub/Letter | each | hub\n", "\"all\""},
        {"a loop without rounds", "screen hub Hub\nloop | l | | hub\ncase | l | | hub\nend | l | | *\n", "most rounds"},
        {"a loop of no rounds", "screen hub Hub\nloop | l | 0 | hub\ncase | l | | hub\nend | l | | *\n", "most rounds"},
        {"a loop without a case", "screen hub Hub\nloop | l | 3 | hub\nend | l | | *\n", "a loop needs a case"},
        {"a loop without an end", "screen hub Hub\nloop | l | 3 | hub\ncase | l | | hub\nwait | | | hub\n", "has no end"},
        {"a case outside its loop", "screen hub Hub\ncase | l | | hub\n", "outside the loop \"l\""},
        {"an end of another loop", "screen hub Hub\nloop | l | 3 | hub\ncase | l | | hub\nend | m | | *\n",
         "outside the loop \"m\""},
        {"nested loops", "screen hub Hub\nloop | l | 3 | hub\nloop | m | 3 | hub\n", "do not nest"},
        {"a step after idle", "screen hub Hub\nidle | | | *\nwait | | | hub\n", "nothing comes after idle"},
        {"idle inside a loop", "screen hub Hub\nloop | l | 3 | hub\ncase | l | | hub\nidle | | | *\n", "idle inside"},
        {"a name kept under no name", "screen hub Hub\nnotename | Hub/Box | | hub\n", "an argument"},
        {"a weighing without a legend", "screen hub Hub\nclickmost | A=L/* ; B=R/* | | hub\n", "an argument"},
        {"a weighing of one group", "screen hub Hub\nclickmost | A=L/* | Legend/* | hub\n", "two or more groups"},
        {"a weighing group without its control", "screen hub Hub\nclickleast | L/* ; B=R/* | Legend/* | hub\n",
         "two or more groups"},
        {"a loop named twice",
         "screen hub Hub\nloop | l | 3 | hub\ncase | l | | hub\nend | l | | *\nloop | l | 3 | hub\n", "declared twice"},
    };
    for (const auto& c : cases) {
        // Declared anew for each case, so that a message left over from the case before cannot
        // satisfy the search below.
        std::string error;
        EXPECT_FALSE(RobotScript::Parse(c.text, error)) << c.name;
        EXPECT_NE(error.find(c.fragment), std::string::npos) << c.name << ": " << error;
    }
}

// Names in braces are replaced in both the target and the argument of a step. The result is a
// copy: the same step, used again at the end with no notes, still has its braces.
TEST(RobotScript, NotedTextsStandInForTheirNamesInLaterSteps) {
    RobotStep step;
    step.action = "click";
    step.target = "Grid/{first}/Icon";
    // Covers three outcomes in one text: {second} becomes the noted text "{first}", {unknown} has
    // no note and stays as written, and {first} becomes Tiger.
    step.argument = "{second} then {unknown} {first}";
    const RobotStep filled = RobotScript::WithNotes(step, {{"first", "Tiger"}, {"second", "{first}"}});
    EXPECT_EQ(filled.target, "Grid/Tiger/Icon");
    // A noted text is put in as it stands: braces in it are not looked up again.
    EXPECT_EQ(filled.argument, "{first} then {unknown} Tiger");
    EXPECT_EQ(RobotScript::WithNotes(step, {}).target, "Grid/{first}/Icon");
}

// The lines loop, case and end are steps like the others and take up places in the list. Counted
// from 0 they are: key 0, loop 1, case 2, tap 3, keyof 4, case 5, end 6, wait 7.
TEST(RobotScript, ALoopKnowsItsCasesItsEndAndItsRounds) {
    std::string error;
    auto script = RobotScript::Parse(std::string(kDeclarations) +
                                         "key   | q          |         | hub\n"
                                         "loop  | turns      | 40      | hub\n"
                                         "case  | turns      |         | hub+panel\n"
                                         "tap   | Field/*    |         | hub+panel\n"
                                         "keyof | Hub/Letter | all     | -\n"
                                         "case  | turns      |         | hub+loading\n"
                                         "end   | turns      |         | *\n"
                                         "wait  |            |         | hub\n",
                                     error);
    ASSERT_TRUE(script) << error;
    ASSERT_EQ(script->loops.size(), 1u);
    const RobotLoop& loop = script->loops[0];
    EXPECT_EQ(loop.name, "turns");
    EXPECT_EQ(loop.maxRounds, 40);
    EXPECT_EQ(loop.start, 1u);
    // Holds where the cases stand in script->steps, not the steps themselves. The steps of the
    // first case are therefore those between 2 and 5, here 3 and 4.
    EXPECT_EQ(loop.cases, (std::vector<std::size_t>{2, 5}));
    EXPECT_EQ(loop.end, 6u);
    // The lines that steer the loop carry its index in script->loops, which is 0 for the first
    // one.
    for (std::size_t i : {1, 2, 5, 6}) EXPECT_EQ(script->steps[i].loop, 0) << i;
    // An ordinary step has -1 even when it stands inside a loop, so this field alone does not tell
    // whether a step belongs to one.
    EXPECT_EQ(script->steps[3].loop, -1);
    // The keyof line writes "-" and takes the screens of the tap before it, hub and panel.
    EXPECT_EQ(script->steps[4].expected, (std::set<std::string>{"hub", "panel"})) << "a case's steps carry its screens";
    EXPECT_EQ(script->steps[1].expected, (std::set<std::string>{"hub"})) << "the screens that end the loop";
}

// Gives each lookup test a world of its own for the time of its body, so the roots it builds are
// not mixed with those of another test.
class RobotLookupTest : public ::testing::Test {
protected:
    testing_support::TestWorld world;
};

// Checks the rules of a path one by one. The order of building matters throughout: of two live
// siblings the later one is drawn on top and is found first.
TEST_F(RobotLookupTest, FindsTheTopmostLiveObjectOfAPath) {
    auto* under = build::Fill(nullptr, "Panel");
    auto* over = build::Fill(nullptr, "Panel");
    auto* underButton = build::TextButton(under, "BtnClose", {0, 0, 100, 100}, "X", build::palette::kButton, 30);
    auto* overButton = build::TextButton(over, "BtnClose", {0, 0, 100, 100}, "X", build::palette::kButton, 30);
    auto* hidden = build::Fill(over, "Hidden");
    build::Fill(hidden, "Inner");
    // Only the parent is switched off; Inner keeps its own active state, and the lookup below must
    // still refuse it.
    hidden->SetActive(false);

    EXPECT_EQ(FindLive("Panel"), over) << "the later root draws on top";
    EXPECT_EQ(FindLive("Panel/BtnClose"), overButton->gameObject());
    // A path may begin below the root: BtnClose has Panel as its parent and is found by its own
    // name alone.
    EXPECT_EQ(FindLive("BtnClose"), overButton->gameObject());
    // Hidden was added after the button and would come first, but it is switched off, so the
    // wildcard passes over it.
    EXPECT_EQ(FindLive("Panel/*"), overButton->gameObject()) << "any live child, the topmost first";
    EXPECT_EQ(FindLive("Hidden"), nullptr);
    EXPECT_EQ(FindLive("Panel/Hidden/Inner"), nullptr) << "below an inactive parent nothing is live";
    EXPECT_EQ(FindLive("Panel/Missing"), nullptr);
    EXPECT_EQ(FindLive(""), nullptr);
    // "*" looks past a live child whose path goes no further: the first cell shows the mark.
    auto* grid = build::Fill(nullptr, "Grid");
    auto* marked = build::Fill(build::Fill(grid, "Cell0"), "Mark");
    auto* cell1 = build::Fill(grid, "Cell1");
    // Cell1 lies above Cell0 and is tried first, but its Mark is off. The search has to go back
    // and try Cell0 instead of giving up at the topmost child.
    build::Fill(cell1, "Mark")->SetActive(false);
    EXPECT_EQ(FindLive("Grid/*/Mark"), marked);
    EXPECT_EQ(FindLive("Grid/*/Missing"), nullptr);
    // A list of names is any of them, again past a child whose path goes no further.
    auto* bomb = build::Fill(grid, "Bomb");
    EXPECT_EQ(FindLive("Grid/*"), bomb);
    EXPECT_EQ(FindLive("Grid/Cell0,Cell1"), cell1) << "the topmost of the names, not the first named";
    // Cell1 is tried first because it is on top, fails on its hidden Mark, and Cell0 then answers.
    EXPECT_EQ(FindLive("Grid/Cell1,Cell0/Mark"), marked);
    EXPECT_EQ(FindLive("Grid/Peach,Melon"), nullptr);
    // With the upper panel off, the path that found its button a moment ago must find the lower
    // panel's.
    over->SetActive(false);
    EXPECT_EQ(FindLive("Panel/BtnClose"), underButton->gameObject());
    // PathOf goes the other way, from an object up to its root, and gives a path in the form
    // FindLive takes.
    EXPECT_EQ(PathOf(underButton->gameObject()->FindChild("Text")), "Panel/BtnClose/Text");
}

TEST_F(RobotLookupTest, OpenScreensAreTheDeclaredOnesThatAreLiveAndTheFirstErrorIsNamed) {
    std::string parseError;
    // A script with no steps is refused, so a wait is added just to get the declarations parsed.
    auto script = RobotScript::Parse(std::string(kDeclarations) + "wait | | | hub\n", parseError);
    ASSERT_TRUE(script) << parseError;
    auto* hub = build::Fill(nullptr, "Hub");
    auto* panel = build::Fill(hub, "Panel");
    build::Fill(nullptr, "Error");
    // The panel exists and is declared, but must be missing from the first answer because it is
    // not live.
    panel->SetActive(false);

    std::string error;
    EXPECT_EQ(script->OpenScreens(&error), (std::set<std::string>{"hub", "error"}));
    // The name written out is the declared one, "error", and not that of the object, "Error". The
    // parameter can be left out, as in the last call.
    EXPECT_EQ(error, "error");
    panel->SetActive(true);
    EXPECT_EQ(script->OpenScreens(), (std::set<std::string>{"hub", "panel", "error"}));
}

// The last argument of AimAt says which state the step expects. With false, a control that refuses
// input is a problem; with true, one that takes input is. Lying under something else is a problem
// both ways.
TEST(RobotAim, AimsOnlyWhereAPlayerCouldPressTheTarget) {
    struct Case {
        const char* name;
        // A plain function pointer: the lambdas capture nothing and get all they may change
        // through the two arguments.
        void (*setUp)(Button* target, engine::GameObject* cover);
        bool switchedOff;      // the step wants a press on a control that refuses it
        const char* fragment;  // empty: a press is possible
    } cases[] = {
        {"free and enabled", [](Button*, engine::GameObject* cover) { cover->SetActive(false); }, false, ""},
        {"covered by a panel above it", [](Button*, engine::GameObject*) {}, false, "is covered by Cover"},
        {"disabled", [](Button* target, engine::GameObject* cover) {
             cover->SetActive(false);
             target->interactable = false;
         }, false, "Menu/BtnOpen is disabled"},
        {"paused by its group", [](Button* target, engine::GameObject* cover) {
             cover->SetActive(false);
             target->gameObject()->parent()->AddComponent<CanvasGroup>()->interactable = false;
         }, false, "is disabled"},
        {"hidden", [](Button* target, engine::GameObject* cover) {
             cover->SetActive(false);
             target->gameObject()->SetActive(false);
         }, false, "no live widget Menu/BtnOpen"},
        {"switched off, to hear why", [](Button* target, engine::GameObject* cover) {
             cover->SetActive(false);
             target->interactable = false;
         }, true, ""},
        {"switched off but covered", [](Button* target, engine::GameObject*) { target->interactable = false; }, true,
         "is covered by Cover"},
        {"expected off but enabled", [](Button*, engine::GameObject* cover) { cover->SetActive(false); }, true,
         "Menu/BtnOpen takes input"},
        {"expected off, only paused by its group", [](Button* target, engine::GameObject* cover) {
             cover->SetActive(false);
             target->gameObject()->parent()->AddComponent<CanvasGroup>()->interactable = false;
         }, true, "off but not drawn so"},
    };
    // Cover is live from the start and lies over the button, so a case that is about something
    // else has to switch it off. With a press expected to be refused, the control's own
    // interactable must be false: a pause by its CanvasGroup gives the "off but not drawn so"
    // problem instead.
    for (const auto& c : cases) {
        // The world is rebuilt for each case because the setups switch objects off and add groups,
        // and because every case builds its own Menu and Cover.
        testing_support::TestWorld fresh;
        auto* menu = build::Fill(nullptr, "Menu");
        auto* target = build::TextButton(menu, "BtnOpen", {0, 0, 300, 100}, "Open", build::palette::kButton, 30);
        // A root built after Menu, so it is drawn above it. The image added next is half
        // transparent and blocks the press all the same.
        auto* cover = build::Fill(nullptr, "Cover");
        cover->AddComponent<Image>()->color = {0, 0, 0, 0.5f};
        c.setUp(target, cover);
        RobotAim aim = AimAt("Menu/BtnOpen", {0.5f, 0.5f}, c.switchedOff);
        if (*c.fragment == '\0') {
            ASSERT_TRUE(aim.point) << c.name << ": " << aim.problem;
            // The button is placed at 0, 0 and aimed at in its middle, which comes out at 960,
            // 540. The slider test further down counts from the same point.
            EXPECT_FLOAT_EQ(aim.point->x, 960) << c.name;
            EXPECT_FLOAT_EQ(aim.point->y, 540) << c.name;
        } else {
            EXPECT_FALSE(aim.point) << c.name;
            EXPECT_NE(aim.problem.find(c.fragment), std::string::npos) << c.name << ": " << aim.problem;
        }
    }
}

// Goes through three refusals besides the hit: a control in front of the object, no object at the
// path, and an object that is there but has no hit area. Each has its own message.
TEST_F(RobotLookupTest, ATapOnAWorldObjectAimsAtItsHitAreaUnlessAControlCoversIt) {
    auto* cameraObject = engine::GameObject::Create("Camera");
    cameraObject->AddComponent<engine::Transform2D>();
    auto* camera = cameraObject->AddComponent<engine::Camera2D>();
    auto* field = engine::GameObject::Create("Field");
    field->AddComponent<engine::Transform2D>();
    auto* fighter = engine::GameObject::Create("Fighter", field);
    fighter->AddComponent<engine::Transform2D>()->localPosition = {3, -1};
    auto* area = fighter->AddComponent<engine::BoxHitArea>();
    area->offset = {0, 1};
    // The area's offset is added to the object's position: (3, -1) + (0, 1) = (3, 0). Aiming at
    // the object's own position would be one unit too low. The expectation goes through the
    // camera, so it does not depend on the zoom.
    const engine::Vec2 centre = camera->WorldToScreen({3, 0});

    RobotAim aim = AimAtWorld("Field/Fighter");
    ASSERT_TRUE(aim.point) << aim.problem;
    EXPECT_FLOAT_EQ(aim.point->x, centre.x);
    EXPECT_FLOAT_EQ(aim.point->y, centre.y);

    auto* canvas = engine::GameObject::Create("Canvas");
    canvas->AddComponent<RectTransform>()->Stretch();
    // The button takes the very screen point found above as its position and is 200 by 200, so it
    // must lie over the aim. Its caption is empty; the button covers without one.
    build::TextButton(canvas, "Cover", {centre.x, centre.y, 200, 200}, "", {1, 1, 1, 1}, 20, {0, 0});
    aim = AimAtWorld("Field/Fighter");
    EXPECT_FALSE(aim.point);
    EXPECT_NE(aim.problem.find("is covered by Canvas/Cover"), std::string::npos) << aim.problem;
    EXPECT_NE(AimAtWorld("Field/Nobody").problem.find("no live object"), std::string::npos);
    EXPECT_NE(AimAtWorld("Canvas").problem.find("has no hit area"), std::string::npos);
}

// Quick taps take the first target that can be struck now: not one still rising (its hit area
// off), not one below the edge of the view.
TEST_F(RobotLookupTest, AQuickTapAimsAtTheFirstTargetThatTakesATapInSight) {
    auto* cameraObject = engine::GameObject::Create("Camera");
    cameraObject->AddComponent<engine::Transform2D>();
    auto* camera = cameraObject->AddComponent<engine::Camera2D>();
    auto* field = engine::GameObject::Create("Field");
    field->AddComponent<engine::Transform2D>();
    // Returns the hit area, not the object, so that a caller can switch the area off while the
    // object itself stays live.
    auto add = [&](const char* name, engine::Vec2 at) {
        auto* target = engine::GameObject::Create(name, field);
        target->AddComponent<engine::Transform2D>()->localPosition = at;
        return target->AddComponent<engine::BoxHitArea>();
    };
    add("Peach", {-2, 0});
    // Half a unit below the lower edge of what the camera sees from the origin. The object is live
    // and its hit area is on, so being out of view is the one thing that rules it out.
    add("Melon", {0, -camera->orthographicSize - 0.5f});  // thrown up, not yet in sight
    // Has the same name as the first Peach but is built later and so is tried before it. With its
    // area off the aim has to move on to the one at -2.
    engine::BoxHitArea* rising = add("Peach", {2, 0});
    rising->SetEnabled(false);
    // The topmost of all. It is there to show that a target the path does not name is left alone.
    add("Bomb", {4, 0});

    RobotAim aim = AimAtReadyWorld("Field/Peach,Melon");
    ASSERT_TRUE(aim.point) << aim.problem;
    EXPECT_FLOAT_EQ(aim.point->x, camera->WorldToScreen({-2, 0}).x) << "past the rising one, the melon under the edge and the bomb";
    rising->SetEnabled(true);
    // The same call gives another point now: once the rising Peach takes a tap it wins over the
    // lower one, and the aim moves from -2 to 2.
    aim = AimAtReadyWorld("Field/Peach,Melon");
    ASSERT_TRUE(aim.point);
    EXPECT_FLOAT_EQ(aim.point->x, camera->WorldToScreen({2, 0}).x) << "the topmost once it takes a tap";
    // The Melon is live but cannot be struck, so there is no point. A name with no object at all,
    // as in the next line, gets a message of its own.
    EXPECT_FALSE(AimAtReadyWorld("Field/Melon").point);
    EXPECT_NE(AimAtReadyWorld("Field/Plum").problem.find("no live object"), std::string::npos);
}

TEST_F(RobotLookupTest, APartOfAControlAimsAtTheControlAndASliderAtItsShare) {
    auto* button = build::TextButton(nullptr, "BtnOk", {0, 0, 300, 100}, "OK", build::palette::kButton, 30);
    // Lets the caption itself be hit by a press. It lies over the button, and must not be taken
    // for something that covers it.
    button->gameObject()->FindChild("Text")->GetComponent<Text>()->raycastTarget = true;
    EXPECT_TRUE(AimAt("BtnOk/Text").point) << "the caption takes the press for its button";

    auto* track = build::Panel(nullptr, "Track", {0, 300, 400, 40}, build::palette::kPanelLight);
    track->AddComponent<Slider>();
    RobotAim aim = AimAt("Track", {0.25f, 0.5f});
    ASSERT_TRUE(aim.point) << aim.problem;
    // The track is 400 wide around 960, so its left edge is at 760, and a share of 0.25 adds 100.
    // The height is 540 + 300 because the share of 0.5 is the middle of a track placed 300 up.
    EXPECT_FLOAT_EQ(aim.point->x, 760 + 100);
    EXPECT_FLOAT_EQ(aim.point->y, 540 + 300);
}

// The panel has no button: the Draggable alone makes it something that can be pressed, and its own
// interactable flag is what the aim asks.
TEST_F(RobotLookupTest, ADraggableTakesThePressUnlessSwitchedOff) {
    auto* token = build::Panel(nullptr, "Token", {0, 0, 100, 100}, build::palette::kGold);
    auto* drag = token->AddComponent<Draggable>();
    EXPECT_TRUE(AimAt("Token").point) << AimAt("Token").problem;
    drag->interactable = false;
    EXPECT_NE(AimAt("Token").problem.find("is disabled"), std::string::npos) << AimAt("Token").problem;
}

// A reflex answers the first unanswered thing within reach with its rule's control, and waits
// while that control is held back; a thing of a kind drawn under a newer one still counts.
TEST_F(RobotLookupTest, AReflexPressesTheControlOfTheFirstUnansweredThingWithinReach) {
    auto* field = engine::GameObject::Create("World");
    field->AddComponent<engine::Transform2D>();
    auto place = [field](const char* name, engine::Vec2 at) {
        auto* o = engine::GameObject::Create(name, field);
        o->AddComponent<engine::Transform2D>()->localPosition = at;
        return o;
    };
    // The distances are counted from here. The near pole is 3 away and the far one 14; the bomb, 2
    // across and 2 up, is about 2.8 away.
    place("Runner", {-6, -3});
    auto* nearPole = place("Pole", {-3, -3});
    place("Pole", {8, -3});  // drawn on top, still far
    auto* bomb = place("Bomb", {-4, -1});
    auto* actions = build::Fill(nullptr, "Actions");
    build::TextButton(actions, "BtnJump", {-300, 0, 200, 100}, "Jump", build::palette::kAccent, 30);
    build::TextButton(actions, "BtnSlide", {300, 0, 200, 100}, "Slide", build::palette::kAccent, 30);
    // Built after the two buttons and under the same parent, so it covers both while it is on. It
    // starts switched off.
    auto* blocker = build::Fill(actions, "Blocker");
    blocker->AddComponent<Image>()->color = {0, 0, 0, 0.25f};
    blocker->SetActive(false);

    std::string error;
    // Semicolons part the rules and ">" parts the thing from its control. The second text names
    // the object that distances are taken from, followed by the reach. The order of the rules
    // counts: the bomb is nearer than the pole, yet the pole's rule comes first and is answered
    // first.
    auto reflex = RobotReflex::Parse("World/Pole > Actions/BtnJump; World/Bomb > Actions/BtnSlide", "World/Runner 3.5", error);
    ASSERT_TRUE(reflex) << error;
    // Kept by the caller. ReactTo does not add to it: the second case gets the bomb without
    // answering it, and the third gets the bomb again.
    std::vector<engine::Ref<engine::GameObject>> answered;
    struct Case {
        const char* name;
        void (*change)(engine::GameObject* blocker);
        // Whether the loop notes the thing as answered, which decides what the cases after it can
        // still find.
        bool answerIt;
        const char* object;   // empty: nothing to answer
        const char* control;
        bool pressable;
    } cases[] = {
        {"the nearer pole, under the far one", [](engine::GameObject*) {}, true, "Pole", "Actions/BtnJump", true},
        {"the bomb once the pole is answered", [](engine::GameObject*) {}, false, "Bomb", "Actions/BtnSlide", true},
        {"the bomb, its control covered", [](engine::GameObject* b) { b->SetActive(true); }, false, "Bomb",
         "Actions/BtnSlide", false},
        {"the bomb again once uncovered", [](engine::GameObject* b) { b->SetActive(false); }, true, "Bomb",
         "Actions/BtnSlide", true},
        {"nothing once both are answered", [](engine::GameObject*) {}, false, "", "", false},
    };
    // The cases are one story told in order, and both the blocker and the answered list carry
    // over; none of them can be moved or run alone.
    for (const Case& c : cases) {
        c.change(blocker);
        RobotReaction reaction = ReactTo(*reflex, answered);
        if (*c.object == '\0') {
            EXPECT_EQ(reaction.object, nullptr) << c.name;
            // There is nothing more to check without an object, and the lines below would follow a
            // null pointer.
            continue;
        }
        ASSERT_NE(reaction.object, nullptr) << c.name;
        EXPECT_EQ(reaction.object, std::string(c.object) == "Pole" ? nearPole : bomb) << c.name;
        EXPECT_EQ(reaction.control, c.control) << c.name;
        // A control that is held back does not hide the thing: the reaction still names the object
        // and the control, and only the aim has no point. That is how a player can tell waiting
        // from having nothing to do.
        EXPECT_EQ(reaction.aim.point.has_value(), c.pressable) << c.name << ": " << reaction.aim.problem;
        if (!c.pressable) {
            EXPECT_NE(reaction.aim.problem.find("covered by Actions/Blocker"), std::string::npos) << c.name;
        }
        if (c.answerIt) answered.push_back(reaction.object->ref());
    }
    // Reach is the straight distance: 3 across and 2 up is beyond 3.5.
    bomb->GetComponent<engine::Transform2D>()->localPosition = {-3, -1};
    // The pole is passed in as answered so that the bomb is the only thing left. Its distance is
    // the root of 9 + 4, about 3.61, just over the reach of 3.5.
    EXPECT_EQ(ReactTo(*reflex, {nearPole->ref()}).object, nullptr);
    bomb->GetComponent<engine::Transform2D>()->localPosition = {-3.5f, -2};
    // Now 2.5 across and 1 up, about 2.69, so the bomb is within reach again.
    EXPECT_EQ(ReactTo(*reflex, {nearPole->ref()}).object, bomb);
    reflex = RobotReflex::Parse("World/Pole > Actions/BtnJump", "World/Nobody 3.5", error);
    ASSERT_TRUE(reflex) << error;
    EXPECT_EQ(ReactTo(*reflex, {}).object, nullptr) << "no reach without the thing they come near";
}

// An object that shows a picture of its own.
engine::GameObject* Pictured(engine::GameObject* parent, const std::string& name, const std::string& sprite) {
    auto* o = build::Node(parent, name, {0, 0, 50, 50});
    o->AddComponent<Image>()->sprite = sprite;
    return o;
}

// A "~" after a name keeps the objects that show one of the listed pictures, and "~!" those that
// show none of them. Several such conditions in one segment must all hold.
TEST_F(RobotLookupTest, APictureSegmentFindsTheObjectThatShowsItOrNoneOfThem) {
    auto* grid = build::Fill(nullptr, "Grid");
    auto* kick = build::Fill(grid, "Cell1");
    Pictured(kick, "Figure", "pictures/body/figure_kick.png");
    auto* punch = build::Fill(grid, "Cell2");
    Pictured(punch, "Figure", "pictures/body/figure_punch.png");
    // The cell is live but its picture is switched off, so it counts as showing nothing: it is not
    // found by figure_leap, yet it is found when the other three pictures are ruled out.
    auto* hidden = build::Fill(grid, "Cell3");
    Pictured(hidden, "Figure", "pictures/body/figure_leap.png")->SetActive(false);
    // Carries the picture on the cell itself instead of on a child; the segment has to find it
    // both ways.
    auto* own = Pictured(grid, "Cell4", "pictures/body/figure_bow.png");
    struct Case {
        const char* path;
        engine::GameObject* found;
    } cases[] = {
        {"Grid/*~figure_kick", kick},
        {"Grid/*~figure_punch", punch},
        {"Grid/Cell1,Cell2~figure_punch,figure_kick", punch},
        {"Grid/*~figure_leap", nullptr},
        {"Grid/*~figure_bow", own},
        {"Grid/Cell1,Cell2,Cell4~!figure_bow,figure_punch", kick},
        {"Grid/*~!figure_bow,figure_punch,figure_kick", hidden},
        {"Grid/Cell2~figure_kick", nullptr},
        {"Grid/*~figure_kick/Figure", kick->child(0)},
        {"Grid/*~figure_kick,figure_punch~!figure_punch", kick},
        {"Grid/*~figure_kick~figure_punch", nullptr},
    };
    for (const Case& c : cases) EXPECT_EQ(FindLive(c.path), c.found) << c.path;
    // The folders and the ending are dropped, which leaves the form that the paths above use.
    EXPECT_EQ(PictureName("pictures/exams/weapons/kunai.png"), "kunai");
    EXPECT_EQ(PictureOf(kick->child(0)), "figure_kick");
    // PictureOf looks at the object's own image, whereas the "~" condition finds this same cell
    // through the picture of its child.
    EXPECT_EQ(PictureOf(kick), "") << "a cell without an image of its own";
}

TEST_F(RobotLookupTest, AWeighingChoosesTheGroupWhosePicturesTheLegendMakesHeaviest) {
    auto* legend = build::Fill(nullptr, "Legend");
    // The weight is read out of a label's text, so the number may have words before it: "Weighs 11
    // kg" counts as 11.
    const std::pair<const char*, const char*> entries[] = {{"axe", "7 kg"}, {"kunai", "2 kg"}, {"bo", "Weighs 11 kg"}};
    for (const auto& [picture, weight] : entries) {
        // Picture and weight belong together by sitting in the same entry, so each entry is an
        // object of its own below the legend.
        auto* entry = build::Fill(legend, std::string("Entry_") + picture);
        Pictured(entry, "Icon", std::string("pictures/") + picture + ".png");
        build::Label(entry, "Weight", {0, 0, 50, 50}, weight, 20);
    }
    auto plate = [](const std::string& name, std::initializer_list<const char*> pictures) {
        auto* o = build::Fill(nullptr, name);
        int i = 0;
        // The slots are numbered from 1 to tell them apart, while the groups take them all in with
        // "*". A picture used several times gets a slot each time and is weighed each time: three
        // kunai make 3 * 2 = 6.
        for (const char* picture : pictures) Pictured(o, "Slot" + std::to_string(++i), std::string("pictures/") + picture + ".png");
        return o;
    };
    plate("Left", {"axe", "kunai"});              // 9
    plate("Right", {"kunai", "kunai", "kunai"});  // 6
    plate("Middle", {"bo"});                      // 11
    // Shows a picture that the legend has no entry for, so the plate has no weight that could be
    // compared.
    plate("Odd", {"sai"});
    build::Fill(nullptr, "Empty");
    struct Case {
        // Groups are written as NAME=PATH and parted by semicolons; the name is what comes back as
        // the choice.
        const char* target;
        bool most;
        // Null means that no choice may be made. An unknown picture or an empty group is refused
        // and not taken as 0, even though the other group, at 9, could be weighed.
        const char* chosen;
    } cases[] = {
        {"L=Left/* ; R=Right/*", true, "L"},
        {"L=Left/* ; R=Right/*", false, "R"},
        {"L=Left/* ; R=Right/* ; M=Middle/*", true, "M"},
        {"R=Right/* ; L=Left/* ; M=Middle/*", false, "R"},
        {"A=Left/* ; B=Left/*", true, "A"},
        {"A=Left/* ; B=Odd/*", true, nullptr},
        {"A=Left/* ; B=Empty/*", true, nullptr},
    };
    // With the weights 9, 6 and 11 the heaviest of three is M and the lightest is R, wherever they
    // stand in the list. The order matters only for a tie: A and B weigh the same plate, and the
    // first named wins.
    for (const Case& c : cases) {
        std::string problem;
        const std::optional<std::string> chosen = ChooseByWeight(c.target, "Legend/*", c.most, problem);
        if (!c.chosen) {
            EXPECT_FALSE(chosen) << c.target;
            // A refusal must come with a reason, though its wording is left open here.
            EXPECT_FALSE(problem.empty()) << c.target;
            continue;
        }
        ASSERT_TRUE(chosen) << c.target << ": " << problem;
        EXPECT_EQ(*chosen, c.chosen) << c.target << (c.most ? " most" : " least");
    }
}

}  // namespace
