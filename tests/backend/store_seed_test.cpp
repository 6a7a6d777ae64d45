// The store seed: sample documents written once into a store that lacks them, never over changes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "backend/store_seed.h"
#include "game_world.h"

namespace {

using testing_support::GameWorld;

// Runs the seed against the fixture's store through its three entry points: Apply for the built-in
// sample, ApplyText for a given JSON text that adds documents, and UpdateText for one that changes
// them. Each returns a result whose counts and error text are compared with what the store then
// holds. A counting wrapper sits between seed and store where the number of requests matters.
// Steps within a test build on the documents earlier steps left, so their order matters.
class StoreSeedTest : public GameWorld {};

TEST_F(StoreSeedTest, TheSampleOpponentsAreWrittenOnceAndChangesAreKept) {
    const StoreSeed::Result first = StoreSeed::Apply(*store);
    ASSERT_TRUE(first.error.empty()) << first.error;
    // A lower bound, so the sample may gain documents without a change here; the exact number is
    // only compared with later runs.
    ASSERT_GE(first.written, 3);
    const docdb::Document kenta = Fields("users/user_SeedRivalKenta");
    EXPECT_EQ(docdb::FieldOrNull(kenta, "level").ToInt64(), 12);
    // Pins the stored type as well as the value: a whole JSON number becomes an integer, just as
    // 1.5 in the malformed-seed test must become a double.
    EXPECT_TRUE(docdb::FieldOrNull(kenta, "level").if_int());
    EXPECT_EQ(docdb::FieldOrNull(kenta, "pet_active").if_map()->at("pet_id").ToText(), "pet_ember_fox");

    // 13 differs from the sample's 12, so a second run that overwrote the document would show as
    // 12 below.
    ASSERT_TRUE(store->Update("users/user_SeedRivalKenta", {{"level", 13}}).ok());
    const StoreSeed::Result second = StoreSeed::Apply(*store);
    EXPECT_EQ(second.written, 0);
    // The changed document counts as kept too: kept means present, not equal to the sample.
    EXPECT_EQ(second.kept, first.written);
    EXPECT_EQ(IntAt("users/user_SeedRivalKenta", "level"), 13);
}

// The requests a seed makes of the store beneath, by kind: a world across a network pays a
// round trip for each.
class CountingStore final : public docdb::Store {
public:
    explicit CountingStore(docdb::Store& inner) : inner_(inner) {}
    // A batch read counts as one, however many paths it names. The last counter gathers queries,
    // plain commits and listeners, so a request of an unexpected kind is noticed too.
    int reads = 0, transactions = 0, other = 0;

    docdb::Result<docdb::Snapshot> Get(const std::string& path) override {
        ++reads;
        return inner_.Get(path);
    }
    docdb::Result<std::vector<docdb::Snapshot>> GetAll(const std::vector<std::string>& paths) override {
        ++reads;
        return inner_.GetAll(paths);
    }
    docdb::Result<std::vector<docdb::Snapshot>> RunQuery(const docdb::Query& query) override {
        ++other;
        return inner_.RunQuery(query);
    }
    docdb::Outcome Commit(const std::vector<docdb::Write>& writes) override {
        ++other;
        return inner_.Commit(writes);
    }
    // The body runs against the inner store's transaction, so what it reads or writes there adds
    // nothing to the counts.
    docdb::Outcome RunTransaction(const docdb::TransactionBody& body, docdb::TransactionOptions options) override {
        ++transactions;
        return inner_.RunTransaction(body, options);
    }
    docdb::ListenerHandle Listen(const std::string& path, docdb::SnapshotCallback on, docdb::Delivery d) override {
        ++other;
        return inner_.Listen(path, std::move(on), d);
    }
    // Controls of the test rather than requests, so they pass through uncounted.
    void InjectFailure(docdb::FailureRule rule) override { inner_.InjectFailure(std::move(rule)); }
    void ClearInjectedFailures() override { inner_.ClearInjectedFailures(); }

protected:
    // Runs the job at once on the calling thread, without a queue.
    void Dispatch(std::function<void()> job) override { job(); }

private:
    // Not owned: the wrapped store must outlive the wrapper.
    docdb::Store& inner_;
};

// Each launch checks the seed: on a world that has it, that is one read and nothing else;
// a fresh world gets all of it in one transaction.
TEST_F(StoreSeedTest, ALaunchAsksTheStoreOnceForTheWholeSeed) {
    CountingStore fresh(*store);
    const StoreSeed::Result first = StoreSeed::Apply(fresh);
    ASSERT_TRUE(first.error.empty()) << first.error;
    ASSERT_GE(first.written, 3);
    EXPECT_EQ(fresh.reads, 1);
    EXPECT_EQ(fresh.transactions, 1);
    EXPECT_EQ(fresh.other, 0);

    // Leaves a gap of one document. Had the first run written 10, the next would write 1 and keep
    // 9.
    ASSERT_TRUE(store->Delete("users/user_SeedRivalKenta").ok());
    // A new wrapper starts its counters at zero, while the documents beneath carry over.
    CountingStore again(*store);
    const StoreSeed::Result second = StoreSeed::Apply(again);
    EXPECT_EQ(second.written, 1);
    EXPECT_EQ(second.kept, first.written - 1);
    EXPECT_EQ(again.reads + again.transactions + again.other, 2) << "one read, one transaction";

    CountingStore seeded(*store);
    const StoreSeed::Result third = StoreSeed::Apply(seeded);
    EXPECT_EQ(third.written, 0);
    EXPECT_EQ(third.kept, first.written);
    EXPECT_EQ(seeded.reads + seeded.transactions + seeded.other, 1);
}

// A document the store refuses keeps out only itself, and says which it was.
TEST_F(StoreSeedTest, ADocumentTheStoreRefusesKeepsOutOnlyItself) {
    // The failure is tied to the middle one of three documents, so one before it and one after it
    // must still get in.
    store->InjectFailure({docdb::kOpTransaction, "users/e", docdb::Status::IoError, "disk full", 2});
    const StoreSeed::Result refused =
        StoreSeed::ApplyText(*store, R"({"documents": {"users/d": {"x": 1}, "users/e": {"x": 2}, "users/f": {"x": 3}}})");
    EXPECT_NE(refused.error.find("users/e"), std::string::npos) << refused.error;
    EXPECT_EQ(refused.written, 2);
    EXPECT_FALSE(Missing("users/d"));
    EXPECT_TRUE(Missing("users/e"));
    EXPECT_FALSE(Missing("users/f"));
}

TEST_F(StoreSeedTest, AMalformedSeedWritesNothingAndSaysWhy) {
    // Text that is no JSON, an object without the documents key, and documents given as a list
    // instead of a map.
    for (const char* text : {"not json", R"({"docs": {}})", R"({"documents": []})"}) {
        const StoreSeed::Result r = StoreSeed::ApplyText(*store, text);
        EXPECT_FALSE(r.error.empty()) << text;
        EXPECT_EQ(r.written, 0) << text;
    }
    // One bad entry beside a good one: users/a holds a number where a map of fields belongs. The
    // error is set although users/b is written, so an error does not mean that nothing was
    // written.
    const StoreSeed::Result partly = StoreSeed::ApplyText(*store, R"({"documents": {"users/a": 3, "users/b": {"x": 1.5}}})");
    EXPECT_FALSE(partly.error.empty());
    EXPECT_EQ(partly.written, 1);
    EXPECT_TRUE(docdb::FieldOrNull(Fields("users/b"), "x").if_double());
}

TEST_F(StoreSeedTest, AnUpdateSetsOnlyFieldsTheDocumentHolds) {
    // The update below names neither gold nor ptsCp, so these two show whether the rest survives.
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
    // Nested maps are merged and not replaced: ptsHp goes from 0 to 160 while ptsCp beside it
    // stays 2.
    EXPECT_EQ(stats->if_map()->at("ptsHp").ToInt64(), 160);
    EXPECT_EQ(stats->if_map()->at("ptsCp").ToInt64(), 2);

    // A field or a document the store lacks is named, and the document stays as it was.
    struct Case {
        const char* json;
        // Text the error must contain. A nested field is named by its dotted path, and case
        // counts: ptsHP is not ptsHp.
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
    // The first refused update also carried a valid level of 50. Still reading 45 shows that one
    // unknown field holds back the whole document.
    EXPECT_EQ(IntAt("users/robot", "level"), 45);
    EXPECT_FALSE(store->Get("users/nobody").value.exists());

    // A field written "+name" may be new, at the top or inside a map the document holds.
    const StoreSeed::Result added = StoreSeed::UpdateText(
        *store, R"({"documents": {"users/robot": {"+online_pvp": {"wins": 12}, "stats": {"+ptsAgi": 3, "ptsCp": 4}}}})");
    ASSERT_TRUE(added.error.empty()) << added.error;
    // The plus is only a marker: the field is stored and read back without it.
    EXPECT_EQ(IntAt("users/robot", "online_pvp.wins"), 12);
    EXPECT_EQ(IntAt("users/robot", "stats.ptsAgi"), 3);
    EXPECT_EQ(IntAt("users/robot", "stats.ptsCp"), 4);

    // A document written "+path" may be new, with fields of its own written "+name".
    const StoreSeed::Result made = StoreSeed::UpdateText(
        *store, R"({"documents": {"+guilds/g_new": {"+points": 7}, "+users/robot": {"level": 46}}})");
    ASSERT_TRUE(made.error.empty()) << made.error;
    EXPECT_EQ(IntAt("guilds/g_new", "points"), 7);
    // The plus permits a new document but does not demand one: an existing document is updated,
    // and its gold stays.
    EXPECT_EQ(IntAt("users/robot", "level"), 46);
    EXPECT_EQ(IntAt("users/robot", "gold"), 10);
    // The plus on a path does not cover the fields: a plain name in a document yet to be made is
    // still an unknown field.
    const StoreSeed::Result plainField = StoreSeed::UpdateText(*store, R"({"documents": {"+guilds/g_other": {"points": 7}}})");
    EXPECT_NE(plainField.error.find("no field points"), std::string::npos) << plainField.error;
    EXPECT_FALSE(store->Get("guilds/g_other").value.exists());
}

}  // namespace

namespace {

class StoreSeedMoments : public GameWorld {};

TEST_F(StoreSeedMoments, ATimestampIsWrittenAsOneAndAMalformedOneStaysAMap) {
    struct Case {
        const char* json;
        // Whether the value must be stored as a timestamp. Each false row breaks one condition: a
        // day that does not exist, no closing Z, hour 24, a number for the text, a second key.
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
        // The seed keeps a document it finds, so without this every later case would read the
        // first one's value.
        ASSERT_TRUE(store->Delete("system/moment").ok());
        // A malformed moment is no error; only the stored type tells it from a good one.
        ASSERT_TRUE(StoreSeed::ApplyText(*store, text).error.empty()) << c.json;
        const docdb::Value at = docdb::FieldOrNull(Fields("system/moment"), "at");
        EXPECT_EQ(at.if_timestamp() != nullptr, c.timestamp) << c.json;
        if (c.timestamp) {
            EXPECT_EQ(*at.ToDateTime(), testing_support::Utc(2027, 3, 31, 16));
        }
    }
    // A mistyped time in the built-in sample would raise no error either, so its type is checked
    // here.
    ASSERT_TRUE(StoreSeed::Apply(*store).error.empty());
    EXPECT_TRUE(docdb::FieldOrNull(Fields("system/config"), "ninja_tower_season_change").if_timestamp())
        << "the sample season has its end";
}

}  // namespace
