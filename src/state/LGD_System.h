#pragma once
// The saved, game-wide state that belongs to no map, party member or event: the
// running scene, the frame counter, switches and variables, message options and the
// face of the next message, the music playing and the music to come back to, the
// game's overrides of the database's system settings, and the permissions.
//
// Every override follows one rule: its slot is empty (or 255) while the database's
// setting applies, and setting it to the database's own value empties it again, so a
// saved game keeps following later changes of the database.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "database/LD_System.h"
#include "graphics/GlintSheet.h"
#include "records/Catalog.h"
#include "state/GameContext.h"

// What the system state asks of the audio front end. Names are asset names from the
// game data; the implementation resolves them in the "Music" and "Sound" folders.
class TSystemAudio {
 public:
  virtual ~TSystemAudio() = default;
  virtual void PlayMusic(const std::string& name) = 0;
  virtual void StopMusic() = 0;
  virtual void FadeInMusic(int milliseconds) = 0;
  virtual void FadeOutMusic(int milliseconds) = 0;
  virtual void SetMusicVolume(int volume) = 0;
  virtual void SetMusicTempo(int tempo) = 0;
  virtual void SetMusicBalance(int balance) = 0;
  virtual void PlaySound(const std::string& name, int volume, int tempo, int balance) = 0;
  virtual void LoadSound(const std::string& name) = 0;
  virtual void UnloadSound(const std::string& name) = 0;
  virtual void StopAllSounds() {}
  // Where the music is (MIDI ticks, or seconds for other music), and whether it has
  // reached its end at least once; what event scripts may ask.
  virtual int MusicPosition() { return 0; }
  virtual bool HasMusicEnded() { return false; }
  // The music is not playing or has played through once (the inn waits for it).
  virtual bool MusicStoppedOrPlayedThrough() { return true; }
};

// The window skin to show: the system graphic loads it.
struct TSkinRequest {
  std::string SystemName;
  std::string System2Name;
  std::string FrameName;  // empty: no screen frame
  int32_t Stretch = 0;
  int32_t Font = 0;
};

class TLcfgSystem : public TCatalogBaseItem {
 public:
  // Switch and variable IDs come from scripts and saves. The arrays grow on demand up
  // to these counts (far beyond any real game); IDs above them read as 0 and ignore
  // writes, so a stray ID cannot ask for gigabytes.
  static constexpr int32_t MaxSwitches = 1000000;
  static constexpr int32_t MaxVariables = 1000000;
  static constexpr int32_t FaceCells = 16;

  enum TMusicKind { mkTitle, mkBattle, mkVictory, mkInn, mkBoat, mkShip, mkAirship, mkGameOver, MusicKinds };
  enum { SystemSounds = 12, Transitions = 6 };

  // Saved fields.
  uint8_t CurrentScene = 0;
  int32_t FrameCount = 0;
  std::string SkinOverride;
  int32_t SkinStretchOverride = 0;
  int32_t FontOverride = 0;
  int32_t SwitchCount = 0;
  std::string Switches;  // SwitchCount bytes, 0 off, 1 on
  int32_t VariableCount = 0;
  std::string Variables;  // VariableCount signed 32-bit little-endian values
  int32_t MessageTransparent = 0;
  int32_t MessagePosition = 2;
  uint8_t MessageAvoidsParty = 1;
  uint8_t MessageKeepsEventsMoving = 0;
  std::string FaceName;
  int32_t FaceIndex = 0;
  int32_t FaceRight = 0;
  uint8_t FaceFlipped = 0;
  uint8_t FacePending = 0;
  uint8_t Flag61 = 0;
  std::array<TLcfMusic, MusicKinds> MusicOverride;
  TLcfMusic CurrentMusic, ReturnMusic, PreBattleMusic, MemorizedMusic;
  std::array<TLcfSound, SystemSounds> SoundOverride;
  std::array<uint8_t, Transitions> TransitionOverride{};
  uint8_t TeleportAllowed = 1;
  uint8_t EscapeAllowed = 1;
  uint8_t SaveAllowed = 1;
  uint8_t MenuAllowed = 1;
  std::string BattleBackOverride;
  int32_t SaveCount = 0;
  int32_t LastSaveSlot = 1;
  uint8_t BattleWaitMode = 0;

  // Not saved.
  bool MusicStopped = false;
  TGlintSheet FaceSheet;  // 48 x 48, transparent

  // Where the settings come from and the sounds go: the context's database and audio
  // requests. Without a database the database's settings are those of a fresh one;
  // without audio nothing sounds. The pictures go through the loaders below.
  TGameContext* Context = nullptr;
  std::function<void(const TSkinRequest&)> SkinLoader;
  // Loads the 48 x 48 cell at (x, y) of a face sheet from the "FaceSet" folder
  // (errors raised); set by the owner. Without one the face stays clear.
  std::function<void(TGlintSheet& sheet, const std::string& name, int x, int y)> FaceLoader;

  TLcfgSystem();
  ~TLcfgSystem() override;

  // A new game: every field to its start value, then the skin, the system sounds and the face.
  void Reset() override;
  const TCatalogFields* Fields() const override;

  uint32_t Frames() const { return static_cast<uint32_t>(FrameCount); }
  void CountFrame() { FrameCount = static_cast<int32_t>(static_cast<uint32_t>(FrameCount) + 1u); }

  // Switches and variables, 1-based.
  uint8_t GetSwitch(int32_t id) const;
  void SetSwitch(int32_t id, uint8_t value);
  int32_t GetVariable(int32_t id) const;
  void SetVariable(int32_t id, int32_t value);
  void ResizeSwitches(int32_t count);
  void ResizeVariables(int32_t count);

  // Effective musics, sounds and transitions, and their setters.
  const TLcfMusic& Music(int kind) const;
  void SetMusic(int kind, const TLcfMusic& music);
  const TLcfMusic& TitleMusic() const { return Music(mkTitle); }
  const TLcfMusic& BattleMusic() const { return Music(mkBattle); }
  const TLcfMusic& VictoryMusic() const { return Music(mkVictory); }
  const TLcfMusic& InnMusic() const { return Music(mkInn); }
  const TLcfMusic& BoatMusic() const { return Music(mkBoat); }
  const TLcfMusic& ShipMusic() const { return Music(mkShip); }
  const TLcfMusic& AirshipMusic() const { return Music(mkAirship); }
  const TLcfMusic& GameOverMusic() const { return Music(mkGameOver); }
  const TLcfSound& SystemSound(int k) const;
  void SetSystemSound(int k, const TLcfSound& sound);
  uint8_t Transition(int k) const;
  void SetTransition(int k, uint8_t value);

  // The window skin.
  void SetSkin(const std::string& name, int32_t stretch, int32_t font);
  const std::string& SkinName() const;
  int32_t SkinStretch() const;
  int32_t SkinFont() const;
  void ApplySkin();

  // Music and sound requests ("(OFF)" is silence).
  void PlayMusic(const TLcfMusic& music, bool force = false);
  void StopMusic();
  void FadeOutMusic(int milliseconds);
  void PlaySound(const TLcfSound& sound);
  void StopAllSounds() {
    if (Audio()) Audio()->StopAllSounds();
  }
  void RememberMusic() { ReturnMusic.Assign(CurrentMusic); }
  void PreloadSystemSounds();

  // The face of the next messages.
  void SetFace(const std::string& name, int32_t index, bool right, bool flipped);
  void LoadFace();
  bool HasFace() const { return !FaceName.empty() && FacePending; }

 protected:
  void AfterLoad() override;
  void BeforeSave() override;

 private:
  const TLcfSystem& Db() const;
  TSystemAudio* Audio() const { return Context ? Context->Audio : nullptr; }
  void ResetFields();
};

extern const char* const kMusicOff;
