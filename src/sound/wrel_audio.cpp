/*
 * Keeps a map from upper-cased key to wave file. Add fills the map, and Path resolves a key
 * through it. Play and Play_Loop hand the resolved file to the platform's sound and record it as
 * current_. Play then waits through Pause, so every sound wait runs on the pause timer and ends
 * early when skip_waits is set.
 */
#include "sound/wrel_audio.h"

#include "platform/platform.h"
#include "platform/text1252.h"
#include "shell/mod_main.h"

namespace vz {

bool Wrel_Audio::Add(const std::string& sWAVFileSpec, const std::string& sSoundKey) {
    // emplace leaves an existing entry untouched, and its second member is false on a duplicate.
    if (!registry_.emplace(UCase(sSoundKey), sWAVFileSpec).second) {
        p_.Warn("sound \"" + sSoundKey + "\" is registered twice; the first file is kept");
        return false;
    }
    return true;
}

const std::string* Wrel_Audio::Path(const std::string& sSoundKey) const {
    const auto it = registry_.find(UCase(sSoundKey));
    return it == registry_.end() ? nullptr : &it->second;
}

std::int32_t Wrel_Audio::Fixed_Wait(const std::string& sSoundKey) {
    static const std::map<std::string, std::int32_t> kWaits = {
        {"TOMB", 7157},     {"SHAKEIT", 150},  {"GETBOX", 340},     {"PITFALL", 2500},
        {"LONGFALL", 6000}, {"FIELDUP", 1644}, {"FIELDDOWN", 1644}, {"HIGHSOUND", 98},
        {"DOORSOUND", 700}, {"CLICKSW", 1239}};
    // For example, "PitFall" is looked up as "PITFALL" and gives 2500.
    const auto it = kWaits.find(UCase(sSoundKey));
    return it == kWaits.end() ? -1 : it->second;
}

void Wrel_Audio::Play(const std::string& sSoundKey, std::int32_t lWaitMilliseconds) {
    const std::int32_t fixed = Fixed_Wait(sSoundKey);
    // A fixed wait overrides the caller's: Play("TOMB", 0) waits 7157 ms, and Play("GKS", 300)
    // waits 300.
    const std::int32_t wait = fixed >= 0 ? fixed : lWaitMilliseconds;
    if (const std::string* file = Path(sSoundKey)) {
        current_ = *file;
        p_.sound.Play(*file);
    } else {
        // The scene still waits, so what follows on screen keeps its pace without the sound.
        p_.Warn("sound \"" + sSoundKey + "\" is not registered");
    }
    // A wait of 0 or less plays without pausing.
    if (wait > 0) Pause(p_, wait);
}

void Wrel_Audio::Play_Loop(const std::string& sSoundKey) {
    if (const std::string* file = Path(sSoundKey)) {
        current_ = *file;
        p_.sound.Loop(*file);
    } else {
        p_.Warn("sound \"" + sSoundKey + "\" is not registered");
    }
}

void Wrel_Audio::Play_Stop() {
    p_.sound.Stop();
}

}  // namespace vz
