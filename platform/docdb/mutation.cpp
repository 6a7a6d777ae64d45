// The write rules shared by every store: checking a write, then applying it to a document.
#include "docdb/mutation.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "docdb/value_codec.h"

namespace docdb {
namespace {

// Checks a write and reduces it to a base document plus an ordered list of field operations, then
// plays that list against a document. PrepareWrite never sees the current document; it validates
// the path, names and values, so ApplyWrite can count on paths with at least one segment and on a
// transform in each Apply operation. Set separates its transforms from its plain data, Merge
// flattens nested maps into operations on their leaves, and Update replaces whole values at dotted
// paths. ApplyWrite checks the finished document last, because transforms combine with stored
// values that preparation could not know.
Outcome Invalid(std::string message) { return {Status::InvalidArgument, std::move(message)}; }

// `depth` is the depth at which `v` sits (0: a document's own field).
Outcome CheckWriteValue(const Value& v, int depth, bool transforms_allowed) {
    if (const Transform* t = v.if_transform()) {
        if (!transforms_allowed) return Invalid("a transform may not appear inside a list");
        switch (t->op) {
            case TransformOp::Increment:
                if (!t->operand.is_number()) return Invalid("increment needs a number");
                if (t->operand.if_double() && !std::isfinite(*t->operand.if_double()))
                    return Invalid("increment needs a finite number");
                return {};
            case TransformOp::ArrayUnion:
            case TransformOp::ArrayRemove:
                // Checks the elements as a list sitting at this depth. Passing false also keeps
                // transforms from being nested inside another transform's elements.
                return CheckWriteValue(Value(t->elements), depth, false);
            case TransformOp::DeleteField: return {};
        }
        return {};
    }
    if (const List* l = v.if_list()) {
        // A list at the limit is refused even when it is empty; the same holds for maps below.
        if (depth >= kMaxNestingDepth) return Invalid("value nests deeper than 20");
        for (const Value& e : *l)
            if (auto o = CheckWriteValue(e, depth + 1, false); !o.ok()) return o;
        return {};
    }
    if (const Map* m = v.if_map()) {
        if (depth >= kMaxNestingDepth) return Invalid("value nests deeper than 20");
        for (const auto& [k, e] : *m) {
            if (auto o = CheckFieldName(k); !o.ok()) return o;
            if (auto o = CheckWriteValue(e, depth + 1, transforms_allowed); !o.ok()) return o;
        }
        return {};
    }
    return CheckStoredValue(v, depth);
}

bool IsDelete(const Value& v) {
    const Transform* t = v.if_transform();
    return t && t->op == TransformOp::DeleteField;
}

FieldPath Child(const FieldPath& parent, const std::string& name) {
    FieldPath p = parent;
    p.segments.push_back(name);
    return p;
}

// Copies a map without its transforms; each transform becomes an Apply op at its path.
Result<Map> StripTransforms(const Map& in, const FieldPath& at, std::vector<FieldOp>& ops, bool allow_delete) {
    // From {"a": 1, "n": increment 2} the result is {"a": 1} plus an Apply operation at n. A map
    // holding nothing but transforms stays in the copy as an empty map.
    Map out;
    for (const auto& [k, v] : in) {
        if (v.if_transform()) {
            if (IsDelete(v) && !allow_delete)
                return Result<Map>::Fail(Invalid("delete-field may only be used in a merge or at the top "
                                                 "level of an update"));
            ops.push_back({FieldOp::Kind::Apply, Child(at, k), v});
        } else if (const Map* m = v.if_map()) {
            auto inner = StripTransforms(*m, Child(at, k), ops, allow_delete);
            if (!inner.ok()) return inner;
            out.emplace(k, Value(std::move(inner.value)));
        } else {
            out.emplace(k, v);
        }
    }
    return {Status::Ok, {}, std::move(out)};
}

// Turns {"a": {"b": 1, "c": 2}} into assignments at a.b and a.c, so other fields stored under a
// survive the merge. Lists are assigned whole, and an empty map is assigned as it is, replacing
// whatever stood at that path.
void CollectMergeOps(const Map& in, const FieldPath& at, std::vector<FieldOp>& ops) {
    for (const auto& [k, v] : in) {
        const Map* m = v.if_map();
        if (v.if_transform()) {
            ops.push_back({IsDelete(v) ? FieldOp::Kind::Remove : FieldOp::Kind::Apply, Child(at, k), v});
        } else if (m && !m->empty()) {
            CollectMergeOps(*m, Child(at, k), ops);
        } else {
            ops.push_back({FieldOp::Kind::Assign, Child(at, k), v});
        }
    }
}

// Compares whole segments, so a.b is a prefix of a.b.c but not of a.bc, and equal paths are
// prefixes of each other. The size test has to come first because std::equal reads as many
// segments of `b` as `a` has.
bool IsPrefix(const FieldPath& a, const FieldPath& b) {
    return a.segments.size() <= b.segments.size() &&
           std::equal(a.segments.begin(), a.segments.end(), b.segments.begin());
}

// The map that holds the field at `path`, creating (or replacing non-map) parents.
Map& ParentForWrite(Document& doc, const FieldPath& path) {
    Map* at = &doc;
    for (std::size_t i = 0; i + 1 < path.segments.size(); ++i) {
        // The subscript inserts a missing parent, which the next line makes a map. A scalar in the
        // way is lost: writing a.b when a holds 5 leaves a as a map with only b.
        Value& child = (*at)[path.segments[i]];
        if (!child.if_map()) child = Value(Map{});
        at = child.if_map();
    }
    return *at;
}

// Never creates parents: when a step is missing or not a map there is nothing to remove, and the
// document stays unchanged.
void RemoveAt(Document& doc, const FieldPath& path) {
    Map* at = &doc;
    for (std::size_t i = 0; i + 1 < path.segments.size(); ++i) {
        auto it = at->find(path.segments[i]);
        if (it == at->end() || !it->second.if_map()) return;
        at = it->second.if_map();
    }
    at->erase(path.segments.back());
}

Value AddNumbers(const Value* current, const Value& amount) {
    // A missing or non-numeric field counts as zero, so the result is the amount itself, with its
    // own number type.
    if (!current || !current->is_number()) return amount;
    if (current->if_int() && amount.if_int()) {
        std::int64_t a = *current->if_int(), b = *amount.if_int(), sum = 0;
        // Integer sums saturate instead of wrapping. Overflow needs two operands of the same sign,
        // so the sign of `b` tells which end was passed: the maximum plus 1 stays the maximum.
        if (__builtin_add_overflow(a, b, &sum))
            return Value(b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min());
        return Value(sum);
    }
    // One double operand is enough to make the result a double, even if the field held an integer.
    return Value(current->ToDouble() + amount.ToDouble());
}

bool Contains(const List& list, const Value& v) {
    return std::any_of(list.begin(), list.end(), [&](const Value& e) { return Equivalent(e, v); });
}

Value ApplyTransform(const Value* current, const Transform& t) {
    switch (t.op) {
        case TransformOp::Increment: return AddNumbers(current, t.operand);
        case TransformOp::ArrayUnion: {
            List out = current && current->if_list() ? *current->if_list() : List{};
            // Tests against the growing result rather than the stored list, so a repeated element
            // is added once: [1] with elements 2, 2 becomes [1, 2]. Duplicates already stored are
            // kept.
            for (const Value& e : t.elements)
                if (!Contains(out, e)) out.push_back(e);
            return Value(std::move(out));
        }
        case TransformOp::ArrayRemove: {
            List out = current && current->if_list() ? *current->if_list() : List{};
            // Removes each occurrence that matches, not just the first. A field that is missing or
            // not a list becomes an empty list.
            std::erase_if(out, [&](const Value& e) { return Contains(t.elements, e); });
            return Value(std::move(out));
        }
        case TransformOp::DeleteField: return Value();
    }
    return Value();
}

}  // namespace

// The segments are already parsed, so unlike FindPath this can fail only on the document's shape.
// A path without segments gives null.
const Value* Lookup(const Document& doc, const FieldPath& path) {
    const Map* at = &doc;
    const Value* found = nullptr;
    for (const std::string& seg : path.segments) {
        if (!at) return nullptr;
        found = FindField(*at, seg);
        if (!found) return nullptr;
        at = found->if_map();
    }
    return found;
}

Result<PreparedWrite> PrepareWrite(const Write& write) {
    using R = Result<PreparedWrite>;
    PreparedWrite out;
    out.kind = write.kind;
    auto path = ParseDocumentPath(write.path);
    if (!path.ok()) return R::Fail(path.outcome());
    out.path = std::move(path.value);

    switch (write.kind) {
        case WriteKind::Delete:
            if (!write.data.empty()) return R::Fail(Invalid("delete takes no data"));
            return {Status::Ok, {}, std::move(out)};
        case WriteKind::Set: {
            for (const auto& [k, v] : write.data) {
                if (auto o = CheckFieldName(k); !o.ok()) return R::Fail(o);
                if (auto o = CheckWriteValue(v, 0, true); !o.ok()) return R::Fail(o);
            }
            // Deletes are refused because a Set builds its document from this data alone, leaving
            // no earlier field to remove.
            auto base = StripTransforms(write.data, {}, out.ops, false);
            if (!base.ok()) return R::Fail(base.outcome());
            out.base = std::move(base.value);
            return {Status::Ok, {}, std::move(out)};
        }
        case WriteKind::Merge: {
            for (const auto& [k, v] : write.data) {
                if (auto o = CheckFieldName(k); !o.ok()) return R::Fail(o);
                if (auto o = CheckWriteValue(v, 0, true); !o.ok()) return R::Fail(o);
            }
            CollectMergeOps(write.data, {}, out.ops);
            return {Status::Ok, {}, std::move(out)};
        }
        case WriteKind::Update: {
            // An empty update would commit a new version that changes nothing yet wakes
            // every listener of the document.
            if (write.data.empty()) return R::Fail(Invalid("an update needs at least one field: " + write.path));
            std::vector<FieldPath> paths;
            for (const auto& [k, v] : write.data) {
                auto fp = ParseFieldPath(k);
                if (!fp.ok()) return R::Fail(fp.outcome());
                // A dotted key already puts its value below the top level: "a.b.c" has 3 segments,
                // so the value is checked from depth 2 and the nesting limit covers key and value
                // together.
                int depth = static_cast<int>(fp.value.segments.size()) - 1;
                if (auto o = CheckWriteValue(v, depth, true); !o.ok()) return R::Fail(o);
                paths.push_back(fp.value);
            }
            // With overlapping paths such as a and a.b the result would depend on the order of
            // operations. IsPrefix looks one way only, so each pair is tried in both orders.
            // Comparing parsed paths also catches two spellings of one field, such as a and `a`.
            for (std::size_t i = 0; i < paths.size(); ++i)
                for (std::size_t j = 0; j < paths.size(); ++j)
                    if (i != j && IsPrefix(paths[i], paths[j]))
                        return R::Fail(Invalid("update paths overlap: \"" + paths[i].ToString() + "\" and \"" +
                                               paths[j].ToString() + "\""));
            // Walks the same unchanged map again, so the entries come in the same order and
            // paths[i] belongs to the current one.
            std::size_t i = 0;
            for (const auto& [k, v] : write.data) {
                const FieldPath& fp = paths[i++];
                if (v.if_transform()) {
                    out.ops.push_back({IsDelete(v) ? FieldOp::Kind::Remove : FieldOp::Kind::Apply, fp, v});
                } else if (const Map* m = v.if_map()) {
                    std::vector<FieldOp> nested;
                    auto stripped = StripTransforms(*m, fp, nested, false);
                    if (!stripped.ok()) return R::Fail(stripped.outcome());
                    // The stripped map has to be assigned before its nested transforms run, or it
                    // would overwrite their results. As it replaces the old map, an increment
                    // inside it starts afresh: with 5 stored at a.n, setting a to {"n": increment
                    // 2} gives 2, while the key "a.n" gives 7.
                    out.ops.push_back({FieldOp::Kind::Assign, fp, Value(std::move(stripped.value))});
                    for (auto& op : nested) out.ops.push_back(std::move(op));
                } else {
                    out.ops.push_back({FieldOp::Kind::Assign, fp, v});
                }
            }
            return {Status::Ok, {}, std::move(out)};
        }
    }
    return R::Fail(Invalid("unknown write kind"));
}

Result<std::optional<Document>> ApplyWrite(const PreparedWrite& write, std::optional<Document> current) {
    using R = Result<std::optional<Document>>;
    // Deleting a document that does not exist succeeds as well.
    if (write.kind == WriteKind::Delete) return {Status::Ok, {}, std::nullopt};
    if (write.kind == WriteKind::Update && !current)
        return R::Fail({Status::NotFound, "update of a missing document: " + write.path.full});
    // Set ignores the current document entirely, while a Merge into a missing one starts from an
    // empty document.
    Document doc = write.kind == WriteKind::Set ? write.base : (current ? std::move(*current) : Document{});
    for (const FieldOp& op : write.ops) {
        switch (op.kind) {
            case FieldOp::Kind::Assign: ParentForWrite(doc, op.path)[op.path.segments.back()] = op.value; break;
            case FieldOp::Kind::Remove: RemoveAt(doc, op.path); break;
            case FieldOp::Kind::Apply: {
                // The new value is computed in full before ParentForWrite runs, since that call
                // may insert or replace maps along the path that was just looked up.
                Value next = ApplyTransform(Lookup(doc, op.path), *op.value.if_transform());
                ParentForWrite(doc, op.path)[op.path.segments.back()] = std::move(next);
                break;
            }
        }
    }
    if (auto o = CheckStoredDocument(doc); !o.ok()) return R::Fail(o);
    return {Status::Ok, {}, std::move(doc)};
}

}  // namespace docdb
