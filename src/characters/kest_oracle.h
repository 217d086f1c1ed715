#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace vz {

class Kest_Game;

// One page of one of the Oracle's stories.
struct Kest_Oracle_Data {
    std::int16_t StoryNum = 0;
    std::int16_t SequenceNum = 0;
    std::string Line1, Line2, Line3;
};

// The Oracle of Hope: finds the first of its keywords in the subject the hero types and
// tells that story page by page.
class Kest_Oracle {
  public:
    static constexpr std::size_t kRecordBytes = 124;

    explicit Kest_Oracle(Kest_Game& game) : game_(game) {}

    std::vector<Kest_Oracle_Data> Story;
    bool AtOracle = false;

    // Reads the stories; a missing or damaged file is reported and leaves what could be read.
    void Load();
    void RemoveZero();
    void StartDialog(const std::string& sUserString);
    void Continue();

    // The story number a subject selects, 0 for none.
    static int Keyword_Index(const std::string& sUserString);
    std::int16_t CurrentStory() const { return current_story_; }
    std::int16_t CurrentPage() const { return current_page_; }

  private:
    void Show(const Kest_Oracle_Data& page);

    Kest_Game& game_;
    std::int16_t current_story_ = 0;
    std::int16_t current_page_ = 0;
};

}  // namespace vz
