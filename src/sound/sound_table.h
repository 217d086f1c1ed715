/*
 * Lists the game's sound keys with their wave files, as a constant table. Resource_Files adds each
 * file under the resources folder to the checked files, with a wave header's 44 bytes as its least
 * size. The keys' case varies here, but Wrel_Audio upper-cases keys on both registering and
 * lookup, so callers may spell them in any case. Several keys differ from their file names, such
 * as "Rumble" for Rumble1Edit.wav.
 */
#pragma once

namespace vz {

struct SoundEntry {
    // The name Play and Play_Loop look up, compared in upper case.
    const char* key;
    const char* file;  // relative to the resources folder
};

// Every sound effect, in the order they are registered at start-up.
inline constexpr SoundEntry kSoundTable[33] = {
    {"bam", "FX\\bam.wav"},
    {"GKS", "FX\\GKS.wav"},
    {"GDS", "FX\\GDS.wav"},
    {"Twirl", "FX\\Twirl.wav"},
    {"announce", "FX\\announce.wav"},
    {"HighSound", "FX\\HighSound.wav"},
    {"KillSound", "FX\\KillSound.wav"},
    {"LowHigh", "FX\\LowHigh.wav"},
    {"KeySound", "FX\\Keysound.wav"},
    {"GetSword", "FX\\GetSword.wav"},
    {"SCALE", "FX\\Scale.wav"},
    {"GOS", "FX\\GOS.wav"},
    {"PEAK", "FX\\Peak.wav"},
    {"FIELDDOWN", "FX\\FieldDown.wav"},
    {"FIELDUP", "FX\\FieldUp.wav"},
    {"SHAKEIT", "FX\\ShakeIt.wav"},
    {"transvorz", "FX\\transvorz.wav"},
    {"stealbox", "FX\\stealbox.wav"},
    {"DieSound", "FX\\DieSound.wav"},
    {"PitFall", "FX\\PitFall.wav"},
    {"LongFall", "FX\\LongFall.wav"},
    {"DoorSound", "FX\\DoorSound.wav"},
    {"Rumble", "FX\\Rumble1Edit.wav"},
    {"SlideIn1", "FX\\SlideIn1.wav"},
    {"Appear", "FX\\Appear3a.wav"},
    {"Rollem", "FX\\Rollem1a.wav"},
    {"Freeze", "FX\\Freeze1_Edit.wav"},
    {"Teleport", "FX\\freeze1_edit_upndown.wav"},
    {"VAppear", "FX\\tele1_edit.wav"},
    {"Tomb", "FX\\tomb2.wav"},
    {"GetBox", "FX\\get_box_new2.wav"},
    {"ClicksW", "FX\\ClicksW2.wav"},
    {"MoveRock", "FX\\moverock.wav"},
};

}  // namespace vz
