#include "shell/SystemWiring.h"

#include "audio/AudioHarmony.h"
#include "resources/GR_Assets.h"
#include "resources/GR_System.h"
#include "base/AssetLookup.h"

std::string TSystemAudioHarmony::Find(const std::string& name, const char* folder, TAssetKind kind) const {
  return FAssets ? FAssets->FindFile(name, folder, kind) : FindAsset(name, folder, kind);
}

void TSystemAudioHarmony::PlayMusic(const std::string& name) {
  AudioPlayMusic(Find(name, "Music", TAssetKind::Music));
}
void TSystemAudioHarmony::StopMusic() {
  AudioStopMusic();
}
void TSystemAudioHarmony::FadeInMusic(int milliseconds) {
  AudioFadeInMusic(milliseconds);
}
void TSystemAudioHarmony::FadeOutMusic(int milliseconds) {
  AudioFadeOutMusic(milliseconds);
}
void TSystemAudioHarmony::SetMusicVolume(int volume) {
  AudioSetMusicVolume(volume);
}
void TSystemAudioHarmony::SetMusicTempo(int tempo) {
  AudioSetMusicTempo(tempo);
}
void TSystemAudioHarmony::SetMusicBalance(int balance) {
  AudioSetMusicBalance(balance);
}
void TSystemAudioHarmony::PlaySound(const std::string& name, int volume, int tempo, int balance) {
  const std::string file = Find(name, "Sound", TAssetKind::Sound);
  if (!file.empty()) AudioPlaySound(file, volume, tempo, balance);
}
void TSystemAudioHarmony::LoadSound(const std::string& name) {
  const std::string file = Find(name, "Sound", TAssetKind::Sound);
  if (!file.empty()) AudioLoadSound(file);
}
void TSystemAudioHarmony::UnloadSound(const std::string& name) {
  AudioUnloadSound(FindAsset(name, "Sound", TAssetKind::Sound));
}

int TSystemAudioHarmony::MusicPosition() {
  return AudioMusicPosition();
}
bool TSystemAudioHarmony::HasMusicEnded() {
  return AudioHasMusicEnded();
}

void ConnectSystemState(TLcfgSystem& system, TLcfSystemGraphic& graphic, TSystemAudio* audio,
                        TGameAssets& assets) {
  graphic.Loader = [&assets](TGlintSheet& sheet, const std::string& folder, const std::string& name,
                             int originX, int originY) {
    const TStandIn standIn = folder == "System"    ? TStandIn::WindowSkin
                             : folder == "System2" ? TStandIn::BattleInterface
                                                   : TStandIn::Nothing;
    assets.LoadPicture(sheet, folder.c_str(), name, standIn, originX, originY);
  };
  system.SkinLoader = [&graphic](const TSkinRequest& request) {
    graphic.ApplySkin(request.SystemName, request.System2Name, request.FrameName, request.Stretch != 0,
                      request.Font != 0);
  };
  system.FaceLoader = [&assets](TGlintSheet& sheet, const std::string& name, int x, int y) {
    assets.LoadPicture(sheet, "FaceSet", name, TStandIn::Nothing, x, y);
  };
  system.Audio = audio;
}

void DisconnectSystemState(TLcfgSystem& system) {
  system.SkinLoader = nullptr;
  system.FaceLoader = nullptr;
  system.Audio = nullptr;
}
