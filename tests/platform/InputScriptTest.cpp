// The input-script reader of the headless back end: what each line becomes, in time
// order, and the lines it refuses (with the line's number in the message).
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/headless/HeadlessPlatform.h"

namespace {

using Platform::Event;
using Platform::PadButton;
using Platform::ParseInputScript;
using Platform::TScriptedEvent;
using Type = Event::Type;

struct TExpected {
  uint64_t Time;
  Type Kind;
  int Code;
  bool Alt = false;
  int Axis = -1;
};

void ExpectEvents(const std::string& script, const std::vector<TExpected>& expected) {
  const std::vector<TScriptedEvent> events = ParseInputScript(script);
  ASSERT_EQ(events.size(), expected.size()) << script;
  for (size_t i = 0; i < events.size(); ++i) {
    SCOPED_TRACE(script + " #" + std::to_string(i));
    EXPECT_EQ(events[i].Time, expected[i].Time);
    EXPECT_EQ(events[i].Data.Kind, expected[i].Kind);
    EXPECT_EQ(events[i].Data.Code, expected[i].Code);
    EXPECT_EQ(events[i].Data.Alt, expected[i].Alt);
    EXPECT_EQ(events[i].Axis, expected[i].Axis);
  }
}

}  // namespace

TEST(InputScript, AcceptedLines) {
  // Frame N starts at N * 1000 / 60 ms; "+MS" goes that far into the frame.
  ExpectEvents("30 down Z\n", {{500, Type::KeyDown, 'Z'}});
  ExpectEvents("30+5 UP enter\n", {{505, Type::KeyUp, VK::Return}});
  ExpectEvents("1 down 0x41\n", {{16, Type::KeyDown, 0x41}});
  ExpectEvents("0 down Enter+Alt\n", {{0, Type::KeyDown, VK::Return, true}});
  // A tap is a press and a release FRAMES later (1 by default; 0: a millisecond later).
  ExpectEvents("60 tap X\n", {{1000, Type::KeyDown, 'X'}, {1016, Type::KeyUp, 'X'}});
  ExpectEvents("60 tap X 6\n", {{1000, Type::KeyDown, 'X'}, {1100, Type::KeyUp, 'X'}});
  ExpectEvents("60 tap X 0\n", {{1000, Type::KeyDown, 'X'}, {1001, Type::KeyUp, 'X'}});
  ExpectEvents("2 mouse-down Left\n2 mouse-up middle\n",
               {{33, Type::MouseDown, VK::LButton}, {33, Type::MouseUp, VK::MButton}});
  ExpectEvents("3 pad-down START\n3 pad-up lb\n",
               {{50, Type::PadDown, static_cast<int>(PadButton::Start)},
                {50, Type::PadUp, static_cast<int>(PadButton::LeftShoulder)}});
  // Axis values are kept to the 16-bit range.
  ExpectEvents("4 axis 1 99999\n4 axis 3 -5\n",
               {{66, Type::PadDown, 32767, false, 1}, {66, Type::PadDown, -5, false, 3}});
  ExpectEvents("5 blur\n6 focus\n7 quit\n",
               {{83, Type::Deactivated, 0}, {100, Type::Activated, 0}, {116, Type::Quit, 0}});
  // Comments, blank lines and lines out of order: the events come sorted by time,
  // lines of the same time in their order.
  ExpectEvents("# a comment\n\n   \n90 down B\n10 down A\n90 up A\n",
               {{166, Type::KeyDown, 'A'}, {1500, Type::KeyDown, 'B'}, {1500, Type::KeyUp, 'A'}});
  // The largest times taken.
  ExpectEvents("100000000+1000000 quit\n", {{100000000ull * 1000 / 60 + 1000000, Type::Quit, 0}});
}

TEST(InputScript, RefusedLinesNameTheirLine) {
  struct TCase {
    const char* Line;
    const char* Why;
  } cases[] = {
      {"30", "missing action"},
      {"x down Z", "bad time 'x'"},
      {"-1 down Z", "bad time '-1'"},
      {"30+ down Z", "bad time '30+'"},
      {"30- down Z", "bad time '30-'"},
      {"30+x down Z", "bad time"},
      {"100000001 quit", "time out of range"},
      {"1+1000001 quit", "time out of range"},
      {"30 jump Z", "unknown action 'jump'"},
      {"30 down", "unknown key ''"},
      {"30 down NoSuchKey", "unknown key 'NoSuchKey'"},
      {"30 down +Alt", "unknown key '+Alt'"},
      {"30 tap Z many", "bad frame count 'many'"},
      {"30 tap Z -1", "bad frame count '-1'"},
      {"30 tap Z 100001", "bad frame count '100001'"},
      {"30 mouse-down side", "unknown mouse button 'side'"},
      {"30 pad-up z", "unknown pad button 'z'"},
      {"30 axis 1", "axis needs an axis number and a value"},
      {"30 axis one 5", "axis needs an axis number and a value"},
      {"30 axis 4 5", "axis number must be 0..3"},
      {"30 axis -1 5", "axis number must be 0..3"},
  };
  for (const TCase& c : cases) {
    // The bad line comes third, after a comment and a good line.
    const std::string script = "# start\n1 down Z\n" + std::string(c.Line) + "\n2 up Z\n";
    try {
      ParseInputScript(script);
      ADD_FAILURE() << "accepted: " << c.Line;
    } catch (const std::invalid_argument& error) {
      const std::string message = error.what();
      EXPECT_EQ(message.rfind("input script line 3: ", 0), 0u) << message;
      EXPECT_NE(message.find(c.Why), std::string::npos) << c.Line << " -> " << message;
    }
  }
}
