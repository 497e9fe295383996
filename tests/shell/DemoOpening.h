#pragma once
// The bundled demo begins a new game with its opening (an autorun scene on the start
// map). Tests that play the demo's field from a new game skip it: called after the
// first pass, this ends the opening's script before its first message is answered and
// puts back what it changed, as if the opening had been seen, with the database's
// whole party.

#include "shell/GameMain.h"
#include "state/LGD_Map.h"
#include "state/LGD_Message.h"
#include "state/LGD_Picture.h"
#include "state/LGD_Screen.h"
#include "state/LGD_ScriptData.h"
#include "state/LGD_System.h"

inline void SkipDemoOpening(TGameMain& main) {
  constexpr int32_t kOpeningSeen = 6;  // the demo's switch (tools/demo-data/database.py)
  TGameContext& context = main.Context();
  context.MapScripter->Reset();
  context.Message().Close();
  context.Pictures->Picture(1)->ErasePicture();
  context.Screen->StartTint(100, 100, 100, 100, 0);
  main.System().SetSwitch(kOpeningSeen, 1);
  context.Map->Events.RefreshPages();
}
