#pragma once
// `honeytale-content new DIR`: a small story to start from, written as a story file for the
// builder (content/build_pack.py): three chapters, one two-way choice, two endings, the extra
// chapter, placeholder art.

#include <string>

namespace htcontent {

class NewStory {
  public:
    /// Writes DIR/story.py; DIR is made, or must be an empty folder. "" or what is wrong.
    static std::string write(const std::string& dir);
    /// What to do next with the story written into `dir`, for the author.
    static std::string nextSteps(const std::string& dir);
};

} // namespace htcontent
