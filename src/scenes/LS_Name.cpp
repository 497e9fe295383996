/*
 * Runs the name-entry screen. On its first update the scene loads the actor's face and opens two
 * windows: one shows the name typed so far, the other a grid of characters. After that, each frame
 * it moves the grid's cursor and turns Decision and Cancel into typing, page switching, confirming
 * or deleting. The first two pages come from fixed tables; code pages 932, 936, 949 and 950 add
 * pages built from UTF-8 strings converted into two-byte cells of that code page. The grid
 * rebuilds its cells from CodePage and Page whenever it needs them, and confirming writes the name
 * into the actor and returns to the field.
 */
#include "scenes/LS_Name.h"

#include <algorithm>

#include "base/Iconv.h"
#include "resources/GR_System.h"
#include "state/LGD_Player.h"
#include "state/LGD_System.h"

namespace {

// Page 0: letters and digits (0xF1 and 0xFC are n and u with their marks in the
// western code page); page 1: the extra glyphs, written "$" and a letter. A cell of
// page 1 that held a zero byte stays empty here: a zero byte in a name would end it
// wherever the name is read as text.
const char* const kLetters[9][10] = {{"A", "B", "C", "D", "E", "F", "G", "H", "I", "J"},
                                     {"K", "L", "M", "N", "O", "P", "Q", "R", "S", "T"},
                                     {"U", "V", "W", "X", "Y", "Z", " ", " ", " ", " "},
                                     {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"},
                                     {"k", "l", "m", "n", "o", "p", "q", "r", "s", "t"},
                                     {"u", "v", "w", "x", "y", "z", " ", "\xF1", " ", "\xFC"},
                                     {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"},
                                     {" ", " ", " ", " ", " ", " ", " ", " ", " ", " "},
                                     {" ", " ", " ", " ", " ", " ", "<Spec>", "", "< Ok >", ""}};
const char* const kGlyphs[9][10] = {{"$A", "$B", "$C", "$D", "$E", "$a", "$b", "$c", "$d", "$e"},
                                    {"$F", "$G", "$H", "$I", "", "$f", "$g", "$h", "$i", "$n"},
                                    {"$J", "$K", "$L", "$M", "$N", "$j", "$k", "$l", "$m", "$o"},
                                    {"$O", "$P", "$Q", "$R", " ", " ", "$z", "$s", "$w", "$p"},
                                    {"$S", "$T", "$U", "$V", " ", " ", "$v", " ", "$t", "$q"},
                                    {"$W", "$X", "$Y", "$Z", " ", " ", "$y", "$u", "$x", "$r"},
                                    {"$", "$", "$", "$", "$", "$", " ", " ", " ", " "},
                                    {" ", " ", " ", " ", " ", " ", " ", " ", " ", " "},
                                    {" ", " ", " ", " ", " ", " ", "<Norm>", "", "< Ok >", ""}};

// The characters of the script pages, in UTF-8, at most 80 a page.
const char* const kHiragana =
    "あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめもやゆよらりるれろわをんがぎぐげござ"
    "じずぜぞだぢづでどばびぶべぼぱぴぷぺぽぁぃぅぇぉっゃゅょー";
const char* const kKatakana =
    "アイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワヲンガギグゲゴザ"
    "ジズゼゾダヂヅデドバビブベボパピプペポァィゥェォッャュョヴ";
const char* const kHangul =
    "가나다라마바사아자차카타파하거너더러머버서어저처커터퍼허고노도로모보소오조초코토포호구누두루무부수우주추"
    "쿠투푸후그느드르므브스으즈츠크트프흐기니디리미비시이지치키티피히";
const char* const kHanziSimplified =
    "王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗郑梁谢宋唐许韩冯邓曹彭曾肖田董袁潘于蒋蔡余杜叶程苏魏吕丁任沈姚卢"
    "姜崔钟谭陆汪范金石廖贾夏韦傅方白邹孟熊秦邱江尹薛明华";
const char* const kHanziTraditional =
    "王李張劉陳楊黃趙吳周徐孫馬朱胡郭何高林羅鄭梁謝宋唐許韓馮鄧曹彭曾蕭田董袁潘于蔣蔡余杜葉程蘇魏呂丁任沈姚盧"
    "姜崔鍾譚陸汪范金石廖賈夏韋傅方白鄒孟熊秦邱江尹薛明華";

// Chooses the script pages that follow the two fixed pages: two pages for 932, one for each of the
// other three listed code pages, none for any other.
std::vector<const char*> ScriptPages(int codePage) {
  switch (codePage) {
    case 932:
      return {kHiragana, kKatakana};
    case 936:
      return {kHanziSimplified};
    case 949:
      return {kHangul};
    case 950:
      return {kHanziTraditional};
    default:
      return {};
  }
}

// The characters of a UTF-8 text, each in the code page; those it lacks are left out.
std::vector<std::string> ScriptCells(int codePage, const char* text) {
  // Any failure leaves fewer cells: a converter that will not open gives none, and a character
  // that converts to anything but exactly two bytes is skipped.
  std::vector<std::string> cells;
  const TIconv convert(("CP" + std::to_string(codePage)).c_str(), "UTF-8");
  if (!convert.IsOpen()) return cells;
  const std::string utf8 = text;
  for (size_t pos = 0; pos < utf8.size();) {
    size_t length = 1;
    const auto lead = static_cast<uint8_t>(utf8[pos]);
    // The lead byte gives the UTF-8 sequence length, e.g. 0xE3 gives 3. A continuation or ASCII
    // byte counts as length 1, so the loop always moves forward.
    if (lead >= 0xF0)
      length = 4;
    else if (lead >= 0xE0)
      length = 3;
    else if (lead >= 0xC0)
      length = 2;
    std::string cell;
    if (convert.Convert(std::string_view(utf8).substr(pos, length), cell) && cell.size() == 2)
      cells.push_back(cell);
    pos += length;
  }
  return cells;
}

// Columns 0 to 4 sit 24 pixels apart from x 8, and columns 5 to 9 are shifted 6 pixels further
// right. For example, column 4 gives 104 and column 5 gives 134.
int32_t CellX(int32_t column) {
  return 24 * column + (column < 5 ? 8 : 14);
}

}  // namespace

// ---------------------------------------------------------------- name window

void TLcfNameViewWindow::Setup() {
  TLcfWindow::Setup(96, 40, 192, 32, false);
  SetActive(true);
  ItemLeft = 48;
  ItemTop = 8;
  ItemWidth = 12;
  CursorHeight = 16;
  ItemCount = 1;
  Name.clear();
}

void TLcfNameViewWindow::SetName(const std::string& text) {
  Name = text;
  // Puts the cursor at the next two-byte place: a 3-byte name gives 1*16+48 = 64, the place that
  // still holds its third byte.
  ItemLeft = static_cast<int32_t>(Name.size() / 2) * 16 + 48;
  Refresh();
  DrawCell(0, true);
}

void TLcfNameViewWindow::Refresh() {
  TLcfWindow::Refresh();
  // Two bytes to a 16-pixel place: a letter and the next, or one wide character.
  for (size_t i = 0; i < 6 && 2 * i < Name.size(); ++i)
    DrawText(48 + 16 * static_cast<int32_t>(i), 8, Name.substr(2 * i, 2), 0, true);
}

// ---------------------------------------------------------------- character window

int32_t TLcfNameInputWindow::PagesFor(int codePage) {
  return 2 + static_cast<int32_t>(ScriptPages(codePage).size());
}

int32_t TLcfNameInputWindow::PageCount() const {
  return PagesFor(CodePage);
}

std::vector<std::string> TLcfNameInputWindow::PageCells(int codePage, int32_t page) {
  std::vector<std::string> cells(Columns10 * Rows);
  const int32_t pages = PagesFor(codePage);
  if (page < 2) {
    for (int r = 0; r < Rows; ++r)
      for (int c = 0; c < Columns10; ++c)
        cells[r * Columns10 + c] = page == 0 ? kLetters[r][c] : kGlyphs[r][c];
  } else {
    // Fills only the first 80 cells (rows 0 to 7) with script characters, padding with spaces. The
    // command row is copied from the letter table, so Confirm and the empty cells stay in the same
    // places on every page.
    const std::vector<std::string> script = ScriptCells(codePage, ScriptPages(codePage)[page - 2]);
    for (size_t i = 0; i < 80; ++i) cells[i] = i < script.size() ? script[i] : " ";
    for (int c = 0; c < Columns10; ++c) cells[CommandRow * Columns10 + c] = kLetters[CommandRow][c];
  }
  // With more than two pages the switch goes round them all: its text names what follows.
  if (pages > 2)
    cells[CommandRow * Columns10 + SwitchColumn] = page == pages - 1 ? "<Norm>"
                                                   : page == 0       ? "<Spec>"
                                                                     : "<Next>";
  return cells;
}

std::string TLcfNameInputWindow::Cell(int32_t column, int32_t row) const {
  if (column < 0 || column >= Columns10 || row < 0 || row >= Rows) return {};
  // Builds the whole page on each call, which for script pages means a new conversion;
  // out-of-range positions give "", the same as a blank cell.
  return PageCells(CodePage, Page)[row * Columns10 + column];
}

void TLcfNameInputWindow::Setup() {
  TLcfWindow::Setup(32, 72, 256, 160, false);
  SetInputEnabled(true);
  ItemLeft = 8;
  ItemTop = 8;
  ItemWidth = 12;
  CursorHeight = 16;
  ItemCount = 1;
  Column = Row = 0;
  Page = 0;
}

void TLcfNameInputWindow::SetPage(int32_t page) {
  Page = page;
  Refresh();
}

void TLcfNameInputWindow::Refresh() {
  TLcfWindow::Refresh();
  const std::vector<std::string> cells = PageCells(CodePage, Page);
  for (int r = 0; r < Rows; ++r)
    for (int c = 0; c < Columns10; ++c) DrawText(CellX(c), 16 * r + 8, cells[r * Columns10 + c], 0, true);
}

void TLcfNameInputWindow::MoveTo(int32_t column, int32_t row) {
  Column = column;
  Row = row;
  // The cursor index is cleared while cell 0 is drawn, then set again after the item box moves, so
  // DrawCell runs once for the old place and once for the new one.
  CursorIndex = -1;
  DrawCell(0, false);
  ItemLeft = CellX(column);
  ItemTop = 16 * row + 8;
  // Command cells, whose text starts with '<', get a 36-pixel cursor; every other cell gets 12.
  // Because of this, switching pages calls MoveTo again on the same cell.
  ItemWidth = Cell(column, row).rfind('<', 0) == 0 ? 36 : 12;
  CursorIndex = 0;
  BlinkCounter = 0;
  DrawCell(0, false);
}

void TLcfNameInputWindow::Step(int direction, int32_t& column, int32_t& row) const {
  switch (direction) {
    case 0:
      row = (row + 1) % Rows;
      break;
    case 3:
      row = (row + Rows - 1) % Rows;
      break;
    case 2:
      column = (column + 1) % Columns10;
      break;
    case 1:
      column = (column + Columns10 - 1) % Columns10;
      break;
    default:
      return;
  }
  // An empty cell is passed over with one more step in the same horizontal direction. If a cell is
  // still empty, including after a vertical move, the cursor steps one column left. For example,
  // moving down into row 8 column 7 lands on column 6, the switch.
  if (!Cell(column, row).empty()) return;
  if (direction == 2) column = (column + 1) % Columns10;
  if (direction == 1) column = (column + Columns10 - 1) % Columns10;
  if (Cell(column, row).empty()) column = (column + Columns10 - 1) % Columns10;
}

void TLcfNameInputWindow::Update() {
  TLcfWindow::Update();
  const uint32_t repeated = Services.RepeatedButtons ? Services.RepeatedButtons() : 0;
  int32_t column = Column, row = Row;
  // Only the first held direction in the order down, left, right, up is taken each frame, so
  // diagonal input moves the cursor one step.
  for (int direction : {0, 1, 2, 3}) {
    if (!(repeated & InputButton::Bit(direction))) continue;
    Step(direction, column, row);
    break;
  }
  if (column == Column && row == Row) return;
  if (Services.PlayCursorSound) Services.PlayCursorSound();
  MoveTo(column, row);
}

// ---------------------------------------------------------------- the scene

TLcfNameScene::TLcfNameScene(TGameContext& context, TWindowServices& services)
    : FaceWindow(services),
      NameWindow(services),
      CharWindow(services),
      Context(context),
      Services(services) {}

TLcfNameScene::~TLcfNameScene() = default;

void TLcfNameScene::PlaySound(int which) {
  if (Context.System) Context.System->PlaySound(Context.System->SystemSound(which));
}

void TLcfNameScene::Reset() {
  TLcfScene::Reset();
  Started = 0;
  FaceWindow.Close();
  NameWindow.Close();
  CharWindow.Close();
  FaceSheet.SetSize(48, 48);
  FaceSheet.Clear();
  FaceSheet.Transparent = true;
  ActorId = 0;
  Page = 0;
  KeepName = 0;
}

void TLcfNameScene::Start() {
  TLcfgPlayerItem* actor = Context.Players ? Context.Players->Find(ActorId) : nullptr;
  if (actor && !actor->GetFaceName().empty()) {
    // Faces sit four to a row in 48-pixel squares; the index is clamped to 0..15, so index 5 reads
    // from x 48, y 48.
    const int32_t k = std::clamp(actor->GetFaceIndex(), 0, 15);
    Context.Host().LoadFace(FaceSheet, actor->GetFaceName(), 48 * (k % 4), 48 * (k / 4));
    FaceSheet.SetSize(48, 48);
    FaceSheet.Transparent = true;
  }
  Screen().Clear();
  Present();
  Started = 1;
  FaceWindow.Setup(32, 8, 64, 64, false);
  NameWindow.Setup();
  CharWindow.CodePage = Services.System ? Services.System->CodePage() : 1252;
  CharWindow.Setup();
  // Page is remembered from the last visit but is clamped here, because the page count depends on
  // the code page read just above.
  CharWindow.SetPage(std::clamp(Page, 0, CharWindow.PageCount() - 1));
  // KeepName starts the entry from the actor's current name; otherwise it starts empty.
  NameWindow.SetName(KeepName && actor ? actor->GetName() : std::string());
  FadeIn(20);
}

void TLcfNameScene::Finish() {
  FadeOut(20);
  Screen().Clear();
  Present();
  Reset();
  Context.Sys().CurrentScene = SceneField;
}

void TLcfNameScene::Update() {
  if (!Started) Start();
  FaceWindow.Update();
  NameWindow.Update();
  CharWindow.Update();
  const TMultiInput& input = TheHost().Input();
  TLcfgPlayerItem* actor = Context.Players ? Context.Players->Find(ActorId) : nullptr;
  if (input.IsPressed(InputButton::Decision)) {
    const int32_t column = CharWindow.Column, row = CharWindow.Row;
    if (row == TLcfNameInputWindow::CommandRow && column == TLcfNameInputWindow::ConfirmColumn) {
      PlaySound(WindowSound::Decision);
      // Confirming an empty name does not finish; it puts back the actor's current name, or ""
      // when there is no actor.
      if (!NameWindow.Name.empty()) {
        if (actor) actor->SetName(NameWindow.Name);
        Finish();
      } else {
        NameWindow.SetName(actor ? actor->GetName() : std::string());
      }
    } else if (row == TLcfNameInputWindow::CommandRow && column == TLcfNameInputWindow::SwitchColumn) {
      PlaySound(WindowSound::Decision);
      Page = (CharWindow.Page + 1) % CharWindow.PageCount();
      CharWindow.SetPage(Page);
      // Re-placing the cursor on the same cell makes MoveTo recompute its width for the new page's
      // switch text.
      CharWindow.MoveTo(column, row);
    } else if (NameWindow.Name.size() > MaxTyped) {
      PlaySound(WindowSound::Buzzer);
    } else {
      PlaySound(WindowSound::Decision);
      NameWindow.SetName(NameWindow.Name + CharWindow.Cell(column, row));
      // A name that reaches exactly MaxTyped + 2 bytes sends the cursor to Confirm. A name that
      // ends at MaxTyped + 1 leaves the cursor where it is, and the next cell is refused.
      if (NameWindow.Name.size() == MaxTyped + 2)
        CharWindow.MoveTo(TLcfNameInputWindow::ConfirmColumn, TLcfNameInputWindow::CommandRow);
    }
  } else if (input.IsPressed(InputButton::Cancel)) {
    PlaySound(WindowSound::Cancel);
    // Cancel drops two bytes, one drawn place: a wide character, or up to two single-byte letters.
    if (NameWindow.Name.size() >= 2)
      NameWindow.SetName(NameWindow.Name.substr(0, NameWindow.Name.size() - 2));
  }
}

void TLcfNameScene::Draw() {
  if (!Started || !Services.System) return;
  TGlintBoard& screen = Screen();
  const TGlintPaletteEntry back = Services.System->BackgroundColor();
  screen.FillRect(Rect(0, 0, ScreenWidth, ScreenHeight), back.Red, back.Green, back.Blue);
  FaceWindow.Draw();
  NameWindow.Draw();
  CharWindow.Draw();
  screen.Draw(40, 16, FaceSheet, FaceSheet.GetRect());
}
