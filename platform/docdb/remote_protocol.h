// The shared world's store protocol: the frames the remote store and the server exchange.
//
// One WebSocket connection per game, text frames, each one JSON object. Documents and values
// travel in the storage form of value_codec.h, as JSON text inside a string field, so ints,
// doubles and timestamps arrive as they left; a write's transforms (increments, unions,
// field deletions) travel as {"$tf":[op, operand]} inside that text.
//
// Client to server ("id" is the client's request number, echoed in the answer):
//   {"op":"sign_in","id":1,"email":E,"password":P}           before or without "hello"
//   {"op":"hello","id":2,"token":T,"user":U}                 U: the character acted as, or ""
//   {"op":"act_as","id":3,"user":U}
//   {"op":"get","id":4,"paths":[P,...]}
//   {"op":"query","id":5,"query":{"collection":C,"where":[F,V],"order_by":F,
//                                 "direction":"asc"|"desc","start_after":V,"limit":N}}
//   {"op":"commit","id":6,"writes":[{"kind":"set"|"merge"|"update"|"delete","path":P,"data":D}]}
//   {"op":"command","id":7,"kind":K,"params":D,"dry_run":false}
//   {"op":"listen","id":8,"path":P,"after":V}                V: the last version seen (0: the
//                                                            document missing); left out when
//                                                            nothing was seen
//   {"op":"unlisten","listen":8}                              (no answer)
// Server to client:
//   {"id":N,"status":"Ok"|StatusName,"message":M, ...}       the answer to request N, with
//       "token" (sign_in), "account" and "user" (hello, act_as), "snapshots":[S,...] (get,
//       query), "answer":"done"|"refused"|"failed","reason","result":D,"outcome":{...}
//       (command)
//   {"op":"snapshot","listen":N,"snapshot":S}                one version for listener N
//   {"op":"listen_failed","listen":N,"status":X,"message":M} listener N is over
//   S = {"path":P,"exists":bool,"data":D,"version":V}        "data" only when it exists
// A filter or cursor value V travels as the wire text of that one value; "where",
// "order_by" (with "direction"), "start_after" and "limit" are left out when unset, as is a
// delete's "data". Snapshot data is read data: the storage form, never a transform.
// Until "hello" succeeds only "sign_in" and "hello" are served; anything else, a frame over
// the size limit or one that is no such object is refused and the connection closed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "docdb/store.h"

namespace docdb::remote {

inline constexpr std::size_t kMaxFrameBytes = 2 * 1024 * 1024;  // a whole document and its framing

enum class Op { SignIn, Hello, ActAs, Get, Query, Commit, Command, Listen, Unlisten, Snapshot, ListenFailed, Answer };

// One decoded frame; which fields hold depends on the op.
struct Frame {
    Op op = Op::Answer;
    std::int64_t id = 0;      // request number (requests, answers); listener number (unlisten, listen events)
    Status status = Status::Ok;
    std::string message;
    // sign_in, hello, act_as
    std::string email, password, token, account, user;
    // get; a listen's path is paths[0]
    std::vector<std::string> paths;
    std::optional<Query> query;
    std::vector<Write> writes;
    RemoteCommand command;
    RemoteCommandAnswer answer;
    bool commandAnswer = false;  // an answer to "command": "answer", "reason", "result", "outcome" hold
    std::optional<std::int64_t> after;  // listen
    std::vector<Snapshot> snapshots;  // answers of get and query; one for a snapshot event
};

std::string Encode(const Frame& frame);
// A frame that is not exactly one of the shapes above fails with InvalidArgument (with what
// was wrong), one over `maxBytes` with TooLarge. The server reads requests with the default;
// an answer to a query may carry many documents, so the client allows its answers more.
Result<Frame> Decode(std::string_view text, std::size_t maxBytes = kMaxFrameBytes);

// Status names as StatusName gives them, back to the enum; Unavailable for a name it does not know.
Status StatusNamed(std::string_view name);

}  // namespace docdb::remote
