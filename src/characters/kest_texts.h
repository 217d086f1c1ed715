#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace vz {

class Kest_Game;

// A question or a sign: the cell it stands on, four lines of text and, for a question, the
// answer (in capitals). LX, LY, SY and SX are where it was met, filled in by the step that
// finds it. Text is Windows-1252, one byte a character.
struct Kest_Question {
    std::int16_t Location = 0;
    std::string Line1;
    std::string Line2;
    std::string Line3;
    std::string Line4;
    std::string Answer;
    std::int16_t LX = 0;
    std::int16_t LY = 0;
    std::int16_t SY = 0;
    std::int16_t SX = 0;

    // The four lines as the question panel shows them, each ended by CR LF, empty ones too.
    std::string Text() const;
};

// A button script (the red, blue and yellow scripts of one cell, each seven numbers joined by
// "|"), and any other record of a cell and three values.
struct Kest_Trap {
    std::int16_t Location = 0;
    std::string Data1;
    std::string Data2;
    std::string Data3;
};

// The questions of the current level, from Resources\$QUES<level>.DAT, keyed "Q" + cell.
class Kest_Questions {
  public:
    explicit Kest_Questions(Kest_Game& game) : game_(game) {}

    // Replaces every question with those of the level's file. Problems with the file are
    // reported and whatever could be read is kept.
    void Load(std::int16_t level);
    // The question on a cell, or nullptr (most cells have none). Valid until the next Load.
    const Kest_Question* Locate(std::int16_t iQuestionLocation) const;
    std::size_t Count() const { return items_.size(); }

  private:
    Kest_Game& game_;
    std::map<std::string, Kest_Question> items_;
};

// The signs, from Resources\$TellMe.DAT, keyed "S" + cell; the same on every level.
class Kest_Signs {
  public:
    explicit Kest_Signs(Kest_Game& game) : game_(game) {}

    void Load();
    // The sign on a cell, or nullptr. Valid until the next Load.
    const Kest_Question* Locate(std::int16_t iSignLocation) const;
    std::size_t Count() const { return items_.size(); }

  private:
    Kest_Game& game_;
    std::map<std::string, Kest_Question> items_;
};

// The button scripts of the current level, from Resources\$Traps<level>.DAT, in file order.
class Kest_Traps {
  public:
    explicit Kest_Traps(Kest_Game& game) : game_(game) {}

    // Replaces the list with the level's file; empty slots (cell 0 or below) are left out, and
    // so is a record for a cell off the board or with a script that would change a cell off
    // the board, draw off the view's grid or move the hero out of his view (the first such
    // record of a load is reported).
    void Load(std::int16_t level);
    // The first script in file order for a cell, or nullptr. Valid until the next Load.
    const Kest_Trap* Locate(std::int16_t iTrapLocation) const;
    const std::vector<Kest_Trap>& Traps1() const { return traps1_; }

  private:
    Kest_Game& game_;
    std::vector<Kest_Trap> traps1_;
};

}  // namespace vz
