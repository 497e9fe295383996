#include "AimlessPlayer.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

// SplitMix64: small, fast and fully specified, so a seed gives the same walk everywhere
// (the standard library's distributions may differ between implementations).
class TWalkRandom {
 public:
  explicit TWalkRandom(uint64_t seed) : FState(seed) {}
  uint64_t Next() {
    uint64_t z = (FState += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Uniform integer in [low, high].
  int Between(int low, int high) {
    return low + static_cast<int>(Next() % static_cast<uint64_t>(high - low + 1));
  }
  // True with the given chance in percent.
  bool Chance(int percent) { return Between(0, 99) < percent; }

 private:
  uint64_t FState;
};

constexpr std::array<const char*, 4> Directions = {"Up", "Right", "Down", "Left"};

struct TLine {
  int Frame;
  std::string Text;
};

}  // namespace

std::string AimlessScript(const TAimlessOptions& options) {
  const int frames = std::max(options.Frames, 0);
  TWalkRandom random(options.Seed);
  std::vector<TLine> lines;
  const auto add = [&lines](int frame, const std::string& action, const char* key) {
    lines.push_back({frame, std::to_string(frame) + " " + action + " " + key});
  };
  // The last frame at which a key may change: a key pressed before it is released by it.
  const int last = frames - 1;
  int frame = 0;
  // The opening: Decision every 20 to 40 frames, through logos, the title and the first
  // messages.
  for (frame = random.Between(20, 40); frame < std::min(options.Opening, last);
       frame += random.Between(20, 40))
    add(frame, "tap", "Enter");
  frame = std::max(0, std::min(options.Opening, last));
  int held = -1;  // the direction key that is down, or -1
  while (frame < last) {
    // One stretch: walk one way (most often), or stand; Decision and Cancel may fall in it.
    const int length = std::min(random.Between(4, 48), last - frame);
    const int end = frame + length;
    int direction = -1;
    if (random.Chance(75)) {
      // Walking on in the same direction is likelier than turning, so that the party
      // crosses rooms instead of shuffling in place.
      direction = held >= 0 && random.Chance(40) ? held : random.Between(0, 3);
    }
    if (direction != held) {
      if (held >= 0) add(frame, "up", Directions[held]);
      if (direction >= 0) add(frame, "down", Directions[direction]);
      held = direction;
    }
    // Taps inside the stretch, at frames of their own, so that a tap never coincides with
    // a change of direction and stays within the run.
    if (length >= 2 && random.Chance(55)) add(random.Between(frame + 1, end - 1), "tap", "Enter");
    if (length >= 2 && random.Chance(7)) add(random.Between(frame + 1, end - 1), "tap", "Escape");
    frame = end;
  }
  if (held >= 0) add(last, "up", Directions[held]);
  std::stable_sort(lines.begin(), lines.end(),
                   [](const TLine& a, const TLine& b) { return a.Frame < b.Frame; });
  std::string out = "# aimless player: seed " + std::to_string(options.Seed) + ", " + std::to_string(frames) +
                    " frames, opening " + std::to_string(std::max(options.Opening, 0)) + "\n";
  for (const TLine& line : lines) out += line.Text + "\n";
  return out;
}
