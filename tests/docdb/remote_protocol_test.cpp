// The store protocol's frames: each shape survives a round trip, anything else is refused.
#include <gtest/gtest.h>

#include "docdb/remote_protocol.h"
#include "docdb/value_codec.h"
#include "docdb_test_util.h"

namespace docdb_test {
namespace {

using namespace docdb;
using remote::Frame;
using remote::Op;

// Every kind a value can hold, where ints and doubles and timestamps could be confused.
const Document kTricky = {{"i", 3}, {"d", 3.0}, {"big", 2.5e20}, {"t", Timestamp{1700000000, 250}},
                          {"l", List{1, 1.0, "1", nullptr}}, {"$m", Map{{"$ts", true}}}, {"u", "ü\n\""}};

// Every field not set here keeps its default, so a case spells out just what its op carries, and
// ExpectSame also notices a decoder that fills in something the frame never had.
Frame Make(Op op, std::int64_t id) {
    Frame f;
    f.op = op;
    f.id = id;
    return f;
}

// One frame or more for each op, with the optional parts both present and absent. Each Make starts
// a fresh frame; where f is pushed again without one, the earlier fields carry over on purpose.
std::vector<Frame> RoundTripCases() {
    std::vector<Frame> out;
    Frame f = Make(Op::SignIn, 1);
    f.email = "a@b.c";
    // The quote mark has to be escaped inside the JSON text and come back as a single character.
    f.password = "pw\"";
    out.push_back(f);
    f = Make(Op::Hello, 2);
    f.token = "t.k";
    f.user = "u1";
    out.push_back(f);
    f = Make(Op::ActAs, 3);
    f.user = "u2";
    out.push_back(f);
    f = Make(Op::Get, 4);
    // The repeated path must come back twice and in this order: a decoder that dropped duplicates
    // would break the match between the paths asked for and those received.
    f.paths = {"users/a", "users/a", "g/1/m/2"};
    out.push_back(f);
    f = Make(Op::Query, 5);
    // Sets every clause of the query. The 5.0 must not come back as the integer 5, and the
    // timestamp needs its type tag to survive as a cursor value.
    f.query = Query("t").WhereEqual("a.b", 5.0).OrderBy("n", Direction::Descending).StartAfter(Timestamp{5, 6}).Limit(7);
    out.push_back(f);
    f = Make(Op::Query, 6);
    // No clause is set, so each one must come back as the query's own default rather than as an
    // explicit null or zero.
    f.query = Query("bare");
    out.push_back(f);
    f = Make(Op::Commit, 7);
    // One write of each kind. Set carries plain data, Merge hides a delete inside a nested map,
    // and Update mixes array transforms with a fractional increment, so transforms are covered at
    // the top level and below it.
    f.writes = {{WriteKind::Set, "t/a", kTricky},
                {WriteKind::Merge, "t/b", {{"n", Increment(2)}, {"x", Map{{"y", DeleteField()}}}}},
                {WriteKind::Update, "t/c", {{"l", ArrayUnion({1, Map{{"k", 1.5}}})}, {"r", ArrayRemove({"a"})},
                                            {"d", Increment(0.5)}}},
                {WriteKind::Delete, "t/d", {}}};
    out.push_back(f);
    f = Make(Op::Command, 8);
    f.command = {"claim_reward", kTricky, true};
    out.push_back(f);
    // The same listen is pushed three times with only the last seen version changed: 41, then 0,
    // then unset. An encoder that left out a zero would make the second and third frames
    // identical, and the check on after would fail for the second.
    f = Make(Op::Listen, 9);
    f.paths = {"rooms/r1"};
    f.after = 41;
    out.push_back(f);
    f.after = 0;  // the document seen missing, unlike a listener that has seen nothing
    out.push_back(f);
    f.after.reset();
    out.push_back(f);
    f = Make(Op::Unlisten, 9);
    out.push_back(f);
    f = Make(Op::Snapshot, 9);
    f.snapshots = {Snapshot{"rooms/r1", "r1", kTricky, 42}};
    out.push_back(f);
    f = Make(Op::Snapshot, 9);
    // A missing document has no data and version 0. The snapshot must keep that apart from an
    // existing document whose data is an empty map.
    f.snapshots = {Snapshot{"rooms/r1", "r1", std::nullopt, 0}};
    out.push_back(f);
    f = Make(Op::ListenFailed, 9);
    f.status = Status::PermissionDenied;
    f.message = "not yours";
    out.push_back(f);
    f = Make(Op::Answer, 10);
    f.status = Status::Ok;
    f.token = "tok";
    f.account = "a@b.c";
    f.user = "u1";
    // One answer carries a present and a missing document together, so the two snapshot forms must
    // also work side by side in one list.
    f.snapshots = {Snapshot{"t/a", "a", kTricky, 3}, Snapshot{"t/b", "b", std::nullopt, 0}};
    out.push_back(f);
    f = Make(Op::Answer, 11);
    // This flag marks the answer part as meaningful. Without it the frame is an ordinary answer,
    // like the one with id 10 above, and the answer fields stay at their defaults.
    f.commandAnswer = true;
    f.answer = {RemoteCommandAnswer::Status::Refused, "not enough gold", kTricky, {}};
    out.push_back(f);
    f = Make(Op::Answer, 12);
    f.commandAnswer = true;
    // The counterpart of the refusal above: the result is empty, and the outcome holds the status
    // and message of the store failure.
    f.answer = {RemoteCommandAnswer::Status::Failed, "busy", {}, {Status::Contention, "busy"}};
    out.push_back(f);
    return out;
}

// Compares field by field, so a failure names the field that was lost. A new Frame field needs a
// line here. The ASSERT lines leave only this function, not the test that called it, so the caller
// still goes on to its next check.
void ExpectSame(const Frame& a, const Frame& b) {
    EXPECT_EQ(a.op, b.op);
    EXPECT_EQ(a.id, b.id);
    EXPECT_EQ(a.status, b.status);
    EXPECT_EQ(a.message, b.message);
    EXPECT_EQ(a.email, b.email);
    EXPECT_EQ(a.password, b.password);
    EXPECT_EQ(a.token, b.token);
    EXPECT_EQ(a.account, b.account);
    EXPECT_EQ(a.user, b.user);
    EXPECT_EQ(a.paths, b.paths);
    EXPECT_EQ(a.after, b.after);
    // Has to be fatal: the block below reads b.query whenever a.query is set, and reading an empty
    // optional is undefined.
    ASSERT_EQ(a.query.has_value(), b.query.has_value());
    if (a.query) {
        EXPECT_EQ(a.query->collection, b.query->collection);
        EXPECT_EQ(a.query->where_equal, b.query->where_equal);
        EXPECT_EQ(a.query->order_by, b.query->order_by);
        EXPECT_EQ(a.query->direction, b.query->direction);
        EXPECT_EQ(a.query->start_after, b.query->start_after);
        EXPECT_EQ(a.query->limit, b.query->limit);
    }
    // The loop runs to the length of a, so a shorter list in b would be indexed past its end if
    // this check did not stop first.
    ASSERT_EQ(a.writes.size(), b.writes.size());
    for (std::size_t i = 0; i < a.writes.size(); ++i) {
        EXPECT_EQ(a.writes[i].kind, b.writes[i].kind);
        EXPECT_EQ(a.writes[i].path, b.writes[i].path);
        EXPECT_EQ(a.writes[i].data, b.writes[i].data);
    }
    EXPECT_EQ(a.command.kind, b.command.kind);
    EXPECT_EQ(a.command.params, b.command.params);
    EXPECT_EQ(a.command.dryRun, b.command.dryRun);
    EXPECT_EQ(a.commandAnswer, b.commandAnswer);
    EXPECT_EQ(a.answer.status, b.answer.status);
    EXPECT_EQ(a.answer.reason, b.answer.reason);
    EXPECT_EQ(a.answer.result, b.answer.result);
    EXPECT_EQ(a.answer.outcome.status, b.answer.outcome.status);
    EXPECT_EQ(a.answer.outcome.message, b.answer.outcome.message);
    ASSERT_EQ(a.snapshots.size(), b.snapshots.size());
    for (std::size_t i = 0; i < a.snapshots.size(); ++i) {
        EXPECT_EQ(a.snapshots[i].path, b.snapshots[i].path);
        EXPECT_EQ(a.snapshots[i].id, b.snapshots[i].id);
        EXPECT_EQ(a.snapshots[i].data, b.snapshots[i].data);
        EXPECT_EQ(a.snapshots[i].version, b.snapshots[i].version);
    }
}

TEST(RemoteProtocol, EveryShapeSurvivesARoundTrip) {
    for (const Frame& f : RoundTripCases()) {
        const std::string text = remote::Encode(f);
        // Prints the encoded frame with any failure below, which is how a failing case is
        // identified, since the cases have no names.
        SCOPED_TRACE(text);
        auto back = remote::Decode(text);
        ASSERT_TRUE(back.ok()) << back.message;
        ExpectSame(f, back.value);
        // Encoding the decoded frame must give the same text again. This also catches a difference
        // in an encoded field that ExpectSame does not list, and an encoding whose order is not
        // stable.
        EXPECT_EQ(remote::Encode(back.value), text);
    }
}

// Each text has one fault, and the message must name it, so a frame refused for some other reason
// fails the test. For example, the id 18446744073709551615 is a valid JSON integer but lies above
// the signed 64-bit maximum of 9223372036854775807, so it must be reported as out of range and not
// wrapped to -1.
TEST(RemoteProtocol, MalformedFramesAreRefusedWithTheirFault) {
    // A document travels as a JSON string that itself holds JSON, hence the two levels of
    // escaping: the frame contains "{\"a\":1}" with its quotes. The case that passes a bare object
    // as data is refused for this reason.
    const std::string doc = "\"{\\\"a\\\":1}\"";
    const struct {
        std::string text;
        std::string fault;  // part of the message
    } cases[] = {
        {"", "not valid JSON"},
        {"{\"op\":\"get\",\"id\":1,\"paths\":[\"a/b\"]", "not valid JSON"},
        {"[1]", "not a JSON object"},
        {"{\"op\":7,\"id\":1}", "\"op\" is not a text"},
        {"{\"op\":\"drop_tables\",\"id\":1}", "unknown op"},
        {"{\"op\":\"get\",\"paths\":[\"a/b\"]}", "missing field \"id\""},
        {"{\"op\":\"get\",\"id\":\"1\",\"paths\":[]}", "\"id\" is not an integer"},
        {"{\"op\":\"get\",\"id\":1.5,\"paths\":[]}", "\"id\" is not an integer"},
        {"{\"op\":\"get\",\"id\":18446744073709551615,\"paths\":[]}", "out of range"},
        {"{\"op\":\"get\",\"id\":1,\"paths\":\"a/b\"}", "\"paths\" is not a list"},
        {"{\"op\":\"get\",\"id\":1,\"paths\":[1]}", "a path is not a text"},
        {"{\"op\":\"get\",\"id\":1,\"paths\":[],\"admin\":true}", "unexpected field \"admin\""},
        {"{\"op\":\"hello\",\"id\":1,\"token\":\"t\"}", "missing field \"user\""},
        {"{\"op\":\"commit\",\"id\":1,\"writes\":[{\"kind\":\"upsert\",\"path\":\"a/b\",\"data\":" + doc + "}]}",
         "unknown write kind"},
        {"{\"op\":\"commit\",\"id\":1,\"writes\":[{\"kind\":\"set\",\"path\":\"a/b\"}]}", "missing field \"data\""},
        {"{\"op\":\"commit\",\"id\":1,\"writes\":[{\"kind\":\"set\",\"path\":\"a/b\",\"data\":{\"a\":1}}]}",
         "\"data\" is not a text"},
        {"{\"op\":\"commit\",\"id\":1,\"writes\":[{\"kind\":\"set\",\"path\":\"a/b\",\"data\":\"[1]\"}]}", "not a map"},
        {"{\"op\":\"commit\",\"id\":1,\"writes\":[{\"kind\":\"set\",\"path\":\"a/b\",\"data\":"
         "\"{\\\"n\\\":{\\\"$tf\\\":[\\\"multiply\\\",2]}}\"}]}",
         "unknown transform"},
        {"{\"op\":\"commit\",\"id\":1,\"writes\":[{\"kind\":\"set\",\"path\":\"a/b\",\"data\":"
         "\"{\\\"n\\\":{\\\"$tf\\\":[\\\"increment\\\",\\\"2\\\"]}}\"}]}",
         "increment by a non-number"},
        {"{\"op\":\"commit\",\"id\":1,\"writes\":[{\"kind\":\"set\",\"path\":\"a/b\",\"data\":"
         "\"{\\\"n\\\":{\\\"$tf\\\":[\\\"array_union\\\",1]}}\"}]}",
         "array transform without a list"},
        {"{\"op\":\"query\",\"id\":1,\"query\":{\"collection\":\"t\",\"direction\":\"up\"}}", "\"direction\""},
        {"{\"op\":\"query\",\"id\":1,\"query\":{\"collection\":\"t\",\"where\":[\"a\"]}}", "[field, value]"},
        {"{\"op\":\"query\",\"id\":1,\"query\":{\"collection\":\"t\",\"limit\":-1}}", "\"limit\" is negative"},
        {"{\"op\":\"query\",\"id\":1,\"query\":{\"collection\":\"t\",\"start_after\":\"{\\\"$ts\\\":1}\"}}",
         "malformed timestamp"},
        {"{\"op\":\"listen\",\"id\":1,\"path\":\"r/1\",\"after\":-3}", "\"after\" is negative"},
        {"{\"op\":\"command\",\"id\":1,\"kind\":\"k\",\"params\":" + doc + ",\"dry_run\":\"no\"}", "not a boolean"},
        {"{\"id\":1,\"status\":\"Fine\",\"message\":\"\"}", "unknown status"},
        {"{\"id\":1,\"status\":\"Ok\",\"message\":\"\",\"answer\":\"maybe\",\"reason\":\"\",\"result\":" + doc +
             ",\"outcome\":{\"status\":\"Ok\",\"message\":\"\"}}",
         "unknown command answer"},
        {"{\"op\":\"snapshot\",\"listen\":1,\"snapshot\":{\"path\":\"r/1\",\"exists\":false,\"version\":0,\"data\":" +
             doc + "}}",
         "missing document's snapshot has data"},
        // Read data is the storage form: a transform in a snapshot is no value.
        {"{\"op\":\"snapshot\",\"listen\":1,\"snapshot\":{\"path\":\"r/1\",\"exists\":true,\"version\":1,\"data\":"
         "\"{\\\"n\\\":{\\\"$tf\\\":[\\\"increment\\\",1]}}\"}}",
         "unknown type tag"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto got = remote::Decode(c.text);
        EXPECT_EQ(got.status, Status::InvalidArgument);
        // Looks for the fault anywhere in the message, so the wording around it may change without
        // touching the table.
        EXPECT_NE(got.message.find(c.fault), std::string::npos) << got.message;
    }
}

TEST(RemoteProtocol, AFrameOverTheLimitIsTooLarge) {
    // The path alone is as long as the limit, so the JSON around it is what takes the frame over.
    std::string big = "{\"op\":\"get\",\"id\":1,\"paths\":[\"" + std::string(remote::kMaxFrameBytes, 'a') + "\"]}";
    EXPECT_EQ(remote::Decode(big).status, Status::TooLarge);
    // The same text decodes once the caller passes a higher limit, which shows that size was the
    // only reason for the refusal.
    EXPECT_TRUE(remote::Decode(big, 2 * big.size()).ok());
}

// Transforms cross the wire, but a stored document still refuses them.
TEST(RemoteProtocol, OnlyTheWireFormReadsTransforms) {
    // One transform sits at the top level and one inside a nested map, so the codec has to look
    // for them at both depths.
    const Document write = {{"n", Increment(std::int64_t{1})}, {"m", Map{{"x", DeleteField()}}}};
    const std::string wire = EncodeWireDocument(write);
    auto back = DecodeWireDocument(wire);
    ASSERT_TRUE(back.ok()) << back.message;
    EXPECT_EQ(back.value, write);
    // The same text read as a stored document counts as damaged data, not as a bad request, so the
    // status differs from the InvalidArgument that Decode gives for a malformed frame.
    EXPECT_EQ(DecodeDocument(wire).status, Status::DataLoss);
    // Without transforms the two encodings must be identical text.
    EXPECT_EQ(EncodeWireDocument(kTricky), EncodeDocument(kTricky));
}

// The loop walks the numeric values from 0 to PermissionDenied, so it relies on the statuses being
// contiguous. A status added after PermissionDenied is covered only once the bound is moved.
TEST(RemoteProtocol, StatusNamesReadBack) {
    for (int i = 0; i <= static_cast<int>(Status::PermissionDenied); ++i)
        EXPECT_EQ(remote::StatusNamed(StatusName(static_cast<Status>(i))), static_cast<Status>(i));
    // An unknown name falls back to Unavailable here, while the table of malformed frames expects
    // Decode to refuse the status "Fine" outright.
    EXPECT_EQ(remote::StatusNamed("Whatever"), Status::Unavailable);
}

}  // namespace
}  // namespace docdb_test
