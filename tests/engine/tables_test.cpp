// Level curves and sprite libraries from content texts.
#include <gtest/gtest.h>

#include "content/tables.h"
#include "engine/sprite_renderer.h"
#include "test_world.h"

namespace {

// Levels count from 1, and a level outside the list reads the nearest end of it. Clamping needs at
// least one entry, so an empty list and an unknown name both give no value rather than 0, and a
// caller has to handle that case.
TEST(LevelCurves, ReadByNameAndLevelClampedToTheList) {
    auto parsed = content::LevelCurves::Parse(R"({"curves": {"pet_xp": [100, 250, 400.5], "empty": []}})", "test");
    ASSERT_TRUE(parsed.ok()) << parsed.message;
    const auto& curves = *parsed.table;
    struct Case {
        const char* name;
        int level;
        std::optional<double> value;
    };
    // With three entries, level 3 reads the third, 400.5; level 9 falls back to that same last
    // entry and level 0 to the first, 100.
    const Case cases[] = {{"pet_xp", 1, 100}, {"pet_xp", 3, 400.5}, {"pet_xp", 9, 400.5},
                          {"pet_xp", 0, 100}, {"empty", 1, std::nullopt}, {"missing", 1, std::nullopt}};
    for (const auto& c : cases) EXPECT_EQ(curves.Get(c.name, c.level), c.value) << c.name << " " << c.level;
    // 400.5 lies midway between two whole numbers, and the even one, 400, is taken.
    EXPECT_EQ(curves.GetInt("pet_xp", 3), 400) << "halves to even";
    EXPECT_EQ(curves.Levels("pet_xp"), 3u);
}

TEST(LevelCurves, MalformedTextsAreRefusedWithAReason) {
    // The texts fail at successive depths: no JSON at all, a list as the root, a number for the
    // curves object, a string for one curve, and a string among the numbers of a curve. The last
    // shows that one bad entry refuses the whole text.
    for (const char* text : {"", "[]", R"({"curves": 3})", R"({"curves": {"a": "x"}})", R"({"curves": {"a": [1, "2"]}})"}) {
        auto parsed = content::LevelCurves::Parse(text, "bad.json");
        EXPECT_EQ(parsed.status, content::TableStatus::Malformed) << text;
        // The second argument of Parse is a name for the source and has to turn up in the message,
        // so a bad content text can be traced.
        EXPECT_NE(parsed.message.find("bad.json"), std::string::npos);
    }
}

// A known category without the label and a category that does not exist give the same empty
// answer, so a caller cannot tell the two apart from Resolve alone.
TEST(SpriteLibrary, ResolvesByCategoryAndLabel) {
    auto parsed = content::SpriteLibrary::Parse(
        R"({"categories": {"body": {"idle": "b_idle.png", "hit": "b_hit.png"}, "hair": {"idle": "h.png"}}})", "lib");
    ASSERT_TRUE(parsed.ok());
    EXPECT_EQ(parsed.table->Resolve("body", "hit"), "b_hit.png");
    EXPECT_EQ(parsed.table->Resolve("body", "fall"), std::nullopt);
    EXPECT_EQ(parsed.table->Resolve("hat", "idle"), std::nullopt);
    EXPECT_EQ(parsed.table->Categories(), (std::vector<std::string>{"body", "hair"}));
    // A number where a picture name belongs refuses the text; it is not turned into the string
    // "1".
    EXPECT_EQ(content::SpriteLibrary::Parse(R"({"categories": {"a": {"b": 1}}})", "x").status,
              content::TableStatus::Malformed);
}

TEST(SpriteLibrary, AResolverSwapsThePictureOfItsRenderer) {
    testing_support::TestWorld world;
    auto library = std::make_shared<content::SpriteLibrary>();
    library->Set("body", "idle", "idle.png");
    library->Set("body", "cast", "cast.png");
    auto* o = engine::GameObject::Create("part");
    auto* sprite = o->AddComponent<engine::SpriteRenderer>();
    auto* resolver = o->AddComponent<content::SpriteResolver>();
    resolver->library = library;
    resolver->category = "body";
    resolver->label = "idle";
    // The three fields were assigned directly, so the picture reaches the renderer with the next
    // frame. SetCategoryAndLabel below works at once and needs none.
    world.Frames(1);
    EXPECT_EQ(sprite->sprite, "idle.png");
    resolver->SetCategoryAndLabel("body", "cast");
    EXPECT_EQ(sprite->sprite, "cast.png");
    // A label the library does not hold leaves the last picture standing instead of blanking the
    // renderer.
    resolver->SetCategoryAndLabel("body", "nope");
    EXPECT_EQ(sprite->sprite, "cast.png");
}

TEST(LevelCurves, LoadsFromContentOnTheMainThread) {
    testing_support::TestWorld world;
    // The result arrives through a callback after Load has been called, so an empty optional
    // stands for "not answered yet". The callback writes to it by reference, which means it must
    // stay alive until the wait is over.
    std::optional<content::TableResult<content::LevelCurves>> got;
    content::LevelCurves::Load("battle/level_curves.json", [&](auto result) { got = std::move(result); });
    ASSERT_TRUE(world.Until([&] { return got.has_value(); }));
    ASSERT_TRUE(got->ok()) << got->message;
    EXPECT_TRUE(got->table->Has("pet_damage"));
    std::optional<content::TableResult<content::LevelCurves>> missing;
    content::LevelCurves::Load("battle/none.json", [&](auto result) { missing = std::move(result); });
    ASSERT_TRUE(world.Until([&] { return missing.has_value(); }));
    // A file that is not there is still answered through the callback, with a status of its own
    // apart from Malformed.
    EXPECT_EQ(missing->status, content::TableStatus::NotFound);
}

}  // namespace
