/*
 * Reads skin-text values. scanOne skips blanks, takes an optional sign and the digits, and keeps
 * the number only if wordOfNumber gives it a 32-bit word. scanIntegers chains count such scans,
 * each after a comma that follows the previous number at once. keywordIs compares case-blind
 * prefixes.
 */
#include "sabrith/skin/skin_text_values.h"

#include "sabrith/number_word.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace sabrith {

namespace {

bool isBlank(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// One number at `at`: false without digits, or past a 32-bit value.
bool scanOne(std::string_view text, std::size_t& at, int32_t& value) {
    while (at < text.size() && isBlank(text[at])) ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
    const std::size_t digits = at;
    uint64_t magnitude = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at)
        magnitude = withDigit(magnitude, 10, uint32_t(text[at] - '0'));
    if (at == digits) return false;
    const std::optional<int32_t> word = wordOfNumber(negative, magnitude);
    if (!word) return false;
    value = *word;
    return true;
}

} // namespace

bool scanIntegers(std::string_view text, int count, int32_t* out) {
    // Numbers are staged here so that out is written only when all count numbers parse.
    int32_t values[8] = {};
    if (count < 1 || count > 8) return false;
    std::size_t at = 0;
    for (int i = 0; i < count; ++i) {
        // "1 ,2" fails here, but blanks after the comma are skipped by scanOne.
        if (i > 0 && (at >= text.size() || text[at++] != ',')) return false;
        if (!scanOne(text, at, values[i])) return false;
    }
    std::copy_n(values, count, out);
    return true;
}

bool keywordIs(std::string_view value, std::string_view keyword, std::size_t width) {
    // With width 3, "PLAYER" matches "play" but not "pl", because the cut lengths 3 and 2 differ.
    value = value.substr(0, std::min(value.size(), width));
    keyword = keyword.substr(0, std::min(keyword.size(), width));
    return value.size() == keyword.size() &&
           std::equal(value.begin(), value.end(), keyword.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

} // namespace sabrith
