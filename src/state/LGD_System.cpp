#include "state/LGD_System.h"

#include <algorithm>
#include <cstring>

const char* const kMusicOff = "(OFF)";

namespace {
const TLcfSystem& FreshDataBaseSystem() {
  static const TLcfSystem system;
  return system;
}

// The database's record behind each override slot, in slot order.
const TLcfMusic& DbMusic(const TLcfSystem& db, int kind) {
  const TLcfMusic* const musics[TLcfgSystem::MusicKinds] = {
      &db.TitleMusic, &db.BattleMusic, &db.VictoryMusic, &db.InnMusic,
      &db.BoatMusic,  &db.ShipMusic,   &db.AirshipMusic, &db.GameOverMusic};
  return *musics[kind];
}

const TLcfSound& DbSound(const TLcfSystem& db, int k) {
  const TLcfSound* const sounds[TLcfgSystem::SystemSounds] = {
      &db.CursorSound,       &db.DecisionSound, &db.CancelSound,        &db.BuzzerSound,
      &db.BattleStartSound,  &db.EscapeSound,   &db.EnemyAttackSound,   &db.EnemyDamagedSound,
      &db.ActorDamagedSound, &db.DodgeSound,    &db.EnemyDefeatedSound, &db.ItemUsedSound};
  return *sounds[k];
}

void EmptyMusic(TLcfMusic& music) {
  music.Reset();
  music.Name.clear();
}

void EmptySound(TLcfSound& sound) {
  sound.Reset();
  sound.Name.clear();
}

// Chunk numbers of the music slots: 71..74 title, battle, victory, inn; 75..78 the
// current, return, pre-battle and memorised musics; 79..82 boat, ship, airship, game over.
constexpr int kOverrideChunk[TLcfgSystem::MusicKinds] = {71, 72, 73, 74, 79, 80, 81, 82};
}  // namespace

TLcfgSystem::TLcfgSystem() {
  FaceSheet.SetSize(48, 48);
  FaceSheet.Transparent = true;
  Reset();
}

TLcfgSystem::~TLcfgSystem() = default;

const TLcfSystem& TLcfgSystem::Db() const {
  return DataBase ? *DataBase : FreshDataBaseSystem();
}

void TLcfgSystem::ResetFields() {
  CurrentScene = 0;
  FrameCount = 0;
  SkinOverride.clear();
  SkinStretchOverride = 0;
  FontOverride = 0;
  SwitchCount = 0;
  Switches.clear();
  Switches.shrink_to_fit();
  VariableCount = 0;
  Variables.clear();
  Variables.shrink_to_fit();
  MessageTransparent = 0;
  MessagePosition = 2;
  MessageAvoidsParty = 1;
  MessageKeepsEventsMoving = 0;
  FaceName.clear();
  FaceIndex = 0;
  FaceRight = 0;
  FaceFlipped = 0;
  FacePending = 0;
  Flag61 = 0;
  MusicStopped = false;
  for (TLcfMusic* m : {&CurrentMusic, &ReturnMusic, &PreBattleMusic, &MemorizedMusic}) m->Reset();
  for (TLcfMusic& m : MusicOverride) EmptyMusic(m);
  for (TLcfSound& s : SoundOverride) EmptySound(s);
  TransitionOverride.fill(255);
  TeleportAllowed = EscapeAllowed = SaveAllowed = MenuAllowed = 1;
  BattleBackOverride.clear();
  SaveCount = 0;
  LastSaveSlot = 1;
  BattleWaitMode = 0;
}

void TLcfgSystem::Reset() {
  ResetFields();
  ApplySkin();
  PreloadSystemSounds();
  LoadFace();
}

void TLcfgSystem::DescribeChunk(int field, TCatalogVarData& d, bool reading) {
  (void)reading;
  static const char* const kMusicNames[MusicKinds] = {
      "TitleMusicOverride", "BattleMusicOverride", "VictoryMusicOverride", "InnMusicOverride",
      "BoatMusicOverride",  "ShipMusicOverride",   "AirshipMusicOverride", "GameOverMusicOverride"};
  static const char* const kSoundNames[SystemSounds] = {
      "CursorSoundOverride",      "DecisionSoundOverride",      "CancelSoundOverride",
      "BuzzerSoundOverride",      "BattleStartSoundOverride",   "EscapeSoundOverride",
      "EnemyAttackSoundOverride", "EnemyDamagedSoundOverride",  "ActorDamagedSoundOverride",
      "DodgeSoundOverride",       "EnemyDefeatedSoundOverride", "ItemUsedSoundOverride"};
  static const char* const kTransitionNames[Transitions] = {
      "TeleportEraseOverride",   "TeleportShowOverride",   "BattleStartEraseOverride",
      "BattleStartShowOverride", "BattleEndEraseOverride", "BattleEndShowOverride"};
  for (int kind = 0; kind < MusicKinds; ++kind)
    if (field == kOverrideChunk[kind]) return DescribeRecord(d, &MusicOverride[kind], kMusicNames[kind]);
  if (field >= 91 && field <= 102)
    return DescribeRecord(d, &SoundOverride[field - 91], kSoundNames[field - 91]);
  if (field >= 111 && field <= 116)
    return DescribeFixed(d, &TransitionOverride[field - 111], 1, kTransitionNames[field - 111]);
  switch (field) {
    case 1:
      return DescribeFixed(d, &CurrentScene, 1, "CurrentScene");
    case 11:
      return DescribeInt(d, &FrameCount, 0, "FrameCount");
    case 21:
      return DescribeString(d, &SkinOverride, false, "SkinOverride");
    case 22:
      return DescribeInt(d, &SkinStretchOverride, 0, "SkinStretchOverride");
    case 23:
      return DescribeInt(d, &FontOverride, 0, "FontOverride");
    case 31:
      return DescribeCount(d, &SwitchCount, 0, "SwitchCount", 32, 1);
    case 32:
      return DescribeBlock(d, &Switches, "Switches", TChunkHint::Bytes8);
    case 33:
      return DescribeCount(d, &VariableCount, 0, "VariableCount", 34, 4);
    case 34:
      return DescribeBlock(d, &Variables, "Variables", TChunkHint::Ints32);
    case 41:
      return DescribeInt(d, &MessageTransparent, 0, "MessageTransparent");
    case 42:
      return DescribeInt(d, &MessagePosition, 2, "MessagePosition");
    case 43:
      return DescribeByte(d, &MessageAvoidsParty, 1, "MessageAvoidsParty");
    case 44:
      return DescribeByte(d, &MessageKeepsEventsMoving, 0, "MessageKeepsEventsMoving");
    case 51:
      return DescribeString(d, &FaceName, false, "FaceName");
    case 52:
      return DescribeInt(d, &FaceIndex, 0, "FaceIndex");
    case 53:
      return DescribeInt(d, &FaceRight, 0, "FaceRight");
    case 54:
      return DescribeByte(d, &FaceFlipped, 0, "FaceFlipped");
    case 55:
      return DescribeByte(d, &FacePending, 0, "FacePending");
    case 61:
      return DescribeByte(d, &Flag61, 0, "Flag61");
    case 75:
      return DescribeRecord(d, &CurrentMusic, "CurrentMusic");
    case 76:
      return DescribeRecord(d, &ReturnMusic, "ReturnMusic");
    case 77:
      return DescribeRecord(d, &PreBattleMusic, "PreBattleMusic");
    case 78:
      return DescribeRecord(d, &MemorizedMusic, "MemorizedMusic");
    case 121:
      return DescribeByte(d, &TeleportAllowed, 1, "TeleportAllowed");
    case 122:
      return DescribeByte(d, &EscapeAllowed, 1, "EscapeAllowed");
    case 123:
      return DescribeByte(d, &SaveAllowed, 1, "SaveAllowed");
    case 124:
      return DescribeByte(d, &MenuAllowed, 1, "MenuAllowed");
    case 125:
      return DescribeString(d, &BattleBackOverride, false, "BattleBackOverride");
    case 131:
      return DescribeInt(d, &SaveCount, 0, "SaveCount");
    case 132:
      return DescribeInt(d, &LastSaveSlot, 1, "LastSaveSlot");
    case 140:
      return DescribeByte(d, &BattleWaitMode, 0, "BattleWaitMode");
    default:
      return;
  }
}

void TLcfgSystem::AfterLoad() {
  // Counts are stored apart from their blocks and may disagree with them or with
  // reason: the arrays hold exactly the (limited) count, missing entries reading 0.
  SwitchCount = std::clamp(SwitchCount, 0, MaxSwitches);
  Switches.resize(static_cast<size_t>(SwitchCount), '\0');
  VariableCount = std::clamp(VariableCount, 0, MaxVariables);
  Variables.resize(static_cast<size_t>(VariableCount) * 4, '\0');
  ApplySkin();
  LoadFace();
}

void TLcfgSystem::BeforeSave() {
  SwitchCount = static_cast<int32_t>(Switches.size());
  VariableCount = static_cast<int32_t>(Variables.size() / 4);
}

// ---------------------------------------------------------------- switches and variables

uint8_t TLcfgSystem::GetSwitch(int32_t id) const {
  if (id < 1 || id > SwitchCount) return 0;
  return static_cast<uint8_t>(Switches[static_cast<size_t>(id - 1)]);
}

void TLcfgSystem::SetSwitch(int32_t id, uint8_t value) {
  if (id < 1 || id > MaxSwitches) return;
  if (id > SwitchCount) ResizeSwitches(id);
  Switches[static_cast<size_t>(id - 1)] = static_cast<char>(value);
}

int32_t TLcfgSystem::GetVariable(int32_t id) const {
  if (id < 1 || id > VariableCount) return 0;
  int32_t value;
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
  const bool preloaded = k < 4;
  if (preloaded && Audio && SystemSound(k).Name != kMusicOff) Audio->UnloadSound(SystemSound(k).Name);
  if (sound.SameAs(DbSound(Db(), k)))
    EmptySound(SoundOverride[k]);
  else
    SoundOverride[k].Assign(sound);
  if (preloaded && Audio && SystemSound(k).Name != kMusicOff) Audio->LoadSound(SystemSound(k).Name);
}

uint8_t TLcfgSystem::Transition(int k) const {
  if (k < 0 || k >= Transitions) return 0;
  return TransitionOverride[k] == 255 ? Db().Transitions[k] : TransitionOverride[k];
}

void TLcfgSystem::SetTransition(int k, uint8_t value) {
  if (k < 0 || k >= Transitions) return;
  TransitionOverride[k] = value == Db().Transitions[k] ? 255 : value;
}

// ---------------------------------------------------------------- skin

void TLcfgSystem::SetSkin(const std::string& name, int32_t stretch, int32_t font) {
  const TLcfSystem& db = Db();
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
  return SkinOverride.empty() ? Db().SystemName : SkinOverride;
}

int32_t TLcfgSystem::SkinStretch() const {
  return SkinOverride.empty() ? Db().WindowTiled : SkinStretchOverride;
}

int32_t TLcfgSystem::SkinFont() const {
  return SkinOverride.empty() ? Db().SecondFont : FontOverride;
}

void TLcfgSystem::ApplySkin() {
  if (!SkinLoader) return;
  const TLcfSystem& db = Db();
  TSkinRequest request;
  request.SystemName = SkinName();
  request.System2Name = db.System2Name;
  if (db.FrameWholeScreen != 0) request.FrameName = db.FrameName;
  request.Stretch = SkinStretch();
  request.Font = SkinFont();
  SkinLoader(request);
}

// ---------------------------------------------------------------- music and sound

void TLcfgSystem::PlayMusic(const TLcfMusic& music, bool force) {
  if (force || MusicStopped || music.Name != CurrentMusic.Name) {
    if (music.Name == kMusicOff) {
      if (Audio) Audio->StopMusic();
    } else if (Audio) {
      Audio->PlayMusic(music.Name);
      Audio->FadeInMusic(music.FadeTime);
    }
  }
  if (Audio) {
    Audio->SetMusicVolume(music.Volume);
    Audio->SetMusicTempo(music.Tempo);
    Audio->SetMusicBalance(music.Balance);
  }
  if (&music != &CurrentMusic) CurrentMusic.Assign(music);
  MusicStopped = false;
}

void TLcfgSystem::StopMusic() {
  if (Audio) Audio->StopMusic();
  MusicStopped = true;
}

void TLcfgSystem::FadeOutMusic(int milliseconds) {
  if (MusicStopped) return;
  if (Audio) Audio->FadeOutMusic(milliseconds);
  MusicStopped = true;
}

void TLcfgSystem::PlaySound(const TLcfSound& sound) {
  if (sound.Name == kMusicOff || !Audio) return;
  Audio->PlaySound(sound.Name, sound.Volume, sound.Tempo, sound.Balance);
}

void TLcfgSystem::PreloadSystemSounds() {
  if (!Audio) return;
  for (int k = 0; k < 4; ++k) {
    const TLcfSound& sound = SystemSound(k);
    if (sound.Name != kMusicOff) Audio->LoadSound(sound.Name);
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
  FaceSheet.SetSize(48, 48);
  FaceSheet.Clear();
  if (FaceName.empty() || !FaceLoader) return;
  FaceLoader(FaceSheet, FaceName, (FaceIndex % 4) * 48, (FaceIndex / 4) * 48);
  FaceSheet.SetSize(48, 48);
  if (FaceFlipped) FaceSheet.Mirror();
}
