// The figure's layer table: its shape, its look-ups, and the sample table against the catalogue.
#include <gtest/gtest.h>

#include <string>

#include "content/delivery.h"
#include "data/catalogue_loader.h"
#include "engine/debug_log.h"
#include "progression/figure_parts.h"
#include "test_world.h"
#include "ui/geometry.h"

namespace {

// Reads the figure's layer table from JSON, first from short texts and then from the sample
// content. Parse turns a text into a table or refuses it whole; Load fetches the content's table
// at a later frame, hands it to a callback and keeps it for Loaded until Unload. Layers are found
// by name or by item id, and the sample tests compare them with the catalogue so that the two
// cannot drift apart. This text is the smallest one that still has an entry in most sections.
const char* const kSmall = R"({
  "body": {"male": "b_m.png", "female": "b_f.png"},
  "head": {"male": "h_m.png", "female": "h_f.png"},
  "portrait": {"male": "p_m.png", "female": "p_f.png"},
  "clothing": {"cloth_a": {"picture": "c_a.png", "tint": "#102030", "id": 4, "isFemale": true}},
  "hair": {"hair_a": {"picture": "hr_a.png", "id": 0}},
  "weapons": {"wpn_a": {"picture": "w_a.png", "id": 9}},
  "back": {}
})";

TEST(FigurePartsTest, ASmallTableIsReadWhole) {
    auto parts = FigureParts::Parse(kSmall);
    ASSERT_TRUE(parts);
    EXPECT_EQ(parts->Body(true), "b_f.png");
    EXPECT_EQ(parts->Head(false), "h_m.png");
    EXPECT_EQ(parts->Portrait(true), "p_f.png");
    auto cloth = parts->Clothing("cloth_a");
    ASSERT_TRUE(cloth);
    EXPECT_EQ(cloth->picture, "c_a.png");
    EXPECT_EQ(cloth->tint, "#102030");
    EXPECT_TRUE(cloth->female);
    ASSERT_TRUE(parts->ClothingById(4));
    EXPECT_EQ(parts->ClothingById(4)->picture, "c_a.png");
    EXPECT_EQ(parts->HairById(0)->picture, "hr_a.png") << "id 0 is an item like any other";
    // The hair entry has no tint; leaving it out is allowed and reads as empty, unlike a missing
    // picture.
    EXPECT_TRUE(parts->Hair("hair_a")->tint.empty());
    EXPECT_FALSE(parts->WeaponById(-1)) << "an unset id finds nothing";
    EXPECT_FALSE(parts->Clothing("cloth_b"));
    // The back section is present but empty, so even id 0, valid for the hair above, finds
    // nothing.
    EXPECT_FALSE(parts->BackById(0));
    // Two pictures each for body, head and portrait make 6, and one each for clothing, hair and
    // weapon make 9.
    EXPECT_EQ(parts->Pictures().size(), 9u);
}

TEST(FigurePartsTest, TablesOfAnotherShapeAreRefused) {
    // In order: no text, an array at the top, text cut short, no body, a body without its female
    // picture, a layer without a picture, a layer with an empty one, a section that is an array,
    // and no back section. An empty section is accepted but a missing one is not.
    const char* const cases[] = {
        "",
        "[]",
        "{\"body\": ",
        R"({"head": {"male": "h", "female": "h"}, "portrait": {"male": "p", "female": "p"},
            "clothing": {}, "hair": {}, "weapons": {}, "back": {}})",
        R"({"body": {"male": "b"}, "head": {"male": "h", "female": "h"}, "portrait": {"male": "p", "female": "p"},
            "clothing": {}, "hair": {}, "weapons": {}, "back": {}})",
        R"({"body": {"male": "b", "female": "b"}, "head": {"male": "h", "female": "h"}, "portrait": {"male": "p", "female": "p"},
            "clothing": {"c": {"tint": "#FFFFFF"}}, "hair": {}, "weapons": {}, "back": {}})",
        R"({"body": {"male": "b", "female": "b"}, "head": {"male": "h", "female": "h"}, "portrait": {"male": "p", "female": "p"},
            "clothing": {"c": {"picture": ""}}, "hair": {}, "weapons": {}, "back": {}})",
        R"({"body": {"male": "b", "female": "b"}, "head": {"male": "h", "female": "h"}, "portrait": {"male": "p", "female": "p"},
            "clothing": [], "hair": {}, "weapons": {}, "back": {}})",
        R"({"body": {"male": "b", "female": "b"}, "head": {"male": "h", "female": "h"}, "portrait": {"male": "p", "female": "p"},
            "clothing": {}, "hair": {}, "weapons": {}})",
    };
    for (const char* text : cases) EXPECT_FALSE(FigureParts::Parse(text)) << text;
}

class SampleFigureParts : public testing::Test {
protected:
    // The loaded table is shared by the whole program, so it is dropped before and after each
    // test. Otherwise a table from an earlier test would hide a failed load.
    SampleFigureParts() { FigureParts::Unload(); }
    ~SampleFigureParts() override { FigureParts::Unload(); }
    const FigureParts* Load() {
        bool called = false;
        const FigureParts* got = nullptr;
        // The callback writes to locals of this function, which works because the function waits
        // for it before returning.
        FigureParts::Load([&](const FigureParts* parts) {
            called = true;
            got = parts;
        });
        EXPECT_FALSE(called) << "read at a later frame, never inside the call";
        EXPECT_TRUE(world.Until([&] { return called; }, 20));
        // Null is also a valid answer: the callback runs when the table cannot be read, so a
        // waiting caller is not left hanging.
        return got;
    }
    testing_support::TestWorld world;
};

// Every worn item of the sample catalogue has its layer, and every picture the table names is
// in the content.
TEST_F(SampleFigureParts, EveryCatalogueItemHasALayerAndEveryPictureExists) {
    const FigureParts* parts = Load();
    ASSERT_NE(parts, nullptr);
    EXPECT_EQ(FigureParts::Loaded(), parts);
    CatalogueData data = CatalogueLoader::LoadSync();
    // An empty catalogue would let the loop below pass without checking anything.
    ASSERT_FALSE(data.items.clothesInfo.empty());
    for (const SOClothing& item : data.items.clothesInfo) {
        auto layer = parts->Clothing(item.swfName);
        // Stops before the layer is read, since an item without an entry gives an empty result.
        ASSERT_TRUE(layer) << item.swfName;
        EXPECT_EQ(layer->id, item.id) << item.swfName;
        EXPECT_EQ(layer->female, item.isFemale) << item.swfName;
        // substr(1) drops the leading # and throws on an empty text, so in the sample table each
        // clothing layer needs a tint.
        EXPECT_TRUE(ui::Color::FromHex(layer->tint.substr(1))) << item.swfName << " " << layer->tint;
    }
    for (const SOHair& item : data.items.hairsInfo) {
        ASSERT_TRUE(parts->Hair(item.swfName)) << item.swfName;
        EXPECT_EQ(parts->Hair(item.swfName)->id, item.id);
    }
    for (const SOWeapon& item : data.items.weaponsInfo) {
        ASSERT_TRUE(parts->Weapon(item.swfName)) << item.swfName;
        EXPECT_EQ(parts->Weapon(item.swfName)->id, item.id);
    }
    for (const SOBack& item : data.items.backsInfo) {
        ASSERT_TRUE(parts->Back(item.swfName)) << item.swfName;
        EXPECT_EQ(parts->Back(item.swfName)->id, item.id);
    }
    for (const std::string& picture : parts->Pictures()) {
        // Resolve looks the name up in the content, which catches a picture renamed there but not
        // in the table.
        EXPECT_TRUE(content::Delivery::Resolve(picture)) << picture;
    }
}

TEST_F(SampleFigureParts, AMissingTableIsLoggedAndLeavesNoneLoaded) {
    testing_support::TempDir empty;
    // Points the content at an empty directory, so the table cannot be found when Load asks for
    // it.
    content::Delivery::SetContentDir(empty.path());
    EXPECT_EQ(Load(), nullptr);
    EXPECT_EQ(FigureParts::Loaded(), nullptr);
    // The error has to name the table's reference, so that the log tells which file was missing.
    EXPECT_TRUE(engine::DebugLog::Contains(FigureParts::kReference, engine::LogLevel::Error));
}

}  // namespace
