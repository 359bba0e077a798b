/*
 * Parses profile text into one Line record per input line, keeping each line's raw text for text()
 * and a trimmed name and value for lookups. findSection finds the first header that matches
 * without case and gives the range of lines up to the next header; value, integer, entryCount and
 * set all work through it. Number texts are read once by readProfileDigits, which profileNumber
 * cuts to 32 bits and profileInteger checks with wordOfNumber. set keeps the order of the lines,
 * so text() gives back the parsed lines with the changes in place.
 */
#include "sabrith/profile_document.h"

#include "sabrith/number_word.h"

#include <algorithm>
#include <cstdint>

namespace sabrith {
namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

// The four-iterator std::equal is false when the lengths differ; only A to Z are folded, so other
// bytes must match exactly.
bool sameName(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
    });
}

// A number text as the profile functions read it: its sign, the low 32 bits
// of its digits' value (what they give) and that value up to where no 32-bit
// value holds it (withDigit).
struct ProfileDigits {
    bool minus = false;
    uint32_t low = 0;
    uint64_t magnitude = 0;
};

ProfileDigits readProfileDigits(std::string_view text) {
    // The profile functions read the value into 30 characters first.
    text = text.substr(0, 29);
    ProfileDigits number;
    std::size_t i = 0;
    while (i < text.size() && static_cast<unsigned char>(text[i]) <= ' ') ++i;
    // Each '-' flips the sign, so "--5" reads 5 and "+-5" reads -5.
    while (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        if (text[i] == '-') number.minus = !number.minus;
        ++i;
    }
    uint32_t base = 10;
    // A prefix counts only in lower case and only with a character after the '0': "0B1" stays base
    // 10 and reads 0, and "0x" alone reads 0.
    if (i + 1 < text.size() && text[i] == '0') {
        const char prefix = text[i + 1];
        if (prefix == 'b')
            base = 2;
        else if (prefix == 'o')
            base = 8;
        else if (prefix == 'x')
            base = 16;
        if (base != 10) i += 2;
    }
    for (; i < text.size(); ++i) {
        const char c = text[i];
        uint32_t digit;
        if (c >= '0' && c <= '9')
            digit = uint32_t(c - '0');
        else if (c >= 'a' && c <= 'z')
            digit = uint32_t(c - 'a' + 10);
        else if (c >= 'A' && c <= 'Z')
            digit = uint32_t(c - 'A' + 10);
        else
            break;
        // A letter beyond the base ends the number: "12z" reads 12, "0x1g" reads 1.
        if (digit >= base) break;
        // The unsigned arithmetic wraps modulo 2^32, which gives the low 32 bits however many
        // digits follow.
        number.low = number.low * base + digit;
        number.magnitude = withDigit(number.magnitude, base, digit);
    }
    return number;
}

} // namespace

int32_t profileNumber(std::string_view text) {
    const ProfileDigits number = readProfileDigits(text);
    // Negating in unsigned arithmetic keeps the wrap: "-1" gives 0xFFFFFFFF, which reads as -1,
    // and so does "4294967295".
    return int32_t(number.minus ? 0u - number.low : number.low);
}

int32_t profileInteger(std::string_view text, int32_t fallback) {
    if (text.empty()) return fallback;
    const ProfileDigits number = readProfileDigits(text);
    // Whatever wordOfNumber does not give a value for falls back to `fallback`.
    return wordOfNumber(number.minus, number.magnitude).value_or(fallback);
}

ProfileDocument::ProfileDocument(std::string_view text) {
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view raw = text.substr(0, end);
        // A last line without '\n' consumes the rest; a text ending in '\n' makes no extra empty
        // line.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // One '\r' is dropped, so "\r\n" and "\n" endings parse alike.
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        Line line{std::string(raw), false, {}, {}};
        const std::string_view content = trim(raw);
        if (!content.empty() && content.front() == '[') {
            // The name runs to the last ']', so "[A]]" names "A]", and without any ']' it runs to
            // the line's end; the name is not trimmed, so "[ A ]" names " A ".
            const std::size_t close = content.rfind(']');
            line.isSection = true;
            line.name = std::string(content.substr(
                1, close == std::string_view::npos || close == 0 ? content.size() - 1 : close - 1));
        } else if (!content.empty()) {
            const std::size_t equals = content.find('=');
            // Without '=', the whole line is the key and value stays empty, which value() reads as
            // "". A line "=x" has an empty name that no lookup or count ever matches.
            line.name = std::string(trim(content.substr(0, equals)));
            if (equals != std::string_view::npos)
                line.value = std::string(trim(content.substr(equals + 1)));
        }
        lines_.push_back(std::move(line));
    }
}

bool ProfileDocument::findSection(std::string_view section, std::size_t& begin,
                                  std::size_t& end) const {
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        // Only the first header of a name is found; keys under a later header of the same name are
        // never read or changed.
        if (!lines_[i].isSection || !sameName(lines_[i].name, section)) continue;
        begin = i + 1;
        end = begin;
        while (end < lines_.size() && !lines_[end].isSection) ++end;
        return true;
    }
    return false;
}

std::optional<std::string> ProfileDocument::value(std::string_view section,
                                                  std::string_view key) const {
    std::size_t begin, end;
    if (!findSection(section, begin, end)) return std::nullopt;
    for (std::size_t i = begin; i < end; ++i) {
        const Line& line = lines_[i];
        // Blank lines and lines with an empty name are skipped.
        if (line.name.empty() || !sameName(line.name, key)) continue;
        std::string text = line.value.value_or("");
        // Quotes go only when both ends hold the same quote: "'a'" reads a, "'a\"" stays as
        // written.
        if (text.size() >= 2 && (text.front() == '"' || text.front() == '\'') &&
            text.back() == text.front())
            text = text.substr(1, text.size() - 2);
        return text;
    }
    return std::nullopt;
}

int32_t ProfileDocument::integer(std::string_view section, std::string_view key,
                                 int32_t fallback) const {
    const std::optional<std::string> text = value(section, key);
    if (!text || text->empty()) return fallback;
    // profileNumber wraps an oversized number rather than giving the fallback: "4294967296" reads
    // 0.
    return profileNumber(*text);
}

std::size_t ProfileDocument::entryCount(std::string_view section) const {
    std::size_t begin, end;
    if (!findSection(section, begin, end)) return 0;
    // Keys without '=' count as entries too.
    return std::size_t(std::count_if(lines_.begin() + long(begin), lines_.begin() + long(end),
                                     [](const Line& line) { return !line.name.empty(); }));
}

void ProfileDocument::set(std::string_view section, std::string_view key, std::string_view value) {
    // Only the value is trimmed; the key is stored as given, and the new raw line has no blanks
    // around '='.
    value = trim(value);
    std::string raw;
    raw.reserve(key.size() + 1 + value.size());
    raw.append(key).append(1, '=').append(value);
    Line entry{std::move(raw), false, std::string(key), std::string(value)};
    std::size_t begin, end;
    if (!findSection(section, begin, end)) {
        std::string header(1, '[');
        header.append(section).append(1, ']');
        lines_.push_back(Line{std::move(header), true, std::string(section), {}});
        lines_.push_back(std::move(entry));
        return;
    }
    std::size_t last = begin; // after the section's last entry, before blank lines
    for (std::size_t i = begin; i < end; ++i) {
        if (lines_[i].name.empty()) continue;
        if (sameName(lines_[i].name, key)) {
            // The replacement drops the old line's spacing and quotes; later duplicates of the key
            // are left as they were.
            lines_[i] = std::move(entry);
            return;
        }
        last = i + 1;
    }
    // A section without entries gets the key just after its header; otherwise it goes after the
    // last named line, so blank lines closing the section stay after it.
    lines_.insert(lines_.begin() + long(last), std::move(entry));
}

std::string ProfileDocument::text() const {
    std::string out;
    // Every line, the last one included, ends in "\r\n", whatever ending the parsed text had.
    for (const Line& line : lines_) out += line.raw + "\r\n";
    return out;
}

} // namespace sabrith
