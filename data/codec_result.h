// The outcome of reading a record from its stored text: a status, a message and the record.
#pragma once

#include <string>
#include <utility>

enum class CodecStatus {
    Ok,
    Malformed,     // not JSON at all: empty, corrupt or truncated text, or not a JSON object
    WrongType,     // a member holds a value of the wrong type or out of range
    MissingField,  // a member the record cannot do without is missing or null
    NewerForm,     // written by a newer game, in a form of the record this one does not know
};

// On any status but Ok, `value` is the empty record: a failed read never hands out a
// partly filled one.
template <class T>
struct CodecResult {
    CodecStatus status = CodecStatus::Ok;
    std::string message;
    T value{};

    explicit operator bool() const { return status == CodecStatus::Ok; }

    static CodecResult Failure(CodecStatus status, std::string message) {
        CodecResult result;
        result.status = status;
        result.message = std::move(message);
        return result;
    }
};
