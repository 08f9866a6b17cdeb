#pragma once
// One line of a driver script split into words: the command, its arguments and the raw rest.

#include <cstdint>
#include <string>
#include <vector>

namespace ht::sim {

/// Words are separated by blanks; a double-quoted word keeps its blanks ("a b"; inside, a
/// backslash escapes the next character); a word starting with '#' outside quotes begins a
/// comment that runs to the line end.
class ScriptLine {
  public:
    /// Splits `text`; false with a message in `error` for an unterminated quote.
    static bool parse(const std::string& text, ScriptLine& out, std::string& error);

    /// True for a blank or comment-only line.
    bool empty() const { return _words.empty(); }
    /// The first word ("" for an empty line).
    const std::string& command() const;
    /// Number of words after the command.
    size_t argumentCount() const { return _words.empty() ? 0 : _words.size() - 1; }
    /// Argument i (0 is the first word after the command), as written (quotes kept).
    const std::string& argument(size_t i) const { return _words.at(i + 1); }
    /// Argument i with its outer quotes removed and escapes resolved.
    std::string text(size_t i) const { return unquote(argument(i)); }
    /// Everything after the command, comment removed, trimmed; a single quoted word is unquoted.
    std::string rest() const { return restAfter(0); }
    /// The same for everything after the first `n` arguments ("" when there are no more words).
    std::string restAfter(size_t n) const;

    /// `word` without outer double quotes, \" and \\ resolved; unquoted words are returned as is.
    static std::string unquote(const std::string& word);
    /// A whole decimal integer (optional sign); false for anything else or out of range.
    static bool toInteger(const std::string& word, int64_t& value);
    /// A finite decimal number ("12", "-0.5", "1e3"); false for anything else.
    static bool toNumber(const std::string& word, double& value);

  private:
    std::vector<std::string> _words;
    std::vector<size_t> _starts; // where each word begins in _text
    std::string _text;           // the line without its comment
};

} // namespace ht::sim
