#pragma once
// How the run-time system state reaches the rest of the program: its music and sound
// requests go to the audio front end, its skin changes to the system graphic, and the
// pictures of both (skin, battle interface, screen frame, faces) come from the game's
// asset folders through the image readers.

#include <string>

#include "base/AssetLookup.h"
#include "state/LGD_System.h"
#include "state/PartyHost.h"

class TLcfSystemGraphic;

class TAudioHarmony;
class TGameAssets;

// The system state's audio requests over the program's audio front end. Names are
// looked up in the "Music" and "Sound" folders of the game's assets (a name found
// nowhere is silence and a warning); without a front end nothing sounds and nothing
// is looked up.
class TSystemAudioHarmony : public TSystemAudio {
 public:
  // Both must outlive the object.
  TSystemAudioHarmony(TAudioHarmony* audio, TGameAssets& assets) : FAudio(audio), FAssets(assets) {}
  void PlayMusic(const std::string& name) override;
  void StopMusic() override;
  void FadeInMusic(int milliseconds) override;
  void FadeOutMusic(int milliseconds) override;
  void SetMusicVolume(int volume) override;
  void SetMusicTempo(int tempo) override;
  void SetMusicBalance(int balance) override;
  void PlaySound(const std::string& name, int volume, int tempo, int balance) override;
  void LoadSound(const std::string& name) override;
  void UnloadSound(const std::string& name) override;
  void StopAllSounds() override;
  int MusicPosition() override;
  bool HasMusicEnded() override;
  // The front end goes before this object: from then on nothing sounds.
  void Detach() { FAudio = nullptr; }
  bool MusicStoppedOrPlayedThrough() override;

 private:
  TAudioHarmony* FAudio;
  TGameAssets& FAssets;
};

// Gives the system graphic its picture loader (the game's assets: a skin that cannot be
// loaded is the built-in one, a frame nothing, unless the assets are strict) and hands
// the system state its skin loader (the system graphic's reload) and its face loader (a
// face that cannot be loaded is none); its database and audio come with its context.
// The objects must outlive the connection; Disconnect before the graphic goes.
void ConnectSystemState(TLcfgSystem& system, TLcfSystemGraphic& graphic, TGameAssets& assets);
void DisconnectSystemState(TLcfgSystem& system);

// What the party and the actors ask of the rest of the program. The faces come from
// the "FaceSet" folder; the party sprite, the events, the screen, the message window
// and the battle answer here as they are built.
class TShellPartyHost : public TPartyHost {
 public:
  explicit TShellPartyHost(TGameAssets& assets) : FAssets(assets) {}
  void LoadFace(TGlintSheet& sheet, const std::string& name, int x, int y) override;

 private:
  TGameAssets& FAssets;
};
