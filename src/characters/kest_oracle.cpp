/*
 * Loads the Oracle's stories as numbered pages from a record file and tells one of them by
 * keyword. Keyword_Index turns the typed subject into a story number. StartDialog shows that
 * story's first page and hides the subject box. Each Continue then shows the next page of the same
 * story, and when there is none it brings the subject box back. Load numbers the pages of a story
 * by counting adjacent records with the same story number, so a story's pages must sit together in
 * the file. current_story_ and current_page_ are the only state carried from StartDialog to
 * Continue.
 */
#include "characters/kest_oracle.h"

#include <algorithm>

#include "characters/record_file.h"
#include "platform/platform.h"
#include "rules/kest_game.h"
#include "shell/frm_main.h"
#include "shell/kest_folders.h"
#include "shell/mod_main.h"

namespace vz {
namespace {

// Index i is story number i, and index 0 is never searched. An entry holding semicolons lists
// alternatives, and any one of them selects that story.
const char* const kKeywords[32] = {
    "*",         "DEMON",        "VORZAKH",       "ADEPT",
    "SCROLL",    "AZAROTH",      "NOSTRAD",       "SKULL",
    "SHOVEL",    "MINE",         "RING",          "SWORD",
    "BOX",       "HOPE",         "KING",          "AGONACES",
    "GARGOYLE",  "KEY",          "ABYSS",         "FIELD",
    "KNOWLEDGE", "INTELLIGENCE", "ENLIGHTENMENT", "CREATIVITY",
    "WISDOM",    "OSWIN",        "RUMOR",         "WAND",
    "PLAYER",    "HAMMER",       "QUESTION",      "LOST;GEM;GEMSTONE;STOLE"};

}  // namespace

int Kest_Oracle::Keyword_Index(const std::string& sUserString) {
    const std::string s = UCase(sUserString);
    // Keywords are tried in index order and the first substring hit wins: "VORZAKH'S DEMON"
    // returns 1 (DEMON), not 2. The match is by substring, so "RINGS" also selects RING.
    for (int i = 1; i <= 31; ++i) {
        const std::string entry = kKeywords[i];
        std::size_t start = 0;
        // A synonym group matches when any of its parts does.
        for (;;) {
            const std::size_t semi = entry.find(';', start);
            // On the last part semi is npos, so semi - start wraps to a huge count and substr
            // takes the rest of the entry.
            if (s.find(entry.substr(start, semi - start)) != std::string::npos) return i;
            if (semi == std::string::npos) break;
            start = semi + 1;
        }
    }
    return 0;
}

void Kest_Oracle::Load() {
    Story.clear();
    RecordFile in(game_, "$WinDiPa.DAT", kRecordBytes);
    if (!in.Readable("stories")) return;
    std::int16_t previous = 0, sequence = 0;
    for (std::size_t r = 0; r < in.Records(); ++r) {
        const std::uint8_t* rec = in.Record(r);
        Kest_Oracle_Data page;
        page.StoryNum = rec[0];
        // The pages of a story follow each other; their number is counted, not stored.
        sequence = page.StoryNum == previous ? static_cast<std::int16_t>(sequence + 1) : 1;
        previous = page.StoryNum;
        page.SequenceNum = sequence;
        page.Line1 = in.Text(rec + 1, r);
        page.Line2 = in.Text(rec + 1 + RecordFile::kFieldBytes, r);
        page.Line3 = in.Text(rec + 1 + 2 * RecordFile::kFieldBytes, r);
        Story.push_back(std::move(page));
    }
}

void Kest_Oracle::RemoveZero() {
    const auto it = std::find_if(Story.begin(), Story.end(),
                                 [](const Kest_Oracle_Data& d) { return d.StoryNum == 0; });
    // Only the first page with story number 0 is erased.
    if (it != Story.end()) Story.erase(it);
}

void Kest_Oracle::Show(const Kest_Oracle_Data& page) {
    Form& frm = game_.P.main;
    frm.Lbl("lblDialog").set_caption(page.Line1 + "\r\n" + page.Line2 + "\r\n" + page.Line3);
    frm.SetFocus(frm.Pic("picInterface"));
    if (game_.Main) game_.Main->Show_Continue();
}

void Kest_Oracle::StartDialog(const std::string& sUserString) {
    Form& frm = game_.P.main;
    const int i = Keyword_Index(sUserString);
    if (i == 0) {
        frm.Lbl("lblDialog").set_caption("I sense nothing on that subject.");
        frm.Txt("txtSubject").set_text("");
        return;
    }
    const auto it = std::find_if(Story.begin(), Story.end(),
                                 [i](const Kest_Oracle_Data& d) { return d.StoryNum == i; });
    // A keyword with no loaded story leaves the panel, the subject box and the current story
    // unchanged.
    if (it == Story.end()) return;
    current_story_ = static_cast<std::int16_t>(i);
    current_page_ = 1;
    Show(*it);
    frm.Txt("txtSubject").set_visible(false);
    frm.Lbl("lblSubject").set_visible(false);
    frm.SetFocus(frm.Pic("picInterface"));
}

void Kest_Oracle::Continue() {
    Form& frm = game_.P.main;
    current_page_ = static_cast<std::int16_t>(current_page_ + 1);
    const auto it = std::find_if(Story.begin(), Story.end(), [this](const Kest_Oracle_Data& d) {
        return d.StoryNum == current_story_ && d.SequenceNum == current_page_;
    });
    if (it != Story.end()) {
        Show(*it);
        return;
    }
    // Past the last page the story is over, and the cleared subject box takes the focus for the
    // next question.
    TextBox& subject = frm.Txt("txtSubject");
    subject.set_text("");
    subject.set_visible(true);
    frm.Lbl("lblSubject").set_visible(true);
    frm.SetFocus(subject);
}

}  // namespace vz
