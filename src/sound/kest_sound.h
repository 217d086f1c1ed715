#pragma once

namespace vz {

class Wrel_Audio;

// One named operation per common effect, so callers do not repeat sound keys. Each plays
// its sound once with no wait of its own (the registry adds the fixed waits).
class Kest_Sound {
  public:
    explicit Kest_Sound(Wrel_Audio& audio) : audio_(audio) {}

    void ClicksW();
    void ScaleSound();
    void GKS();
    void GDS();
    void Bam();
    void Twirl();
    void HighSound();
    void LowHigh2();
    void LowHigh();
    void KillSound();
    void KeySound();
    void Peak();
    void Field_UpDown(bool bUp);
    void Gate_Sound();
    void Pit_Fall();
    void Get_Box();
    void Announce();
    void Tomb_Open();
    void GetSword();
    void LongFall();

  private:
    Wrel_Audio& audio_;
};

}  // namespace vz
