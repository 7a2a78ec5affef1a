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
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

bool IsName(const std::string& s) {
    return !s.empty() && (std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_') &&
           std::all_of(s.begin(), s.end(),
                       [](unsigned char c) { return std::isalnum(c) || c == '_'; });
}

// Splits at commas outside double quotes; false on an unterminated quote.
bool SplitArguments(const std::string& s, std::vector<std::string>& out) {
    std::string current;
    bool quoted = false;
    for (char c : s) {
        if (c == '"') quoted = !quoted;
        if (c == ',' && !quoted) {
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

}  // namespace

bool ParseLiteral(const std::string& raw, Literal& out) {
    const std::string s = Trim(raw);
    if (s.empty()) return false;
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"') {
        const std::string inner = s.substr(1, s.size() - 2);
        if (inner.find('"') != std::string::npos) return false;
        out = inner;
        return true;
    }
    const std::string lower = Lower(s);
    if (lower == "true") { out = -1.0; return true; }
    if (lower == "false") { out = 0.0; return true; }
    const bool negative = s[0] == '-';
    const std::string body = (negative || s[0] == '+') ? s.substr(1) : s;
    const std::string lowerBody = Lower(body);
    if (lowerBody.rfind("0x", 0) == 0 || lowerBody.rfind("&h", 0) == 0) {
        std::uint32_t bits = 0;
        const char* first = body.data() + 2;
        const char* last = body.data() + body.size();
        auto [p, ec] = std::from_chars(first, last, bits, 16);
        if (ec != std::errc() || p != last || first == last) return false;
        const double value = static_cast<std::int32_t>(bits);  // a 32-bit pattern
        out = negative ? -value : value;
        return true;
    }
    double value = 0;
    auto [p, ec] = std::from_chars(body.data(), body.data() + body.size(), value);
    if (ec != std::errc() || p != body.data() + body.size() || body.empty()) return false;
    out = negative ? -value : value;
    return true;
}

std::optional<Statement> ParseStatement(const std::string& raw, std::string& error) {
    Statement st;
    st.text = Trim(raw);
    const std::string& s = st.text;
    const auto equals = s.find('=');
    const auto paren = s.find('(');
    if (equals != std::string::npos && (paren == std::string::npos || equals < paren)) {
        st.kind = Statement::Kind::Set;
        st.name = Trim(s.substr(0, equals));
        const std::string value = Trim(s.substr(equals + 1));
        if (!IsName(st.name) || value.empty()) {
            error = "expected Name=value";
            return std::nullopt;
        }
        Literal literal;
        if (ParseLiteral(value, literal))
            st.args.emplace_back(literal);
        else if (IsName(value))
            st.args.emplace_back(Literal{value});  // a control name, e.g. Picture1
        else {
            error = "bad value '" + value + "'";
            return std::nullopt;
        }
        return st;
    }
    if (paren == std::string::npos) {
        st.name = s;
    } else {
        if (s.back() != ')') {
            error = "missing ')'";
            return std::nullopt;
        }
        st.name = Trim(s.substr(0, paren));
        const std::string inner = s.substr(paren + 1, s.size() - paren - 2);
        std::vector<std::string> parts;
        if (!SplitArguments(inner, parts)) {
            error = "unterminated text";
            return std::nullopt;
        }
        if (!(parts.size() == 1 && parts[0].empty())) {
            for (const std::string& part : parts) {
                if (part.empty()) {
                    st.args.emplace_back(std::nullopt);
                    continue;
                }
                Literal literal;
                if (!ParseLiteral(part, literal)) {
                    error = "bad argument '" + part + "'";
                    return std::nullopt;
                }
                st.args.emplace_back(literal);
            }
        }
    }
    if (!IsName(st.name)) {
        error = "bad statement name '" + st.name + "'";
        return std::nullopt;
    }
    return st;
}

}  // namespace scintara::fx
