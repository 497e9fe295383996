// A message of a real game through the real window: the first message with face or
// colour codes of the Traditional Chinese game of the corpus (code page 950), typed by
// the interpreter's show-message command and drawn. The picture goes next to the build
// (corpus-message-950.png) to be compared by eye with what `tassel-lcf dump` shows.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "base/TextEncoding.h"
#include "database/LD_DataBase.h"
#include "database/LD_Map.h"
#include "graphics/BoardPng.h"
#include "interpreter/LGD_Scripter.h"
#include "scenes/MessageWindow.h"
#include "scenes/WindowFixtures.h"

namespace fs = std::filesystem;

namespace {

bool HasText(const std::string& line) {
  return std::any_of(line.begin(), line.end(), [](char c) { return static_cast<uint8_t>(c) >= 0x80; });
}

// The lines of the first show-message command of the game's maps with text of the
// game's language on two lines or more and a code, with its continuation lines.
std::vector<TLcfEventScriptLine> FirstRichMessage(const fs::path& game) {
  for (int32_t id = 1; id < 100; ++id) {
    char name[32];
    std::snprintf(name, sizeof name, "Map%04d.lmu", id);
    if (!fs::exists(game / name)) continue;
    TLcfMap map;
    map.LoadFromFile((game / name).string());
    for (size_t e = 0; e < map.Events.Count(); ++e)
      for (size_t p = 0; p < map.Events.ItemAt(e)->Pages.Count(); ++p) {
        const auto& lines = map.Events.ItemAt(e)->Pages.ItemAt(p)->Script.Lines;
        for (size_t i = 0; i + 1 < lines.size(); ++i) {
          if (lines[i].Code != 10110 || lines[i + 1].Code != 20110) continue;
          std::vector<TLcfEventScriptLine> message = {lines[i]};
          for (size_t j = i + 1; j < lines.size() && lines[j].Code == 20110; ++j) message.push_back(lines[j]);
          bool coded = false;
          int texts = 0;
          for (const auto& line : message) {
            coded = coded || line.Text.find('\\') != std::string::npos;
            texts += HasText(line.Text);
          }
          if (coded && texts >= 2) return message;
        }
      }
  }
  return {};
}

}  // namespace

TEST(MessageCorpus, TraditionalChineseMessageThroughTheWindow) {
  const fs::path game = fs::path(TASSEL_CORPUS_DIR) / "dicehero";
  if (!fs::exists(game / "Tassel.ldb")) GTEST_SKIP() << "no corpus";
  const TextEncoding::TCodePageChoice page = TextEncoding::ChooseGameCodePage(0, game.string() + "/");
  ASSERT_EQ(page.CodePage, 950);
  std::vector<TLcfEventScriptLine> lines = FirstRichMessage(game);
  ASSERT_FALSE(lines.empty());

  TGame g;
  g.CurrentScene = TLcfWindow::SceneField;
  g.System.SetCodePage(950);
  g.GameSystem.MessageAvoidsParty = 0;
  TLcfMessageWindow window(g.Services);
  TLcfDataBase data;
  TGameContext context;
  context.DataBase = &data;
  context.System = &g.GameSystem;
  context.MessageWindow = &window;
  TLcfgScripter scripter;
  scripter.Context = &context;
  TEventInterpreter interpreter(context);
  TLcfEventScriptList script;
  script.Lines = lines;
  script.AddLine();
  scripter.StartScript(0, script, TScriptOrigin::OfCommonEvent(1));
  for (int i = 0; i < 600 && !(window.HasSheet() && window.Typed()); ++i) {
    g.Frame(window);
    interpreter.RunMapFrame(scripter);
  }
  ASSERT_TRUE(window.Typed());
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 320; ++x)
      g.Screen.Pixel(x, y) = ((x / 16 + y / 16) % 2) ? Rgb565(6, 6, 14) : Rgb565(8, 8, 18);
  window.Draw();
  WriteBoardPng(g.Screen, std::string(TASSEL_BINARY_DIR) + "/corpus-message-950.png");

  // Every line decodes without a broken character, and every line of text leaves ink
  // in its row.
  for (int line = 0; line < window.LineCount(); ++line) {
    const std::string utf8 = TextEncoding::ToUtf8(950, window.Lines[line]);
    EXPECT_EQ(utf8.find("\xEF\xBF\xBD"), std::string::npos) << utf8;
    if (!HasText(window.Lines[line])) continue;
    int ink = 0;
    for (int y = 16 * line + 8; y < 16 * line + 24; ++y)
      for (int x = 8; x < 312; ++x) {
        const uint8_t index = window.WindowSheet.ScanLine(y)[x];
        ink += index >= DemoSkin::TextFirst && index < DemoSkin::TextFirst + 80;
      }
    EXPECT_GT(ink, 20) << "line " << line << ": " << utf8;
  }
}
