#include "shell/SystemWiring.h"

#include "audio/AudioHarmony.h"
#include "base/AssetLookup.h"
#include "base/TextHelpers.h"
#include "resources/GR_Assets.h"
#include "resources/GR_System.h"

// Without a front end (none could be made, or the game is closing) nothing is looked
// up: nothing would sound, and a missing name is no news then.
void TSystemAudioHarmony::PlayMusic(const std::string& name) {
  if (FAudio) FAudio->PlayMusicFile(FAssets.FindFile(name, "Music", TAssetKind::Music));
}
void TSystemAudioHarmony::StopMusic() {
  if (FAudio) FAudio->StopMusic();
}
void TSystemAudioHarmony::FadeInMusic(int milliseconds) {
  if (FAudio) FAudio->FadeInMusic(milliseconds);
}
void TSystemAudioHarmony::FadeOutMusic(int milliseconds) {
  if (FAudio) FAudio->FadeOutMusic(milliseconds);
}
void TSystemAudioHarmony::SetMusicVolume(int volume) {
  if (FAudio) FAudio->SetMusicVolume(volume);
}
void TSystemAudioHarmony::SetMusicTempo(int tempo) {
  if (FAudio) FAudio->SetMusicTempo(tempo);
}
void TSystemAudioHarmony::SetMusicBalance(int balance) {
  if (FAudio) FAudio->SetMusicBalance(balance);
}
namespace {
// Stand-in sounds are held in the channels under a name no file has.
std::string StandInKey(const std::string& name) {
  return "stand-in:" + FoldAsciiCase(name);
}
}  // namespace

void TSystemAudioHarmony::PlaySound(const std::string& name, int volume, int tempo, int balance) {
  if (!FAudio) return;
  const std::string file = FAssets.FindFile(name, "Sound", TAssetKind::Sound);
  // The front end takes balance before tempo, while this method receives tempo before balance.
  if (!file.empty())
    FAudio->PlaySound(file, volume, balance, tempo);
  else if (auto standIn = FAssets.StandInSound(name))
    FAudio->PlaySound(StandInKey(name), std::move(standIn), volume, balance, tempo);
}
void TSystemAudioHarmony::LoadSound(const std::string& name) {
  if (!FAudio) return;
  const std::string file = FAssets.FindFile(name, "Sound", TAssetKind::Sound);
  if (!file.empty())
    FAudio->LoadSound(file);
  else if (auto standIn = FAssets.StandInSound(name))
    FAudio->LoadSound(StandInKey(name), std::move(standIn));
}
void TSystemAudioHarmony::UnloadSound(const std::string& name) {
  if (!FAudio) return;
  if (!FAudio->UnloadSound(FAssets.Lookup().Find(name, "Sound", TAssetKind::Sound)))
    FAudio->UnloadSound(StandInKey(name));
}

void TSystemAudioHarmony::StopAllSounds() {
  if (FAudio) FAudio->StopAllSounds();
}

int TSystemAudioHarmony::MusicPosition() {
  // Without a front end the position reads as 0.
  return FAudio ? FAudio->GetMusicPosition() : 0;
}
bool TSystemAudioHarmony::HasMusicEnded() {
  return FAudio && FAudio->HasMusicEnded();
}

void ConnectSystemState(TLcfgSystem& system, TLcfSystemGraphic& graphic, TGameAssets& assets) {
  graphic.Loader = [&assets](TGlintSheet& sheet, const std::string& folder, const std::string& name,
                             int originX, int originY) {
    const TStandIn standIn = folder == "System"    ? TStandIn::WindowSkin
                             : folder == "System2" ? TStandIn::BattleInterface
                                                   : TStandIn::Nothing;
    assets.LoadPicture(sheet, folder.c_str(), name, standIn, originX, originY);
  };
  system.SkinLoader = [&graphic](const TSkinRequest& request) {
    // The request's nonzero stretch and font fields become true.
    graphic.ApplySkin(request.SystemName, request.System2Name, request.FrameName, request.Stretch != 0,
                      request.Font != 0);
  };
  system.FaceLoader = [&assets](TGlintSheet& sheet, const std::string& name, int x, int y) {
    assets.LoadPicture(sheet, "FaceSet", name, TStandIn::Nothing, x, y);
  };
}

void DisconnectSystemState(TLcfgSystem& system) {
  system.SkinLoader = nullptr;
  system.FaceLoader = nullptr;
}

void TShellPartyHost::LoadFace(TGlintSheet& sheet, const std::string& name, int x, int y) {
  FAssets.LoadPicture(sheet, "FaceSet", name, TStandIn::Nothing, x, y);
}

bool TSystemAudioHarmony::MusicStoppedOrPlayedThrough() {
  // With no front end this answers true, so anything waiting for the music to stop does not wait
  // forever.
  return !FAudio || !FAudio->IsMusicPlaying() || FAudio->HasMusicEnded();
}
