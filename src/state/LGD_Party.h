#pragma once
// The party as one sprite on the map. It walks by the player's input, owns the camera
// (the party's own place on the screen, which the map scrolls to keep and which script
// commands pan), turns the decision and cancel keys into event starts, boarding and the
// menu call, hurts or heals the party on damaging terrain, counts steps towards random
// encounters and, on entering a map, takes over the map tree's inherited settings.

#include <cstdint>
#include <string>

#include "state/GameContext.h"
#include "state/LGD_Character.h"

class TLcfgShip;

class TLcfgParty : public TLcfgCharacter {
 public:
  enum { vkNone = 0, vkBoat = 1, vkShip = 2, vkAirship = 3 };
  // The party's default place on the screen: 9 cells right and 7 down of its corner.
  static constexpr int32_t DefaultCameraX = 2304, DefaultCameraY = 1792;

  // Saved fields after the character's.
  uint8_t Boarding = 0;  // a step onto a boat or ship; aboard when it ends
  uint8_t Aboard = 0;
  int32_t VehicleKind = vkNone;
  uint8_t Unboarding = 0;
  int32_t SavedSpeed = 4;  // the party's own speed while aboard
  uint8_t MenuRequested = 0;
  uint8_t CameraFollows = 1;
  int32_t CameraX = DefaultCameraX, CameraY = DefaultCameraY;  // 1/16 pixel from the screen's corner
  int32_t CameraTargetX = DefaultCameraX, CameraTargetY = DefaultCameraY;
  int32_t CameraSpeed = 16;  // pan step per frame, 1/16 pixel
  int32_t EncounterCounter = 0;
  uint8_t EncounterPending = 0;
  int32_t MapSaveCount = 0;       // written just before saving
  int32_t DatabaseSaveCount = 0;  // likewise

  TLcfgParty() { TLcfgParty::Reset(); }
  const TCatalogFields* Fields() const override;
  void Reset() override;

  bool IsParty() const override { return true; }
  bool CollidesWith(const TLcfgCharacter& other, bool selfIsTile) const override;
  bool CanMoveTo(int32_t fromX, int32_t fromY, int32_t toX, int32_t toY) override;
  void Step(int direction) override;
  void Advance(int32_t amount) override;
  void DecideMove() override;
  void SetSprite(const std::string& name, int32_t index) override;
  // Moving to another map enters it and takes over the map tree's settings.
  void SetPosition(int32_t mapId, int32_t x, int32_t y) override;
  void Update() override;
  void Draw(TGlintBoard& board, const TFieldLook& look) override;

  // The party information and the actors, as the owner gives them.
  TPartyMembers& Members();
  const TPartyMembers& Members() const;
  // The first member's sheet and transparency.
  void RefreshSprite();
  // Entering a map: the sprite refreshed and the camera back at its default place.
  void PrepareForMap();
  void StopAnimation();
  void PanCamera(int direction, int32_t cells, int32_t speed);
  void ResetCamera(int32_t speed);
  int32_t PanFramesLeft() const;
  void SetCameraX(int32_t value);
  void SetCameraY(int32_t value);
  // A teleport or a command takes the party out of its vehicle at once.
  void LeaveVehicleNow();
  // The vehicle the party uses (boarding, aboard), or nullptr.
  TLcfgShip* CurrentVehicle() const;
  // Starts the map's events on the party's cell (below or above it) or ahead of it (same
  // level, reaching across counters for the action key); answers whether any started.
  bool StartEventsHere(int trigger, bool byAction);
  bool StartEventsAhead(int trigger, bool byAction);
  // The decision key's vehicle part: boards, leaves, takes off or lands.
  bool BoardOrLeave();
  // Whether the airship may come down on the party's cell.
  bool CanLandHere() const;
  // Serves a pending random encounter: the troop from the map's and its areas' lists.
  void StartEncounter();
  // The music of the field as it is now (after loading a game): the vehicle's aboard,
  // else the map's own.
  void PlayFieldMusic();

 protected:
  void AfterLoad() override;
  void BeforeSave() override;

 private:
  bool AirshipUnderWay();
  void ApplyTerrain();
  void ResumeMapMusic();
  void TakeOverMapSettings();
  bool StartEventsAt(int32_t x, int32_t y, bool sameLevel, int trigger, bool byAction);
  bool PressedDecision() const;
  bool MessageShowing() const;
};

// The party sprite as the actors and the party information ask it; a context without
// the sprite (a battle test, the data tool) answers no.
inline bool PartyAboard(const TGameContext& context) {
  return context.Party && context.Party->Aboard;
}
inline bool PartyFlying(const TGameContext& context) {
  return context.Party && context.Party->Flying;
}
