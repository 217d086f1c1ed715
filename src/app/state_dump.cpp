/*
 * Builds the platform's part of a test snapshot as JSON. DumpPlatform first walks the main form's
 * controls through DumpControls, which files each control by its kind under a group keyed by the
 * control's name (labels, pictures, lists and the rest), with only the fields tests compare for
 * that kind. It then adds the form's caption, focus and visibility, the help window's visibility,
 * both clock values, the log of message boxes with their answers, the sound log with paths taken
 * relative to the program folder, and the platform's warnings. ColorText gives the "#RRGGBB" form
 * used for label colours.
 */
#include "app/state_dump.h"

#include <cstdio>

#include "platform/crc32.h"

namespace vz {
namespace {

// Any answer other than these three is written as an empty string.
const char* AnswerText(BoxAnswer a) {
    switch (a) {
        case BoxAnswer::Ok:
            return "OK";
        case BoxAnswer::Yes:
            return "Yes";
        case BoxAnswer::No:
            return "No";
        default:
            return "";
    }
}

void DumpControls(const Form& form, Json& out) {
    for (const auto& c : form.controls()) {
        const std::string& n = c->name();
        switch (c->kind()) {
            case ControlKind::Label: {
                Json& l = out["labels"][n];
                l["caption"] = c->caption();
                l["color"] = ColorText(c->fore_color());
                l["visible"] = c->visible();
                break;
            }
            case ControlKind::Frame:
                out["frames"][n]["visible"] = c->visible();
                break;
            case ControlKind::Picture: {
                Json& pic = out["pictures"][n];
                pic["visible"] = c->visible();
                pic["left"] = c->left();
                pic["top"] = c->top();
                // A fingerprint of the pixels, so a test can tell that a picture changed.
                const Surface& surf = static_cast<const PictureBox&>(*c).surface();
                pic["crc32"] =
                    Crc32Hex(surf.argb(), static_cast<std::size_t>(surf.width()) *
                                              static_cast<std::size_t>(surf.height()) * 4);
                break;
            }
            case ControlKind::Image:
                out["images"][n]["visible"] = c->visible();
                break;
            case ControlKind::TextBox: {
                const auto& t = static_cast<const TextBox&>(*c);
                Json& j = out["textboxes"][n];
                j["text"] = t.text();
                j["tag"] = t.tag();
                j["enabled"] = t.enabled();
                j["visible"] = t.visible();
                break;
            }
            case ControlKind::ListBox: {
                const auto& l = static_cast<const ListBox&>(*c);
                Json& j = out["lists"][n];
                Json::Array items;
                for (const auto& it : l.items()) items.emplace_back(it.text);
                j["items"] = std::move(items);
                j["index"] = l.list_index();
                break;
            }
            case ControlKind::Button: {
                Json& j = out["buttons"][n];
                j["caption"] = c->caption();
                j["enabled"] = c->enabled();
                break;
            }
            case ControlKind::Timer: {
                const auto& t = static_cast<const Timer&>(*c);
                Json& j = out["timers"][n];
                j["enabled"] = t.enabled();
                // The interval is narrowed to int before it goes into the snapshot.
                j["interval"] = static_cast<int>(t.interval());
                break;
            }
        }
    }
}

}  // namespace

std::string ColorText(Rgb c) {
    // Eight bytes hold the "#", six hex digits and the terminating NUL; red 255, green 128 and
    // blue 0 give "#FF8000".
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X", Red(c), Green(c), Blue(c));
    return buf;
}

void DumpPlatform(const Platform& p, Json& out) {
    DumpControls(p.main, out);
    out["form"]["caption"] = p.main.caption();
    // An empty string stands for no focused control.
    out["form"]["focus"] = p.main.focus() ? p.main.focus()->name() : "";
    out["form"]["visible"] = p.main.visible();
    out["help"]["visible"] = p.help.visible();
    out["clock"]["now_ms"] = p.clock.now_ms;
    out["clock"]["origin_epoch_ms"] = p.clock.origin_epoch_ms;

    Json::Array boxes;
    for (const auto& b : p.loop.box_log()) {
        Json j;
        j["title"] = b.title;
        j["text"] = b.text;
        j["answer"] = AnswerText(b.answer);
        // Every kind of buttons other than Ok is written as "YesNo".
        j["buttons"] = b.buttons == BoxButtons::Ok ? "OK" : "YesNo";
        j["opened_ms"] = b.opened_ms;
        boxes.push_back(std::move(j));
    }
    out["boxes"] = std::move(boxes);
    Json::Array sounds;
    for (const auto& s : p.sound.log()) {
        Json j;
        j["time_ms"] = s.time_ms;
        j["op"] = s.op;
        // Named from the program folder, so runs on two machines dump alike.
        const std::string& app = p.files.application();
        // A path that starts with the program folder loses that prefix; any other path is kept
        // whole.
        j["file"] = s.file.compare(0, app.size(), app) == 0 ? s.file.substr(app.size()) : s.file;
        sounds.push_back(std::move(j));
    }
    out["sounds"] = std::move(sounds);
    Json::Array warnings;
    for (const auto& w : p.warnings) warnings.push_back(w);
    out["warnings"] = std::move(warnings);
}

}  // namespace vz
