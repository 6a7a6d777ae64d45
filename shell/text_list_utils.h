// Small general operations on texts and lists, apart from the game utility.
#pragma once

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Every member is static, synchronous and free of game state.
class TextListUtils {
public:
    TextListUtils() = delete;

    // A bad argument: `argument` names it, what() carries the message.
    class ArgumentError : public std::invalid_argument {
    public:
        ArgumentError(std::string argument, const std::string& message)
            : std::invalid_argument(message), argument_(std::move(argument)) {}
        const std::string& argument() const { return argument_; }

    private:
        std::string argument_;
    };

    // A blank before every capital A to Z, then outer blanks trimmed ("SpecialJounin" ->
    // "Special Jounin"), the same rule as the game utility's.
    static std::string SplitCamelCase(std::string_view text);
    // The first character in upper case, the rest unchanged. A missing text throws an
    // ArgumentError "input is missing", the empty text "input cannot be empty".
    static std::string CapitalizeFirst(std::optional<std::string_view> input);

    // The elements in order, cut into consecutive pieces of chunkSize; the last may be
    // shorter. A chunk size below 1 throws an ArgumentError for "chunkSize".
    template <class T>
    static std::vector<std::vector<T>> ChunkList(const std::vector<T>& list, int chunkSize) {
        if (chunkSize < 1) throw ArgumentError("chunkSize", "chunkSize must be at least 1");
        std::vector<std::vector<T>> chunks;
        const auto size = static_cast<std::size_t>(chunkSize);
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (i % size == 0) chunks.emplace_back().reserve(size);
            chunks.back().push_back(list[i]);
        }
        return chunks;
    }
};
