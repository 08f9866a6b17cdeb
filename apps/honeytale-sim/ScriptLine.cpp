/*
 * Splits a script line into words and converts single words to text or numbers. parse() stores
 * each word as written, with its start position and the line up to the comment; argument() returns
 * that raw form, while text() and restAfter() strip quotes on request. The number readers accept a
 * word only as a whole and leave the result untouched on failure.
 */
#include "ScriptLine.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace ht::sim {

namespace {
bool isBlank(char ch) {
    return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n';
}

std::string trim(const std::string& text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}
} // namespace

// On failure the words found so far stay in out, so a caller must not use it after false.
bool ScriptLine::parse(const std::string& text, ScriptLine& out, std::string& error) {
    out._words.clear();
    out._starts.clear();
    size_t commentAt = text.size();
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && isBlank(text[i]))
            ++i;
        if (i >= text.size()) break;
        // Tested only where a word begins, so "a#b" is one word and not a comment.
        if (text[i] == '#') {
            commentAt = i;
            break;
        }
        size_t start = i;
        bool quoted = false;
        while (i < text.size() && (quoted || !isBlank(text[i]))) {
            // A backslash and the character after it are skipped together, so an escaped quote
            // does not end the quoted part.
            if (text[i] == '\\' && quoted && i + 1 < text.size()) {
                i += 2;
                continue;
            }
            if (text[i] == '"') quoted = !quoted;
            ++i;
        }
        if (quoted) {
            error = "unterminated quote in \"" + text.substr(start) + "\"";
            return false;
        }
        out._words.push_back(text.substr(start, i - start));
        out._starts.push_back(start);
    }
    out._text = text.substr(0, commentAt);
    return true;
}

const std::string& ScriptLine::command() const {
    static const std::string none;
    return _words.empty() ? none : _words.front();
}

std::string ScriptLine::restAfter(size_t n) const {
    // For "expect-save key a  b # x" and n = 1, first is 2 and the result is "a  b", its inner
    // blanks kept because it is cut from the raw text.
    const size_t first = n + 1;
    if (first >= _words.size()) return "";
    // A lone quoted word is the way to give a text with outer blanks or a '#'.
    if (first + 1 == _words.size() && _words[first].front() == '"') return unquote(_words[first]);
    return trim(_text.substr(_starts[first]));
}

// Quotes may open in the middle of a word: a"b c"d gives "ab cd". Without a quote in the word,
// backslashes stay as they are.
std::string ScriptLine::unquote(const std::string& word) {
    if (word.find('"') == std::string::npos) return word;
    std::string out;
    bool quoted = false;
    for (size_t i = 0; i < word.size(); ++i) {
        char ch = word[i];
        if (quoted && ch == '\\' && i + 1 < word.size()) {
            char next = word[++i];
            switch (next) {
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            case 'r':
                out += '\r';
                break;
            default:
                out += next;
            }
        } else if (ch == '"') {
            quoted = !quoted;
        } else {
            out += ch;
        }
    }
    return out;
}

bool ScriptLine::toInteger(const std::string& word, int64_t& value) {
    // strtoll skips leading blanks by itself, so they are refused here.
    if (word.empty() || isBlank(word.front())) return false;
    errno = 0;
    char* end = nullptr;
    long long parsed = std::strtoll(word.c_str(), &end, 10);
    // errno catches a value out of range, and the end pointer catches an empty number or a tail,
    // as in "12x".
    if (errno != 0 || end == word.c_str() || *end != '\0') return false;
    value = parsed;
    return true;
}

bool ScriptLine::toNumber(const std::string& word, double& value) {
    if (word.empty() || isBlank(word.front())) return false;
    // strtod also takes hexadecimal, "inf" and "nan"; scripts mean plain decimals.
    for (char ch : word) {
        bool ok = (ch >= '0' && ch <= '9') || ch == '.' || ch == '-' || ch == '+' || ch == 'e' || ch == 'E';
        if (!ok) return false;
    }
    errno = 0;
    char* end = nullptr;
    double parsed = std::strtod(word.c_str(), &end);
    if (errno != 0 || end == word.c_str() || *end != '\0' || !std::isfinite(parsed)) return false;
    value = parsed;
    return true;
}

} // namespace ht::sim
