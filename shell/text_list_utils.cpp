// Text and list utilities.
#include "shell/text_list_utils.h"

#include <cctype>

#include "shell/game_utility.h"

// Splits camel case through GameUtility and capitalises a first letter, throwing on missing or
// empty text.
std::string TextListUtils::SplitCamelCase(std::string_view text) { return GameUtility::SplitCamelCase(text); }

std::string TextListUtils::CapitalizeFirst(std::optional<std::string_view> input) {
    if (!input) throw ArgumentError("input", "input is missing");
    if (input->empty()) throw ArgumentError("input", "input cannot be empty");
    std::string out(*input);
    // toupper is undefined for negative values other than EOF, hence the unsigned char.
    out[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[0])));
    return out;
}
