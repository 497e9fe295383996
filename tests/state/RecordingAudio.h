#pragma once
// Records what the system state asks of the audio front end, one line per call.

#include <string>
#include <vector>

#include "state/LGD_System.h"

class TRecordingAudio : public TSystemAudio {
 public:
  // Grows by one entry per call and is never cleared by this class.
  std::vector<std::string> Calls;
  void PlayMusic(const std::string& name) override { Calls.push_back("play " + name); }
  void StopMusic() override { Calls.push_back("stop"); }
  void FadeInMusic(int ms) override { Calls.push_back("fadein " + std::to_string(ms)); }
  void FadeOutMusic(int ms) override { Calls.push_back("fadeout " + std::to_string(ms)); }
  void SetMusicVolume(int v) override { Calls.push_back("volume " + std::to_string(v)); }
  void SetMusicTempo(int t) override { Calls.push_back("tempo " + std::to_string(t)); }
  void SetMusicBalance(int b) override { Calls.push_back("balance " + std::to_string(b)); }
  void PlaySound(const std::string& name, int volume, int tempo, int balance) override {
    // The fields are joined by single spaces in the order name, volume, tempo, balance, so a call
    // with "Hit", 100, 100, 50 records "sound Hit 100 100 50".
    Calls.push_back("sound " + name + " " + std::to_string(volume) + " " + std::to_string(tempo) + " " +
                    std::to_string(balance));
  }
  void LoadSound(const std::string& name) override { Calls.push_back("load " + name); }
  void UnloadSound(const std::string& name) override { Calls.push_back("unload " + name); }
  void StopAllSounds() override { Calls.push_back("stop sounds"); }
};
