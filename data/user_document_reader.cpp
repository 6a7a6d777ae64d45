// The user document reader: the conversions of its values, walked by the save codec's field list.
#include "data/user_document_reader.h"

#include <string_view>
#include <vector>

#include "data/raw_data_codec.h"

namespace {

// Collects the first failure; every later take is skipped once one has failed.
class Reader final : public RawDataCodec::MirrorReader {
public:
    explicit Reader(const docdb::Map& map) : map_(map) {}

    CodecStatus status = CodecStatus::Ok;
    std::string message;

    bool Take(std::string_view path, Need need, int& out) override {
        const docdb::Value* value = Number(path, need);
        if (value) out = value->ToInt32();
        return value != nullptr;
    }
    bool Take(std::string_view path, Need need, std::int64_t& out) override {
        const docdb::Value* value = Number(path, need);
        if (value) out = value->ToInt64();
        return value != nullptr;
    }
    bool Take(std::string_view path, Need need, bool& out) override {
        const docdb::Value* value = Find(path, need);
        if (!value) return false;
        const bool* flag = value->if_bool();
        if (!flag) return Fail(CodecStatus::WrongType, path, "is not true or false");
        out = *flag;
        return true;
    }
    bool Take(std::string_view path, Need need, std::string& out) override {
        const docdb::Value* value = Find(path, need);
        if (!value) return false;
        if (!IsScalar(*value)) return Fail(CodecStatus::WrongType, path, "is not a text");
        out = value->ToText();
        return true;
    }
    bool Take(std::string_view path, Need need, std::vector<std::string>& out) override {
        const docdb::List* list = List(Find(path, need), path);
        if (!list) return false;
        std::vector<std::string> texts;
        for (const docdb::Value& element : *list) {
            if (!IsScalar(element)) return Fail(CodecStatus::WrongType, path, "holds an element that is not a text");
            texts.push_back(element.ToText());
        }
        out = std::move(texts);
        return true;
    }
    bool Take(std::string_view path, Need need, std::vector<int>& out) override {
        const docdb::List* list = List(Find(path, need), path);
        if (!list) return false;
        std::vector<int> ints;
        for (const docdb::Value& element : *list) {
            if (!ConvertsToInt(element)) return Fail(CodecStatus::WrongType, path, "holds an element that is not a number");
            ints.push_back(element.ToInt32());
        }
        out = std::move(ints);
        return true;
    }

private:
    static bool IsScalar(const docdb::Value& v) {
        return v.if_text() || v.is_number() || v.if_bool();
    }
    // The general conversion gives its fallback only for a value it cannot convert, so two
    // different fallbacks tell the two apart.
    static bool ConvertsToInt(const docdb::Value& v) { return v.ToInt64(0) == v.ToInt64(1); }

    // The value at `path`, or nullptr when there is none to take (a failure recorded when the
    // field is needed). A path "map.member" needs the map as the member needs its value; a
    // parent that is not a map is the wrong type whatever the member's need.
    const docdb::Value* Find(std::string_view path, Need need) {
        if (status != CodecStatus::Ok) return nullptr;
        const docdb::Map* map = &map_;
        std::string_view name = path;
        if (const std::size_t dot = path.find('.'); dot != std::string_view::npos) {
            const std::string_view parent = path.substr(0, dot);
            const docdb::Value* outer = docdb::FindField(map_, parent);
            if (!outer || outer->is_null()) {
                if (need != Need::Optional) Fail(CodecStatus::MissingField, parent, "is missing");
                return nullptr;
            }
            map = outer->if_map();
            if (!map) {
                Fail(CodecStatus::WrongType, parent, "is not a map");
                return nullptr;
            }
            name = path.substr(dot + 1);
        }
        const docdb::Value* value = docdb::FindField(*map, name);
        if (!value || (value->is_null() && need == Need::Required)) {
            if (need != Need::Optional) Fail(CodecStatus::MissingField, path, "is missing");
            return nullptr;
        }
        return value->is_null() ? nullptr : value;
    }
    // The value at `path` when it converts to an integer; nullptr when there is none or it
    // does not convert (a failure then).
    const docdb::Value* Number(std::string_view path, Need need) {
        const docdb::Value* value = Find(path, need);
        if (!value || ConvertsToInt(*value)) return value;
        Fail(CodecStatus::WrongType, path, "is not a number");
        return nullptr;
    }
    const docdb::List* List(const docdb::Value* value, std::string_view path) {
        if (!value) return nullptr;
        if (!value->if_list()) Fail(CodecStatus::WrongType, path, "is not a list");
        return value->if_list();
    }
    bool Fail(CodecStatus failure, std::string_view path, std::string_view what) {
        if (status == CodecStatus::Ok) {
            status = failure;
            message = "field \"" + std::string(path) + "\" " + std::string(what);
        }
        return false;
    }

    const docdb::Map& map_;
};

}  // namespace

CodecResult<PlayerData> UserDocumentReader::Read(const docdb::Document& document) {
    Reader reader(document);
    PlayerData data;
    RawDataCodec::ReadMirror(reader, data);
    if (reader.status != CodecStatus::Ok) return CodecResult<PlayerData>::Failure(reader.status, reader.message);
    CodecResult<PlayerData> result;
    result.value = std::move(data);
    return result;
}

UserDocumentReader::UserDocumentReader(const docdb::Document& document) {
    CodecResult<PlayerData> result = Read(document);
    data = std::move(result.value);
    status = result.status;
    message = std::move(result.message);
}

bool UserDocumentReader::IsComplete(const docdb::Document& fields) {
    auto banned = fields.find("is_banned");
    if (banned == fields.end() || banned->second.ToBool()) return false;
    for (std::string_view field : {"gear", "stats", "element", "rank", "jutsus"}) {
        if (!fields.contains(field)) return false;
    }
    return true;
}
