// Shared documents: optional-like reads, copy on write, and taking the document out.
#include "docdb/shared_document.h"

#include <gtest/gtest.h>

#include "docdb_test_util.h"

namespace docdb_test {
namespace {

using namespace docdb;

TEST(SharedDocument, ReadsLikeAnOptional) {
    SharedDocument none;
    SharedDocument some(Document{{"n", 1}});
    EXPECT_FALSE(none.has_value());
    EXPECT_TRUE(none == std::nullopt);
    EXPECT_THROW(none.value(), std::bad_optional_access);
    // The extra parentheses keep the macro from splitting its argument at the commas inside the
    // braces.
    EXPECT_EQ(none.value_or(Document{{"f", true}}), (Document{{"f", true}}));
    ASSERT_TRUE(some);
    EXPECT_EQ(FieldOrNull(*some, "n"), Value(1));
    EXPECT_TRUE(some == (Document{{"n", 1}}));
    EXPECT_TRUE(some == std::optional<Document>(Document{{"n", 1}}));
    EXPECT_FALSE(some == (Document{{"n", 1.0}})) << "an int is not a double";
    // Converting to a plain optional copies the document out and leaves the shared one as it was.
    std::optional<Document> copied = some;
    EXPECT_EQ(copied, (Document{{"n", 1}}));
}

TEST(SharedDocument, AChangeNeverReachesAnotherHolder) {
    SharedDocument a(Document{{"n", 1}});
    SharedDocument b = a;
    // The document has two holders at this point, so a must get its own copy before the write; b
    // keeps reading 1.
    a.Mutable()["n"] = 2;
    EXPECT_EQ(FieldOrNull(*a, "n"), Value(2));
    EXPECT_EQ(FieldOrNull(*b, "n"), Value(1));

    // Sole holder of its own document: changed in place, no copy.
    const Document* before = &*a;
    a.Mutable()["m"] = 3;
    EXPECT_EQ(&*a, before);

    // A document shared from elsewhere is copied even when this is its only holder.
    auto outside = std::make_shared<const Document>(Document{{"k", "v"}});
    SharedDocument c(outside);
    outside.reset();
    const Document* foreign = &*c;
    c.Mutable()["k"] = "w";
    EXPECT_NE(&*c, foreign);
    EXPECT_EQ(FieldOrNull(*c, "k"), Value("w"));

    // Asking an empty holder for a mutable document creates an empty one first.
    SharedDocument empty;
    empty.Mutable()["x"] = 1;
    EXPECT_EQ(*empty, (Document{{"x", 1}}));
}

TEST(SharedDocument, TakeMovesOnlyWhatNoOneElseHolds) {
    SharedDocument a(Document{{"t", std::string(100, 'x')}});
    SharedDocument kept = a;
    // Taking empties a in either case, but kept still holds the same document, so its contents
    // cannot be moved out from under it.
    std::optional<Document> fromShared = std::move(a).Take();
    EXPECT_FALSE(a.has_value());
    EXPECT_EQ(*fromShared, *kept) << "a shared document is copied out";
    // With a emptied, kept is the sole holder, and the document may be moved out instead of
    // copied.
    std::optional<Document> fromSole = std::move(kept).Take();
    EXPECT_EQ(FieldOrNull(*fromSole, "t"), Value(std::string(100, 'x')));
    EXPECT_FALSE(SharedDocument().Take().has_value());
}

}  // namespace
}  // namespace docdb_test
