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
    SharedDocument(Document doc) : doc_(std::make_shared<Document>(std::move(doc))), own_(true) {}
    SharedDocument(std::optional<Document> doc) {
        if (doc) *this = SharedDocument(std::move(*doc));
    }
    // Shares a document made elsewhere; Mutable() and Take() then always copy it.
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

    // The document to change in place: copied first unless this holds the only reference to
    // one it made itself, created empty when missing.
    Document& Mutable() {
        if (!Sole()) *this = doc_ ? SharedDocument(Document(*doc_)) : SharedDocument(Document{});
        // Made here as a non-const object and held by no one else: changing it is sound.
        return const_cast<Document&>(*doc_);
    }
    // An optional of its own: moved out when this was the only holder, else copied.
    std::optional<Document> Take() && {
        if (!doc_) return std::nullopt;
        std::optional<Document> out;
        if (Sole()) out = std::move(const_cast<Document&>(*doc_));
        else out = *doc_;
        reset();
        return out;
    }
    operator std::optional<Document>() const {
        if (!doc_) return std::nullopt;
        return *doc_;
    }
    void reset() {
        doc_.reset();
        own_ = false;
    }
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
    bool Sole() const { return doc_ && own_ && doc_.use_count() == 1; }

    std::shared_ptr<const Document> doc_;
    bool own_ = false;  // doc_ was made by this class, as a non-const object
};

}  // namespace docdb
