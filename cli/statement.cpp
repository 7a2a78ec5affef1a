/*
 * Parses the text of one statement into a Statement, judging its form but not whether its name
 * exists. ParseStatement trims the text and picks one of four forms by its punctuation: NAME:ARGS,
 * a hyphenated word, Name=value, or a call. Values in these forms go through ParseValue, which
 * tries a literal first and then a bare word or colour. The helpers return false and fill `error`,
 * which ParseStatement turns into an empty result.
 */
#include "cli/statement.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace scintara::fx {

namespace {

std::string Trim(const std::string& s) {
    const auto begin = s.find_first_not_of(" \t\r");
    if (begin == std::string::npos) return {};
    return s.substr(begin, s.find_last_not_of(" \t\r") - begin + 1);
}

std::string Lower(std::string s) {
    // The lambda takes unsigned char because tolower is undefined for the negative values a plain
    // char can hold.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

bool IsName(const std::string& s) {
    return !s.empty() && (std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_') &&
           std::all_of(s.begin(), s.end(),
                       [](unsigned char c) { return std::isalnum(c) || c == '_'; });
}

// Splits at commas outside double quotes and parentheses (rgb(1, 2, 3) is one value); false on
// an unterminated quote.
bool SplitArguments(const std::string& s, std::vector<std::string>& out) {
    // Quotes stay in the pieces, since ParseText needs them. At least one piece comes out on
    // success: an empty `s` gives one empty piece, which callers take as no arguments. For
    // example, 1,,rgb(2, 3) gives "1", "" and "rgb(2, 3)".
    std::string current;
    bool quoted = false;
    int depth = 0;
    for (char c : s) {
        if (c == '"') quoted = !quoted;
        if (!quoted && c == '(') ++depth;
        if (!quoted && c == ')' && depth > 0) --depth;
        if (c == ',' && !quoted && depth == 0) {
            out.push_back(Trim(current));
            current.clear();
        } else {
            current += c;
        }
    }
    if (quoted) return false;
    out.push_back(Trim(current));
    return true;
}

// "text" without inner quotes.
bool ParseText(const std::string& s, Literal& out) {
    // The size test matters for a lone quote, which is both front and back and would make size() -
    // 2 wrap around. Two quotes alone give an empty text.
    if (s.size() < 2 || s.front() != '"' || s.back() != '"') return false;
    std::string inner = s.substr(1, s.size() - 2);
    if (inner.find('"') != std::string::npos) return false;
    out = std::move(inner);
    return true;
}

// 0x1F or &H1F: a 32-bit pattern, so 0xFFFFFFFF is -1.
bool ParseHex(const std::string& body, bool negative, Literal& out) {
    const std::string lower = Lower(body);
    if (lower.rfind("0x", 0) != 0 && lower.rfind("&h", 0) != 0) return false;
    std::uint32_t bits = 0;
    const char* first = body.data() + 2;
    const char* last = body.data() + body.size();
    auto [p, ec] = std::from_chars(first, last, bits, 16);
    // All of the digits must be used, and they must fit 32 bits: 0x1G and 0x100000000 are both
    // refused.
    if (ec != std::errc() || p != last || first == last) return false;
    // The sign bit counts, so 0xFF000000 becomes -16777216. Negating as a double cannot overflow:
    // -0x80000000 gives 2147483648.
    const double value = static_cast<std::int32_t>(bits);
    out = negative ? -value : value;
    return true;
}

bool ParseDecimal(const std::string& body, bool negative, Literal& out) {
    double value = 0;
    auto [p, ec] = std::from_chars(body.data(), body.data() + body.size(), value);
    // The number must fill the whole body, so "12px" is refused here, as is 1e999, which is out of
    // a double's range.
    if (ec != std::errc() || p != body.data() + body.size() || body.empty()) return false;
    out = negative ? -value : value;
    return true;
}

bool Fail(std::string& error, std::string message) {
    error = std::move(message);
    return false;
}

// A name that may also hold '-' after its first letter, as mode names may ("add-red").
bool IsWord(const std::string& s) {
    // substr(0, 1) of an empty string is empty and fails IsName, so an empty text is no word.
    // Every IsName text is also a word.
    return IsName(s.substr(0, 1)) &&
           std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isalnum(c) || c == '_' || c == '-'; });
}

// A colour as people write it, "#rrggbb", "#rgb" or "rgb(r, g, b)", kept as a word for the
// checks of a colour parameter to read (a name such as red is a word already).
bool IsColourText(const std::string& s) {
    // Neither the count of digits after '#' nor what stands inside rgb(...) is checked here.
    if (s.size() > 1 && s[0] == '#')
        return std::all_of(s.begin() + 1, s.end(), [](unsigned char c) { return std::isxdigit(c); });
    return Lower(s).rfind("rgb(", 0) == 0 && s.back() == ')';
}

// A literal, or a bare word (a name or a colour) kept as a Word.
bool ParseValue(const std::string& text, Literal& out) {
    // Literals come first, or true and false would be kept as words instead of becoming -1 and 0.
    if (ParseLiteral(text, out)) return true;
    if (!IsWord(text) && !IsColourText(text)) return false;
    out = Word{text};
    return true;
}

// The name before the first ':' when the text starts NAME: (an operation word with values).
std::optional<std::string> WordName(const std::string& s) {
    const auto colon = s.find(':');
    if (colon == std::string::npos || colon == 0) return std::nullopt;
    std::string name = Trim(s.substr(0, colon));
    // This keeps a colon inside a quoted argument from matching: in F("a:b") the part before the
    // colon holds '(' and a quote, so the text goes on to be read as a call.
    if (!IsWord(name)) return std::nullopt;
    return name;
}

// NAME:ARGS: values by position, then key=value pairs; an empty position omits its value.
bool ParseWord(Statement& st, const std::string& name, std::string& error) {
    st.kind = Statement::Kind::Word;
    st.name = name;
    std::vector<std::string> parts;
    // Finds the same colon as WordName did, because `st.text` has not changed since.
    if (!SplitArguments(st.text.substr(st.text.find(':') + 1), parts)) return Fail(error, "unterminated text");
    if (parts.size() == 1 && parts[0].empty()) return true;  // NAME: alone
    for (const std::string& part : parts) {
        const auto equals = part.find('=');
        const std::string key = equals == std::string::npos ? std::string() : Trim(part.substr(0, equals));
        // A part is a pair only if a plain name stands before its first '='. The text "a=b" in
        // quotes therefore stays a value by position, since its key would begin with a quote.
        if (IsName(key)) {
            Literal literal;
            const std::string value = Trim(part.substr(equals + 1));
            if (!ParseValue(value, literal)) return Fail(error, "bad value '" + Excerpt(value) + "' for " + key);
            // A repeated key is not refused here; both pairs are kept, in the order given.
            st.keywords.push_back({key, std::move(literal)});
            continue;
        }
        // Tested before the empty case, so a trailing comma after a pair, as in NAME:k=2, is an
        // error too. NAME:3,,k=2 is fine: args hold 3 and an omitted value, keywords hold k.
        if (!st.keywords.empty())
            return Fail(error, "'" + Excerpt(part) + "' by position after a key=value; give values by position first");
        if (part.empty()) {
            st.args.emplace_back(std::nullopt);
            continue;
        }
        Literal literal;
        if (!ParseValue(part, literal)) return Fail(error, "bad argument '" + Excerpt(part) + "'");
        st.args.emplace_back(std::move(literal));
    }
    return true;
}

// Name=value.
bool ParseSetting(Statement& st, std::size_t equals, std::string& error) {
    st.kind = Statement::Kind::Set;
    st.name = Trim(st.text.substr(0, equals));
    const std::string value = Trim(st.text.substr(equals + 1));
    if (!IsName(st.name) || value.empty()) return Fail(error, "expected Name=value");
    Literal literal;
    if (!ParseValue(value, literal)) return Fail(error, "bad value '" + Excerpt(value) + "'");
    // A setting carries its value as the single entry of `args`, never an omitted one.
    st.args.emplace_back(std::move(literal));
    return true;
}

// The comma-separated positions between the parentheses; an empty one is an omitted argument,
// and "()" is no argument at all.
bool ParseArguments(const std::string& inner, Statement& st, std::string& error) {
    std::vector<std::string> parts;
    if (!SplitArguments(inner, parts)) return Fail(error, "unterminated text");
    if (parts.size() == 1 && parts[0].empty()) return true;
    for (const std::string& part : parts) {
        // Empty positions keep their place, so F(1,) has two arguments, the second omitted.
        if (part.empty()) {
            st.args.emplace_back(std::nullopt);
            continue;
        }
        Literal literal;
        if (!ParseValue(part, literal)) return Fail(error, "bad argument '" + Excerpt(part) + "'");
        st.args.emplace_back(std::move(literal));
    }
    return true;
}

// Name or Name(arg, ...).
bool ParseCall(Statement& st, std::size_t paren, std::string& error) {
    const std::string& s = st.text;
    if (paren == std::string::npos) {
        st.name = s;
    } else {
        // With '(' found and ')' last, the closing one must come after the opening one, so the
        // length taken below cannot wrap. F(1, 2) has 7 characters and its '(' at 1, so 4
        // characters are taken: "1, 2".
        if (s.back() != ')') return Fail(error, "missing ')'");
        st.name = Trim(s.substr(0, paren));
        if (!ParseArguments(s.substr(paren + 1, s.size() - paren - 2), st, error)) return false;
    }
    // Checked after the arguments, so a bad argument is reported before a bad name. An empty
    // statement also ends here, with an empty name.
    if (!IsName(st.name)) return Fail(error, "bad statement name '" + Excerpt(st.name) + "'");
    return true;
}

}  // namespace

std::string Excerpt(const std::string& text) {
    constexpr std::size_t kMost = 80;  // bytes of the text shown
    std::string out;
    for (std::size_t i = 0; i < text.size() && i < kMost; ++i) {
        // Unsigned, so that bytes from 0x80 up count as printable and pass unchanged, and the
        // shift below gives an index within kHex.
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c != 0x7F) {
            out += static_cast<char>(c);
        } else {
            constexpr const char* kHex = "0123456789abcdef";
            // Control bytes are spelled out so that they cannot act on a terminal: ESC, 0x1B, is
            // shown as \x1b.
            out += {'\\', 'x', kHex[c >> 4], kHex[c & 15]};
        }
    }
    // The limit counts bytes read, not written; a text of 100 bytes shows its first 80 and then
    // "... (100 bytes)".
    if (text.size() > kMost) out += "... (" + std::to_string(text.size()) + " bytes)";
    return out;
}

bool ParseLiteral(const std::string& raw, Literal& out) {
    const std::string s = Trim(raw);
    if (s.empty()) return false;
    // An opening quote settles it: if the text is malformed, no other form is tried.
    if (s.front() == '"') return ParseText(s, out);
    const std::string lower = Lower(s);
    // True is -1, the same value that 0xFFFFFFFF gives.
    if (lower == "true") { out = -1.0; return true; }
    if (lower == "false") { out = 0.0; return true; }
    const bool negative = s[0] == '-';
    // The sign is taken off here because from_chars refuses a leading '+' and the hex prefix must
    // come first in `body`. So -&H1F is read as 31 and then negated.
    const std::string body = (negative || s[0] == '+') ? s.substr(1) : s;
    return ParseHex(body, negative, out) || ParseDecimal(body, negative, out);
}

std::optional<Statement> ParseStatement(const std::string& raw, std::string& error) {
    Statement st;
    st.text = Trim(raw);
    // This form is tried first because its values may hold '=' and '(' themselves, which the tests
    // further down would take for a setting or a call.
    if (const std::optional<std::string> word = WordName(st.text)) {
        if (!ParseWord(st, *word, error)) return std::nullopt;
        return st;
    }
    // A name without '-' is left for ParseCall, which reads it as a call without arguments.
    if (IsWord(st.text) && !IsName(st.text)) {  // add-red: a mode's name, as a word
        st.kind = Statement::Kind::Word;
        st.name = st.text;
        return st;
    }
    const auto equals = st.text.find('=');
    const auto paren = st.text.find('(');
    // Whichever of '=' and '(' comes first decides. C=rgb(1, 2, 3) has them at 1 and 5 and is a
    // setting; F("a=b") has '(' at 1 and '=' at 4 and is a call.
    const bool setting = equals != std::string::npos && (paren == std::string::npos || equals < paren);
    const bool parsed = setting ? ParseSetting(st, equals, error) : ParseCall(st, paren, error);
    if (!parsed) return std::nullopt;
    return st;
}

}  // namespace scintara::fx
