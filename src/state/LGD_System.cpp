/*
 * Holds the game-wide state that saves keep: switches and variables in byte blocks, message and
 * menu flags, the face shown with messages, and overrides of the database's music, system sounds,
 * transitions and window skin. Each override has a marker (an empty name, or 255 for transitions)
 * meaning the database's setting applies. Each setter stores that marker when the value equals the
 * database's, so a later database change shows. Db falls back to a default-constructed record when
 * there is no database. Audio, the skin loader and the face loader are called only when present.
 */
#include "state/LGD_System.h"

#include <algorithm>
#include <cstring>

#include "database/LD_DataBase.h"

// A music or sound name meaning silence: it stops the music, and is never loaded or played as a
// sound.
const char* const kMusicOff = "(OFF)";

namespace {
const TLcfSystem& FreshDataBaseSystem() {
  static const TLcfSystem system;
  return system;
}

// The database's record behind each override slot, in slot order.
const TLcfMusic& DbMusic(const TLcfSystem& db, int kind) {
  // Entry k must be the database record for override slot k; callers check or clamp kind to 0 to
  // MusicKinds - 1 first.
  const TLcfMusic* const musics[TLcfgSystem::MusicKinds] = {
      &db.TitleMusic, &db.BattleMusic, &db.VictoryMusic, &db.InnMusic,
      &db.BoatMusic,  &db.ShipMusic,   &db.AirshipMusic, &db.GameOverMusic};
  return *musics[kind];
}

const TLcfSound& DbSound(const TLcfSystem& db, int k) {
  // The same rule holds for system sounds; slots 0 to 3 are the cursor, decision, cancel and
  // buzzer sounds, the ones kept loaded.
  const TLcfSound* const sounds[TLcfgSystem::SystemSounds] = {
      &db.CursorSound,       &db.DecisionSound, &db.CancelSound,        &db.BuzzerSound,
      &db.BattleStartSound,  &db.EscapeSound,   &db.EnemyAttackSound,   &db.EnemyDamagedSound,
      &db.ActorDamagedSound, &db.DodgeSound,    &db.EnemyDefeatedSound, &db.ItemUsedSound};
  return *sounds[k];
}

void EmptyMusic(TLcfMusic& music) {
  // The name is cleared after Reset because an empty name is what Music and SystemSound read as no
  // override, whatever Reset leaves in it.
  music.Reset();
  music.Name.clear();
}

void EmptySound(TLcfSound& sound) {
  sound.Reset();
  sound.Name.clear();
}
}  // namespace

TLcfgSystem::TLcfgSystem() {
  // The face sheet needs its size and transparency before Reset, whose LoadFace clears and draws
  // into it.
  FaceSheet.SetSize(48, 48);
  FaceSheet.Transparent = true;
  Reset();
}

TLcfgSystem::~TLcfgSystem() = default;

const TLcfSystem& TLcfgSystem::Db() const {
  return Context && Context->DataBase ? Context->DataBase->System : FreshDataBaseSystem();
}

void TLcfgSystem::ResetFields() {
  TCatalogBaseItem::Reset();
  Switches.shrink_to_fit();
  Variables.shrink_to_fit();
  MusicStopped = false;
  // Empty override slots: the database's setting applies.
  for (TLcfMusic& m : MusicOverride) EmptyMusic(m);
  for (TLcfSound& s : SoundOverride) EmptySound(s);
}

void TLcfgSystem::Reset() {
  // Fields come first, so the skin, preloaded sounds and face are rebuilt from the reset values.
  ResetFields();
  ApplySkin();
  PreloadSystemSounds();
  LoadFace();
}

#define MUSIC_OVERRIDE(field, index, name) \
  Lcf::NoReset(LCF_ELEMENT(Record, field, MusicOverride, index, name))
#define SOUND_OVERRIDE(field, index, name) \
  Lcf::NoReset(LCF_ELEMENT(Record, field, SoundOverride, index, name))
#define TRANSITION_OVERRIDE(field, index, name) \
  LCF_ELEMENT(Fixed, field, TransitionOverride, index, 255, name)

const TCatalogFields* TLcfgSystem::Fields() const {
  using Self = TLcfgSystem;
  // The counts in 31 and 33 are stored in chunks of their own beside blocks 32 and 34; AfterLoad
  // makes the blocks agree with them.
  static const TCatalogFields fields{
      LCF_FIXED(1, CurrentScene, 0),
      LCF_INT(11, FrameCount, 0),
      LCF_STRING_ALWAYS(21, SkinOverride),
      LCF_INT(22, SkinStretchOverride, 0),
      LCF_INT(23, FontOverride, 0),
      LCF_COUNT(31, SwitchCount, 0, 32, 1),
      LCF_BLOCK(32, Switches, TChunkHint::Bytes8),
      LCF_COUNT(33, VariableCount, 0, 34, 4),
      LCF_BLOCK(34, Variables, TChunkHint::Ints32),
      LCF_INT(41, MessageTransparent, 0),
      LCF_INT(42, MessagePosition, 2),
      LCF_BYTE(43, MessageAvoidsParty, 1),
      LCF_BYTE(44, MessageKeepsEventsMoving, 0),
      LCF_STRING_ALWAYS(51, FaceName),
      LCF_INT(52, FaceIndex, 0),
      LCF_INT(53, FaceRight, 0),
      LCF_BYTE(54, FaceFlipped, 0),
      LCF_BYTE(55, FacePending, 0),
      LCF_BYTE(61, Flag61, 0),
      MUSIC_OVERRIDE(71, mkTitle, "TitleMusicOverride"),
      MUSIC_OVERRIDE(72, mkBattle, "BattleMusicOverride"),
      MUSIC_OVERRIDE(73, mkVictory, "VictoryMusicOverride"),
      MUSIC_OVERRIDE(74, mkInn, "InnMusicOverride"),
      LCF_RECORD(75, CurrentMusic),
      LCF_RECORD(76, ReturnMusic),
      LCF_RECORD(77, PreBattleMusic),
      LCF_RECORD(78, MemorizedMusic),
      MUSIC_OVERRIDE(79, mkBoat, "BoatMusicOverride"),
      MUSIC_OVERRIDE(80, mkShip, "ShipMusicOverride"),
      MUSIC_OVERRIDE(81, mkAirship, "AirshipMusicOverride"),
      MUSIC_OVERRIDE(82, mkGameOver, "GameOverMusicOverride"),
      SOUND_OVERRIDE(91, 0, "CursorSoundOverride"),
      SOUND_OVERRIDE(92, 1, "DecisionSoundOverride"),
      SOUND_OVERRIDE(93, 2, "CancelSoundOverride"),
      SOUND_OVERRIDE(94, 3, "BuzzerSoundOverride"),
      SOUND_OVERRIDE(95, 4, "BattleStartSoundOverride"),
      SOUND_OVERRIDE(96, 5, "EscapeSoundOverride"),
      SOUND_OVERRIDE(97, 6, "EnemyAttackSoundOverride"),
      SOUND_OVERRIDE(98, 7, "EnemyDamagedSoundOverride"),
      SOUND_OVERRIDE(99, 8, "ActorDamagedSoundOverride"),
      SOUND_OVERRIDE(100, 9, "DodgeSoundOverride"),
      SOUND_OVERRIDE(101, 10, "EnemyDefeatedSoundOverride"),
      SOUND_OVERRIDE(102, 11, "ItemUsedSoundOverride"),
      TRANSITION_OVERRIDE(111, 0, "TeleportEraseOverride"),
      TRANSITION_OVERRIDE(112, 1, "TeleportShowOverride"),
      TRANSITION_OVERRIDE(113, 2, "BattleStartEraseOverride"),
      TRANSITION_OVERRIDE(114, 3, "BattleStartShowOverride"),
      TRANSITION_OVERRIDE(115, 4, "BattleEndEraseOverride"),
      TRANSITION_OVERRIDE(116, 5, "BattleEndShowOverride"),
      LCF_BYTE(121, TeleportAllowed, 1),
      LCF_BYTE(122, EscapeAllowed, 1),
      LCF_BYTE(123, SaveAllowed, 1),
      LCF_BYTE(124, MenuAllowed, 1),
      LCF_STRING_ALWAYS(125, BattleBackOverride),
      LCF_INT(131, SaveCount, 0),
      LCF_INT(132, LastSaveSlot, 1),
      LCF_BYTE(140, BattleWaitMode, 0),
  };
  return &fields;
}

void TLcfgSystem::AfterLoad() {
  // Counts are stored apart from their blocks and may disagree with them or with
  // reason: the arrays hold exactly the (limited) count, missing entries reading 0.
  SwitchCount = std::clamp(SwitchCount, 0, MaxSwitches);
  Switches.resize(static_cast<size_t>(SwitchCount), '\0');
  VariableCount = std::clamp(VariableCount, 0, MaxVariables);
  // A stored VariableCount of 3 with a 20-byte block keeps 12 bytes and drops the rest. A count of
  // 5 with an 8-byte block pads it with 12 zero bytes.
  Variables.resize(static_cast<size_t>(VariableCount) * 4, '\0');
  ApplySkin();
  LoadFace();
}

void TLcfgSystem::BeforeSave() {
  // The counts are rewritten from the blocks, so the saved counts match what is saved beside them.
  SwitchCount = static_cast<int32_t>(Switches.size());
  VariableCount = static_cast<int32_t>(Variables.size() / 4);
}

// ---------------------------------------------------------------- switches and variables

uint8_t TLcfgSystem::GetSwitch(int32_t id) const {
  // Ids are 1-based; any id outside 1 to SwitchCount reads as off.
  if (id < 1 || id > SwitchCount) return 0;
  return static_cast<uint8_t>(Switches[static_cast<size_t>(id - 1)]);
}

void TLcfgSystem::SetSwitch(int32_t id, uint8_t value) {
  // Setting grows the block up to the id, zero-filling the gap: with 10 switches, setting id 15
  // gives 15, with ids 11 to 14 off. Ids beyond MaxSwitches are ignored.
  if (id < 1 || id > MaxSwitches) return;
  if (id > SwitchCount) ResizeSwitches(id);
  Switches[static_cast<size_t>(id - 1)] = static_cast<char>(value);
}

int32_t TLcfgSystem::GetVariable(int32_t id) const {
  if (id < 1 || id > VariableCount) return 0;
  int32_t value;
  // Each variable takes 4 bytes of the string in native byte order, so id 3 sits at offsets 8 to
  // 11. memcpy avoids reading an int through an unaligned char buffer.
  std::memcpy(&value, Variables.data() + static_cast<size_t>(id - 1) * 4, 4);
  return value;
}

void TLcfgSystem::SetVariable(int32_t id, int32_t value) {
  if (id < 1 || id > MaxVariables) return;
  if (id > VariableCount) ResizeVariables(id);
  std::memcpy(Variables.data() + static_cast<size_t>(id - 1) * 4, &value, 4);
}

void TLcfgSystem::ResizeSwitches(int32_t count) {
  SwitchCount = std::clamp(count, 0, MaxSwitches);
  Switches.resize(static_cast<size_t>(SwitchCount), '\0');
}

void TLcfgSystem::ResizeVariables(int32_t count) {
  VariableCount = std::clamp(count, 0, MaxVariables);
  Variables.resize(static_cast<size_t>(VariableCount) * 4, '\0');
}

// ---------------------------------------------------------------- overrides

const TLcfMusic& TLcfgSystem::Music(int kind) const {
  kind = std::clamp(kind, 0, MusicKinds - 1);
  return MusicOverride[kind].Name.empty() ? DbMusic(Db(), kind) : MusicOverride[kind];
}

void TLcfgSystem::SetMusic(int kind, const TLcfMusic& music) {
  if (kind < 0 || kind >= MusicKinds) return;
  // A value matching the database's record stores no override, so a later database change shows.
  if (music.SameAs(DbMusic(Db(), kind)))
    EmptyMusic(MusicOverride[kind]);
  else
    MusicOverride[kind].Assign(music);
}

const TLcfSound& TLcfgSystem::SystemSound(int k) const {
  k = std::clamp(k, 0, SystemSounds - 1);
  return SoundOverride[k].Name.empty() ? DbSound(Db(), k) : SoundOverride[k];
}

void TLcfgSystem::SetSystemSound(int k, const TLcfSound& sound) {
  if (k < 0 || k >= SystemSounds) return;
  // The cursor, decision, cancel and buzzer sounds stay loaded in reserved channels.
  TSystemAudio* audio = k < 4 ? Audio() : nullptr;
  // The old effective sound is unloaded before the slot changes, and the new one is loaded after.
  // Both are read through SystemSound, so whichever of the override or the database record applies
  // is the one released and loaded; the silence name is skipped both times.
  if (audio && SystemSound(k).Name != kMusicOff) audio->UnloadSound(SystemSound(k).Name);
  if (sound.SameAs(DbSound(Db(), k)))
    EmptySound(SoundOverride[k]);
  else
    SoundOverride[k].Assign(sound);
  if (audio && SystemSound(k).Name != kMusicOff) audio->LoadSound(SystemSound(k).Name);
}

uint8_t TLcfgSystem::Transition(int k) const {
  if (k < 0 || k >= Transitions) return 0;
  // 255 in a slot means the database's transition applies.
  return TransitionOverride[k] == 255 ? Db().Transitions[k] : TransitionOverride[k];
}

void TLcfgSystem::SetTransition(int k, uint8_t value) {
  if (k < 0 || k >= Transitions) return;
  TransitionOverride[k] = value == Db().Transitions[k] ? 255 : value;
}

// ---------------------------------------------------------------- skin

void TLcfgSystem::SetSkin(const std::string& name, int32_t stretch, int32_t font) {
  const TLcfSystem& db = Db();
  // The three values count as one override: if all equal the database's, all three are cleared;
  // any difference stores all three.
  if (name == db.SystemName && stretch == db.WindowTiled && font == db.SecondFont) {
    SkinOverride.clear();
    SkinStretchOverride = 0;
    FontOverride = 0;
  } else {
    SkinOverride = name;
    SkinStretchOverride = stretch;
    FontOverride = font;
  }
  ApplySkin();
}

const std::string& TLcfgSystem::SkinName() const {
  // The stretch and font overrides apply only while a skin name override is present.
  return SkinOverride.empty() ? Db().SystemName : SkinOverride;
}

int32_t TLcfgSystem::SkinStretch() const {
  return SkinOverride.empty() ? Db().WindowTiled : SkinStretchOverride;
}

int32_t TLcfgSystem::SkinFont() const {
  return SkinOverride.empty() ? Db().SecondFont : FontOverride;
}

void TLcfgSystem::ApplySkin() {
  // With no loader set, nothing is requested; the values stay for the next call.
  if (!SkinLoader) return;
  const TLcfSystem& db = Db();
  TSkinRequest request;
  request.SystemName = SkinName();
  request.System2Name = db.System2Name;
  // The frame is requested only when the database turns the whole-screen frame on.
  if (db.FrameWholeScreen != 0) request.FrameName = db.FrameName;
  request.Stretch = SkinStretch();
  request.Font = SkinFont();
  SkinLoader(request);
}

// ---------------------------------------------------------------- music and sound

void TLcfgSystem::PlayMusic(const TLcfMusic& music, bool force) {
  TSystemAudio* audio = Audio();
  // The track restarts only when forced, after a stop or fade, or when its name differs. With the
  // same name it keeps playing, and only volume, tempo and balance change.
  if (audio && (force || MusicStopped || music.Name != CurrentMusic.Name)) {
    if (music.Name == kMusicOff) {
      audio->StopMusic();
    } else {
      audio->PlayMusic(music.Name);
      audio->FadeInMusic(music.FadeTime);
    }
  }
  if (audio) {
    audio->SetMusicVolume(music.Volume);
    audio->SetMusicTempo(music.Tempo);
    audio->SetMusicBalance(music.Balance);
  }
  if (&music != &CurrentMusic) CurrentMusic.Assign(music);
  MusicStopped = false;
}

void TLcfgSystem::StopMusic() {
  if (Audio()) Audio()->StopMusic();
  // Set even without audio, so the next PlayMusic restarts even the same track.
  MusicStopped = true;
}

void TLcfgSystem::FadeOutMusic(int milliseconds) {
  if (MusicStopped) return;
  if (Audio()) Audio()->FadeOutMusic(milliseconds);
  MusicStopped = true;
}

void TLcfgSystem::PlaySound(const TLcfSound& sound) {
  TSystemAudio* audio = Audio();
  if (sound.Name == kMusicOff || !audio) return;
  audio->PlaySound(sound.Name, sound.Volume, sound.Tempo, sound.Balance);
}

void TLcfgSystem::PreloadSystemSounds() {
  TSystemAudio* audio = Audio();
  if (!audio) return;
  for (int k = 0; k < 4; ++k) {
    const TLcfSound& sound = SystemSound(k);
    if (sound.Name != kMusicOff) audio->LoadSound(sound.Name);
  }
}

// ---------------------------------------------------------------- face

void TLcfgSystem::SetFace(const std::string& name, int32_t index, bool right, bool flipped) {
  FaceName = name;
  FaceIndex = index;
  FaceRight = right ? 1 : 0;
  FaceFlipped = flipped ? 1 : 0;
  LoadFace();
}

void TLcfgSystem::LoadFace() {
  // The index comes from scripts and saves: a cell outside the sheet's 4 x 4 is
  // taken as the nearest one.
  FaceIndex = std::clamp(FaceIndex, 0, FaceCells - 1);
  // Sized and cleared first, so an empty name or a missing loader leaves a blank face rather than
  // the previous one.
  FaceSheet.SetSize(48, 48);
  FaceSheet.Clear();
  if (FaceName.empty() || !FaceLoader) return;
  // Cells are 48 pixels in a grid 4 wide: index 6 is column 2, row 1, starting at pixel (96, 48).
  FaceLoader(FaceSheet, FaceName, (FaceIndex % 4) * 48, (FaceIndex / 4) * 48);
  // Sized again after the loader, so the sheet stays one 48 x 48 cell.
  FaceSheet.SetSize(48, 48);
  if (FaceFlipped) FaceSheet.Mirror();
}
