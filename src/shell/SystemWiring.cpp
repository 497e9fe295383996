#include "shell/SystemWiring.h"

#include "audio/AudioHarmony.h"
#include "resources/GR_Assets.h"
#include "resources/GR_System.h"
#include "base/AssetLookup.h"

void TSystemAudioHarmony::PlayMusic(const std::string& name) {
  AudioPlayMusic(FindAsset(name, "Music", TAssetKind::Music));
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
  AudioPlaySound(FindAsset(name, "Sound", TAssetKind::Sound), volume, tempo, balance);
}
void TSystemAudioHarmony::LoadSound(const std::string& name) {
  AudioLoadSound(FindAsset(name, "Sound", TAssetKind::Sound));
}
void TSystemAudioHarmony::UnloadSound(const std::string& name) {
  AudioUnloadSound(FindAsset(name, "Sound", TAssetKind::Sound));
}

void ConnectSystemState(TLcfgSystem& system, TLcfSystemGraphic& graphic, TSystemAudio* audio) {
  graphic.Loader = [](TGlintSheet& sheet, const std::string& folder, const std::string& name, int originX,
                      int originY) { LoadPictureAsset(sheet, folder.c_str(), name, originX, originY); };
  system.SkinLoader = [&graphic](const TSkinRequest& request) {
    graphic.ApplySkin(request.SystemName, request.System2Name, request.FrameName, request.Stretch != 0,
                      request.Font != 0);
  };
  system.FaceLoader = [](TGlintSheet& sheet, const std::string& name, int x, int y) {
    LoadPictureAsset(sheet, "FaceSet", name, x, y);
  };
  system.Audio = audio;
}

void DisconnectSystemState(TLcfgSystem& system) {
  system.SkinLoader = nullptr;
  system.FaceLoader = nullptr;
  system.Audio = nullptr;
}
