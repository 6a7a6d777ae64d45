// The store seed: sample documents written once into a store that lacks them, never over changes.
#include <gtest/gtest.h>

#include "backend/store_seed.h"
#include "game_world.h"

namespace {

using testing_support::GameWorld;

class StoreSeedTest : public GameWorld {};

TEST_F(StoreSeedTest, TheSampleOpponentsAreWrittenOnceAndChangesAreKept) {
    const StoreSeed::Result first = StoreSeed::Apply(*store);
    ASSERT_TRUE(first.error.empty()) << first.error;
    ASSERT_GE(first.written, 3);
    const docdb::Document kenta = Fields("users/user_SeedRivalKenta");
    EXPECT_EQ(docdb::FieldOrNull(kenta, "level").ToInt64(), 12);
    EXPECT_TRUE(docdb::FieldOrNull(kenta, "level").if_int());
    EXPECT_EQ(docdb::FieldOrNull(kenta, "pet_active").if_map()->at("pet_id").ToText(), "pet_ember_fox");

    ASSERT_TRUE(store->Update("users/user_SeedRivalKenta", {{"level", 13}}).ok());
    const StoreSeed::Result second = StoreSeed::Apply(*store);
    EXPECT_EQ(second.written, 0);
    EXPECT_EQ(second.kept, first.written);
    EXPECT_EQ(IntAt("users/user_SeedRivalKenta", "level"), 13);
}

TEST_F(StoreSeedTest, AMalformedSeedWritesNothingAndSaysWhy) {
    for (const char* text : {"not json", R"({"docs": {}})", R"({"documents": []})"}) {
        const StoreSeed::Result r = StoreSeed::ApplyText(*store, text);
        EXPECT_FALSE(r.error.empty()) << text;
        EXPECT_EQ(r.written, 0) << text;
    }
    const StoreSeed::Result partly = StoreSeed::ApplyText(*store, R"({"documents": {"users/a": 3, "users/b": {"x": 1.5}}})");
    EXPECT_FALSE(partly.error.empty());
    EXPECT_EQ(partly.written, 1);
    EXPECT_TRUE(docdb::FieldOrNull(Fields("users/b"), "x").if_double());
}

TEST_F(StoreSeedTest, AnUpdateSetsOnlyFieldsTheDocumentHolds) {
    ASSERT_TRUE(store->Set("users/robot", {{"level", 1}, {"gold", 10}, {"stats", docdb::Map{{"ptsHp", 0}, {"ptsCp", 2}}}})
                    .ok());
    const StoreSeed::Result r =
        StoreSeed::UpdateText(*store, R"({"documents": {"users/robot": {"level": 45, "stats": {"ptsHp": 160}}}})");
    ASSERT_TRUE(r.error.empty()) << r.error;
    EXPECT_EQ(r.written, 1);
    EXPECT_EQ(IntAt("users/robot", "level"), 45);
    EXPECT_EQ(IntAt("users/robot", "gold"), 10);
    const docdb::Document robot = Fields("users/robot");
    const docdb::Value* stats = docdb::FindField(robot, "stats");
    ASSERT_TRUE(stats && stats->if_map());
    EXPECT_EQ(stats->if_map()->at("ptsHp").ToInt64(), 160);
    EXPECT_EQ(stats->if_map()->at("ptsCp").ToInt64(), 2);

    // A field or a document the store lacks is named, and the document stays as it was.
    struct Case {
        const char* json;
        const char* named;
    } refused[] = {
        {R"({"documents": {"users/robot": {"level": 50, "levle": 2}}})", "no field levle"},
        {R"({"documents": {"users/robot": {"stats": {"ptsHP": 1}}}})", "no field stats.ptsHP"},
        {R"({"documents": {"users/nobody": {"level": 50}}})", "no such document"},
    };
    for (const Case& c : refused) {
        const StoreSeed::Result bad = StoreSeed::UpdateText(*store, c.json);
        EXPECT_NE(bad.error.find(c.named), std::string::npos) << c.json << ": " << bad.error;
        EXPECT_EQ(bad.written, 0) << c.json;
    }
    EXPECT_EQ(IntAt("users/robot", "level"), 45);
    EXPECT_FALSE(store->Get("users/nobody").value.exists());
}

}  // namespace

namespace {

class StoreSeedMoments : public GameWorld {};

TEST_F(StoreSeedMoments, ATimestampIsWrittenAsOneAndAMalformedOneStaysAMap) {
    struct Case {
        const char* json;
        bool timestamp;
    } cases[] = {
        {R"({"$timestamp": "2027-03-31T16:00:00Z"})", true},
        {R"({"$timestamp": "2027-02-30T16:00:00Z"})", false},
        {R"({"$timestamp": "2027-03-31T16:00:00"})", false},
        {R"({"$timestamp": "2027-03-31T24:00:00Z"})", false},
        {R"({"$timestamp": 12})", false},
        {R"({"$timestamp": "2027-03-31T16:00:00Z", "other": 1})", false},
    };
    for (const Case& c : cases) {
        const std::string text = std::string(R"({"documents": {"system/moment": {"at": )") + c.json + "}}}";
        ASSERT_TRUE(store->Delete("system/moment").ok());
        ASSERT_TRUE(StoreSeed::ApplyText(*store, text).error.empty()) << c.json;
        const docdb::Value at = docdb::FieldOrNull(Fields("system/moment"), "at");
        EXPECT_EQ(at.if_timestamp() != nullptr, c.timestamp) << c.json;
        if (c.timestamp) {
            EXPECT_EQ(*at.ToDateTime(), testing_support::Utc(2027, 3, 31, 16));
        }
    }
    ASSERT_TRUE(StoreSeed::Apply(*store).error.empty());
    EXPECT_TRUE(docdb::FieldOrNull(Fields("system/config"), "ninja_tower_season_change").if_timestamp())
        << "the sample season has its end";
}

}  // namespace
