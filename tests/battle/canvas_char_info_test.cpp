// The fighter info panel's labels.
#include <gtest/gtest.h>

#include "battle/canvas_char_info.h"
#include "battle/enemy_npc.h"
#include "test_world.h"

namespace {

TEST(CharInfo, LabelsShowTheBoundFighter) {
    testing_support::TestWorld world;
    auto* o = engine::GameObject::Create("info");
    auto* info = o->AddComponent<CanvasCharInfo>();
    auto label = [o](const char* name) { return engine::GameObject::Create(name, o)->AddComponent<ui::Text>(); };
    info->name = label("name");
    info->health = label("health");
    info->chakra = label("chakra");
    info->element = label("element");
    info->agi = label("agi");
    info->hiddenInfo = engine::GameObject::Create("hidden", o);
    info->hiddenInfo->SetActive(false);

    auto* f = engine::GameObject::Create("fighter")->AddComponent<EnemyNPC>();
    f->name = "Ditch Bandit";
    f->SetMaxHp(320);
    f->SetHp(100);
    f->agi = 3.456f;
    f->element = Element::Earth;
    info->SetData(f);
    EXPECT_EQ(info->name->text, "Ditch Bandit");
    EXPECT_EQ(info->health->text, "320/320") << "maximum over maximum until the first change";
    EXPECT_EQ(info->chakra->text, "???") << "no CP";
    EXPECT_EQ(info->element->text, "Earth");
    // Agility is rounded to two decimals: 3.456 becomes 3.46.
    EXPECT_EQ(info->agi->text, "3.46");
    info->UpdateHp(99);
    EXPECT_EQ(info->health->text, "99/320");
    f->maxCp = 60;
    info->UpdateCp(12);
    EXPECT_EQ(info->chakra->text, "12/60");
    info->SetCustomName("Lv. 12 Bandit");
    EXPECT_EQ(info->name->text, "Lv. 12 Bandit");
    info->ShowHiddenInfo(true);
    EXPECT_TRUE(info->hiddenInfo->activeSelf());
    // Opening the hidden info also raises the panel's sorting order, and closing it must put the
    // original order back.
    EXPECT_EQ(info->sortingOrder, CanvasCharInfo::kRaisedSortingOrder);
    info->ShowHiddenInfo(false);
    EXPECT_EQ(info->sortingOrder, info->originalSortingOrder);
}

}  // namespace
