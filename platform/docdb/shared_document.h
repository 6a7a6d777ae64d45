// A document that may be missing, shared between readers without copying: what a snapshot holds.
#pragma once

#include <memory>
#include <optional>
#include <utility>

#include "docdb/value.h"

namespace docdb {

// Reads like std::optional<Document> (has_value, *, ->, comparisons, conversion to an
// optional), but copies share one immutable decoded document: the store hands the same
// one to every reader of a version it keeps decoded, so a cached read copies nothing.
// Access through * and -> is const; Mutable() gives a private copy to change (copy on
// write: it copies only while the document is shared). Safe to read from several threads.
class SharedDocument {
public:
    SharedDocument() = default;
    SharedDocument(std::nullopt_t) {}
    SharedDocument(Document doc) : doc_(std::make_shared<const Document>(std::move(doc))) {}
    SharedDocument(std::optional<Document> doc) {
        if (doc) doc_ = std::make_shared<const Document>(std::move(*doc));
    }
    explicit SharedDocument(std::shared_ptr<const Document> doc) : doc_(std::move(doc)) {}

    bool has_value() const { return doc_ != nullptr; }
    explicit operator bool() const { return has_value(); }
    // Like std::optional: undefined when there is no document.
    const Document& operator*() const { return *doc_; }
    const Document* operator->() const { return doc_.get(); }
    // Throws std::bad_optional_access when there is no document.
    const Document& value() const {
        if (!doc_) throw std::bad_optional_access();
        return *doc_;
    }
    Document value_or(Document fallback) const { return doc_ ? *doc_ : std::move(fallback); }

    // The document to change in place: copied first while anyone else shares it, created
    // empty when missing.
    Document& Mutable() {
        if (!doc_) doc_ = std::make_shared<const Document>();
        else if (doc_.use_count() > 1) doc_ = std::make_shared<const Document>(*doc_);
        // Sole owner now, and the object was made non-const: changing it is sound.
        return const_cast<Document&>(*doc_);
    }
    // An optional of its own: moved out when this was the only holder, else copied.
    std::optional<Document> Take() && {
        if (!doc_) return std::nullopt;
        if (doc_.use_count() > 1) return *std::exchange(doc_, nullptr);
        auto only = std::exchange(doc_, nullptr);
        return std::move(const_cast<Document&>(*only));
    }
    operator std::optional<Document>() const {
        if (!doc_) return std::nullopt;
        return *doc_;
    }
    void reset() { doc_.reset(); }
    const std::shared_ptr<const Document>& shared() const { return doc_; }

    friend bool operator==(const SharedDocument& a, const SharedDocument& b) {
        if (a.doc_ == b.doc_) return true;
        return a.doc_ && b.doc_ && *a.doc_ == *b.doc_;
    }
    friend bool operator==(const SharedDocument& a, const Document& b) { return a.doc_ && *a.doc_ == b; }
    friend bool operator==(const SharedDocument& a, const std::optional<Document>& b) {
        return b ? a == *b : !a.doc_;
    }
    friend bool operator==(const SharedDocument& a, std::nullopt_t) { return !a.doc_; }

private:
    std::shared_ptr<const Document> doc_;
};

}  // namespace docdb
