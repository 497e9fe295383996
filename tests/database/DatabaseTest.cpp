/*
 * Unit tests for the database, event script, move route, map and map tree records, fed with
 * hand-built record bytes or with objects filled in code. Each test gives well-formed, cut-short
 * or self-contradicting input and checks three things: the defaults the readers fill in, the
 * errors they raise, and that what the writers produce reads back equal. Damaged bytes must raise
 * EReadError. A lookup of an ID that is not there must raise EGameError. Several tests depend on
 * which of the two is raised.
 */
#include <gtest/gtest.h>

#include "base/Errors.h"
#include "database/LD_DataBase.h"
#include "database/LD_Map.h"
#include "database/LD_MapTree.h"
#include "records/RecordBytes.h"

// A fresh database already holds one switch and one common event with ID 1. Loading bytes that
// hold only the signature keeps lookups limited to those entries and gives System its defaults.
TEST(DataBase, InitialStateAndMissingSections) {
  TLcfDataBase db;
  EXPECT_EQ(db.Switches.Count(), 1u);
  EXPECT_EQ(db.CommonEvents.ItemAt(0)->ID, 1);
  // A database holding only the signature plays with the defaults.
  TLcfWriteStream out;
  WritePackedString(out, "LcfDataBase");
  db.LoadFromBytes(out.Bytes());
  EXPECT_EQ(db.System.StartingPartyCount(), 1);
  EXPECT_EQ(db.System.StartingParty(0), 1);
  EXPECT_EQ(db.System.TitleMusic.Name, "(OFF)");
  EXPECT_EQ(db.System.CursorSound.Name, "(OFF)");
  EXPECT_EQ(db.System.Transitions[0], 0);
  // Lookups past the list's count throw EGameError instead of growing the list, so ID 2 fails
  // while ID 1 exists.
  EXPECT_THROW(db.Switches.Get(2), EGameError);
  try {
    // The thrown error's text names the kind of list, so the message must contain "Common event".
    db.CommonEvents.Get(9);
  } catch (const EGameError& error) {
    EXPECT_NE(std::string(error.what()).find("Common event"), std::string::npos);
  }
}

// Each case must fail as EReadError rather than load part of the data: empty input, the signature
// of another file kind, a cut-short signature, and a section whose length runs past the data.
TEST(DataBase, SignatureAndDamageAreReadErrors) {
  TLcfDataBase db;
  const std::string cases[] = {
      Bytes({}),
      Bytes({0x0A, 'L', 'c', 'f', 'M', 'a', 'p', 'T', 'r', 'e', 'e'}),
      Bytes({0x40, 'L', 'c', 'f'}),
      // Right signature, then section 22 claiming more bytes than there are.
      Bytes({0x0B, 'L', 'c', 'f', 'D', 'a', 't', 'a', 'B', 'a', 's', 'e', 22, 0x7F, 0x00}),
  };
  for (const auto& bytes : cases) EXPECT_THROW(db.LoadFromBytes(bytes), EReadError);
}

TEST(System, CountsNeverReachPastTheirBlocks) {
  TLcfSystem system;
  // Count 3 but one entry; count 1 but two entries.
  Load(system, Record({{21, Packed(3)}, {22, Bytes({7, 0})}, {26, Packed(1)}, {27, Bytes({1, 0, 2, 0})}}));
  EXPECT_EQ(system.StartingPartyCount(), 1);
  EXPECT_EQ(system.StartingParty(0), 7);
  // An index past the clamped count reads 0 instead of throwing.
  EXPECT_EQ(system.StartingParty(1), 0);
  EXPECT_EQ(system.MenuCommandsCount(), 1);
  EXPECT_EQ(system.MenuCommand(0), 1);
  // A huge or negative count is harmless.
  Load(system, Record({{21, Packed(-5)}, {22, Bytes({7, 0})}}));
  // The count -5 gives no entries, although block 22 still holds one.
  EXPECT_EQ(system.StartingPartyCount(), 0);
  system.SetStartingParty({3, 4});
  TLcfSystem copy;
  // Assign copies both the count and the entries set by SetStartingParty.
  copy.Assign(system);
  EXPECT_EQ(copy.StartingPartyCount(), 2);
  EXPECT_EQ(copy.StartingParty(1), 4);
}

TEST(System, MusicSoundAndVocabularyRules) {
  TLcfMusic music;
  music.Name = "";
  std::string bytes = Save(music);
  EXPECT_EQ(bytes, Bytes({1, 0, 0}));  // the name is always written, even empty
  TLcfMusic other;
  // A default music's name differs from an empty one, so SameAs is false until the empty-named
  // bytes are loaded.
  EXPECT_FALSE(other.SameAs(music));
  Load(other, bytes);
  EXPECT_TRUE(other.SameAs(music));
  TLcfSound sound;
  EXPECT_EQ(sound.Name, "(OFF)");
  // Chunk 2 is unknown, so it is skipped by its length and reading goes on to chunk 3.
  Load(sound, Record({{2, Packed(5)}, {3, Packed(40)}}));  // there is no chunk 2
  EXPECT_EQ(sound.Volume, 40);

  TLcfVocabulary terms;
  std::string saved = Save(terms);
  TLcfReadStream in(saved);
  int chunks = 0;
  // This walks the saved chunks as number and length pairs until the zero terminator, and checks
  // that each number is a term number.
  for (;;) {
    int field = ReadPackedInt(in);
    if (field == 0) break;
    EXPECT_TRUE(TLcfVocabulary::IsTerm(field));
    in.Skip(ReadPackedLength(in));
    ++chunks;
  }
  EXPECT_GT(chunks, 100);  // every term is written though empty
  // SetTerm and the shop and inn views share one store. Term 54 shows as shop 1's greeting, and
  // term 89 as inn 1's fifth text.
  terms.SetTerm(54, "Welcome");
  EXPECT_EQ(terms.ShopTerms(1).Texts[TLcfVocabularyShop::Greeting], "Welcome");
  terms.SetTerm(89, "Night");
  EXPECT_EQ(terms.InnTerms(1).Texts[4], "Night");
  // 52 lies in a gap of the term numbering: IsTerm rejects it and Term gives an empty string.
  EXPECT_FALSE(TLcfVocabulary::IsTerm(52));
  EXPECT_EQ(terms.Term(52), "");

  // System strings are skipped when empty.
  TLcfSystem system;
  // Searching for chunk 17 with a zero length shows that the empty string was left out.
  EXPECT_EQ(Save(system).find(Bytes({17, 0})), std::string::npos);
  TLcfTestPlayerItem member;
  member.Equipment[2] = 9;
  EXPECT_EQ(member.EquipmentOf(2), 9);
  // Slot 5 was never set, so it reads 0.
  EXPECT_EQ(member.EquipmentOf(5), 0);
}

TEST(EventScript, LineEncodingAndParameters) {
  TLcfEventScriptList script;
  auto& line = script.AddLine();
  line.Code = 10110;
  line.Text = "abc";
  TLcfWriteStream out;
  script.WriteTo(out);
  EXPECT_EQ(out.Bytes(), Bytes({0xCE, 0x7E, 0x00, 0x03, 'a', 'b', 'c', 0x00}));
  // Param gives 0 for any index outside the list, negative ones included.
  EXPECT_EQ(line.Param(0), 0);
  EXPECT_EQ(line.Param(-1), 0);
  // SetParam writes only inside the current list, so the list must first be sized with
  // SetParamCount.
  line.SetParam(0, 5);  // ignored: no parameters yet
  EXPECT_EQ(line.ParamCount(), 0);
  line.SetParamCount(2);
  line.SetParam(1, -1);
  TLcfWriteStream withParam;
  script.WriteTo(withParam);
  EXPECT_EQ(withParam.Bytes().substr(9), Bytes({0x8F, 0xFF, 0xFF, 0xFF, 0x7F}));
  TLcfEventScriptList copy;
  copy.AssignFrom(script);
  EXPECT_EQ(copy.Lines, script.Lines);

  const std::string damaged[] = {
      Bytes({0xCE, 0x7E, 0x00, 0x03, 'a'}),                     // text cut off
      Bytes({0x01, 0x00, 0x00, 0x02, 0x05}),                    // second parameter missing
      Bytes({0x01, 0x00, 0x00, 0x87, 0xFF, 0xFF, 0xFF, 0x7F}),  // absurd parameter count
      Bytes({0x01, 0x00, 0x00, 0x01, 0x81}),                    // parameter cut inside its groups
      Bytes({0x01, 0x00, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F}),        // negative text length
  };
  for (const auto& bytes : damaged) {
    TLcfReadStream in(bytes);
    // Each damaged line must raise EReadError from ParseFrom instead of reading past its bytes.
    EXPECT_THROW(copy.ParseFrom(in), EReadError);
  }
}

// Parameter lists short enough to stay in the line and long ones with memory of their own
// behave alike when grown, copied, moved and read back.
TEST(EventScript, ParameterListsShortAndLong) {
  // The counts include both short and long lists, so each storage kind goes through copy, growth,
  // move and shrink.
  for (int count : {0, 1, 6, 7, 40}) {
    SCOPED_TRACE(count);
    TScriptParams params;
    // i*3-5 gives -5, -2, 1, 4 and so on, so negative and positive values are both stored.
    for (int i = 0; i < count; ++i) params.push_back(i * 3 - 5);
    ASSERT_EQ(params.size(), static_cast<size_t>(count));
    std::vector<int32_t> expected = params.ToVector();
    for (int i = 0; i < count; ++i) EXPECT_EQ(expected[static_cast<size_t>(i)], i * 3 - 5);

    TScriptParams copy = params;
    EXPECT_EQ(copy, params);
    // resize with a fill value keeps the old values and appends fill values. For count 6, this
    // gives 11 entries and the last five are 9.
    copy.resize(static_cast<size_t>(count) + 5, 9);  // grows past the line's own room from every size
    EXPECT_EQ(copy.back(), 9);
    EXPECT_EQ(copy[static_cast<size_t>(count)], 9);
    EXPECT_EQ(params.ToVector(), expected);  // the copy owns its values

    TScriptParams moved = std::move(copy);
    EXPECT_EQ(moved.size(), static_cast<size_t>(count) + 5);
    // The moved-into list takes the original's values back, whichever storage each side uses.
    moved = params;  // a long list takes a short one's values and the reverse
    EXPECT_EQ(moved, params);
    TScriptParams other{1, 2, 3, 4, 5, 6, 7, 8};
    other = std::move(moved);
    EXPECT_EQ(other.ToVector(), expected);
    other.resize(1);
    // Shrinking to one entry keeps the first value. With count 0 the list was empty, so resize
    // fills with 0.
    EXPECT_EQ(other[0], count ? expected[0] : 0);

    // A line with them round-trips through the script bytes.
    TLcfEventScriptList script;
    // Params accepts both a std::vector and an initializer list.
    script.AddLine().Params = expected;
    script.AddLine().Params = {7};
    TLcfWriteStream out;
    script.WriteTo(out);
    TLcfEventScriptList back;
    TLcfReadStream in(out.Bytes());
    back.ParseFrom(in);
    ASSERT_EQ(back.Count(), 2u);
    EXPECT_EQ(back.Lines[0].Params.ToVector(), expected);
    EXPECT_EQ(back.Lines[1].Param(0), 7);
    EXPECT_EQ(back.Lines, script.Lines);
  }
}

TEST(Events, PagesConditionsAndCommonEvents) {
  TLcfEventPageItem page;
  // A new page already holds a single line with code 0.
  ASSERT_EQ(page.Script.Count(), 1u);
  EXPECT_EQ(page.Script.LineAt(0)->Code, 0);
  Load(page, Record({{2, Record({{1, Bytes({0x10})}})}}));
  EXPECT_EQ(page.Script.Count(), 1u);
  // The nested condition record sets only its flags, so the script keeps its one line.
  EXPECT_EQ(page.Condition.Actor, 1);  // chunk 7 absent: actor 1
  EXPECT_EQ(page.Condition.Flags, TLcfEventCondition::cfActor);

  // A script chunk whose length chunk disagrees: the block decides.
  std::string script = Bytes({0xCE, 0x7E, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00});
  Load(page, Record({{51, Packed(99)}, {52, script}}));
  // The two lines come from the block: the line with code 10110, then the closing line.
  ASSERT_EQ(page.Script.Count(), 2u);
  EXPECT_EQ(page.Script.LineAt(0)->Code, 10110);
  std::string saved = Save(page);
  EXPECT_NE(saved.find(Bytes({51, 1, 9})), std::string::npos);  // written from the real script

  TLcfEventCondition condition;
  condition.VariableValue = 5;
  struct {
    int compare;
    int value;
    bool holds;
  } cases[] = {{0, 5, true},  {0, 4, false}, {1, 5, true},  {1, 4, false}, {2, 6, false},
               {3, 5, false}, {4, 4, true},  {5, 5, false}, {6, 5, true}};  // an unknown code passes
  // Each row gives a compare code, a value tested against the stored VariableValue 5, and the
  // expected result.
  for (const auto& c : cases) {
    condition.Compare = c.compare;
    EXPECT_EQ(condition.CompareHolds(c.value), c.holds) << c.compare << " " << c.value;
  }

  TLcfEventItem event;
  EXPECT_EQ(event.Pages.Count(), 1u);
  // A new event has one page; asking for page 2 throws instead of creating it.
  EXPECT_THROW(event.Pages.Get(2), EGameError);

  TLcfCommonEventItem common;
  // The default common event uses the ctCall trigger, and its default script reports no work.
  EXPECT_EQ(common.Trigger, TLcfCommonEventItem::ctCall);
  EXPECT_FALSE(common.HasWork());
  // Common events write their script length even for an empty script.
  EXPECT_NE(Save(common).find(Bytes({21, 1, 4, 22, 4, 0, 0, 0, 0})), std::string::npos);
}

TEST(MoveRoute, CommandsWithOperandsSurviveSaveAndLoad) {
  TLcfMoveRoute route;
  EXPECT_EQ(Save(route), Bytes({12, 0, 0}));
  std::string data = Bytes({1, 32, 5, 34, 0, 3, 35, 2, 'o', 'k', 80, 100, 50, 33, 0x81, 0x00});
  // SetData parses the raw bytes into Commands and keeps them in Data. Assign copies both, as the
  // checks below show.
  route.SetData(data.data(), data.size());
  // Sixteen bytes give five commands. Some commands carry operands that are read inline: a number,
  // a graphic name and index, or a sound with its settings.
  ASSERT_EQ(route.Count(), 5u);
  EXPECT_EQ(route.Commands[1].Number, 5);
  EXPECT_EQ(route.Commands[2].GraphicName, "");
  EXPECT_EQ(route.Commands[2].GraphicIndex, 3);
  EXPECT_EQ(route.Commands[3].SoundName, "ok");
  EXPECT_EQ(route.Commands[3].SoundBalance, 50);
  EXPECT_EQ(route.Commands[4].Number, 128);
  TLcfMoveRoute copy;
  copy.Assign(route);
  EXPECT_EQ(copy.Commands, route.Commands);
  EXPECT_EQ(copy.Data, data);
  // SameCommands compares the parsed commands, so changing one code makes it false.
  EXPECT_TRUE(copy.SameCommands(route));
  copy.Commands[0].Code = 2;
  EXPECT_FALSE(copy.SameCommands(route));

  std::string cut = Bytes({35, 2, 'o', 'k', 80});
  // A command cut off inside its operands raises EReadError.
  EXPECT_THROW(route.SetData(cut.data(), cut.size()), EReadError);
}

TEST(Map, TileClassesAndInverse) {
  struct {
    int32_t id;
    int index;
  } cases[] = {{-1, -1},  {0, 0},    {999, 0},  {1000, 1}, {2999, 2},  {3000, 3},  {3049, 3},
               {3050, 4}, {3100, 5}, {4000, 6}, {4050, 7}, {4550, 17}, {5000, 18}, {5143, 161}};
  // Tile IDs map to classes by ranges: -1 maps to -1, and 0 to 999 are class 0. From 4000 on, each
  // class spans 50 IDs, so 4550 is class 6 + 11 = 17. From 5000 on, each ID is its own class, so
  // 5143 is 18 + 143 = 161.
  for (const auto& c : cases) EXPECT_EQ(TileClassIndex(c.id), c.index) << c.id;
  // FirstTileOfClass inverts the mapping for all 162 classes: class 3 starts at 3000 and class 18
  // at 5000.
  for (int k = 0; k < 162; ++k) EXPECT_EQ(TileClassIndex(FirstTileOfClass(k)), k) << k;
  EXPECT_EQ(FirstTileOfClass(3), 3000);
  EXPECT_EQ(FirstTileOfClass(6), 4000);
  EXPECT_EQ(FirstTileOfClass(18), 5000);
}

TEST(Map, LayersSizeAndWrapping) {
  TLcfMap map;
  // File names pad the ID to four digits but do not shorten longer IDs.
  EXPECT_EQ(TLcfBaseMapUnit::MapFileName(1), "Map0001.lmu");
  EXPECT_EQ(TLcfBaseMapUnit::MapFileName(12345), "Map12345.lmu");
  // No tile chunks: lower tile 0 and upper tile 10000 everywhere.
  Load(map, Record({{11, Bytes({2})}}));
  EXPECT_EQ(map.Lower.TileAt(19, 14), 0);
  EXPECT_EQ(map.Upper.TileAt(0, 0), 10000);

  std::string tiles;
  // Six little-endian 16-bit tiles, 0x1301 to 0x1306, for a map of width 3 and height 2 (chunks 2
  // and 3). Chunk 11 turns on the horizontal wrap that TileAt(-1, 1) needs.
  for (int i = 0; i < 6; ++i) tiles += Bytes({i + 1, 0x13});
  Load(map, Record({{2, Packed(3)}, {3, Packed(2)}, {11, Bytes({2})}, {71, tiles}, {72, Bytes({1, 2})}}));
  EXPECT_EQ(map.Lower.TileAt(0, 0), 0x1301);
  // x is taken modulo the width 3, so -1 and -4 both land on column 2 of row 1. That is tile index
  // 1*3+2 = 5, the sixth tile.
  EXPECT_EQ(map.Lower.TileAt(-1, 1), 0x1306);  // wraps horizontally
  EXPECT_EQ(map.Lower.TileAt(-4, 1), 0x1306);
  EXPECT_EQ(map.Lower.TileAt(3, 0), 0x1301);
  EXPECT_EQ(map.Lower.TileAt(0, -1), -1);    // not vertically
  EXPECT_EQ(map.Upper.TileAt(1, 1), 10000);  // wrong length keeps the fill
  Load(map, Record({{2, Packed(3)}, {3, Packed(2)}, {71, tiles}}));
  // Without chunk 11 there is no wrap, and a column outside the map reads -1.
  EXPECT_EQ(map.Lower.TileAt(-1, 1), -1);
  map.Lower.SetTile(5, 5, 1);  // outside: ignored
  // Resizing keeps each tile at its column and row. Column 2 of row 0 stays 0x1303, and the new
  // column 3 reads 0.
  map.Lower.SetSize(4, 1);
  EXPECT_EQ(map.Lower.TileAt(2, 0), 0x1303);
  EXPECT_EQ(map.Lower.TileAt(3, 0), 0);

  // Invalid sizes are read errors.
  for (int32_t w : {0, -3, 70000}) {
    // Each pair holds at least one width or height that the reader rejects as EReadError.
    EXPECT_THROW(Load(map, Record({{2, Packed(w)}, {3, Packed(70000)}})), EReadError) << w;
  }
  // Saving increments the save counter and keeps the layers.
  TLcfMap copy;
  // Width and Height are set to the 4 by 1 size that the lower layer now has.
  map.Width = 4;
  map.Height = 1;
  TLcfWriteStream out;
  map.SaveUnit(out);
  TLcfReadStream in(out.Bytes());
  copy.LoadUnit(in);
  EXPECT_EQ(copy.Lower.Tiles, map.Lower.Tiles);
  std::string notAMap = Bytes({0x02, 'L', 'c'});
  TLcfReadStream bad(notAMap);
  // A stream holding only a cut-off signature fails to load.
  EXPECT_THROW(copy.LoadUnit(bad), EReadError);
}

TEST(MapTree, LoadAreasAndInheritedSettings) {
  TLcfMapTree tree;
  // GetOrCreate adds nodes 0 to 3: the root, maps 1 and 2, and area 3 with map 1 as its parent.
  auto* root = tree.GetOrCreate(0);
  auto* world = tree.GetOrCreate(1);
  auto* town = tree.GetOrCreate(2);
  auto* area = tree.GetOrCreate(3);
  root->NodeKind = TLcfMapTreeItem::nkRoot;
  world->NodeKind = town->NodeKind = TLcfMapTreeItem::nkMap;
  world->MusicType = TLcfMapTreeItem::msOwn;
  town->Parent = 1;
  area->NodeKind = TLcfMapTreeItem::nkArea;
  area->Parent = 1;
  area->AreaRect = {2, 3, 6, 8};
  area->Encounters.GetOrCreate(1)->TroopID = 4;
  tree.TreeOrder = {0, 1, 2, 3};
  tree.Origins.Map[0] = 2;
  tree.Origins.X[0] = 5;

  // AreaRect {2, 3, 6, 8} excludes its far edges: x 2 to 5 and y 3 to 7 are inside, but x 6 is
  // not.
  EXPECT_TRUE(area->AreaContains(2, 3));
  EXPECT_TRUE(area->AreaContains(5, 7));
  EXPECT_FALSE(area->AreaContains(6, 7));

  auto music = [](const TLcfMapTreeItem& item) { return static_cast<int>(item.MusicType); };
  // FindSetting walks up through parents until the getter gives a non-zero value. Map 2 has none,
  // so its parent map 1 gives msOwn, which is 1. The root and the unknown node 9 both give 0.
  EXPECT_EQ(tree.FindSetting(2, music), 1);
  EXPECT_EQ(tree.FindSetting(0, music), 0);
  EXPECT_EQ(tree.FindSetting(9, music), 0);

  TLcfWriteStream out;
  tree.SaveTree(out);
  TLcfMapTree copy;
  TLcfReadStream in(out.Bytes());
  copy.LoadTree(in);
  EXPECT_EQ(copy.Count(), 4u);
  EXPECT_EQ(copy.TreeOrder, tree.TreeOrder);
  // Slot 0 of Origins is read back through vhParty. A slot with no entry, such as 7, gives map 0.
  EXPECT_EQ(copy.Origins.StartMap(TLcfMapStartPosition::vhParty), 2);
  EXPECT_EQ(copy.Origins.StartX(0), 5);
  EXPECT_EQ(copy.Origins.StartMap(7), 0);
  EXPECT_EQ(copy.Get(3).Encounters.Get(1).TroopID, 4);
  EXPECT_TRUE(copy.Get(3).AreaContains(5, 7));

  // A cycle of parents (damaged file) ends.
  world->MusicType = 0;
  world->Parent = 2;
  // Map 1 now points back to map 2 and neither has music, so the walk must stop rather than loop,
  // and it gives 0.
  EXPECT_EQ(tree.FindSetting(2, music), 0);

  // A tree order naming a map that does not exist is the lookup error.
  tree.TreeOrder.push_back(12);
  TLcfWriteStream bad;
  tree.SaveTree(bad);
  TLcfReadStream badIn(bad.Bytes());
  // An unknown node in the tree order raises EGameError, not EReadError, and leaves the tree empty
  // instead of half loaded.
  EXPECT_THROW(copy.LoadTree(badIn), EGameError);
  EXPECT_EQ(copy.Count(), 0u);
}
