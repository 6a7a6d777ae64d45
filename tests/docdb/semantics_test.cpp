// One table of write semantics, run against each store and the reference model.
#include <gtest/gtest.h>

#include <limits>

#include "docdb_test_util.h"
#include "reference_model.h"
#include "store_backends.h"

namespace docdb_test {
namespace {

using namespace docdb;

// The four helpers all write to t/d, so the writes of a case build on each other and the test has
// a single document to read at the end.
Write S(Document d) { return {WriteKind::Set, "t/d", std::move(d)}; }
Write M(Document d) { return {WriteKind::Merge, "t/d", std::move(d)}; }
Write U(Document d) { return {WriteKind::Update, "t/d", std::move(d)}; }
// A delete has no use for data, so the document is left empty.
Write D() { return {WriteKind::Delete, "t/d", {}}; }

// A row of the table: the writes are applied in order to an empty store, then the final document
// is compared. The name appears in the failure trace, so it should state the rule being checked.
struct Case {
    const char* name;
    std::vector<Write> writes;
    Status last;  // every earlier write must succeed
    // No value means that the document must not exist, while an empty Document means that it
    // exists without fields: an empty merge ends in the second state, a delete in the first. After
    // a refused write this is the state left by the writes before it, which proves that the
    // refusal changed nothing.
    std::optional<Document> expect;
};

// Used to check saturation: kMax - 1 plus 5 would overflow a signed 64-bit integer, and the stored
// result must stop at kMax instead of wrapping to a negative number.
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

// Built on the first call and shared by every backend's run. To pin down a new rule, add a row;
// the store and the model are then both held to it without further code.
const std::vector<Case>& Cases() {
    // Merge and update differ in how they treat maps. Merging {a: {y: 3, z: 4}} into {a: {x: 1, y:
    // 2}} gives {a: {x: 1, y: 3, z: 4}}, whereas updating m with {c: 3} drops what m held before.
    // An update reaches a single nested field through a dotted path instead. Number types matter
    // as well: 2.0 plus 1 must be stored as 3.0, not 3, yet array union counts 1 and 1.0 as the
    // same element, so [1] joined with [1.0, 2] becomes [1, 2].
    static const std::vector<Case> cases = {
        {"merge of nested maps goes field by field",
         {S({{"a", Map{{"x", 1}, {"y", 2}}}, {"b", 1}}), M({{"a", Map{{"y", 3}, {"z", 4}}}})},
         Status::Ok,
         Document{{"a", Map{{"x", 1}, {"y", 3}, {"z", 4}}}, {"b", 1}}},
        {"an empty map given in a merge replaces the field",
         {S({{"a", Map{{"x", 1}}}, {"b", 2}}), M({{"a", Map{}}})},
         Status::Ok,
         Document{{"a", Map{}}, {"b", 2}}},
        {"merge creates a missing document", {M({{"a", Map{{"b", 1}}}})}, Status::Ok, Document{{"a", Map{{"b", 1}}}}},
        {"an empty merge creates an empty document", {M({})}, Status::Ok, Document{}},
        {"merge puts a map where a scalar was",
         {S({{"a", 5}}), M({{"a", Map{{"b", 1}}}})},
         Status::Ok,
         Document{{"a", Map{{"b", 1}}}}},
        {"delete field inside a merge",
         {S({{"a", Map{{"x", 1}, {"y", 2}}}}), M({{"a", Map{{"x", DeleteField()}, {"z", 3}}}})},
         Status::Ok,
         Document{{"a", Map{{"y", 2}, {"z", 3}}}}},
        {"delete field under a missing parent creates nothing",
         {S({{"b", 1}}), M({{"a", Map{{"x", DeleteField()}}}})},
         Status::Ok,
         Document{{"b", 1}}},
        {"delete field under a scalar leaves it",
         {S({{"a", 5}}), M({{"a", Map{{"x", DeleteField()}}}})},
         Status::Ok,
         Document{{"a", 5}}},
        {"set replaces the whole document", {S({{"a", 1}, {"b", 2}}), S({{"c", 3}})}, Status::Ok, Document{{"c", 3}}},
        {"set refuses delete field", {S({{"a", 1}}), S({{"a", DeleteField()}})}, Status::InvalidArgument,
         Document{{"a", 1}}},
        {"update of a missing document fails", {U({{"a", 1}})}, Status::NotFound, std::nullopt},
        {"an update with no fields is refused", {S({{"a", 1}}), U({})}, Status::InvalidArgument, Document{{"a", 1}}},
        {"an empty update of a missing document is refused too", {U({})}, Status::InvalidArgument, std::nullopt},
        {"update of a dotted path creates its parents",
         {S({{"x", 1}}), U({{"online_pvp.wins", 3}})},
         Status::Ok,
         Document{{"x", 1}, {"online_pvp", Map{{"wins", 3}}}}},
        {"update of a dotted path keeps the siblings",
         {S({{"online_pvp", Map{{"wins", 1}, {"losses", 2}}}}), U({{"online_pvp.wins", 5}})},
         Status::Ok,
         Document{{"online_pvp", Map{{"wins", 5}, {"losses", 2}}}}},
        {"update through a scalar parent replaces it",
         {S({{"a", 7}}), U({{"a.b.c", true}})},
         Status::Ok,
         Document{{"a", Map{{"b", Map{{"c", true}}}}}}},
        {"update with a map replaces the map",
         {S({{"m", Map{{"a", 1}, {"b", 2}}}}), U({{"m", Map{{"c", 3}}}})},
         Status::Ok,
         Document{{"m", Map{{"c", 3}}}}},
        {"update deletes a field", {S({{"a", 1}, {"b", 2}}), U({{"a", DeleteField()}})}, Status::Ok, Document{{"b", 2}}},
        {"update deletes a nested field", {S({{"a", Map{{"b", 1}, {"c", 2}}}}), U({{"a.b", DeleteField()}})},
         Status::Ok, Document{{"a", Map{{"c", 2}}}}},
        {"update refuses overlapping paths",
         {S({{"a", Map{{"b", 1}}}}), U({{"a", 1}, {"a.b", 2}})},
         Status::InvalidArgument,
         Document{{"a", Map{{"b", 1}}}}},
        {"update refuses delete field nested in a value",
         {S({{"a", Map{{"b", 1}}}}), U({{"a", Map{{"b", DeleteField()}}}})},
         Status::InvalidArgument,
         Document{{"a", Map{{"b", 1}}}}},
        {"increment of a missing field starts from 0", {S({}), U({{"n", Increment(5)}})}, Status::Ok, Document{{"n", 5}}},
        {"increment in a merge creates the document", {M({{"n", Increment(2)}})}, Status::Ok, Document{{"n", 2}}},
        {"increment of a text field sets the amount", {S({{"n", "abc"}}), U({{"n", Increment(3)}})}, Status::Ok,
         Document{{"n", 3}}},
        {"increment of a map field sets the amount", {S({{"n", Map{{"a", 1}}}}), U({{"n", Increment(1.5)}})},
         Status::Ok, Document{{"n", 1.5}}},
        {"integer plus integer stays an integer", {S({{"n", 1}}), U({{"n", Increment(2)}})}, Status::Ok,
         Document{{"n", 3}}},
        {"integer plus double is a double", {S({{"n", 1}}), U({{"n", Increment(0.5)}})}, Status::Ok,
         Document{{"n", 1.5}}},
        {"double plus integer stays a double", {S({{"n", 2.0}}), U({{"n", Increment(1)}})}, Status::Ok,
         Document{{"n", 3.0}}},
        {"integer increment saturates", {S({{"n", kMax - 1}}), U({{"n", Increment(5)}})}, Status::Ok,
         Document{{"n", kMax}}},
        {"nested increments in merges add up",
         {M({{"stats", Map{{"kills", Increment(1)}, {"name", "x"}}}}), M({{"stats", Map{{"kills", Increment(1)}}}})},
         Status::Ok,
         Document{{"stats", Map{{"kills", 2}, {"name", "x"}}}}},
        {"integers and doubles stay apart",
         {S({{"i", 1}, {"d", 1.0}, {"l", List{2, 2.0}}})},
         Status::Ok,
         Document{{"i", 1}, {"d", 1.0}, {"l", List{2, 2.0}}}},
        {"array union of a map in another key order adds nothing new",
         {S({{"arr", List{Map{{"a", 1}, {"b", "x"}}}}}), U({{"arr", ArrayUnion({Map{{"b", "x"}, {"a", 1}}, Map{{"c", 3}}})}})},
         Status::Ok,
         Document{{"arr", List{Map{{"a", 1}, {"b", "x"}}, Map{{"c", 3}}}}}},
        {"array union treats 1 and 1.0 as equal",
         {S({{"arr", List{1}}}), U({{"arr", ArrayUnion({1.0, 2})}})},
         Status::Ok,
         Document{{"arr", List{1, 2}}}},
        {"array union on a missing field keeps each element once",
         {M({{"arr", ArrayUnion({"a", "a", "b"})}})},
         Status::Ok,
         Document{{"arr", List{"a", "b"}}}},
        {"array union on a scalar field replaces it", {S({{"arr", 5}}), U({{"arr", ArrayUnion({1})}})}, Status::Ok,
         Document{{"arr", List{1}}}},
        {"array remove of a map in another key order removes every equal one",
         {S({{"arr", List{Map{{"a", 1}, {"b", 2}}, Map{{"c", 3}}, Map{{"b", 2}, {"a", 1}}}}}),
          U({{"arr", ArrayRemove({Map{{"b", 2}, {"a", 1}}})}})},
         Status::Ok,
         Document{{"arr", List{Map{{"c", 3}}}}}},
        {"array remove keeps maps that differ in one field",
         {S({{"arr", List{Map{{"a", 1}, {"b", 2}}}}}), U({{"arr", ArrayRemove({Map{{"a", 1}, {"b", 3}}})}})},
         Status::Ok,
         Document{{"arr", List{Map{{"a", 1}, {"b", 2}}}}}},
        {"array remove on a missing field leaves an empty list", {S({}), U({{"arr", ArrayRemove({1})}})}, Status::Ok,
         Document{{"arr", List{}}}},
        {"a transform inside a list is refused", {S({{"a", 1}}), M({{"l", List{Increment(1)}}})},
         Status::InvalidArgument, Document{{"a", 1}}},
        {"delete removes the document", {S({{"a", 1}}), D()}, Status::Ok, std::nullopt},
        {"delete of a missing document succeeds", {D()}, Status::Ok, std::nullopt},
    };
    return cases;
}

// Adds nothing to the gtest base; it exists to carry the backend kind that GetParam returns.
class Semantics : public ::testing::TestWithParam<BackendKind> {};

// Runs each case against the store and the model in step and checks both against the table.
// Comparing them only with each other would let a mistake they share go unnoticed.
TEST_P(Semantics, StoreAndModelAgreeOnEveryCase) {
    // One backend serves all the cases, because setting up a host or a schema prefix for each
    // would be wasted work; the separation comes from the place names.
    auto backend = MakeBackend(GetParam());
    int n = 0;
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        // Every case gets a place of its own, case0, case1 and so on, so it starts from an empty
        // store and nothing has to be cleaned up in between.
        auto store = backend->Open("case" + std::to_string(n++));
        // Open returns null after reporting its own failure, and the commits below would then go
        // through a null pointer.
        ASSERT_TRUE(store);
        // Must be new for each case, like the place, or documents of the previous case would
        // remain in the model.
        ReferenceModel model;
        for (std::size_t i = 0; i < c.writes.size(); ++i) {
            // Each write is committed alone. The later ones therefore see the stored result of the
            // earlier ones, and each has a status of its own to check.
            Outcome fromStore = store->Commit({c.writes[i]});
            Outcome fromModel = model.Apply(c.writes[i]);
            // Only the last write may fail. With two writes, i = 0 must give Ok and i = 1 must
            // give c.last; with a single write, c.last applies at once.
            Status wanted = i + 1 == c.writes.size() ? c.last : Status::Ok;
            // These checks do not stop the case, so a wrong status is reported together with the
            // document it led to.
            EXPECT_EQ(fromStore.status, wanted) << "write " << i << ": " << fromStore.message;
            EXPECT_EQ(fromModel.status, wanted) << "write " << i << " (model): " << fromModel.message;
        }
        auto got = store->Get("t/d");
        // Reading a missing document is a success without data, so this holds even for the cases
        // that expect no document.
        ASSERT_TRUE(got.ok()) << got.message;
        EXPECT_EQ(got.value.data, c.expect) << "store";
        EXPECT_EQ(model.Get("t/d"), c.expect) << "model";
    }
}

// Instantiates the suite once for each local and remote kind, so the same table also runs through
// the wire protocol. The lambda turns the kind into a test name; gtest accepts only letters,
// digits and underscores there and requires the names to be unique.
INSTANTIATE_TEST_SUITE_P(Stores, Semantics, ::testing::ValuesIn(BackendsWithRemote()),
                         [](const auto& info) { return BackendName(info.param); });

}  // namespace
}  // namespace docdb_test
