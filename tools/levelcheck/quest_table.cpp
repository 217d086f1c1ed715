// The game's quest as the region proof walks it: every key, door, torch, person and fight
// between the new game and the ending, with the cells the game's rules write when each one
// happens. The places are the rules' own (gates, torches, persons, fields, the arena); where
// a rule leaves a place free, the table follows the level plan, as the fixed-cell table does.
#include <utility>

#include "regions.h"

namespace vz::levelcheck {

namespace {

Trigger enter(int level, int row, int column, std::vector<int> codes = {}) {
    return {Reach::Enter, {level, row, column}, std::move(codes)};
}
Trigger bump(int level, int row, int column, std::vector<int> codes = {}) {
    return {Reach::Bump, {level, row, column}, std::move(codes)};
}
Trigger north(int level, int row, int column, std::vector<int> codes = {}) {
    return {Reach::North, {level, row, column}, std::move(codes)};
}
Trigger wand(int level, int row, int column, std::vector<int> codes = {}) {
    return {Reach::Wand, {level, row, column}, std::move(codes)};
}
Write put(int level, int row, int column, int code) {
    return {{level, row, column}, code};
}

Event event(std::string name, std::string deed, std::vector<Trigger> triggers,
            std::vector<std::string> needs = {}, std::vector<Write> writes = {}) {
    Event e;
    e.name = std::move(name);
    e.deed = std::move(deed);
    e.triggers = std::move(triggers);
    e.needs = std::move(needs);
    e.writes = std::move(writes);
    return e;
}
Event door(std::string name, Trigger trigger, std::vector<std::string> needs,
           std::vector<Write> writes) {
    Event e = event(std::move(name), "", {trigger}, std::move(needs), std::move(writes));
    e.guard = true;
    return e;
}

// The five Adepts: who, where (the person's cell on level 2), the stone he asks for, the
// demon it must have frozen, and the level-1 door his reward turns into a question.
struct Adept {
    const char* name;
    int row, column;
    const char* stone;
    int demon;
    int doorRow, doorColumn;
};
constexpr Adept kAdepts[] = {{"Circeus", 4, 7, "the Amethyst", 1, 86, 24},
                             {"Eraztus", 81, 7, "the Sapphire stone", 2, 81, 85},
                             {"Oberantus", 80, 98, "the Diamond", 3, 18, 98},
                             {"Gandolfus", 3, 98, "the Ruby stone", 4, 0, 0},
                             {"Merlanus", 36, 59, "the Emerald", 5, 0, 0}};

// The five demons of level 3: the panic button that lowers the field, the field's first
// cell, and the crystal ball that freezes the demon with its stone.
struct Demon {
    int buttonRow, buttonColumn;
    int fieldRow, fieldColumn;
    int ballRow, ballColumn;
    const char* stone;
};
constexpr Demon kDemons[] = {{45, 3, 47, 6, 50, 7, "the Amethyst"},
                             {45, 15, 48, 19, 50, 20, "the Sapphire stone"},
                             {67, 102, 70, 97, 72, 98, "the Diamond"},
                             {41, 98, 36, 97, 39, 98, "the Ruby stone"},
                             {45, 68, 47, 71, 50, 72, "the Emerald"}};

// The five stones in the mines of level 4.
struct MineStone {
    const char* stone;
    int code, row, column;
};
constexpr MineStone kMineStones[] = {{"the Amethyst", 35, 3, 89},
                                     {"the Sapphire stone", 36, 81, 101},
                                     {"the Diamond", 37, 69, 3},
                                     {"the Ruby stone", 39, 14, 33},
                                     {"the Emerald", 38, 5, 9}};

std::string demonFrozen(int n) {
    return "demon " + std::to_string(n) + " frozen";
}

Quest buildQuest() {
    Quest q;
    q.start = {1, 29, 20};
    q.goals = {"the Box", "the ending"};
    auto& ev = q.events;

    // ---- Level 1 ----
    ev.push_back(event("torch (30,15)", "", {wand(1, 30, 15, {10, 11})}, {}, {put(1, 23, 20, 2)}));
    ev.push_back(event("torch (30,25)", "", {wand(1, 30, 25, {10, 11})}, {}, {put(1, 28, 14, 2)}));
    ev.push_back(event("torch (20,40)", "", {wand(1, 20, 40, {10, 11})}, {}, {put(1, 17, 41, 2)}));
    ev.push_back(event("torch (20,52)", "", {wand(1, 20, 52, {10, 11})}, {},
                       {put(1, 20, 46, 2), put(1, 21, 46, 2)}));
    ev.push_back(event("torch (74,90)", "", {wand(1, 74, 90, {10, 11})}, {}, {put(1, 70, 81, 2)}));
    {
        Event e = event(
            "the six torches A-F", "",
            {wand(1, 48, 15, {10, 11}), wand(1, 53, 15, {10, 11}), wand(1, 52, 15, {10, 11}),
             wand(1, 53, 25, {10, 11}), wand(1, 52, 25, {10, 11}), wand(1, 48, 25, {10, 11})});
        for (int row = 51; row <= 52; ++row)
            for (int column = 19; column <= 21; ++column)
                e.writes.push_back(put(1, row, column, 2));
        e.writes.push_back(put(1, 53, 20, 2));
        e.guard = true;
        ev.push_back(e);
    }
    ev.push_back(event("the shovel", "the shovel", {bump(1, 5, 4, {79})}));
    const std::vector<Write> swordPassage = {put(1, 53, 46, 2), put(1, 52, 46, 2),
                                             put(1, 51, 46, 15)};
    for (const Trigger& t : {bump(1, 52, 51, {46}), wand(1, 52, 51, {46})}) {
        Event e = door(t.how == Reach::Wand ? "the sword gargoyle (52,51), shot"
                                            : "the sword gargoyle (52,51)",
                       t, {}, swordPassage);
        e.deed = "the sword passage";
        ev.push_back(e);
    }
    {
        // Lifting the Sword takes MaxStr over 5000: three Adepts' rewards.
        Event e = event("the Sword", "the Sword", {bump(1, 13, 98, {41})});
        for (const auto& a : kAdepts) e.someOf.push_back(a.name);
        e.someOfCount = 3;
        ev.push_back(e);
    }
    ev.push_back(door("the Gold gate (35,101)", bump(1, 35, 101, {18}), {"the Gold Key"},
                      {put(1, 35, 101, 2)}));
    ev.push_back(door("the Ruby gate (35,95)", bump(1, 35, 95, {18}), {"the Ruby Key"},
                      {put(1, 35, 95, 2)}));
    ev.push_back(door("the Emerald gate (45,46)", bump(1, 45, 46, {18}), {"the Emerald Key"},
                      {put(1, 45, 46, 2)}));
    {
        Event e = event("Nostradamus", "the Gold Key", {north(1, 38, 98, {13})},
                        {"Merlanus", "the Skull"});
        e.coins = 100;
        ev.push_back(e);
    }

    // ---- Level 2 ----
    for (const auto& a : kAdepts) {
        Event e = event(a.name, a.name, {north(2, a.row, a.column, {13})},
                        {a.stone, demonFrozen(a.demon)});
        e.coins = 50;
        if (a.doorRow) e.writes.push_back(put(1, a.doorRow, a.doorColumn, 4));
        // Merlanus's reward is "A Wisdom Done": he asks for the other four first.
        if (std::string(a.name) == "Merlanus")
            e.needs.insert(e.needs.end(), {"Circeus", "Eraztus", "Oberantus", "Gandolfus"});
        ev.push_back(e);
        if (a.doorRow)
            ev.push_back(door(std::string("the question door of ") + a.name + " (" +
                                  std::to_string(a.doorRow) + "," + std::to_string(a.doorColumn) +
                                  ")",
                              bump(1, a.doorRow, a.doorColumn, {4}), {a.name},
                              {put(1, a.doorRow, a.doorColumn, 2)}));
    }
    ev.push_back(door("the gate of Oberantus (78,102)", bump(2, 78, 102, {18}), {"Oberantus"},
                      {put(2, 78, 102, 2)}));
    ev.push_back(door("the Sapphire gate (35,72)", bump(2, 35, 72, {18}), {"the Sapphire Key"},
                      {put(2, 35, 72, 2)}));
    ev.push_back(door("the Emerald gate (47,64)", bump(2, 47, 64, {18}), {"the Emerald Key"},
                      {put(2, 47, 64, 2)}));
    ev.push_back(event("torch (40,25)", "", {wand(2, 40, 25, {10, 11})}, {},
                       {put(2, 41, 21, 2), put(2, 40, 21, 2), put(2, 39, 21, 15)}));
    ev.push_back(event("torch (42,15)", "", {wand(2, 42, 15, {10, 11})}, {},
                       {put(2, 43, 19, 2), put(2, 42, 19, 15)}));
    ev.push_back(door("torch (42,25), the way to the mines", wand(2, 42, 25, {10, 11}), {},
                      {put(2, 40, 16, 2), put(2, 39, 16, 2), put(2, 38, 16, 15)}));
    ev.push_back(door("torch (41,64), the way to Merlanus", wand(2, 41, 64, {10, 11}), {},
                      {put(2, 40, 59, 2), put(2, 39, 59, 2), put(2, 38, 59, 2)}));
    ev.push_back(event("torch (82,19)", "", {wand(2, 82, 19, {10, 11})}, {}, {put(2, 79, 20, 2)}));
    ev.push_back(event("torch (84,19)", "", {wand(2, 84, 19, {10, 11})}, {}, {put(2, 80, 25, 2)}));
    ev.push_back(event("torch (84,21)", "", {wand(2, 84, 21, {10, 11})}, {}, {put(2, 79, 22, 2)}));
    // Lit twice, the ladder-room torch brings the ladder back and opens the Sapphire's niche.
    ev.push_back(door("torch (30,101), the Sapphire's niche", wand(2, 30, 101, {10, 11}), {},
                      {put(2, 26, 100, 2), put(2, 26, 98, 43)}));
    ev.push_back(event("the Sapphire Key", "the Sapphire Key", {bump(2, 26, 101, {56})}));
    {
        Event e = event("the nine gargoyles of the hammer room", "", {});
        for (int row = 68; row <= 76; ++row)
            e.triggers.push_back(wand(2, row, row % 2 == 0 ? 96 : 94, {46, 47}));
        for (int column = 98; column <= 102; ++column) e.writes.push_back(put(2, 68, column, 2));
        e.guard = true;
        ev.push_back(e);
    }
    ev.push_back(
        event("the Hammer", "the Hammer", {bump(2, 67, 100, {41})}, {}, {put(2, 67, 100, 6)}));
    // The colour word is taught only by the sign behind the Hammer (read by walking into it or
    // by a bolt of the wand).
    ev.push_back(event("the sign behind the Hammer", "the colour word", {bump(2, 66, 100, {67})}));
    ev.push_back(
        event("the sign behind the Hammer, shot", "the colour word", {wand(2, 66, 100, {67})}));
    ev.push_back(event("the Scroll", "the Scroll", {bump(2, 26, 55, {40})}));
    {
        Event e = event("the Scroll read by the tomb", "the tomb open",
                        {{Reach::InView, {2, 12, 66}}}, {"the Scroll"});
        for (int row = 12; row <= 19; ++row) e.writes.push_back(put(2, row, 72, 2));
        e.guard = true;
        ev.push_back(e);
    }
    ev.push_back(event("Lilith's Skull", "the Skull", {bump(2, 6, 72, {22})}));
    {
        // The gargoyle-check hall: the turning sets, the pedestal, and the vault they open.
        Event e = event("the vault of the gargoyle hall", "",
                        {north(2, 34, 68, {7}), north(2, 34, 75, {7}), north(2, 41, 72, {7})}, {},
                        {put(2, 51, 59, 2), put(2, 52, 58, 2), put(2, 52, 59, 51),
                         put(2, 52, 60, 2), put(2, 53, 58, 2), put(2, 53, 59, 51),
                         put(2, 53, 60, 2), put(2, 54, 59, 2), put(2, 57, 59, 17)});
        e.guard = true;
        ev.push_back(e);
    }
    ev.push_back(event("the Emerald Key", "the Emerald Key", {bump(2, 55, 59, {57})}));
    ev.push_back(event("the counter set (71,15)", "vials without end", {north(2, 71, 15, {7})}));
    ev.push_back(event("the demon sign (29,34)", "the flame sequence", {bump(2, 29, 34, {67})}));

    // ---- Level 4: the stones, and the gem holders of the secret chamber ----
    for (const auto& s : kMineStones)
        ev.push_back(event(s.stone, s.stone, {bump(4, s.row, s.column, {s.code})}));
    {
        Event e = event("the five gem holders", "the holders filled",
                        {bump(4, 5, 42, {73}), bump(4, 4, 44, {73}), bump(4, 3, 46, {73}),
                         bump(4, 4, 48, {73}), bump(4, 5, 50, {73})});
        for (const auto& s : kMineStones) {
            e.needs.push_back(s.stone);
            e.consumes.push_back(s.stone);
        }
        ev.push_back(e);
    }
    {
        Event e = event("the mine collapse (13,46)", "the mine collapsed", {enter(4, 13, 46)},
                        {"the holders filled"},
                        {put(4, 12, 46, 3), put(4, 29, 84, 40), put(4, 28, 85, 3),
                         put(4, 29, 95, 15), put(1, 32, 95, 6)});
        e.forced = true;
        e.seals = true;
        ev.push_back(e);
    }

    // ---- Level 3: the demons ----
    for (int n = 1; n <= 5; ++n) {
        const Demon& d = kDemons[n - 1];
        const std::string field = "field " + std::to_string(n) + " down";
        ev.push_back(
            event("panic button (" + std::to_string(d.buttonRow) + "," +
                      std::to_string(d.buttonColumn) + ")",
                  field, {north(3, d.buttonRow, d.buttonColumn, {8})}, {},
                  {put(3, d.fieldRow, d.fieldColumn, 6), put(3, d.fieldRow, d.fieldColumn + 1, 6),
                   put(3, d.fieldRow, d.fieldColumn + 2, 6)}));
        ev.push_back(event(
            "crystal ball (" + std::to_string(d.ballRow) + "," + std::to_string(d.ballColumn) + ")",
            demonFrozen(n), {bump(3, d.ballRow, d.ballColumn, {33, 42})}, {d.stone, field}));
    }
    {
        Event e = event("the bookshelf (62,96)", "the hidden passage", {bump(3, 62, 96, {28, 40})},
                        {}, {put(3, 66, 94, 2)});
        e.guard = true;
        ev.push_back(e);
        e.name = "the bookshelf (62,96), shot";
        e.triggers = {wand(3, 62, 96, {28, 40})};
        ev.push_back(e);
    }
    ev.push_back(event("the demon flames", "",
                       {bump(3, 18, 30, {52, 53, 54}), bump(3, 18, 33, {52, 53, 54}),
                        bump(3, 18, 36, {52, 53, 54})},
                       {"the flame sequence"}, {put(3, 15, 33, 6)}));

    // ---- Level 3: the abyss zone and Azaroth ----
    ev.push_back(event("the Ring", "the Ring", {bump(3, 30, 10, {25})}));
    struct Guardian {
        const char* name;
        int row, column;          // where he is summoned
        int shutRow, shutColumn;  // the passage that closes behind the hero
        int reopened;             // what the passage becomes at his death
        int vials;
    };
    constexpr Guardian kGuardians[] = {{"Hairy", 21, 3, 21, 4, 6, 1},
                                       {"Scary", 21, 11, 21, 10, 6, 1},
                                       {"Kerberos", 21, 44, 21, 45, 2, 2},
                                       {"Abaddon", 21, 48, 21, 47, 2, 3}};
    for (const auto& g : kGuardians) {
        const std::string dead = std::string(g.name) + " dead";
        Event summon = event(std::string(g.name) + " summoned", std::string(g.name) + " awake",
                             {enter(3, g.row, g.column)}, {}, {put(3, g.shutRow, g.shutColumn, 3)});
        summon.unless = dead;
        summon.forced = true;
        summon.seals = true;
        ev.push_back(summon);
        Event kill =
            event(std::string(g.name) + " killed", dead, {enter(3, g.row, g.column)},
                  {std::string(g.name) + " awake"}, {put(3, g.shutRow, g.shutColumn, g.reopened)});
        kill.vials = g.vials;
        ev.push_back(kill);
    }
    ev.push_back(
        door("the gate (17,13)", bump(3, 17, 13, {18}), {"Scary dead"}, {put(3, 17, 13, 6)}));
    ev.push_back(door("the gate (16,7)", bump(3, 16, 7, {18}), {"Hairy dead", "Scary dead"},
                      {put(3, 16, 7, 6)}));
    {
        // VENMEL: the field falls and a summoned gate, which no key opens, shuts the chamber.
        Event e = event("VENMEL spelled", "Azaroth's field down",
                        {north(3, 1, 10, {7}), north(3, 1, 4, {7})}, {"the colour word"},
                        {put(3, 5, 6, 6), put(3, 5, 7, 6), put(3, 5, 8, 6), put(3, 11, 7, 18)});
        e.unless = "Azaroth dead";
        e.seals = true;
        ev.push_back(e);
    }
    {
        Event e = event("the hot block hammered", "Azaroth dead", {bump(3, 5, 13, {28})},
                        {"Azaroth's field down", "the Hammer"},
                        {put(3, 4, 7, 16), put(3, 11, 7, 2), put(3, 32, 7, 43)});
        ev.push_back(e);
    }
    ev.push_back(event("the Ruby Key", "the Ruby Key", {bump(3, 2, 7, {55})}));

    // ---- Level 3: the way to Vorzakh ----
    ev.push_back(door("the Ruby gate (45,46)", bump(3, 45, 46, {18}), {"the Ruby Key"},
                      {put(3, 45, 46, 2)}));
    ev.push_back(door("the Ruby gate (35,46)", bump(3, 35, 46, {18}), {"the Ruby Key"},
                      {put(3, 35, 46, 16)}));
    ev.push_back(door("the Ruby gate (24,46)", bump(3, 24, 46, {18}), {"the Ruby Key"},
                      {put(3, 24, 46, 16)}));
    ev.push_back(door("the gate (19,46)", bump(3, 19, 46, {18}),
                      {"the Ruby Key", "Kerberos dead", "Abaddon dead"}, {put(3, 19, 46, 2)}));
    {
        // Entering the arena wakes Vorzakh: walls rise, the entrance shuts, the two vial
        // niches open and the gargoyles stand.
        Event e =
            event("Vorzakh woken (11,46)", "Vorzakh awake", {enter(3, 11, 46)}, {},
                  {put(3, 12, 46, 3), put(3, 10, 41, 6), put(3, 10, 51, 6), put(3, 10, 44, 47),
                   put(3, 10, 48, 46), put(3, 4, 44, 76), put(3, 5, 45, 76), put(3, 5, 46, 77),
                   put(3, 5, 47, 78), put(3, 4, 48, 78)});
        const int walls[][3] = {{4, 41, 1}, {5, 41, 3}, {4, 51, 1}, {5, 51, 3}, {5, 42, 1},
                                {6, 42, 3}, {5, 50, 1}, {6, 50, 3}, {6, 43, 1}, {7, 43, 3},
                                {6, 49, 1}, {7, 49, 3}, {7, 44, 1}, {7, 48, 1}, {7, 45, 1},
                                {7, 47, 1}, {7, 46, 1}};
        for (const auto& w : walls) e.writes.push_back(put(3, w[0], w[1], w[2]));
        e.unless = "Vorzakh awake";
        e.forced = true;
        e.seals = true;
        ev.push_back(e);
    }
    const std::vector<Write> gargoylesGone = {put(3, 10, 44, 6), put(3, 10, 48, 6),
                                              put(3, 7, 46, 34)};
    ev.push_back(event("the arena gargoyles smashed", "the gargoyles smashed",
                       {bump(3, 10, 44, {47}), bump(3, 10, 48, {46})},
                       {"Vorzakh awake", "the Hammer"}, gargoylesGone));
    // The sword chips them too: 201 blows each, but they break.
    ev.push_back(event("the arena gargoyles cut down", "the gargoyles smashed",
                       {bump(3, 10, 44, {47}), bump(3, 10, 48, {46})},
                       {"Vorzakh awake", "the Sword"}, gargoylesGone));
    {
        Event e = event("the release button (2,41)", "Vorzakh released", {north(3, 2, 41, {8})},
                        {"Vorzakh awake"});
        for (int row = 4; row <= 10; ++row)
            for (int column = 41; column <= 51; ++column)
                e.writes.push_back(put(3, row, column, 16));
        ev.push_back(e);
    }
    {
        // Vorzakh takes no blow or bolt before his release, so no bolt over the lava (3,44)
        // and (3,45) nor a sword from outside his walls ends him early: his death needs the
        // release, whatever reaches his throne (3,46) before it.
        Event weak = event("Vorzakh killed, weakened", "Vorzakh dead", {north(3, 2, 41, {8})},
                           {"Vorzakh released", "the holders filled"}, {put(3, 12, 46, 16)});
        weak.vials = 5;
        ev.push_back(weak);
        Event full = event("Vorzakh killed at full strength", "Vorzakh dead",
                           {north(3, 2, 41, {8})}, {"Vorzakh released"}, {put(3, 12, 46, 16)});
        full.vials = 9;
        ev.push_back(full);
    }
    ev.push_back(event("the Box", "the Box", {bump(3, 1, 46, {63})}));
    ev.push_back(event("the Oracle", "the ending", {north(1, 58, 20, {13})}, {"the Box"}));

    // A stone placed in its ball while the field is up is stolen to a shelf of the Secret
    // Vault of the Demons, behind the flame gate: the hero must be able to fetch it.
    struct Shelf {
        const char* stone;
        const char* name;
        int column;
    };
    constexpr Shelf kShelves[] = {{"the Amethyst", "Amethyst", 31},
                                  {"the Sapphire stone", "Sapphire", 32},
                                  {"the Diamond", "Diamond", 33},
                                  {"the Emerald", "Emerald", 34},
                                  {"the Ruby stone", "Ruby stone", 35}};
    for (const auto& shelf : kShelves)
        q.refuges.push_back({std::string("the shelf of a stolen ") + shelf.name + " (14," +
                                 std::to_string(shelf.column) + ")",
                             bump(3, 14, shelf.column), shelf.stone});

    // Mine doors: each lands beside its partner door.
    q.jumps = {{{4, 6, 80}, 17, {4, 39, 100}}, {{4, 38, 100}, 17, {4, 6, 81}},
               {{4, 37, 93}, 17, {4, 58, 19}}, {{4, 57, 19}, 17, {4, 38, 93}},
               {{4, 41, 96}, 17, {4, 83, 68}}, {{4, 82, 68}, 17, {4, 40, 96}}};
    q.falls = {{1, 8, {3, 28, 7}}};
    q.coins = {{1, 28, false, 4, 11, "chest"},
               {2, 28, false, 4, 11, "chest"},
               {4, 28, false, 4, 11, "chest"},
               {4, 20, true, 20, 40, "gold vein"}};
    q.vials = {{0, 51, false, 1, 1, "vial"}};
    // A pad crossing costs 50: the worst case keeps one crossing in hand over every payment,
    // and the placed vials one spare over every fight.
    q.coinMargin = 50;
    q.vialMargin = 1;
    q.notes = {"pads are left out: at 50 coins a crossing they are shortcuts, never the only way",
               "the sliding blocks of level 2 count as passable (each strip gives way once from "
               "either side)",
               "fights are won once the foe is reached; the vials are the plan's estimates",
               "Vorzakh is beyond harm until released: his fight needs the release button",
               "the counter set (71,15) of level 2 gives vials without end; they are not counted"};
    q.passable = [](const Place& p, int code, const Deeds& deeds) {
        // Pads are left out: they are shortcuts that cost coins, never the only way.
        if (code == 64 || code == 26 || code == 8) return false;
        if (p.level == 4 && code == 40) return deeds.count("the shovel") > 0;
        // The sliding blocks of level 2 give way when pushed north or south.
        if (p.level == 2 && code == 3 && p.column >= 42 && p.column <= 50 && p.column % 2 == 0 &&
            ((p.row >= 36 && p.row <= 39) || (p.row >= 61 && p.row <= 64)))
            return true;
        return walkable(p.level, code);
    };
    return q;
}

}  // namespace

const Quest& gameQuest() {
    static const Quest quest = buildQuest();
    return quest;
}

Quest questFor(const ContentSet& set) {
    Quest q = gameQuest();
    // Question points open when answered (the riddle 2896 turns into a ladder up); their
    // answers are in the records, which the other rules check.
    for (int level = 1; level <= kLevels; ++level) {
        const auto& b = set.boards[static_cast<std::size_t>(level)];
        if (!b) continue;
        for (int cell = 1; cell <= kCells; ++cell) {
            const int code = b->codes[static_cast<std::size_t>(cell - 1)];
            if (code != 4 && !(code == 23 && (level == 2 || level == 3))) continue;
            const int row = rowOf(cell), column = columnOf(cell);
            const int becomes = level == 2 && cell == 2896 ? 43 : 2;
            Event e = event(
                (code == 23 ? "the deadly question (" : "the question (") + std::to_string(row) +
                    "," + std::to_string(column) + ") of level " + std::to_string(level),
                "", {bump(level, row, column, {code})}, {}, {put(level, row, column, becomes)});
            e.risky = code == 23;
            q.events.push_back(e);
        }
    }
    // Button sets: walls they slide open, icons they place, silent changes.
    for (int level = 1; level <= kLevels; ++level)
        for (const auto& r : set.buttons[static_cast<std::size_t>(level)]) {
            if (r.cell < 1 || r.cell > kCells) continue;
            const int row = rowOf(r.cell), column = columnOf(r.cell);
            for (const auto& s : r.scripts) {
                Write w{};
                if ((s[0] == 4) && s[3] && s[4])
                    w = put(level, s[3], s[4], 2);
                else if (s[0] == 8 && s[3] && s[4])
                    w = put(level, s[3], s[4], s[5]);
                else if (s[0] == 3 && s[1] && s[2])
                    w = put(level, s[1], s[2], s[3]);
                else
                    continue;
                q.events.push_back(event("the button set (" + std::to_string(row) + "," +
                                             std::to_string(column) + ") of level " +
                                             std::to_string(level),
                                         "", {north(level, row, column, {7})}, {}, {w}));
            }
        }
    return q;
}

}  // namespace vz::levelcheck
