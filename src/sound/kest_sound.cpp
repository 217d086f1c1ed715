/*
 * Plays named game effects, each through Wrel_Audio::Play under a fixed key with a requested wait
 * of 0. Any pause comes from the fixed waits Wrel_Audio keeps for keys such as TOMB or PITFALL.
 * Keys are matched ignoring case, so "TOMB" finds the sound registered as "Tomb".
 */
#include "sound/kest_sound.h"

#include "sound/wrel_audio.h"

namespace vz {

void Kest_Sound::ClicksW() {
    audio_.Play("ClicksW", 0);
}
void Kest_Sound::ScaleSound() {
    audio_.Play("SCALE", 0);
}
void Kest_Sound::GKS() {
    audio_.Play("GKS", 0);
}
void Kest_Sound::GDS() {
    audio_.Play("GDS", 0);
}
// Bam plays the "SHAKEIT" key, which has a fixed 150 ms wait.
void Kest_Sound::Bam() {
    audio_.Play("SHAKEIT", 0);
}
void Kest_Sound::Twirl() {
    audio_.Play("Twirl", 0);
}
void Kest_Sound::HighSound() {
    audio_.Play("HighSound", 0);
}
// LowHigh2 plays the sound registered as "bam".
void Kest_Sound::LowHigh2() {
    audio_.Play("BAM", 0);
}
void Kest_Sound::LowHigh() {
    audio_.Play("LowHigh", 0);
}
void Kest_Sound::KillSound() {
    audio_.Play("KillSound", 0);
}
void Kest_Sound::KeySound() {
    audio_.Play("KeySound", 0);
}
void Kest_Sound::Peak() {
    audio_.Play("PEAK", 0);
}
// Both keys carry the same fixed 1644 ms wait.
void Kest_Sound::Field_UpDown(bool bUp) {
    audio_.Play(bUp ? "FIELDUP" : "FIELDDOWN", 0);
}
void Kest_Sound::Gate_Sound() {
    audio_.Play("DoorSound", 0);
}
void Kest_Sound::Pit_Fall() {
    audio_.Play("PitFall", 0);
}
void Kest_Sound::Get_Box() {
    audio_.Play("GETBOX", 0);
}
void Kest_Sound::Announce() {
    audio_.Play("Announce", 0);
}
void Kest_Sound::Tomb_Open() {
    audio_.Play("TOMB", 0);
}
void Kest_Sound::GetSword() {
    audio_.Play("GetSword", 0);
}
void Kest_Sound::LongFall() {
    audio_.Play("LongFall", 0);
}

}  // namespace vz
