// A small in-memory model of the store's write rules, written apart from the store's code so
// the semantics table can check one against the other.
#include "reference_model.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace docdb_test {
namespace {

using docdb::Document;
using docdb::List;
using docdb::Map;
using docdb::Outcome;
using docdb::Status;
using docdb::Transform;
using docdb::TransformOp;
using docdb::Value;

Outcome Bad(const char* why) { return {Status::InvalidArgument, why}; }

// Numbers equal across Int and Double, maps by their sorted fields, lists element-wise.
bool Same(const Value& a, const Value& b) {
    if (a.is_number() && b.is_number()) {
        if (a.if_int() && b.if_int()) return *a.if_int() == *b.if_int();
        return a.ToDouble() == b.ToDouble();
    }
    if (a.kind() != b.kind()) return false;
    if (const List* x = a.if_list()) {
        const List& y = *b.if_list();
        if (x->size() != y.size()) return false;
        for (std::size_t i = 0; i < x->size(); ++i)
            if (!Same((*x)[i], y[i])) return false;
        return true;
    }
    if (const Map* x = a.if_map()) {
        const Map& y = *b.if_map();
        if (x->size() != y.size()) return false;
        for (const auto& [k, v] : *x) {
            auto it = y.find(k);
            if (it == y.end() || !Same(v, it->second)) return false;
        }
        return true;
    }
    return a == b;
}

Value Transformed(const Value* current, const Transform& t) {
    switch (t.op) {
        case TransformOp::Increment: {
            if (!current || !current->is_number()) return t.operand;
            if (current->if_int() && t.operand.if_int()) {
                __int128 sum = static_cast<__int128>(*current->if_int()) + *t.operand.if_int();
                if (sum > std::numeric_limits<std::int64_t>::max()) return Value(std::numeric_limits<std::int64_t>::max());
                if (sum < std::numeric_limits<std::int64_t>::min()) return Value(std::numeric_limits<std::int64_t>::min());
                return Value(static_cast<std::int64_t>(sum));
            }
            return Value(current->ToDouble() + t.operand.ToDouble());
        }
        case TransformOp::ArrayUnion: {
            List out;
            if (current && current->if_list()) out = *current->if_list();
            for (const Value& e : t.elements) {
                bool present = false;
                for (const Value& have : out) present = present || Same(have, e);
                if (!present) out.push_back(e);
            }
            return Value(out);
        }
        case TransformOp::ArrayRemove: {
            List out;
            if (current && current->if_list())
                for (const Value& have : *current->if_list()) {
                    bool drop = false;
                    for (const Value& e : t.elements) drop = drop || Same(have, e);
                    if (!drop) out.push_back(have);
                }
            return Value(out);
        }
        case TransformOp::DeleteField: return Value();
    }
    return Value();
}

bool HasTransformInList(const Value& v, bool in_list) {
    if (v.if_transform()) return in_list;
    if (const List* l = v.if_list())
        for (const Value& e : *l)
            if (HasTransformInList(e, true)) return true;
    if (const Map* m = v.if_map())
        for (const auto& [k, e] : *m)
            if (HasTransformInList(e, in_list)) return true;
    return false;
}

bool HasDelete(const Value& v) {
    if (const Transform* t = v.if_transform()) return t->op == TransformOp::DeleteField;
    if (const Map* m = v.if_map())
        for (const auto& [k, e] : *m)
            if (HasDelete(e)) return true;
    return false;
}

// Data given for a field that replaces what was there: its transforms act on nothing.
Value Fresh(const Value& v) {
    if (const Transform* t = v.if_transform()) return Transformed(nullptr, *t);
    if (const Map* m = v.if_map()) {
        Map out;
        for (const auto& [k, e] : *m) out[k] = Fresh(e);
        return Value(out);
    }
    return v;
}

bool HasWrite(const Map& m) {
    for (const auto& [k, v] : m) {
        if (const Transform* t = v.if_transform()) {
            if (t->op != TransformOp::DeleteField) return true;
        } else if (const Map* inner = v.if_map(); inner && !inner->empty()) {
            if (HasWrite(*inner)) return true;
        } else {
            return true;
        }
    }
    return false;
}

void MergeInto(Map& target, const Map& src) {
    for (const auto& [k, v] : src) {
        const Transform* t = v.if_transform();
        const Map* m = v.if_map();
        if (t && t->op == TransformOp::DeleteField) {
            target.erase(k);
        } else if (t) {
            auto it = target.find(k);
            target[k] = Transformed(it == target.end() ? nullptr : &it->second, *t);
        } else if (m && !m->empty()) {
            auto it = target.find(k);
            if (it != target.end() && it->second.if_map()) {
                MergeInto(*it->second.if_map(), *m);
            } else if (HasWrite(*m)) {
                Map fresh;
                MergeInto(fresh, *m);
                target[k] = Value(fresh);
            }
        } else {
            target[k] = v;
        }
    }
}

std::vector<std::string> Split(const std::string& path) {
    std::vector<std::string> out(1);
    for (char c : path) {
        if (c == '.') out.emplace_back();
        else out.back() += c;
    }
    return out;
}

}  // namespace

Outcome ReferenceModel::Apply(const docdb::Write& w) {
    for (const auto& [k, v] : w.data)
        if (HasTransformInList(v, false)) return Bad("transform in a list");
    auto it = docs_.find(w.path);
    switch (w.kind) {
        case docdb::WriteKind::Delete: docs_.erase(w.path); return {};
        case docdb::WriteKind::Set: {
            Document doc;
            for (const auto& [k, v] : w.data) {
                if (HasDelete(v)) return Bad("delete in a set");
                doc[k] = Fresh(v);
            }
            docs_[w.path] = doc;
            return {};
        }
        case docdb::WriteKind::Merge: {
            Document doc = it == docs_.end() ? Document{} : it->second;
            MergeInto(doc, w.data);
            docs_[w.path] = doc;
            return {};
        }
        case docdb::WriteKind::Update: {
            if (w.data.empty()) return Bad("an update without fields");
            std::vector<std::vector<std::string>> paths;
            for (const auto& [k, v] : w.data) {
                paths.push_back(Split(k));
                if (!v.if_transform() && HasDelete(v)) return Bad("nested delete in an update");
            }
            for (std::size_t i = 0; i < paths.size(); ++i)
                for (std::size_t j = 0; j < paths.size(); ++j)
                    if (i != j && paths[i].size() <= paths[j].size() &&
                        std::equal(paths[i].begin(), paths[i].end(), paths[j].begin()))
                        return Bad("overlapping paths");
            if (it == docs_.end()) return {Status::NotFound, "missing"};
            Document doc = it->second;
            std::size_t n = 0;
            for (const auto& [k, v] : w.data) {
                const auto& segs = paths[n++];
                const Transform* t = v.if_transform();
                Map* at = &doc;
                if (t && t->op == TransformOp::DeleteField) {
                    for (std::size_t s = 0; at && s + 1 < segs.size(); ++s) {
                        auto child = at->find(segs[s]);
                        at = child == at->end() ? nullptr : child->second.if_map();
                    }
                    if (at) at->erase(segs.back());
                    continue;
                }
                for (std::size_t s = 0; s + 1 < segs.size(); ++s) {
                    Value& child = (*at)[segs[s]];
                    if (!child.if_map()) child = Value(Map{});
                    at = child.if_map();
                }
                auto found = at->find(segs.back());
                if (t) (*at)[segs.back()] = Transformed(found == at->end() ? nullptr : &found->second, *t);
                else (*at)[segs.back()] = Fresh(v);
            }
            docs_[w.path] = doc;
            return {};
        }
    }
    return {};
}

std::optional<docdb::Document> ReferenceModel::Get(const std::string& path) const {
    auto it = docs_.find(path);
    if (it == docs_.end()) return std::nullopt;
    return it->second;
}

}  // namespace docdb_test

