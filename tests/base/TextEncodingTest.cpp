/*
 * Tests the TextEncoding functions that read game text stored in legacy code pages. It covers
 * lead-byte tables and character lengths, decoding to UTF-8 with U+FFFD for broken bytes, and
 * encoding back. It also covers parsing page names, scoring sample strings to detect a page, and
 * choosing a page from the command line, the ini or detection. The detection tests build their
 * samples by encoding UTF-8 literals with FromUtf8, so they depend on the encoder being right for
 * each page. CollectLcfStrings pulls strings out of database bytes; it feeds detection in the
 * corpus test and is fed damaged input at the end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "base/TextEncoding.h"

using namespace TextEncoding;

// The cases sit on range edges. For 932, 0x81–0x9F and 0xE0–0xFC lead while 0xA0–0xDF stand alone.
// For 936, 0x81 and 0xFE lead but 0x80 and 0xFF do not. The single-byte pages 1252 and 1251 have
// no lead bytes at all.
TEST(TextEncoding, LeadBytesFollowThePage) {
  struct Case {
    int Page;
    uint8_t Byte;
    bool Lead;
  };
  const Case cases[] = {
      {932, 0x81, true},   {932, 0x9F, true},  {932, 0xA0, false}, {932, 0xB1, false}, {932, 0xDF, false},
      {932, 0xE0, true},   {932, 0xFC, true},  {932, 0xFD, false}, {936, 0x80, false}, {936, 0x81, true},
      {936, 0xFE, true},   {936, 0xFF, false}, {949, 0xB0, true},  {950, 0xA4, true},  {1252, 0x81, false},
      {1251, 0xE0, false}, {932, 0x41, false},
  };
  // The byte is streamed as int so that a failure prints a number; a uint8_t would print as a raw
  // character.
  for (const Case& c : cases) EXPECT_EQ(IsLeadByte(c.Page, c.Byte), c.Lead) << c.Page << " " << int(c.Byte);
  // A lead byte at the very end is a character of its own.
  EXPECT_EQ(CharLength(932, "\x82", 0), 1);
  // A lead byte followed by its trail byte counts as one two-byte character.
  EXPECT_EQ(CharLength(932, "\x82\xA0", 0), 2);
  EXPECT_EQ(CharLength(932, "\xB1\xB2", 0), 1);  // half-width katakana
  // On a single-byte page every byte is one character, high bytes included.
  EXPECT_EQ(CharLength(1252, "\xE9\xE9", 0), 1);
}

TEST(TextEncoding, DecodesEveryPageAndMarksBrokenBytes) {
  EXPECT_EQ(ToUtf8(932, "\x82\xB1\x82\xF1\x82\xC9\x82\xBF\x82\xCD"), "こんにちは");
  EXPECT_EQ(ToUtf8(932, "\xB1"), "ｱ");
  EXPECT_EQ(ToUtf8(936, "\xC4\xE3\xBA\xC3"), "你好");
  EXPECT_EQ(ToUtf8(950, "\xA7\x41\xA6\x6E"), "你好");
  EXPECT_EQ(ToUtf8(949, "\xC7\xD1\xB1\xDB"), "한글");
  // In 1252 the 0x80–0x9F block holds characters too, which is why 0x80 comes out as €.
  EXPECT_EQ(ToUtf8(1252, "caf\xE9 \x80"), "café €");
  EXPECT_EQ(ToUtf8(1251, "\xCF\xF0\xE8\xE2\xE5\xF2"), "Привет");
  EXPECT_EQ(ToUtf8(1253, "\xE1"), "α");
  // Broken input: a lone lead byte, a bad trail byte, an unassigned single byte.
  EXPECT_EQ(ToUtf8(932, "A\x82"), "A\xEF\xBF\xBD");
  // A lead byte followed by a byte that cannot trail it gives U+FFFD.
  EXPECT_EQ(DecodeChar(932, "\x82\x20"), U'\xFFFD');
  // 0x81 has no character in 1252, so it gives U+FFFD.
  EXPECT_EQ(DecodeChar(1252, "\x81"), U'\xFFFD');
  EXPECT_EQ(DecodeChar(950, "\xFF"), U'\xFFFD');
  // Empty input also gives U+FFFD, so a caller gets a value without checking the length first.
  EXPECT_EQ(DecodeChar(932, ""), U'\xFFFD');
  // Round trip through the encoder.
  EXPECT_EQ(FromUtf8(932, "日本語のテキスト"),
            "\x93\xFA\x96\x7B\x8C\xEA\x82\xCC\x83\x65\x83\x4C\x83\x58\x83\x67");
  // Characters the page lacks become '?', as the check mark does here. The literal is split so
  // that the hex letters c and d are not taken into \xEF and \xF6.
  EXPECT_EQ(FromUtf8(1252, "Ünïcödé ✓"),
            "\xDCn\xEF"
            "c\xF6"
            "d\xE9 ?");
}

// Names and numbers are accepted in any letter case. The result is 0 for UTF-8, for empty text,
// for numbers that are not pages such as 1249, for digits too long to fit an int, and for a bare
// "cp".
TEST(TextEncoding, ParsesPageNames) {
  const std::pair<const char*, int> cases[] = {
      {"932", 932}, {"Shift-JIS", 932},     {"sjis", 932},    {"cp936", 936}, {"GBK", 936}, {"big5", 950},
      {"UHC", 949}, {"windows-1251", 1251}, {"CP1252", 1252}, {"874", 874},   {"utf-8", 0}, {"", 0},
      {"1249", 0},  {"12345678901", 0},     {"cp", 0},
  };
  for (const auto& [text, page] : cases) EXPECT_EQ(ParseCodePage(text), page) << text;
  // The name is the number followed by the page's common name in parentheses.
  EXPECT_EQ(CodePageName(950), "950 (Big5)");
}

// Sample text per page; each must be detected as its own page.
TEST(TextEncoding, DetectsThePageOfSampleText) {
  struct Case {
    int Page;
    std::vector<const char*> Utf8;
  };
  // 936 and 950 both use two-byte characters over overlapping byte ranges, so the same words
  // appear in simplified and in traditional form. The 1250 list is long and full of letters like ł
  // and ż that set it apart from 1252.
  const Case cases[] = {
      {932,
       {"アレックス", "ポーション", "HPを回復する薬。", "勇者は宝箱を開けた！", "どこへ行くのですか？",
        "攻撃力"}},
      {936,
       {"勇者", "药草", "恢复少量体力的药。", "你要去哪里？", "我们出发吧！", "攻击力", "这是一个小村子。"}},
      {950,
       {"勇者", "藥草", "恢復少量體力的藥。", "你要去哪裡？", "我們出發吧！", "攻擊力", "這是一個小村子。"}},
      {949, {"용사", "포션", "체력을 회복하는 약입니다.", "어디로 가는 거야?", "우리 출발하자!", "공격력"}},
      {1252,
       {"Épée", "Potion de soin", "Le héros a trouvé une clé.", "Où allez-vous ?", "Süße Grüße", "Año"}},
      {1251, {"Герой", "Зелье", "Восстанавливает немного здоровья.", "Куда ты идёшь?", "Атака"}},
      {1250,
       {"Miecz", "Mikstura leczenia", "Bohater znalazł klucz.", "Gdzie idziesz? Żółć", "Łódź",
        "Zaklęcie leczące przywraca zdrowie całej drużynie.", "Przeciwnik uciekł z pola bitwy."}},
      {1253, {"Ήρωας", "Φίλτρο", "Επαναφέρει λίγη υγεία.", "Πού πας;", "Επίθεση"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> samples;
    // Each sample holds the page's own bytes, as a database written in that page would store them.
    for (const char* text : c.Utf8) samples.push_back(FromUtf8(c.Page, text));
    TDetection detection = DetectCodePage(samples);
    // The score is streamed on failure to show how close the detection came.
    EXPECT_EQ(detection.CodePage, c.Page) << "score " << detection.Score;
  }
  // Plain ASCII gives no evidence either way, and neither does an empty list; both fall back to
  // 1252.
  EXPECT_EQ(DetectCodePage({"Hello", "Potion"}).CodePage, 1252);
  EXPECT_EQ(DetectCodePage({}).CodePage, 1252);
}

// Databases as real games have them: the game's own text in one language, plus a few
// default texts that the authoring tool left in another (Japanese in Western games,
// English in Asian ones). The game's language decides; between the single-byte pages
// the letters its language uses most decide.
TEST(TextEncoding, MixedDatabasesGoByTheGamesOwnText) {
  // These defaults are added in page 932 to every Western game below.
  const std::vector<const char*> japaneseDefaults = {
      "ゴールド", "ＨＰ",     "ＭＰ",     "攻撃力", "防御力",     "精神力",
      "敏捷性",   "が出現！", "の勝利！", "セーブ", "ゲーム終了", "ニューゲーム",
  };
  // These defaults are added in page 1252 to the Asian games.
  const std::vector<const char*> englishDefaults = {"Potion", "Save", "Quit Game", "New Game", "Load"};
  struct Case {
    const char* Language;
    int Page;
    // A pointer is used so that the loop can tell the two leftover lists apart by address.
    const std::vector<const char*>* Leftovers;
    std::vector<const char*> Utf8;
  };
  const Case cases[] = {
      {"Spanish",
       1252,
       &japaneseDefaults,
       {"¡Bienvenido a la aldea!",
        "¿Quieres descansar aquí?",
        "Poción",
        "Éter",
        "Espada de hierro",
        "Niño",
        "Señor del castillo",
        "Restaura 50 puntos de vida.",
        "¡Has ganado la batalla!",
        "¿Dónde está el niño?",
        "Montaña",
        "Compañero",
        "Mañana partiremos al amanecer.",
        "El dragón despertó en la montaña.",
        "Guardar partida",
        "Salir del juego",
        "Nivel",
        "Experiencia",
        "Ataque",
        "Defensa",
        "Agilidad",
        "Huir",
        "Habilidades",
        "¿Estás seguro?",
        "Sí",
        "Canción del océano",
        "Pequeño murciélago",
        "¡Cuidado!",
        "¿Qué pasó aquí?",
        "Añadir",
        "Señal",
        "Baño",
        "España",
        "¿Por qué?",
        "Lección",
        "Corazón",
        "Daño",
        "Sueño",
        "¡Adiós!",
        "Otoño"}},
      {"Portuguese",
       1252,
       &japaneseDefaults,
       {"Você encontrou uma poção!",
        "Não há nada aqui.",
        "Coração",
        "Espada de aço",
        "Ação",
        "Irmão",
        "Informações",
        "Você está cansado?",
        "Maçã",
        "Pão",
        "Escudo de madeira",
        "Restaura a saúde de um aliado.",
        "Fugir",
        "Habilidades",
        "Equipamento",
        "Salvar jogo",
        "Opções",
        "Lição",
        "Missão cumprida!",
        "Está tudo bem?",
        "Vilão",
        "Mão",
        "Canção",
        "Atenção!"}},
      {"French",
       1252,
       &japaneseDefaults,
       {"Épée",
        "Potion de soin",
        "Le héros a trouvé une clé.",
        "Où allez-vous ?",
        "Ça va ?",
        "Château",
        "Forêt",
        "Élixir",
        "Bouclier en fer",
        "Récupère des PV.",
        "Défense",
        "Agilité",
        "Équipement",
        "Voulez-vous dormir à l'auberge ?",
        "Très bien, à bientôt !",
        "Garçon",
        "Noël",
        "Être",
        "Deuxième",
        "Fenêtre",
        "Hôtel",
        "Cœur",
        "Frère",
        "Déjà vu"}},
      {"German",
       1252,
       &japaneseDefaults,
       {"Schwert",
        "Heiltrank",
        "Zurück",
        "Rüstung",
        "Schlüssel",
        "Größe",
        "Tür",
        "Du hast gewonnen!",
        "Möchtest du speichern?",
        "Fähigkeiten",
        "Ausrüstung",
        "Spiel beenden",
        "Straße",
        "Müde",
        "Äpfel",
        "Übung",
        "Grüße",
        "Weiß",
        "Stärke",
        "Geschicklichkeit",
        "Schließen",
        "Brücke",
        "Höhle",
        "Mädchen"}},
      {"Polish",
       1250,
       &japaneseDefaults,
       {"Miecz",
        "Mikstura leczenia",
        "Bohater znalazł klucz.",
        "Gdzie idziesz?",
        "Łódź",
        "Zaklęcie leczące przywraca zdrowie.",
        "Przeciwnik uciekł z pola bitwy.",
        "Siła",
        "Zręczność",
        "Wytrzymałość",
        "Ucieczka",
        "Przedmioty",
        "Umiejętności",
        "Wyposażenie",
        "Zapisz grę",
        "Wyjdź z gry",
        "Czy na pewno?",
        "Smok obudził się w górach.",
        "Źródło",
        "Księżyc",
        "Dziękuję!",
        "Żołnierz",
        "Świątynia",
        "Jeszcze nie."}},
      {"Czech",
       1250,
       &japaneseDefaults,
       {"Meč",
        "Léčivý lektvar",
        "Hrdina našel klíč.",
        "Kam jdeš?",
        "Síla",
        "Obratnost",
        "Útěk",
        "Předměty",
        "Dovednosti",
        "Vybavení",
        "Uložit hru",
        "Ukončit hru",
        "Opravdu?",
        "Drak se probudil v horách.",
        "Děkuji!",
        "Příběh",
        "Černý rytíř",
        "Život",
        "Kouzlo",
        "Chceš si odpočinout?",
        "Hospoda",
        "Město",
        "Zbraň",
        "Dveře"}},
      {"Hungarian",
       1250,
       &japaneseDefaults,
       {"Kard",
        "Gyógyital",
        "A hős talált egy kulcsot.",
        "Hová mész?",
        "Erő",
        "Ügyesség",
        "Menekülés",
        "Tárgyak",
        "Képességek",
        "Felszerelés",
        "Mentés",
        "Kilépés",
        "Biztos vagy benne?",
        "A sárkány felébredt a hegyekben.",
        "Köszönöm!",
        "Őr",
        "Fű",
        "Tűz",
        "Erdő",
        "Varázsló",
        "Győzelem",
        "Vereség",
        "Szörny",
        "Kőfal"}},
      {"Turkish",
       1254,
       &japaneseDefaults,
       {"Kılıç",
        "İyileştirme iksiri",
        "Kahraman bir anahtar buldu.",
        "Nereye gidiyorsun?",
        "Güç",
        "Çeviklik",
        "Eşyalar",
        "Yetenekler",
        "Teçhizat",
        "Oyunu kaydet",
        "Çıkış",
        "Emin misin?",
        "Hayır",
        "Ejderha dağlarda uyandı.",
        "Teşekkürler!",
        "Şövalye",
        "Ağaç",
        "Işık",
        "Büyü",
        "Savaş",
        "Düşman",
        "Kazandın!",
        "Köy",
        "Gölge"}},
      {"Russian",
       1251,
       &japaneseDefaults,
       {"Меч", "Зелье лечения", "Герой нашёл ключ.", "Куда ты идёшь?", "Сила", "Ловкость", "Бежать",
        "Предметы", "Умения", "Снаряжение", "Сохранить игру", "Выход", "Ты уверен?", "Дракон проснулся.",
        "Спасибо!", "Деревня", "Замок", "Победа"}},
      {"Japanese",
       932,
       &englishDefaults,
       {"アレックス", "ポーション", "HPを回復する薬。", "勇者は宝箱を開けた！", "どこへ行くのですか？",
        "攻撃力", "宿屋に泊まりますか？", "ありがとう！", "村の入口", "魔王の城"}},
      {"Chinese (Big5)",
       950,
       &englishDefaults,
       {"勇者", "藥草", "恢復少量體力的藥。", "你要去哪裡？", "我們出發吧！", "攻擊力", "這是一個小村子。",
        "謝謝你！", "魔王的城堡", "旅館"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> samples;
    for (const char* text : c.Utf8) samples.push_back(FromUtf8(c.Page, text));
    // Comparing addresses picks the page the leftovers are encoded in: 932 for the Japanese
    // defaults, 1252 for the English ones.
    const int leftoverPage = c.Leftovers == &japaneseDefaults ? 932 : 1252;
    // The leftovers are encoded in their own page, so the samples disagree with one another.
    // Detection has to side with the game's own, larger share of text.
    for (const char* text : *c.Leftovers) samples.push_back(FromUtf8(leftoverPage, text));
    // Names without accents, as every game has many of.
    for (const char* text : {"Alex", "Gloria Hall", "Orc", "Fire", "Slime x2"}) samples.push_back(text);
    // The unaccented ASCII names add no high bytes, so they must not tip the result.
    TDetection detection = DetectCodePage(samples);
    EXPECT_EQ(detection.CodePage, c.Page) << c.Language << " score " << detection.Score;
  }
}

// Runs only where the corpus folder exists and skips each game whose database is absent.
TEST(TextEncoding, DetectsThePageOfEveryCorpusDatabase) {
  const std::filesystem::path corpus = TASSEL_CORPUS_DIR;
  if (!std::filesystem::exists(corpus)) GTEST_SKIP() << "no corpus";
  // What the games are written in (see the corpus notes and their ini titles).
  const std::pair<const char*, int> expected[] = {
      {"circus", 1252}, {"dicehero", 950}, {"molochcity", 1252}, {"offwide", 1252}, {"ten", 950}};
  for (const auto& [game, page] : expected) {
    auto path = corpus / game / "Tassel.ldb";
    if (!std::filesystem::exists(path)) continue;
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The count check keeps the test from passing on a walker that finds almost nothing, which
    // would leave detection at its 1252 default.
    std::vector<std::string> strings = CollectLcfStrings(bytes);
    ASSERT_GT(strings.size(), 10u) << game;
    TDetection detection = DetectCodePage(strings);
    EXPECT_EQ(detection.CodePage, page)
        << game << " score " << detection.Score << " high " << detection.HighBytes;
    // The same through the start-up choice.
    TCodePageChoice choice = ChooseCodePage(0, "", path.string());
    // With no command-line page and an empty ini value, the choice must read the database itself
    // and report Detected.
    EXPECT_EQ(choice.CodePage, page) << game;
    EXPECT_EQ(choice.Origin, TCodePageOrigin::Detected);
  }
}

TEST(TextEncoding, CommandLineThenIniThenDetection) {
  // The database path does not exist, so detection has no data and only the command line and the
  // ini can decide.
  const std::string missing = "/nonexistent/Tassel.ldb";
  struct Case {
    int CommandLine;
    const char* Ini;
    int Page;
    TCodePageOrigin Origin;
  };
  const Case cases[] = {
      {932, "1251", 932, TCodePageOrigin::CommandLine}, {0, "1251", 1251, TCodePageOrigin::IniFile},
      {0, "big5", 950, TCodePageOrigin::IniFile},       {0, "nonsense", 1252, TCodePageOrigin::Default},
      {0, "", 1252, TCodePageOrigin::Default},          {7, "", 1252, TCodePageOrigin::Default},
  };
  for (const Case& c : cases) {
    TCodePageChoice choice = ChooseCodePage(c.CommandLine, c.Ini, missing);
    EXPECT_EQ(choice.CodePage, c.Page) << c.Ini;
    EXPECT_EQ(choice.Origin, c.Origin) << c.Ini;
  }
}

TEST(TextEncoding, StringWalkerSurvivesDamagedFiles) {
  // A database whose text is Shift-JIS, then damaged copies of it: cut short, a
  // chunk length past the end, and noise. None may crash or hang.
  std::string name = FromUtf8(932, "ポーション");
  // The record is chunk 1, a one-byte length, the name bytes, then a 0 byte. The five-character
  // name encodes to 10 bytes, so its length fits in one byte.
  std::string record = std::string("\x01") + char(name.size()) + name + '\0';
  std::string list = std::string("\x01\x01") + record;
  // The leading \x0b is 11, the length of "LcfDataBase"; a chunk holding the list comes after it.
  std::string file = std::string("\x0bLcfDataBase") + "\x0d" + char(list.size()) + list;
  ASSERT_EQ(CollectLcfStrings(file), std::vector<std::string>{name});
  // Every truncation, down to zero bytes, must return and yield at most the one string.
  for (size_t cut = 0; cut < file.size(); ++cut) EXPECT_LE(CollectLcfStrings(file.substr(0, cut)).size(), 1u);
  std::string bad = file;
  // Offset 13 is the list chunk's length byte (0 is the header length, 1–11 the name, 12 the chunk
  // id). Setting it to 0x7f points past the end, and the walker must then yield nothing.
  bad[13] = '\x7f';
  EXPECT_TRUE(CollectLcfStrings(bad).empty());
  std::string noise;
  // 20000 bytes of fixed pseudo-noise; only returning matters, so the result is ignored.
  for (int i = 0; i < 20000; ++i) noise += char((i * 7919) >> 3);
  CollectLcfStrings(noise);
  // A valid header followed by 5000 bytes of 0x81 must yield no strings.
  EXPECT_TRUE(CollectLcfStrings(std::string("\x0bLcfDataBase") + std::string(5000, '\x81')).empty());
}
