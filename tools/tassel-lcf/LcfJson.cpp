/*
 * Converts LCF data files, which are chunked binary records, into JSON documents and back, and
 * formats and inspects those documents. Record layouts come from the catalogue classes: SchemaOf
 * asks a prototype to describe its fields and caches the result per type. Dumping reads the
 * signature, then TDumper turns each chunk into a typed value, keeping it only if TBuilder encodes
 * it back to the same bytes and otherwise storing {"$hex": ...}. DumpLcf then rebuilds the whole
 * document and falls back to a hex body if anything still differs. BuildLcf is the inverse, and
 * FormatJson and CountRaw work on the finished document.
 */
#include "LcfJson.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <stdexcept>
#include <typeindex>

#include "TextCodec.h"
#include "base/AssetLookup.h"
#include "base/Errors.h"
#include "base/TextEncoding.h"
#include "database/LD_DataBase.h"
#include "database/LD_Event.h"
#include "database/LD_Map.h"
#include "database/LD_MapTree.h"

namespace {

// ---------------------------------------------------------------- schemas from the classes

struct TRecordSchema;

// One chunk of a record as the catalogue describes it. Name is the JSON key; CountOf names the
// field whose byte length this field counts, in units of CountUnit bytes; and a derived count
// equal to DefaultInt is left unwritten.
struct TFieldSchema {
  int Field = 0;
  uint8_t Kind = ckNone;
  std::string Name;
  TChunkHint Hint = TChunkHint::None;
  int32_t Size = 0;
  int32_t DefaultInt = 0;
  int32_t CountOf = 0;
  int32_t CountUnit = 0;
  std::shared_ptr<const TRecordSchema> Child;  // the sub-record, or the item of a sub-list
  bool ChildIsList = false;
};

// Fields is ordered by number, which gives building its default ascending chunk order; Names maps
// a JSON key back to its number.
struct TRecordSchema {
  std::map<int, TFieldSchema> Fields;
  std::map<std::string, int> Names;
  const TFieldSchema* Find(int field) const {
    auto it = Fields.find(field);
    return it == Fields.end() ? nullptr : &it->second;
  }
};

std::shared_ptr<const TRecordSchema> SchemaOf(TCatalogBaseItem& prototype);

// Schemas of nested data: a list is described through a fresh item made by NewItem(1), a record by
// itself, and anything else by an empty schema, whose chunks then all appear as raw chunkN keys.
std::shared_ptr<const TRecordSchema> ChildSchema(TCatalogObject* object, bool& isList) {
  if (auto* list = dynamic_cast<TCatalog*>(object)) {
    isList = true;
    auto item = list->NewItem(1);
    return SchemaOf(*item);
  }
  isList = false;
  if (auto* record = dynamic_cast<TCatalogBaseItem*>(object)) return SchemaOf(*record);
  return std::make_shared<TRecordSchema>();
}

// The cache is keyed by dynamic type. The lock is released while the schema is built, because
// building recurses into SchemaOf for child records and would otherwise lock the non-recursive
// mutex twice. A second thread may build the same schema meanwhile, and the later one is kept.
std::shared_ptr<const TRecordSchema> SchemaOf(TCatalogBaseItem& prototype) {
  static std::mutex lock;
  static std::map<std::type_index, std::shared_ptr<const TRecordSchema>> cache;
  {
    std::lock_guard<std::mutex> guard(lock);
    auto it = cache.find(std::type_index(typeid(prototype)));
    if (it != cache.end()) return it->second;
  }
  auto schema = std::make_shared<TRecordSchema>();
  for (const TCatalogField& entry : prototype.Fields()->All()) {
    const int field = entry.Field;
    TCatalogVarData d;
    // Described as for reading: some records describe a field while writing only when
    // it differs from its default.
    TCatalogFields::Describe(entry, prototype, d, true);
    // Entries with no kind are left out of the schema, so their chunks are dumped as raw hex.
    if (d.Kind == ckNone) continue;
    TFieldSchema f;
    f.Field = field;
    f.Kind = d.Kind;
    // An unnamed field gets the same "chunkN" key that ParseChunkKey reads back.
    f.Name = d.Name ? d.Name : "chunk" + std::to_string(field);
    f.Hint = d.Hint;
    f.Size = d.Size;
    f.DefaultInt = d.DefaultInt;
    f.CountOf = d.CountOf;
    f.CountUnit = d.CountUnit;
    if (d.Kind == ckRecord || d.Kind == ckList)
      f.Child = ChildSchema(static_cast<TCatalogObject*>(d.Data), f.ChildIsList);
    schema->Names[f.Name] = field;
    schema->Fields[field] = std::move(f);
  }
  std::lock_guard<std::mutex> guard(lock);
  cache[std::type_index(typeid(prototype))] = schema;
  return schema;
}

// Maps a signature to a factory for the root record of a file made of top-level chunks; it is
// built on first use and RegisterSectionsKind adds to it.
std::map<std::string, TSectionsFactory>& SectionsKinds() {
  static std::map<std::string, TSectionsFactory> kinds = {
      {"LcfDataBase", [] { return std::unique_ptr<TCatalogBaseItem>(new TLcfDataBase()); }}};
  return kinds;
}

// Null for an unregistered signature, which lets the callers try the other kinds of file.
std::shared_ptr<const TRecordSchema> SectionsSchema(const std::string& signature) {
  auto& kinds = SectionsKinds();
  auto it = kinds.find(signature);
  if (it == kinds.end()) return nullptr;
  auto root = it->second();
  return SchemaOf(*root);
}

std::shared_ptr<const TRecordSchema> ItemSchemaOf(TCatalog& list) {
  auto item = list.NewItem(1);
  return SchemaOf(*item);
}

// ---------------------------------------------------------------- helpers

std::string ToHex(std::string_view bytes) {
  // Lowercase digits; FromHex accepts either case.
  static const char* digits = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

// Every failure is a std::runtime_error, which the builder's Record and List catch to prefix the
// key or item id, so a message reads like "[id 3] Name: ...".
[[noreturn]] void Fail(const std::string& message) {
  throw std::runtime_error(message);
}

// Two digits per byte, high digit first: "0aFF" gives 0x0A 0xFF; odd length or a non-hex character
// throws.
std::string FromHex(const std::string& hex) {
  if (hex.size() % 2) Fail("hex text of odd length");
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    Fail(std::string("not a hex digit: ") + c);
  };
  std::string out(hex.size() / 2, '\0');
  for (size_t i = 0; i < out.size(); ++i)
    out[i] = static_cast<char>(digit(hex[2 * i]) * 16 + digit(hex[2 * i + 1]));
  return out;
}

// The object form marks bytes that stand in for a typed value; plain hex strings, by contrast,
// hold chunks and blocks that have no typed form.
TJson HexValue(std::string_view bytes) {
  return TJson{{"$hex", ToHex(bytes)}};
}

// Exactly one key; a list entry that also carries "id" is recognised in TBuilder::List instead.
bool IsHexValue(const TJson& value) {
  return value.is_object() && value.size() == 1 && value.contains("$hex");
}

// Accepts "chunk" followed by one to four digits giving a positive number: "chunk12" gives 12,
// while "chunk", "chunk0" and "chunk12345" are refused.
bool ParseChunkKey(const std::string& key, int& field) {
  if (key.rfind("chunk", 0) != 0 || key.size() == 5 || key.size() > 9) return false;
  field = 0;
  for (size_t i = 5; i < key.size(); ++i) {
    if (key[i] < '0' || key[i] > '9') return false;
    field = field * 10 + (key[i] - '0');
  }
  return field > 0;
}

// Booleans count as 0 and 1; unsigned values above INT64_MAX saturate so the range check reports
// them; fractions and other types throw.
int64_t GetInteger(const TJson& value, int64_t low, int64_t high, const char* what) {
  int64_t result;
  if (value.is_boolean())
    result = value.get<bool>() ? 1 : 0;
  else if (value.is_number_integer())
    result = value.get<int64_t>();
  else if (value.is_number_unsigned())
    result = static_cast<int64_t>(std::min<uint64_t>(value.get<uint64_t>(), INT64_MAX));
  else
    Fail(std::string(what) + ": a whole number is expected, not " + value.dump());
  if (result < low || result > high)
    Fail(std::string(what) + ": " + std::to_string(result) + " is out of range");
  return result;
}

// Example: 4294967295 passes the range check and ends up as -1.
int32_t GetInt32(const TJson& value, const char* what) {
  // Unsigned 32-bit values are accepted and stored as their bit pattern.
  return static_cast<int32_t>(static_cast<uint32_t>(GetInteger(value, INT32_MIN, UINT32_MAX, what)));
}

// The packed encoding of a number, used as the payload of a derived count chunk.
std::string PackedBytes(int32_t value) {
  TLcfWriteStream out;
  WritePackedInt(out, value);
  return out.Take();
}

// ---------------------------------------------------------------- dumping

class TDumper {
 public:
  // Turns chunk payloads into JSON. Codec is not owned and may be null, in which case all text
  // comes out as hex.
  explicit TDumper(const TTextCodec* codec) : Codec(codec) {}

  // Text the codec cannot decode keeps its bytes as a hex object, so it still rebuilds exactly.
  TJson Text(std::string_view bytes) {
    std::string utf8;
    if (Codec && Codec->Decode(bytes, utf8)) return utf8;
    return HexValue(bytes);
  }

  // One record (or section list) from the stream; false when its chunk structure is broken.
  bool Record(TLcfReadStream& stream, const TRecordSchema& schema, bool sections, TJson& out);
  bool List(TLcfReadStream& stream, const TRecordSchema& item, TJson& out);
  TJson Value(const TFieldSchema& field, std::string_view payload);

 private:
  TJson Words(std::string_view payload, size_t width, bool isSigned);
  bool Script(std::string_view payload, TJson& out);
  bool MoveCommands(std::string_view payload, TJson& out);

  const TTextCodec* Codec;
};

// Turns JSON back into bytes; anything it cannot encode throws std::runtime_error, and text needs
// a codec.
class TBuilder {
 public:
  explicit TBuilder(const TTextCodec* codec) : Codec(codec) {}
  void Record(const TJson& object, const TRecordSchema& schema, bool sections, TLcfWriteStream& out);
  void List(const TJson& array, const TRecordSchema& item, TLcfWriteStream& out);
  std::string Value(const TFieldSchema& field, const TJson& value);
  std::string Text(const TJson& value);

 private:
  const TTextCodec* Codec;
};

// Little-endian words: width 2 on bytes 01 02 gives 513, and signed width 4 on ff ff ff ff gives
// -1. Bytes after the last whole word are ignored, so callers check the size first.
TJson TDumper::Words(std::string_view payload, size_t width, bool isSigned) {
  TJson array = TJson::array();
  for (size_t i = 0; i + width <= payload.size(); i += width) {
    uint32_t value = 0;
    for (size_t b = 0; b < width; ++b)
      value |= static_cast<uint32_t>(static_cast<uint8_t>(payload[i + b])) << (8 * b);
    if (isSigned)
      array.push_back(static_cast<int32_t>(value));
    else
      array.push_back(value);
  }
  return array;
}

// Reads script lines until the payload is used up; any read error returns false, and Value then
// keeps the payload as hex.
bool TDumper::Script(std::string_view payload, TJson& out) {
  out = TJson::array();
  try {
    TLcfReadStream stream(payload);
    while (!stream.AtEnd()) {
      TLcfEventScriptLine line;
      ReadScriptLine(stream, line);
      TJson item = TJson::object();
      item["code"] = line.Code;
      item["indent"] = line.Indent;
      item["text"] = Text(line.Text);
      item["params"] = line.Params.ToVector();
      out.push_back(std::move(item));
    }
  } catch (const EGameError&) {
    return false;
  }
  return true;
}

// Only switch, graphic and sound commands get extra keys; every other command is kept as its code
// alone, and the rebuild check in Value catches any command that needs more.
bool TDumper::MoveCommands(std::string_view payload, TJson& out) {
  out = TJson::array();
  try {
    TLcfReadStream stream(payload);
    for (const auto& command : ParseMoveCommands(stream)) {
      TJson item = TJson::object();
      item["code"] = command.Code;
      switch (command.Code) {
        case TLcfMoveRouteItem::mcSwitchOn:
        case TLcfMoveRouteItem::mcSwitchOff:
          item["number"] = command.Number;
          break;
        case TLcfMoveRouteItem::mcChangeGraphic:
          item["name"] = Text(command.GraphicName);
          item["index"] = command.GraphicIndex;
          break;
        case TLcfMoveRouteItem::mcPlaySound:
          item["name"] = Text(command.SoundName);
          item["volume"] = command.SoundVolume;
          item["tempo"] = command.SoundTempo;
          item["balance"] = command.SoundBalance;
          break;
      }
      out.push_back(std::move(item));
    }
  } catch (const EGameError&) {
    return false;
  }
  return true;
}

// Decodes one payload by its kind and hint; malformed or unexpected bytes give a hex object rather
// than failing the record.
TJson TDumper::Value(const TFieldSchema& field, std::string_view payload) {
  TJson value;
  switch (field.Kind) {
    case ckInteger: {
      TLcfReadStream stream(payload);
      try {
        int32_t number = ReadPackedInt(stream);
        // Bytes left after the number cannot be kept in a plain integer, so the payload stays raw.
        if (!stream.AtEnd()) return HexValue(payload);
        value = number;
      } catch (const EGameError&) {
        return HexValue(payload);
      }
      break;
    }
    case ckByte:
      if (payload.size() != 1) return HexValue(payload);
      value = static_cast<uint8_t>(payload[0]);
      break;
    case ckReal: {
      if (payload.size() != 8) return HexValue(payload);
      double number;
      std::memcpy(&number, payload.data(), 8);
      // NaN and infinity have no JSON number form.
      if (!std::isfinite(number)) return HexValue(payload);
      value = number;
      break;
    }
    case ckFixed:
    case ckBlock:
      switch (field.Hint) {
        case TChunkHint::Words16:
          if (payload.size() % 2) return HexValue(payload);
          value = Words(payload, 2, false);
          break;
        case TChunkHint::Ints32:
          if (payload.size() % 4) return HexValue(payload);
          value = Words(payload, 4, true);
          break;
        case TChunkHint::Bytes8:
          value = Words(payload, 1, false);
          break;
        case TChunkHint::Script:
          if (!Script(payload, value)) return HexValue(payload);
          break;
        case TChunkHint::MoveCommands:
          if (!MoveCommands(payload, value)) return HexValue(payload);
          break;
        default:
          // A one-byte fixed field becomes a number; other untyped blocks become a plain hex
          // string, returned without the rebuild check because hex always converts back exactly.
          if (field.Kind == ckFixed && field.Size == 1) {
            if (payload.size() != 1) return HexValue(payload);
            value = static_cast<uint8_t>(payload[0]);
          } else {
            return ToHex(payload);
          }
      }
      break;
    case ckString:
      return Text(payload);
    case ckRecord:
    case ckList: {
      TLcfReadStream stream(payload);
      // The nested data must use up the payload exactly; anything left over keeps the whole
      // payload raw.
      bool ok =
          field.ChildIsList ? List(stream, *field.Child, value) : Record(stream, *field.Child, false, value);
      if (!ok || !stream.AtEnd()) return HexValue(payload);
      break;
    }
    default:
      return ToHex(payload);
  }
  // Keep the typed form only when it gives back exactly these bytes.
  try {
    // Exceptions from the builder, such as text the codec cannot encode back, also fall back to
    // hex.
    if (TBuilder(Codec).Value(field, value) == payload) return value;
  } catch (const std::exception&) {
  }
  return HexValue(payload);
}

// Records end at a zero field number, while the top level of a sections file has no terminator and
// runs to the end of the stream. Field numbers below 1 and repeated numbers make the record
// unreadable, since a JSON object could not hold them.
bool TDumper::Record(TLcfReadStream& stream, const TRecordSchema& schema, bool sections, TJson& out) {
  out = TJson::object();
  std::vector<int> order;
  std::map<int, size_t> blockSizes;
  try {
    for (;;) {
      if (sections && stream.AtEnd()) break;
      int32_t field = ReadPackedInt(stream);
      if (field == 0 && !sections) break;
      size_t length = ReadPackedLength(stream);
      std::string_view payload = stream.View(length);
      if (field <= 0 || std::find(order.begin(), order.end(), field) != order.end()) return false;
      order.push_back(field);
      // Chunk sizes are kept for the count check below.
      blockSizes[field] = length;
      const TFieldSchema* described = schema.Find(field);
      if (described)
        out[described->Name] = Value(*described, payload);
      else
        out["chunk" + std::to_string(field)] = ToHex(payload);
    }
  } catch (const EGameError&) {
    return false;
  }
  // A count or length chunk that is absent although its block is present is marked,
  // since build would otherwise compute it.
  for (const auto& [number, field] : schema.Fields) {
    // Example: a 12-byte block with CountUnit 4 derives 3; build writes 3 on its own unless 3 is
    // the default, so the null marker is needed only when they differ.
    if (!field.CountOf || blockSizes.count(number) || !blockSizes.count(field.CountOf)) continue;
    int64_t derived = static_cast<int64_t>(blockSizes[field.CountOf]) / std::max(field.CountUnit, 1);
    if (derived != field.DefaultInt) out[field.Name] = nullptr;
  }
  // Building writes chunks in ascending order unless "$order" says otherwise, so it is stored only
  // for files that used another order.
  if (!std::is_sorted(order.begin(), order.end())) out["$order"] = order;
  return true;
}

// A packed count, then for each item its id and its record; the id is merged into the item's
// object under the key "id".
bool TDumper::List(TLcfReadStream& stream, const TRecordSchema& item, TJson& out) {
  out = TJson::array();
  try {
    size_t count = ReadPackedLength(stream, 2);
    for (size_t i = 0; i < count; ++i) {
      int32_t id = ReadPackedInt(stream);
      TJson record;
      if (!Record(stream, item, false, record)) return false;
      TJson entry = TJson::object();
      entry["id"] = id;
      for (auto& [key, value] : record.items()) entry[key] = std::move(value);
      out.push_back(std::move(entry));
    }
  } catch (const EGameError&) {
    return false;
  }
  return true;
}

// ---------------------------------------------------------------- building

std::string TBuilder::Text(const TJson& value) {
  // A hex object gives its bytes unchanged; a string needs a codec that can encode every
  // character.
  if (IsHexValue(value)) return FromHex(value["$hex"].get<std::string>());
  if (!value.is_string()) Fail("text expected, not " + value.dump());
  std::string bytes;
  const std::string& utf8 = value.get_ref<const std::string&>();
  if (!Codec) Fail("no encoding for text");
  if (!Codec->Encode(utf8, bytes)) Fail("text cannot be written in " + Codec->Name() + ": " + utf8);
  return bytes;
}

std::string TBuilder::Value(const TFieldSchema& field, const TJson& value) {
  // Mirror of TDumper::Value; a hex object in any field is written as its bytes.
  if (IsHexValue(value)) return FromHex(value["$hex"].get<std::string>());
  const char* what = field.Name.c_str();
  TLcfWriteStream out;
  // Writes each array number as width little-endian bytes after checking it against the field's
  // range.
  auto words = [&](size_t width, int64_t low, int64_t high) {
    if (!value.is_array()) Fail(field.Name + ": an array of numbers is expected");
    for (const auto& entry : value) {
      auto number = static_cast<uint32_t>(GetInteger(entry, low, high, what));
      for (size_t b = 0; b < width; ++b) out.WriteByte(static_cast<uint8_t>(number >> (8 * b)));
    }
  };
  switch (field.Kind) {
    case ckInteger:
      WritePackedInt(out, GetInt32(value, what));
      break;
    case ckByte:
      out.WriteByte(static_cast<uint8_t>(GetInteger(value, 0, 255, what)));
      break;
    case ckReal: {
      if (!value.is_number()) Fail(field.Name + ": a number is expected");
      double number = value.get<double>();
      out.WriteBytes(&number, 8);
      break;
    }
    case ckFixed:
    case ckBlock:
      switch (field.Hint) {
        case TChunkHint::Words16:
          words(2, 0, 65535);
          break;
        case TChunkHint::Ints32:
          words(4, INT32_MIN, UINT32_MAX);
          break;
        case TChunkHint::Bytes8:
          words(1, 0, 255);
          break;
        case TChunkHint::Script: {
          if (!value.is_array()) Fail(field.Name + ": an array of script lines is expected");
          for (const auto& entry : value) {
            TLcfEventScriptLine line;
            // Missing keys default to code 0, indent 0, empty text and no parameters.
            line.Code = GetInt32(entry.value("code", TJson(0)), "code");
            line.Indent = GetInt32(entry.value("indent", TJson(0)), "indent");
            line.Text = entry.contains("text") ? Text(entry["text"]) : std::string();
            if (entry.contains("params"))
              for (const auto& param : entry["params"]) line.Params.push_back(GetInt32(param, "params"));
            WriteScriptLine(out, line);
          }
          break;
        }
        case TChunkHint::MoveCommands: {
          if (!value.is_array()) Fail(field.Name + ": an array of move commands is expected");
          std::vector<TLcfMoveRouteItem> commands;
          for (const auto& entry : value) {
            TLcfMoveRouteItem command;
            command.Code = GetInt32(entry.value("code", TJson(0)), "code");
            command.Number = GetInt32(entry.value("number", TJson(0)), "number");
            std::string name = entry.contains("name") ? Text(entry["name"]) : std::string();
            // Both names come from the one "name" key; volume, tempo and balance default to 100,
            // 100 and 50 when absent.
            command.GraphicName = command.SoundName = name;
            command.GraphicIndex = GetInt32(entry.value("index", TJson(0)), "index");
            command.SoundVolume = GetInt32(entry.value("volume", TJson(100)), "volume");
            command.SoundTempo = GetInt32(entry.value("tempo", TJson(100)), "tempo");
            command.SoundBalance = GetInt32(entry.value("balance", TJson(50)), "balance");
            commands.push_back(std::move(command));
          }
          WriteMoveCommands(out, commands);
          break;
        }
        default:
          if (field.Kind == ckFixed && field.Size == 1 && !value.is_string()) {
            out.WriteByte(static_cast<uint8_t>(GetInteger(value, 0, 255, what)));
          } else {
            if (!value.is_string()) Fail(field.Name + ": hex text is expected");
            return FromHex(value.get<std::string>());
          }
      }
      break;
    case ckString:
      return Text(value);
    case ckRecord:
    case ckList:
      if (field.ChildIsList)
        List(value, *field.Child, out);
      else
        Record(value, *field.Child, false, out);
      break;
    default:
      if (!value.is_string()) Fail(field.Name + ": hex text is expected");
      return FromHex(value.get<std::string>());
  }
  return out.Take();
}

// Builds a record from its object; a hex object is written unchanged.
void TBuilder::Record(const TJson& object, const TRecordSchema& schema, bool sections, TLcfWriteStream& out) {
  if (IsHexValue(object)) {
    out.WriteBytes(FromHex(object["$hex"].get<std::string>()));
    return;
  }
  if (!object.is_object()) Fail("a record (JSON object) is expected, not " + object.dump().substr(0, 60));
  std::map<int, std::string> payloads;
  std::vector<int> absent;
  for (const auto& [key, value] : object.items()) {
    // "id" belongs to the enclosing list and "$order" to the ordering step below.
    if (key == "$order" || key == "id") continue;
    int field = 0;
    const TFieldSchema* described = nullptr;
    auto named = schema.Names.find(key);
    if (named != schema.Names.end()) {
      field = named->second;
      described = schema.Find(field);
    } else if (!ParseChunkKey(key, field)) {
      Fail("unknown field \"" + key + "\"");
    } else {
      described = schema.Find(field);
    }
    // A field given both by name and as chunkN is refused.
    if (payloads.count(field)) Fail("field \"" + key + "\" given twice");
    // Null marks a count that the file left out; it stays unwritten and blocks the derived count
    // below.
    if (value.is_null()) {
      absent.push_back(field);
      continue;
    }
    try {
      // Only a key that is the field's schema name is read as a typed value; a chunkN key is
      // always raw bytes, given as a plain hex string or a hex object.
      if (described && named != schema.Names.end())
        payloads[field] = Value(*described, value);
      else if (IsHexValue(value))
        payloads[field] = FromHex(value["$hex"].get<std::string>());
      else if (value.is_string())
        payloads[field] = FromHex(value.get<std::string>());
      else
        Fail("hex text is expected");
    } catch (const std::runtime_error& error) {
      // Wraps the message with the key, building a path through nested records.
      Fail(key + ": " + error.what());
    }
  }
  // Counts and lengths of byte blocks that were left out follow the block.
  for (const auto& [number, field] : schema.Fields) {
    if (!field.CountOf || payloads.count(number) || !payloads.count(field.CountOf)) continue;
    if (std::find(absent.begin(), absent.end(), number) != absent.end()) continue;
    // Example: a 10-byte block with CountUnit 2 writes 5 unless 5 is the default.
    int32_t derived = static_cast<int32_t>(payloads[field.CountOf].size() / std::max(field.CountUnit, 1));
    if (derived != field.DefaultInt) payloads[number] = PackedBytes(derived);
  }
  std::vector<int> order;
  // "$order" must list exactly the written fields, derived counts included, each once; without it
  // the fields are written in ascending number.
  if (object.contains("$order")) {
    for (const auto& entry : object["$order"])
      order.push_back(static_cast<int>(GetInteger(entry, 1, INT32_MAX, "$order")));
    std::vector<int> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    std::vector<int> given;
    for (const auto& [field, payload] : payloads) given.push_back(field);
    if (sorted != given) Fail("\"$order\" does not list exactly the fields given");
  } else {
    for (const auto& [field, payload] : payloads) order.push_back(field);
  }
  // Each chunk is its number followed by its payload.
  for (int field : order) {
    WritePackedInt(out, field);
    WritePackedString(out, payloads[field]);
  }
  // Sections files have no zero terminator, matching TDumper::Record.
  if (!sections) WritePackedInt(out, 0);
}

// Ids come from each entry or follow the previous id, the first default being 1. An entry holding
// "$hex" with at most one other key is written as raw record bytes after its id.
void TBuilder::List(const TJson& array, const TRecordSchema& item, TLcfWriteStream& out) {
  if (IsHexValue(array)) {
    out.WriteBytes(FromHex(array["$hex"].get<std::string>()));
    return;
  }
  if (!array.is_array()) Fail("a list (JSON array) is expected");
  WritePackedInt(out, static_cast<int32_t>(array.size()));
  int32_t id = 0;
  for (const auto& entry : array) {
    id = entry.contains("id") ? GetInt32(entry["id"], "id") : id + 1;
    WritePackedInt(out, id);
    try {
      if (entry.contains("$hex") && entry.size() <= 2)
        out.WriteBytes(FromHex(entry["$hex"].get<std::string>()));
      else
        Record(entry, item, false, out);
    } catch (const std::runtime_error& error) {
      Fail("[id " + std::to_string(id) + "] " + error.what());
    }
  }
}

// ---------------------------------------------------------------- documents

const char* const kSaveSignature = "LcfSaveData";

// Chooses the layout by signature. A save file is read as top-level chunks with an empty schema,
// so all of them stay raw. A map tree is a list of maps, a counted list of ids for the tree order,
// the active node, then the start positions record.
TJson DumpBody(const std::string& signature, TLcfReadStream& stream, TDumper& dumper) {
  TJson data;
  if (auto sections = SectionsSchema(signature)) {
    if (dumper.Record(stream, *sections, true, data)) return data;
  } else if (signature == kSaveSignature) {
    if (dumper.Record(stream, TRecordSchema(), true, data)) return data;
  } else if (signature == kMapSignature) {
    TLcfMap map;
    if (dumper.Record(stream, *SchemaOf(map), false, data)) return data;
  } else if (signature == kMapTreeSignature) {
    TLcfMapTree tree;
    TJson maps;
    if (dumper.List(stream, *ItemSchemaOf(tree), maps)) {
      try {
        size_t count = ReadPackedLength(stream);
        TJson order = TJson::array();
        for (size_t i = 0; i < count; ++i) order.push_back(ReadPackedInt(stream));
        int32_t active = ReadPackedInt(stream);
        TJson origins;
        if (dumper.Record(stream, *SchemaOf(tree.Origins), false, origins)) {
          data = TJson::object();
          data["Maps"] = std::move(maps);
          data["TreeOrder"] = std::move(order);
          data["ActiveNode"] = active;
          data["StartPositions"] = std::move(origins);
          return data;
        }
      } catch (const EGameError&) {
      }
    }
  }
  return TJson();  // not understood: the caller keeps the bytes
}

// The signature is the file's first packed string. When the body is not understood it is kept
// whole as hex; otherwise bytes after the parsed body go to "$trailing".
TJson DumpWith(const std::string& bytes, const TTextCodec& codec) {
  TLcfReadStream stream(bytes);
  std::string signature;
  try {
    signature = ReadPackedString(stream);
  } catch (const EGameError&) {
    Fail("not a data file (no signature)");
  }
  TDumper dumper(&codec);
  size_t bodyStart = stream.Position();
  TJson data = DumpBody(signature, stream, dumper);
  TJson document = TJson::object();
  document["signature"] = signature;
  document["encoding"] = codec.Name();
  if (data.is_null()) {
    stream.Seek(bodyStart);
    document["data"] = HexValue(std::string_view(bytes).substr(bodyStart));
  } else {
    document["data"] = std::move(data);
    if (!stream.AtEnd()) document["$trailing"] = ToHex(std::string_view(bytes).substr(stream.Position()));
  }
  return document;
}

}  // namespace

// Replaces any factory already registered for the signature.
void RegisterSectionsKind(const std::string& signature, TSectionsFactory factory) {
  SectionsKinds()[signature] = std::move(factory);
}

// An explicit encoding is kept. Otherwise, if the file's folder (or the current one for a bare
// name) holds Tassel.ldb, the game's code page is chosen from that folder; elsewhere the encoding
// stays empty and DumpLcf detects it from the bytes.
TLcfDumpOptions OptionsForFile(const TLcfDumpOptions& options, const std::string& path) {
  TLcfDumpOptions result = options;
  if (!result.Encoding.empty()) return result;
  const std::string folder = std::filesystem::path(path).parent_path().string();
  if (ResolveInFolder(folder.empty() ? "." : folder, "Tassel.ldb"))
    result.Encoding =
        "CP" + std::to_string(TextEncoding::ChooseGameCodePage(0, folder.empty() ? "." : folder).CodePage);
  return result;
}

// A code page name accepted by ParseCodePage is normalised to "CP<n>"; any other name goes to the
// codec as given.
TJson DumpLcf(const std::string& bytes, const TLcfDumpOptions& options) {
  std::string encoding = options.Encoding;
  if (encoding.empty()) {
    // The same guess from the same strings as the player's.
    encoding = "CP" + std::to_string(TextEncoding::DetectFileCodePage(bytes).CodePage);
  } else if (int codePage = TextEncoding::ParseCodePage(encoding)) {
    encoding = "CP" + std::to_string(codePage);
  }
  TTextCodec codec(encoding);
  TJson document = DumpWith(bytes, codec);
  // The typed form is checked piece by piece; should the whole still differ, keep the bytes.
  std::string rebuilt;
  try {
    rebuilt = BuildLcf(document);
  } catch (const std::exception&) {
  }
  // A build that throws leaves rebuilt empty, so it also counts as a mismatch; the body then
  // becomes hex and "$trailing" is dropped, since those bytes are inside it.
  if (rebuilt != bytes) {
    TLcfReadStream stream(bytes);
    ReadPackedString(stream);
    document["data"] = HexValue(std::string_view(bytes).substr(stream.Position()));
    document.erase("$trailing");
  }
  return document;
}

// A missing or empty encoding falls back to CP1252, and missing data to an empty object; the
// layout chosen by signature mirrors DumpBody.
std::string BuildLcf(const TJson& document) {
  if (!document.is_object() || !document.contains("signature") || !document["signature"].is_string())
    Fail("the document has no \"signature\"");
  std::string signature = document["signature"].get<std::string>();
  std::string encoding = document.value("encoding", std::string());
  if (encoding.empty()) encoding = "CP1252";
  TTextCodec codec(encoding);
  TBuilder builder(&codec);
  TLcfWriteStream out;
  WritePackedString(out, signature);
  const TJson& data = document.contains("data") ? document["data"] : TJson::object();
  if (IsHexValue(data)) {
    out.WriteBytes(FromHex(data["$hex"].get<std::string>()));
  } else if (auto sections = SectionsSchema(signature)) {
    builder.Record(data, *sections, true, out);
  } else if (signature == kSaveSignature) {
    builder.Record(data, TRecordSchema(), true, out);
  } else if (signature == kMapSignature) {
    TLcfMap map;
    builder.Record(data, *SchemaOf(map), false, out);
  } else if (signature == kMapTreeSignature) {
    TLcfMapTree tree;
    builder.List(data.contains("Maps") ? data["Maps"] : TJson::array(), *ItemSchemaOf(tree), out);
    const TJson order = data.value("TreeOrder", TJson::array());
    WritePackedInt(out, static_cast<int32_t>(order.size()));
    for (const auto& id : order) WritePackedInt(out, GetInt32(id, "TreeOrder"));
    WritePackedInt(out, GetInt32(data.value("ActiveNode", TJson(0)), "ActiveNode"));
    builder.Record(data.value("StartPositions", TJson::object()), *SchemaOf(tree.Origins), false, out);
  } else {
    Fail("unknown kind of data file: " + signature);
  }
  // Trailing bytes follow the body, as DumpWith recorded them.
  if (document.contains("$trailing")) out.WriteBytes(FromHex(document["$trailing"].get<std::string>()));
  return out.Take();
}

// Goes through the formatted text and a fresh parse, so any value the text form changes also fails
// the check.
bool RoundTripLcf(const std::string& bytes, const TLcfDumpOptions& options) {
  TJson document = DumpLcf(bytes, options);
  TJson reparsed = TJson::parse(FormatJson(document));
  return BuildLcf(reparsed) == bytes;
}

// ---------------------------------------------------------------- formatting

namespace {

// The strict handler throws on strings that are not valid UTF-8 instead of replacing bytes.
std::string Scalar(const TJson& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::strict);
}

// One line with a space after each comma and colon.
std::string Compact(const TJson& value) {
  if (!value.is_structured()) return Scalar(value);
  std::string out = value.is_array() ? "[" : "{";
  bool first = true;
  if (value.is_array()) {
    for (const auto& entry : value) {
      out += (first ? "" : ", ") + Compact(entry);
      first = false;
    }
    return out + "]";
  }
  for (const auto& [key, entry] : value.items()) {
    out += (first ? "" : ", ") + Scalar(TJson(key)) + ": " + Compact(entry);
    first = false;
  }
  return out + "}";
}

// A value whose compact form fits in 110 columns after the indent is written on one line.
// Otherwise arrays of scalars are packed several to a line, while structured entries and object
// members each start a line, indented two spaces per level.
void Format(const TJson& value, int indent, std::string& out) {
  constexpr size_t kWidth = 110;
  std::string compact = Compact(value);
  if (!value.is_structured() || value.empty() || compact.size() + indent <= kWidth) {
    out += compact;
    return;
  }
  std::string pad(indent + 2, ' ');
  if (value.is_array()) {
    bool scalars = std::all_of(value.begin(), value.end(), [](const TJson& v) { return !v.is_structured(); });
    out += "[\n" + pad;
    size_t column = pad.size();
    bool first = true;
    for (const auto& entry : value) {
      if (scalars) {
        std::string text = Scalar(entry);
        if (!first) {
          // Wraps before an entry whose text plus ", " would pass the width.
          if (column + text.size() + 2 > kWidth) {
            out += ",\n" + pad;
            column = pad.size();
          } else {
            out += ", ";
            column += 2;
          }
        }
        out += text;
        column += text.size();
      } else {
        if (!first) out += ",\n" + pad;
        Format(entry, indent + 2, out);
      }
      first = false;
    }
    out += "\n" + std::string(indent, ' ') + "]";
    return;
  }
  out += "{\n";
  bool first = true;
  for (const auto& [key, entry] : value.items()) {
    if (!first) out += ",\n";
    out += pad + TJson(key).dump() + ": ";
    Format(entry, indent + 2, out);
    first = false;
  }
  out += "\n" + std::string(indent, ' ') + "}";
}

// Hex objects are counted and not entered. Every caller passes inRecord true, so a chunkN key at
// any depth counts as an unknown chunk.
void CountRawIn(const TJson& value, bool inRecord, TRawCount& count) {
  if (value.is_object()) {
    if (IsHexValue(value)) {
      ++count.HexValues;
      return;
    }
    for (const auto& [key, entry] : value.items()) {
      int field;
      if (inRecord && ParseChunkKey(key, field)) ++count.UnknownChunks;
      CountRawIn(entry, true, count);
    }
  } else if (value.is_array()) {
    for (const auto& entry : value) CountRawIn(entry, true, count);
  }
}

}  // namespace

std::string FormatJson(const TJson& document) {
  std::string out;
  Format(document, 0, out);
  out += '\n';
  return out;
}

// Only "data" is examined, so "$trailing" is not counted.
TRawCount CountRaw(const TJson& document) {
  TRawCount count;
  if (document.contains("data")) CountRawIn(document["data"], true, count);
  return count;
}
