// The material stock as a save holds it: the one reader and writer of that text.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The stock is category (lower-case material type) -> material id -> count, in first-added
// order, stored as a JSON object of objects. Every screen, grant and repair reads and writes
// it through here, so one rule holds everywhere: a text that does not read whole (not an
// object of objects, or a count that is not a whole number within int) is damaged, and a
// damaged stock is never overwritten; its caller changes nothing and says so.
class MaterialStock {
public:
    // The most of one material a change of a held count can leave.
    static constexpr int kMaxCount = 9999;

    struct Entry {
        std::string id;
        int count = 0;
    };
    struct Category {
        std::string key;
        std::vector<Entry> entries;
    };

    // An empty text is an empty stock; none when the text is damaged.
    static std::optional<MaterialStock> Read(std::string_view text);
    // The compact text, in stock order.
    std::string Write() const;

    // The entries of a category, in stock order; none for a category the stock lacks.
    const std::vector<Entry>* Find(std::string_view category) const;
    std::optional<int> Count(std::string_view category, std::string_view id) const;
    // A first grant stores the quantity as given; a change of a held count stays within
    // 0 ... kMaxCount.
    void Add(std::string_view category, std::string_view id, int quantity);
    // Removes the entry; false when there was none.
    bool Remove(std::string_view category, std::string_view id);

    const std::vector<Category>& categories() const { return categories_; }

private:
    Category* FindCategory(std::string_view key);
    std::vector<Category> categories_;
};
