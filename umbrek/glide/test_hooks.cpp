// The board's test hooks, built into its test build only: the options and
// where they come from, the failures they provoke, the call trace, and the
// tests' view of the buffers and counters.
#include "umbrek/glide/board.h"
#include "umbrek/glide/glide_test.h"

#include <cstdio>
#include <cstdlib>

#if !UMBREK_GLIDE_TEST_HOOKS
#error "the test hooks belong to the board's test build only"
#endif

namespace umbrek::glide {

// Appends one line to the board's trace, which takeTrace() later hands over and empties.
void traceLine(std::string line) {
    board().trace.push_back(std::move(line));
}

// %g keeps at most six significant digits and drops trailing zeros, so 256 prints as "256" and
// 0.2f prints as "0.2".
void traceArg(std::string& s, double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    s += text;
}

// Prints the four fields as {smallLod, largeLod, aspectRatio, format}, comma-separated; the texel
// pointer is left out, and a null info prints "null".
void traceArg(std::string& s, const GrTexInfo* info) {
    if (!info) {
        s += "null";
        return;
    }
    s += '{';
    traceArg(s, info->smallLod);
    s += ", ";
    traceArg(s, info->largeLod);
    s += ", ";
    traceArg(s, info->aspectRatio);
    s += ", ";
    traceArg(s, info->format);
    s += '}';
}

// Only the position goes into the trace, as "(x y)" separated by a space.
void traceArg(std::string& s, const GrVertex* v) {
    if (!v) {
        s += "null";
        return;
    }
    s += '(';
    traceArg(s, v->x);
    s += ' ';
    traceArg(s, v->y);
    s += ')';
}

Options& options() {
    return board().options;
}

// Returns the options to their defaults, zeroes both call counters that failsByOption() advances,
// and drops the trace, so the next test starts from a known board.
void resetOptions() {
    Board& b = board();
    b.options = Options{};
    b.queriesMade = b.opensMade = 0;
    b.trace.clear();
}

// MADE counts every call, failing or not. A negative option fails every call, zero fails none, and
// N fails the first N. With N = 2, calls 0 and 1 fail and call 2 succeeds.
bool failsByOption(int32_t option, uint32_t& made) {
    const uint32_t call = made++;
    return option < 0 || (option > 0 && call < uint32_t(option));
}

namespace {

// "word" or "word=N" with N a whole number; false when the value is not one.
bool number(const std::string& value, uint32_t& out) {
    // Ten digits at most keep v far inside 64 bits, so the loop cannot wrap. "4294967296" still
    // passes this test and is then refused by the 32-bit check below.
    if (value.empty() || value.size() > 10) return false;
    uint64_t v = 0;
    for (char c : value) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + uint64_t(c - '0');
    }
    if (v > 0xFFFFFFFFu) return false;
    out = uint32_t(v);
    return true;
}

} // namespace

// Splits TEXT on commas and skips empty words, so "a,,b" and a trailing comma are harmless. Each
// rejected word adds one line to ERRORS while the rest still apply, and a repeated key overwrites
// the earlier one.
void parseOptions(const char* text, Options& into, std::string& errors) {
    std::string all = text ? text : "";
    size_t pos = 0;
    // Using <= rather than < reads the word after the last comma. For empty text, one empty word
    // is read, pos becomes 1 and the loop ends.
    while (pos <= all.size()) {
        size_t end = all.find(',', pos);
        if (end == std::string::npos) end = all.size();
        const std::string word = all.substr(pos, end - pos);
        pos = end + 1;
        if (word.empty()) continue;
        const size_t eq = word.find('=');
        const std::string key = word.substr(0, eq);
        const bool hasValue = eq != std::string::npos;
        uint32_t n = 0;
        // A value counts only after '=', so "texmem=" with nothing after it fails number().
        const bool valueOk = hasValue && number(word.substr(eq + 1), n);
        bool ok = true;
        // A bare key stores -1, so every call fails. A value from 1 to 0x7FFFFFFE fails that many
        // calls, and 0 is refused.
        if (key == "noboard" || key == "nowindow") {
            int32_t& target = key == "noboard" ? into.noBoard : into.noWindow;
            if (!hasValue)
                target = -1;
            else if (valueOk && n > 0 && n < 0x7FFFFFFF)
                target = int32_t(n);
            else
                ok = false;
        } else if (key == "no8888" && !hasValue) {
            // Taken only without a value; "no8888=1" falls through to the error.
            into.no8888 = true;
        } else if (key == "texmem" && valueOk && n > 0) {
            into.textureMemory = n;
        } else if (key == "pitch" && valueOk && n > 0 && n <= 8192) {
            // A pitch from 1 to 8192 pixels.
            into.pitch = n;
        } else {
            ok = false;
        }
        if (!ok) errors += "JK_GLIDE_OPTIONS: ignored \"" + word + "\"\n";
    }
}

// When the variable is unset, the options keep whatever they already hold; bad words are only
// reported on stderr.
void readEnvironmentOptions() {
    if (const char* env = std::getenv("JK_GLIDE_OPTIONS")) {
        std::string errors;
        parseOptions(env, board().options, errors);
        if (!errors.empty()) std::fputs(errors.c_str(), stderr);
    }
}

// WHICH selects one of the two colour buffers; a closed board or any other index yields an empty
// Buffer.
Buffer colourBuffer(int which) {
    Board& b = board();
    if (!b.open || which < 0 || which > 1) return {};
    return {b.colour[which].data(), b.width, b.height, b.pitch};
}

Buffer depthBuffer() {
    Board& b = board();
    if (!b.open) return {};
    return {b.depth.data(), b.width, b.height, b.pitch};
}

TextureBytes textureMemory() {
    Board& b = board();
    if (!b.open) return {};
    return {b.textureMemory.data(), uint32_t(b.textureMemory.size())};
}

Counters& counters() {
    return board().counters;
}

// The swap moves the trace out and leaves the board's empty, so each call returns only the lines
// since the previous call or reset.
std::vector<std::string> takeTrace() {
    std::vector<std::string> out;
    out.swap(board().trace);
    return out;
}

} // namespace umbrek::glide
