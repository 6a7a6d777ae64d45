// The jutsu loadout screen: places, picks, presets, saving and superseded jutsu.
#include <gtest/gtest.h>

#include "data/jutsu_manager.h"
#include "engine/settings.h"
#include "game_world.h"
#include "layout_check.h"
#include "progression/canvas_jutsu.h"
#include "progression/equipped_jutsu_slot.h"
#include "progression/jutsu_equip_window.h"

using namespace testing_support;

namespace {

// Gives every jutsu the same figures, so a test varies only id, name, level and successor. A
// postreq is written into the metadata as JSON naming the next stronger id; without one the
// metadata keeps its default.
SOJutsu Jutsu(const std::string& id, const std::string& name, int level = 1, const std::string& postreq = "") {
    SOJutsu j;
    j.id = id;
    j.name = name;
    j.levelRequirement = level;
    j.minDamage = 10;
    j.maxDamage = 20;
    j.cpCost = 15;
    j.coolDown = 2;
    j.icon = {"pictures/" + id + ".png"};
    if (!postreq.empty()) j.metadata = R"({"jutsu-postreq": ")" + postreq + R"("})";
    return j;
}

// A loadout has ten places. Here the first holds a jutsu, seven are free and the last two, 8 and
// 9, are locked.
const std::vector<std::string> kNewSave = {"fire-0", "EMPTY", "EMPTY", "EMPTY", "EMPTY",
                                           "EMPTY",  "EMPTY", "EMPTY", "LOCKED", "LOCKED"};

// Builds a fire and a water list and a level 20 character who has learned some of both. The
// helpers work through screen, so Open has to come first.
class JutsuLoadoutTest : public GameWorld {
protected:
    JutsuLoadoutTest() : GameWorld(kServices) {
        jutsu = engine::GameObject::Create("Catalogue")->AddComponent<JutsuManager>();
        jutsu->empty.id = "EMPTY";
        jutsu->empty.name = "Empty";
        // fire-0 is superseded by fire-1 (through nothing), fire-2 by fire-4 through fire-3.
        jutsu->fireJutsus = {Jutsu("fire-0", "Spark", 1, "fire-1"), Jutsu("fire-1", "Lantern", 1),
                             Jutsu("fire-2", "Ember", 1, "fire-3"), Jutsu("fire-3", "Blaze", 1, "fire-4"),
                             Jutsu("fire-4", "Inferno", 1),        Jutsu("fire-5", "Pyre", 70),
                             Jutsu("fire-6", "Loop A", 1, "fire-7"), Jutsu("fire-7", "Loop B", 1, "fire-6")};
        jutsu->waterJutsus = {Jutsu("water-0", "Drip", 1)};
        PlayerData& data = Play();
        data.level = 20;
        data.equippedJutsus = kNewSave;
        // fire-0 is in twice to show that the list drops repeats, water-0 must stay out of the
        // fire tab, and fire-5 needs level 70, which this character lacks.
        data.allJutsus = {"fire-0", "fire-2", "fire-5", "water-0", "fire-0", "fire-6"};
        data.jutsuPresets.clear();
        data.activePreset = 0;
        SeedUserDocument();
    }
    CanvasJutsu* Open() {
        screen = CanvasJutsu::Create(nullptr);
        Frames(2);
        return screen;
    }
    // Reads the ids from the places on screen, not from the save, so unsaved changes are seen. A
    // locked place can read "EMPTY" here; whether it is locked has to be asked of the slot.
    std::vector<std::string> Shown() const {
        std::vector<std::string> ids;
        for (const EquippedJutsuSlot* slot : screen->Slots()) ids.push_back(slot->GetData().id);
        return ids;
    }
    // Rows of the open tab only, in list order. Cells waiting to be destroyed are left out, since
    // a reload can leave old and new rows side by side, and a missing list gives an empty result.
    std::vector<JutsuEquipWindow::JutsuSlot*> Rows() const {
        std::vector<JutsuEquipWindow::JutsuSlot*> rows;
        engine::GameObject* list = screen->gameObject()->FindChild("Window/List/Content");
        for (std::size_t i = 0; list && i < list->childCount(); ++i) {
            engine::GameObject* cell = list->child(i);
            if (cell->destroyPending()) continue;
            if (auto* row = cell->GetComponent<JutsuEquipWindow::JutsuSlot>()) rows.push_back(row);
        }
        return rows;
    }
    JutsuEquipWindow::JutsuSlot* Row(const std::string& id) const {
        for (auto* row : Rows())
            if (row->GetData().id == id) return row;
        return nullptr;
    }
    // Looks the row up afresh on each call, because placing a jutsu reloads the list and an old
    // pointer would go stale. A failed ASSERT here ends only this helper, not the test that called
    // it.
    void Pick(const std::string& id) {
        auto* row = Row(id);
        ASSERT_NE(row, nullptr) << id;
        ASSERT_TRUE(row->gameObject()->GetComponent<ui::Button>()->Click());
    }
    void Tap(int slot) { ASSERT_TRUE(screen->Slots()[static_cast<std::size_t>(slot)]->gameObject()->GetComponent<ui::Button>()->Click()); }

    JutsuManager* jutsu = nullptr;
    CanvasJutsu* screen = nullptr;
};

TEST_F(JutsuLoadoutTest, NewCharacterShowsItsPlacesAndLockedPlacesTakeNothing) {
    Open();
    ASSERT_EQ(screen->Slots().size(), 10u);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"fire-0", "EMPTY", "EMPTY", "EMPTY", "EMPTY", "EMPTY", "EMPTY",
                                                 "EMPTY", "EMPTY", "EMPTY"}));
    // Places 0 to 7 are usable, 8 and 9 are locked, matching the "LOCKED" entries of the save.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(screen->Slots()[i]->IsLocked(), i >= 8) << i;
    // The fire list in learned order, once per id; the equipped one marked.
    std::vector<std::string> rows;
    for (auto* row : Rows()) rows.push_back(row->GetData().id);
    EXPECT_EQ(rows, (std::vector<std::string>{"fire-0", "fire-2", "fire-5", "fire-6"}));
    EXPECT_TRUE(Row("fire-0")->EquippedShown());
    EXPECT_FALSE(Row("fire-2")->EquippedShown());
    EXPECT_EQ(Row("fire-2")->damage->text, "10~20");
    EXPECT_EQ(Row("fire-2")->gameObject()->name(), "Ember");
    EXPECT_FALSE(screen->SaveShown());

    Pick("fire-2");
    EXPECT_TRUE(screen->clickBlocker->activeSelf());
    EXPECT_TRUE(screen->Slots()[1]->GlowShown());
    EXPECT_FALSE(screen->Slots()[8]->GlowShown()) << "a locked place never glows";
    // A tap on a locked place is swallowed: nothing is put there and the pick is not used up.
    Tap(8);
    EXPECT_EQ(Shown()[8], "EMPTY");
    EXPECT_TRUE(CanvasJutsu::selectedJutsu.has_value()) << "the pick still waits";
    // A tap on the blocker cancels the pick.
    ASSERT_TRUE(screen->clickBlocker->GetComponent<ui::Button>()->Click());
    EXPECT_FALSE(CanvasJutsu::selectedJutsu.has_value());
    EXPECT_FALSE(screen->Slots()[1]->GlowShown());
    Tap(3);
    EXPECT_EQ(Shown()[3], "EMPTY") << "an empty place with nothing picked does nothing";
    EXPECT_FALSE(screen->SaveShown());
}

TEST_F(JutsuLoadoutTest, PlacingMovesAJutsuAndTappingAFilledPlaceEmptiesIt) {
    Open();
    Pick("fire-2");
    Tap(2);
    EXPECT_EQ(Shown()[2], "fire-2");
    EXPECT_FALSE(screen->clickBlocker->activeSelf());
    EXPECT_FALSE(CanvasJutsu::selectedJutsu.has_value());
    EXPECT_TRUE(screen->SaveShown());
    EXPECT_TRUE(Row("fire-2")->EquippedShown()) << "the list reloads with the new mark";

    // The same jutsu is picked while it sits in place 2, so setting it down in 5 has to clear 2 as
    // well.
    Pick("fire-2");
    Tap(5);
    EXPECT_EQ(Shown()[2], "EMPTY") << "moved, not copied";
    EXPECT_EQ(Shown()[5], "fire-2");

    // With no pick waiting, a tap on a filled place takes its jutsu out, and the row loses its
    // equipped mark.
    Tap(5);
    EXPECT_EQ(Shown()[5], "EMPTY");
    EXPECT_FALSE(Row("fire-2")->EquippedShown());
    EXPECT_EQ(saves->data->equippedJutsus, kNewSave) << "nothing is saved before Save";
}

TEST_F(JutsuLoadoutTest, LevelTooLowIsRefusedWithTheRequirement) {
    Open();
    // Level 20 against a requirement of 70. The refusal comes at the pick, so no selection is left
    // waiting behind the notice.
    Pick("fire-5");
    EXPECT_TRUE(NoticeIs("Level requirement not met.\nRequired: 70"));
    EXPECT_FALSE(CanvasJutsu::selectedJutsu.has_value());
    EXPECT_FALSE(screen->clickBlocker->activeSelf());
}

TEST_F(JutsuLoadoutTest, SaveWritesLocksPresetsTheSaveAndTheUserDocument) {
    Open();
    screen->OnDdPresetChanged(0);
    EXPECT_EQ(Shown(), std::vector<std::string>(10, "EMPTY")) << "no presets yet: every place empties";
    // Only the open tab's jutsu have rows, so the water tab must be opened before water-0 can be
    // picked.
    ASSERT_TRUE(ButtonAt(screen->gameObject(), "Window/Tabwater")->Click());
    EXPECT_EQ(screen->currentCategory, "water");
    Pick("water-0");
    Tap(0);
    // Moves the dropdown to the second preset without loading it. Loading would empty the places,
    // and water-0 would be gone before the save.
    screen->dDPresets->SetValue(1, false);
    auto before = SavedGame().first;
    screen->Save();
    ASSERT_TRUE(NoticeIs("Jutsus saved!"));
    // The two locked places show as "EMPTY" on screen, but the save must write "LOCKED" back or
    // the locks would be lost.
    const std::vector<std::string> expected = {"water-0", "EMPTY", "EMPTY", "EMPTY", "EMPTY",
                                               "EMPTY",   "EMPTY", "EMPTY", "LOCKED", "LOCKED"};
    EXPECT_EQ(saves->data->equippedJutsus, expected);
    // The character had no presets, so saving makes all three. The ones not selected get ten plain
    // "EMPTY" entries, without locks, and only the selected one takes the places as saved.
    const std::string tenEmpty = R"(["EMPTY","EMPTY","EMPTY","EMPTY","EMPTY","EMPTY","EMPTY","EMPTY","EMPTY","EMPTY"])";
    EXPECT_EQ(saves->data->jutsuPresets,
              (std::vector<std::string>{tenEmpty,
                                        R"(["water-0","EMPTY","EMPTY","EMPTY","EMPTY","EMPTY","EMPTY","EMPTY","LOCKED","LOCKED"])",
                                        tenEmpty}));
    EXPECT_EQ(saves->data->activePreset, 1);
    // The counter in SavedGame rises when a save is written, so this waits for the real write
    // rather than trusting the values in memory.
    EXPECT_TRUE(Until([&] { return SavedGame().first > before; }));
    const docdb::Document doc = UserDoc();
    const docdb::List* jutsus = docdb::FieldOrNull(doc, "jutsus").if_list();
    ASSERT_NE(jutsus, nullptr);
    ASSERT_EQ(jutsus->size(), 10u);
    EXPECT_EQ((*jutsus)[0].ToText(), "water-0");
    EXPECT_EQ((*jutsus)[9].ToText(), "LOCKED");
    EXPECT_FALSE(LoadingShown());
    EXPECT_FALSE(screen->SaveShown()) << "the screen opened afresh";
    EXPECT_EQ(screen->dDPresets->value(), 1);
}

// A preset that fills a place locked now still saves "LOCKED" there; a short preset empties
// the places past its end; an unreadable one leaves the places alone.
TEST_F(JutsuLoadoutTest, PresetsFillPlacesButNotLocks) {
    // The first preset puts fire-0 and fire-6 in places 8 and 9, which are locked now. The second
    // has one entry for ten places and the third does not parse.
    saves->data->jutsuPresets = {R"(["fire-2","water-0","EMPTY","EMPTY","EMPTY","EMPTY","EMPTY","EMPTY","fire-0","fire-6"])",
                                 R"(["fire-6"])", "not json"};
    Open();
    screen->OnDdPresetChanged(1);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"fire-6", "EMPTY", "EMPTY", "EMPTY", "EMPTY", "EMPTY", "EMPTY",
                                                 "EMPTY", "EMPTY", "EMPTY"}));
    // Selecting the unreadable preset changes the dropdown but not the places, so fire-6 from the
    // preset before is still first.
    screen->dDPresets->SetValue(2);
    EXPECT_EQ(Shown()[0], "fire-6");
    // Back to the first preset, which also makes it the one Save writes to. The unreadable third
    // is then not selected and must survive as it is.
    screen->dDPresets->SetValue(0);
    EXPECT_EQ(Shown()[8], "fire-0");
    EXPECT_TRUE(screen->Slots()[8]->IsLocked());
    screen->Save();
    ASSERT_TRUE(NoticeIs("Jutsus saved!"));
    EXPECT_EQ(saves->data->equippedJutsus,
              (std::vector<std::string>{"fire-2", "water-0", "EMPTY", "EMPTY", "EMPTY", "EMPTY", "EMPTY", "EMPTY",
                                        "LOCKED", "LOCKED"}));
    EXPECT_EQ(saves->data->jutsuPresets.size(), 3u);
    EXPECT_EQ(saves->data->jutsuPresets[2], "not json") << "an unselected preset is left as it was";
}

TEST_F(JutsuLoadoutTest, RenamingAPresetIsADeviceSettingOfTheCharacter) {
    saves->data->activePreset = 7;  // a hand-edited save
    Open();
    // There are three presets, so the stored 7 is brought down to the last index, 2.
    EXPECT_EQ(screen->dDPresets->value(), 2);
    EXPECT_EQ(screen->dDPresets->options, (std::vector<std::string>{"Preset 1", "Preset 2", "Preset 3"}));
    screen->ShowRenamePresetDialogue();
    EXPECT_TRUE(screen->presetRenameDialogue->activeSelf());
    EXPECT_EQ(screen->newPresetName->text(), "Preset 3");
    screen->newPresetName->SetText("Raid");
    screen->RenamePreset();
    EXPECT_TRUE(NoticeIs("Preset #3 has been renamed to Raid"));
    EXPECT_FALSE(screen->presetRenameDialogue->activeSelf());
    // The key counts from 0 while the notice counts from 1, so index 2 is "Preset #3". The
    // character's id is part of the key, so characters on one device keep separate names.
    const std::string key = saves->data->id + "_preset_2_name";
    EXPECT_EQ(CanvasJutsu::PresetNameKey(saves->data->id, 2), key);
    EXPECT_EQ(engine::Settings::GetString(key), "Raid");
    ASSERT_TRUE(Answer(true));
    // Closing and opening again makes the screen build its options anew, which shows that the name
    // comes back from the settings.
    screen->Toggle();
    screen->Toggle();
    EXPECT_EQ(screen->dDPresets->options[2], "Raid");
    EXPECT_EQ(screen->dDPresets->CaptionText(), "Raid");
}

// One chain of successors: what the character has learned, which jutsu is picked, and whether that
// pick should remove it.
struct SupersededCase {
    const char* name;
    std::vector<std::string> learned;
    std::string picked;
    bool removed;
};

class SupersededTest : public JutsuLoadoutTest, public ::testing::WithParamInterface<SupersededCase> {};

// The chain of stronger versions: reached directly, through an unlearned link, not at all,
// or a chain that loops in edited data.
TEST_P(SupersededTest, AStrongerLearnedVersionRemovesTheWeakerEverywhere) {
    const SupersededCase& c = GetParam();
    saves->data->allJutsus = c.learned;
    // The picked jutsu is put in an equipped place and inside a preset, so its removal can be
    // checked in both as well as in the learned list.
    saves->data->equippedJutsus = {c.picked, "EMPTY", "EMPTY", "EMPTY", "EMPTY",
                                   "EMPTY",  "EMPTY", "EMPTY", "LOCKED", "LOCKED"};
    const std::string preset = R"(["EMPTY",")" + c.picked + R"(","EMPTY"])";
    saves->data->jutsuPresets = {preset};
    Open();
    auto before = SavedGame().first;
    Pick(c.picked);
    // Nothing stronger is learned, so the pick must go through as usual and leave the learned list
    // and the preset untouched. Settle runs before the popup check so that a late notice would
    // still be caught.
    if (!c.removed) {
        EXPECT_TRUE(CanvasJutsu::selectedJutsu.has_value());
        EXPECT_EQ(saves->data->allJutsus, c.learned);
        EXPECT_EQ(saves->data->jutsuPresets[0], preset);
        Settle();
        EXPECT_FALSE(PopupShown());
        return;
    }
    ASSERT_TRUE(NoticeIs("You have already learned a stronger version of this jutsu."));
    EXPECT_GT(SavedGame().first, before);
    // Checks for no copies at all, since a learned list may hold the same id more than once.
    EXPECT_EQ(std::count(saves->data->allJutsus.begin(), saves->data->allJutsus.end(), c.picked), 0);
    EXPECT_EQ(saves->data->equippedJutsus[0], "EMPTY");
    // The id is replaced by "EMPTY" in its place rather than cut out, so the entries after it do
    // not shift and the preset keeps its length of three.
    EXPECT_EQ(saves->data->jutsuPresets[0], R"(["EMPTY","EMPTY","EMPTY"])");
    EXPECT_EQ(Row(c.picked), nullptr) << "the screen opened afresh without it";
    EXPECT_FALSE(CanvasJutsu::selectedJutsu.has_value());
    EXPECT_FALSE(LoadingShown());
}

// ThroughUnlearned goes from fire-2 to fire-3, which is not learned, and on to fire-4, which is.
// In NoneLearned, "fire-3x" only resembles fire-3 and must not match. NoPostreq shows that a
// weaker learned version, fire-0, does no harm to fire-1. Loop runs fire-6, fire-7, fire-6, so the
// walk has to notice that it came round and stop without treating the jutsu as stronger than
// itself.
INSTANTIATE_TEST_SUITE_P(
    Chains, SupersededTest,
    ::testing::Values(SupersededCase{"Direct", {"fire-0", "fire-1"}, "fire-0", true},
                      SupersededCase{"ThroughUnlearned", {"fire-2", "fire-4"}, "fire-2", true},
                      SupersededCase{"NoneLearned", {"fire-2", "fire-3x"}, "fire-2", false},
                      SupersededCase{"NoPostreq", {"fire-1", "fire-0"}, "fire-1", false},
                      SupersededCase{"Loop", {"fire-6"}, "fire-6", false}),
    [](const auto& info) { return std::string(info.param.name); });

// An id the catalogue lacks stays in its place through a Save rather than being wiped.
TEST_F(JutsuLoadoutTest, UnknownIdsStayInTheirPlaces) {
    // fire-999 is both equipped and learned but has no catalogue entry. It gets no row in the
    // list, yet its place must go on holding the raw id so that Save can write it back.
    saves->data->equippedJutsus = {"fire-0", "fire-999", "EMPTY", "EMPTY", "EMPTY",
                                   "EMPTY",  "EMPTY",    "EMPTY", "LOCKED", "LOCKED"};
    saves->data->allJutsus.push_back("fire-999");
    Open();
    EXPECT_EQ(Row("fire-999"), nullptr);
    EXPECT_EQ(Shown()[1], "fire-999");
    screen->Save();
    ASSERT_TRUE(NoticeIs("Jutsus saved!"));
    EXPECT_EQ(saves->data->equippedJutsus[1], "fire-999");
}

// Every learned jutsu of the catalogue, in its row of the list: name and description stay left
// of the CD, CP and DMG column, in their boxes and at a readable size.
class LoadoutRowText : public GameWorld {};

TEST_F(LoadoutRowText, EveryCatalogueJutsuReadsInItsRow) {
    InstallCatalogues();
    std::vector<std::string> faults;
    // Every name must be one SchoolList knows, because its result is dereferenced at once.
    for (const char* school : {"fire", "water", "lightning", "earth", "wind", "taijutsu", "genjutsu"}) {
        for (const SOJutsu& jutsu : *JutsuManager::Instance->SchoolList(school)) {
            // Each row is built on its own, without the screen, and destroyed before the next, so
            // the rows cannot overlap and cause faults of their own.
            auto* row = JutsuEquipWindow::JutsuSlot::Create(nullptr);
            ASSERT_NE(row, nullptr);
            row->SetData(jutsu, true);
            for (const std::string& fault : TextFaults(row->gameObject())) faults.push_back(fault);
            engine::Destroy(row->gameObject());
        }
    }
    EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
}

}  // namespace
