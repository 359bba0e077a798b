#include "sabrith/skin/skin_text_values.h"

#include <algorithm>
#include <cctype>
#include <limits>

namespace sabrith {

namespace {

bool isBlank(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// One number at `at`: false without digits; `fits` false when it lies past
// the 32-bit range (it is then held at the range's end).
bool scanOne(std::string_view text, std::size_t& at, int32_t& value, bool& fits) {
    while (at < text.size() && isBlank(text[at])) ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
    const std::size_t digits = at;
    int64_t magnitude = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at)
        magnitude = std::min<int64_t>(magnitude * 10 + (text[at] - '0'), int64_t(1) << 40);
    if (at == digits) return false;
    const int64_t signedValue = negative ? -magnitude : magnitude;
    value = int32_t(std::clamp<int64_t>(signedValue, std::numeric_limits<int32_t>::min(),
                                        std::numeric_limits<int32_t>::max()));
    fits = value == signedValue;
    return true;
}

// Scans up to `count` numbers as scanIntegers does; the result is how many
// it found, `allFit` whether every one of those lies within 32 bits.
int scanNumbers(std::string_view text, int count, int32_t* values, bool& allFit) {
    allFit = true;
    std::size_t at = 0;
    for (int i = 0; i < count; ++i) {
        if (i > 0 && (at >= text.size() || text[at++] != ',')) return i;
        bool fits = true;
        if (!scanOne(text, at, values[i], fits)) return i;
        allFit = allFit && fits;
    }
    return count;
}

bool keyMatches(std::string_view key, std::string_view pattern) {
    // '#' stands for one or more digits; letters compare without case.
    std::size_t k = 0;
    for (const char p : pattern) {
        if (p == '#') {
            const std::size_t digits = k;
            while (k < key.size() && key[k] >= '0' && key[k] <= '9') ++k;
            if (k == digits) return false;
        } else if (k >= key.size() || std::tolower(static_cast<unsigned char>(key[k++])) !=
                                          std::tolower(static_cast<unsigned char>(p))) {
            return false;
        }
    }
    return k == key.size();
}

bool valueFits(const NumberKey& form, const std::string& value) {
    std::string_view text = std::string_view(value).substr(0, form.capacity - 1);
    if (form.count == 0) return text.empty() || profileNumberFits(text);
    if (form.afterComma) {
        const std::size_t comma = text.find(',');
        if (comma == std::string_view::npos) return true;
        text.remove_prefix(comma + 1);
    }
    int32_t values[8];
    bool allFit = true;
    scanNumbers(text, std::min(form.count, 8), values, allFit);
    return allFit;
}

} // namespace

bool scanIntegers(std::string_view text, int count, int32_t* out) {
    int32_t values[8] = {};
    if (count < 1 || count > 8) return false;
    bool allFit = true;
    if (scanNumbers(text, count, values, allFit) < count) return false;
    std::copy_n(values, count, out);
    return true;
}

bool numbersFit(const ProfileDocument& file, std::span<const NumberKey> keys) {
    return file.allValues([&](std::string_view, std::string_view key, const std::string& value) {
        for (const NumberKey& form : keys)
            if (keyMatches(key, form.name)) return valueFits(form, value);
        return true;
    });
}

bool keywordIs(std::string_view value, std::string_view keyword, std::size_t width) {
    value = value.substr(0, std::min(value.size(), width));
    keyword = keyword.substr(0, std::min(keyword.size(), width));
    return value.size() == keyword.size() &&
           std::equal(value.begin(), value.end(), keyword.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

} // namespace sabrith
