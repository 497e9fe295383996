// The aimless player's scripts: readable by the headless back end, repeatable from a seed,
// within the run, and doing what a wandering player does (only Decision in the opening,
// then walking every way, Decision and Cancel), with at most one direction held at a time
// and every key released at the end.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "AimlessPlayer.h"
#include "base/KeyNames.h"
#include "platform/headless/HeadlessPlatform.h"

namespace {

using Platform::Event;

struct TWalkFacts {
  std::set<int> KeysPressed;
  std::set<int> PressedBefore;  // keys pressed before the time given to Replay
  size_t Events = 0;
  uint64_t LastTime = 0;
  int MostDirectionsHeld = 0;
  bool AllReleased = true;
};

TWalkFacts Replay(const std::string& script, uint64_t before = 0) {
  TWalkFacts facts;
  const std::set<int> directions = {VK::Up, VK::Down, VK::Left, VK::Right};
  std::map<int, bool> down;
  for (const Platform::TScriptedEvent& event : Platform::ParseInputScript(script)) {
    ++facts.Events;
    facts.LastTime = std::max(facts.LastTime, event.Time);
    const int key = event.Data.Code;
    if (event.Data.Kind == Event::Type::KeyDown) {
      facts.KeysPressed.insert(key);
      if (event.Time < before) facts.PressedBefore.insert(key);
      down[key] = true;
    } else if (event.Data.Kind == Event::Type::KeyUp) {
      down[key] = false;
    }
    int held = 0;
    for (int d : directions) held += down[d] ? 1 : 0;
    facts.MostDirectionsHeld = std::max(facts.MostDirectionsHeld, held);
  }
  for (const auto& [key, isDown] : down) facts.AllReleased = facts.AllReleased && !isDown;
  return facts;
}

}  // namespace

TEST(AimlessPlayer, WandersEveryWayAndPressesBothButtonsWithinTheRun) {
  for (uint64_t seed : {1u, 2u, 77u}) {
    SCOPED_TRACE(seed);
    const int frames = 12000, opening = 600;
    const TWalkFacts facts = Replay(AimlessScript({seed, frames, opening}), opening * 1000 / 60);
    // The opening only decides: the title's first command is the one taken.
    EXPECT_EQ(facts.PressedBefore, std::set<int>{VK::Return});
    EXPECT_EQ(facts.KeysPressed,
              (std::set<int>{VK::Up, VK::Down, VK::Left, VK::Right, VK::Return, VK::Escape}));
    // Frame N starts at N * 1000 / 60 ms: nothing reaches the frame the run stops at.
    EXPECT_LT(facts.LastTime, static_cast<uint64_t>(frames) * 1000 / 60);
    EXPECT_EQ(facts.MostDirectionsHeld, 1);
    EXPECT_TRUE(facts.AllReleased);
    // A walk, not a trickle: hundreds of changes over 200 seconds.
    EXPECT_GT(facts.Events, 500u);
  }
}

TEST(AimlessPlayer, SeedNamesOneWalk) {
  EXPECT_EQ(AimlessScript({5, 3000}), AimlessScript({5, 3000}));
  EXPECT_NE(AimlessScript({5, 3000}), AimlessScript({6, 3000}));
  // A longer run of the same seed begins as the shorter one did (the first stretches agree).
  const std::string shorter = AimlessScript({5, 3000}), longer = AimlessScript({5, 6000});
  const std::string firstLines = shorter.substr(shorter.find('\n') + 1, 200);
  EXPECT_NE(longer.find(firstLines), std::string::npos);
}

TEST(AimlessPlayer, RunsTooShortToWalkGiveAnEmptyScript) {
  for (int frames : {-5, 0, 1}) {
    SCOPED_TRACE(frames);
    EXPECT_EQ(Replay(AimlessScript({3, frames})).Events, 0u);
  }
  const TWalkFacts tiny = Replay(AimlessScript({3, 3}));
  EXPECT_LT(tiny.LastTime, 3u * 1000 / 60);
  EXPECT_TRUE(tiny.AllReleased);
}
