#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <thread>
#include <vector>

#include "base/Errors.h"
#include "records/Catalog.h"
#include "records/RecordBytes.h"

namespace {

std::string Hex(const std::string& bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : bytes) {
    if (!out.empty()) out += ' ';
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

class TSample : public TCatalogItem {
 public:
  int32_t Number = 0;
  uint8_t Flag = 0;
  std::array<uint8_t, 2> Fixed{};
  std::string Block;
  double Real = 1.5;
  std::string Note;

  TSample() { Reset(); }
  const TCatalogFields* Fields() const override {
    using Self = TSample;
    static const TCatalogFields fields{
        LCF_STRING(1, Name),
        LCF_INT(2, Number, 0),
        LCF_BYTE(3, Flag, 0),
        LCF_ARRAY(4, Fixed, TChunkHint::None),
        LCF_BLOCK(5, Block, TChunkHint::None),
        LCF_REAL(6, Real, 1.5),
        Lcf::ResetTo(LCF_STRING_ALWAYS(7, Note), "n"),
    };
    return &fields;
  }
};

using TSampleList = TCatalogOf<TSample>;

class TNoFixed : public TCatalogItem {
 public:
  TNoFixed() { Reset(); }
  const TCatalogFields* Fields() const override {
    using Self = TNoFixed;
    static const TCatalogFields fields{LCF_STRING(1, Name)};
    return &fields;
  }
};

}  // namespace

TEST(StreamUtils, PackedIntegersRoundTrip) {
  struct Case {
    int32_t value;
    const char* hex;
  } cases[] = {{0, "00"},
               {127, "7F"},
               {128, "81 00"},
               {300, "82 2C"},
               {16383, "FF 7F"},
               {16384, "81 80 00"},
               {-1, "8F FF FF FF 7F"},
               {268435456, "81 80 80 80 00"},
               {INT32_MIN, "88 80 80 80 00"}};
  for (const auto& c : cases) {
    TLcfWriteStream out;
    WritePackedInt(out, c.value);
    EXPECT_EQ(Hex(out.Bytes()), c.hex) << c.value;
    EXPECT_EQ(PackedIntSize(c.value), static_cast<int>(out.Size()));
    TLcfReadStream in(out.Bytes());
    EXPECT_EQ(ReadPackedInt(in), c.value);
    EXPECT_TRUE(in.AtEnd());
  }
  // Non-minimal forms read too; the length prefix counts the groups.
  std::string padded = Bytes({0x80, 0x80, 0x05});
  TLcfReadStream in(padded);
  EXPECT_EQ(ReadPackedInt(in), 5);
  TLcfWriteStream out;
  WritePackedInt(out, 300, true);
  EXPECT_EQ(Hex(out.Bytes()), "02 82 2C");
}

TEST(StreamUtils, ReadingPastTheEndOrBadLengthsRaise) {
  std::string cut = Bytes({0x81});
  TLcfReadStream a(cut);
  EXPECT_THROW(ReadPackedInt(a), EReadError);
  std::string longString = Bytes({0x05, 'a', 'b'});
  TLcfReadStream b(longString);
  EXPECT_THROW(ReadPackedString(b), EReadError);
  std::string negative = Bytes({0x8F, 0xFF, 0xFF, 0xFF, 0x7F, 0, 0});
  TLcfReadStream c(negative);
  EXPECT_THROW(ReadPackedLength(c), EReadError);
  std::string count = Bytes({0x03, 0x01, 0x00, 0x02, 0x00});
  TLcfReadStream d(count);
  EXPECT_THROW(ReadPackedLength(d, 2), EReadError);  // three items cannot fit in four bytes
}

TEST(Catalog, RecordEncodingAndDefaults) {
  TSample sample;
  // Defaults: only the always-written fixed field and block and the never-skipped string.
  EXPECT_EQ(Hex(Save(sample)), "04 02 00 00 05 00 07 01 6E 00");
  TNoFixed empty;
  EXPECT_EQ(Hex(Save(empty)), "00");

  sample.Name = "abc";
  sample.Number = 300;
  sample.Flag = 1;
  sample.Block = "xy";
  sample.Real = 2.0;
  std::string bytes = Save(sample);
  EXPECT_EQ(Hex(bytes.substr(0, 10)), "01 03 61 62 63 02 02 82 2C 03");
  TSample copy;
  Load(copy, bytes);
  EXPECT_EQ(copy.Name, "abc");
  EXPECT_EQ(copy.Number, 300);
  EXPECT_EQ(copy.Flag, 1);
  EXPECT_EQ(copy.Block, "xy");
  EXPECT_EQ(copy.Real, 2.0);
  EXPECT_EQ(Save(copy), bytes);

  TSample assigned;
  assigned.Assign(sample);
  EXPECT_EQ(Save(assigned), bytes);
}

TEST(Catalog, ReaderToleratesOddChunks) {
  TSample sample;
  // Integer chunk claiming 4 bytes holding a 1-byte value; fixed field of the wrong
  // length keeps its default; unknown field 50 skipped; empty string chunk.
  Load(sample, Bytes({0x02, 0x04, 0x05, 0x11, 0x22, 0x33, 0x04, 0x03, 9,    9,   9,
                      0x32, 0x02, 1,    2,    0x07, 0x00, 0x03, 0x01, 0x07, 0x00}));
  EXPECT_EQ(sample.Number, 5);
  EXPECT_EQ(sample.Fixed[0], 0);
  EXPECT_EQ(sample.Note, "");
  EXPECT_EQ(sample.Flag, 7);
  // A load starts from the defaults.
  Load(sample, Bytes({0x00}));
  EXPECT_EQ(sample.Number, 0);
  EXPECT_EQ(sample.Note, "n");
}

TEST(Catalog, DamagedRecordsRaiseReadErrors) {
  const std::string cases[] = {
      Bytes({0x02, 0x01, 0x05}),                          // no terminating 0
      Bytes({0x05, 0x10, 0x01, 0x00}),                    // block runs past the end
      Bytes({0x05, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F, 0x00}),  // negative length
      Bytes({0x05, 0x87, 0xFF, 0xFF, 0xFF, 0x7F, 0x00}),  // absurd length
      Bytes({}),
  };
  for (const auto& bytes : cases) {
    TSample sample;
    EXPECT_THROW(Load(sample, bytes), EReadError) << Hex(bytes);
  }
}

TEST(Catalog, ListOrderFindAndDelete) {
  TSampleList list("Samples");
  EXPECT_EQ(list.Find(1), nullptr);
  list.GetOrCreate(5);
  EXPECT_EQ(list.ItemAt(0)->ID, 5);

  // A list written with IDs 3, 1 loads as 1, 3.
  TSampleList loaded("Samples");
  Load(loaded, Bytes({0x02, 0x03, 0x00, 0x01, 0x01, 0x01, 'a', 0x00}));
  ASSERT_EQ(loaded.Count(), 2u);
  EXPECT_EQ(loaded.ItemAt(0)->ID, 1);
  EXPECT_EQ(loaded.ItemAt(0)->Name, "a");
  EXPECT_EQ(loaded.ItemAt(1)->ID, 3);
  EXPECT_EQ(loaded.Find(3), loaded.ItemAt(1));
  EXPECT_EQ(loaded.Find(2), nullptr);
  EXPECT_EQ(loaded.Find(4), nullptr);
  EXPECT_EQ(&loaded.Get(1), loaded.ItemAt(0));
  EXPECT_THROW(loaded.Get(2), EGameError);
  try {
    loaded.Get(7);
  } catch (const EGameError& error) {
    EXPECT_NE(std::string(error.what()).find("Samples"), std::string::npos);
  }

  TSampleList numbered("Samples");
  numbered.SetCount(3);
  numbered.Get(3).Name = "third";
  numbered.Delete(2);
  ASSERT_EQ(numbered.Count(), 2u);
  EXPECT_EQ(numbered.ItemAt(1)->ID, 2);
  EXPECT_EQ(numbered.Get(2).Name, "third");
  numbered.Delete(9);
  EXPECT_EQ(numbered.Count(), 2u);
  EXPECT_EQ(numbered.Add()->ID, 3);
  numbered.GetOrCreate(0);
  EXPECT_EQ(numbered.ItemAt(0)->ID, 0);

  TSampleList copy("Samples");
  copy.Assign(numbered);
  EXPECT_EQ(Save(copy), Save(numbered));
}

TEST(Catalog, DamagedListIsLeftEmpty) {
  TSampleList list("Samples");
  list.SetCount(2);
  // Second item's record is cut off.
  EXPECT_THROW(Load(list, Bytes({0x02, 0x01, 0x00, 0x02, 0x01, 0x05})), EReadError);
  EXPECT_EQ(list.Count(), 0u);
  // A count that cannot fit in the bytes left.
  EXPECT_THROW(Load(list, Bytes({0x8F, 0xFF, 0xFF, 0xFF, 0x7F, 0x00})), EReadError);
  EXPECT_THROW(Load(list, Bytes({0x70, 0x01, 0x00})), EReadError);
}

TEST(Catalog, SubObjectsAreBoundedByTheirChunk) {
  struct TOuter : TCatalogBaseItem {
    TSample Inner;
    TSampleList Items{"Items"};
    int32_t After = 0;
    const TCatalogFields* Fields() const override {
      using Self = TOuter;
      static const TCatalogFields fields{
          LCF_RECORD(1, Inner),
          LCF_LIST(2, Items),
          LCF_INT(3, After, 0),
      };
      return &fields;
    }
  } outer;
  outer.Inner.Number = 7;
  outer.Items.SetCount(2);
  outer.After = 9;
  std::string bytes = Save(outer);
  TOuter copy;
  Load(copy, bytes);
  EXPECT_EQ(copy.Inner.Number, 7);
  EXPECT_EQ(copy.Items.Count(), 2u);
  EXPECT_EQ(copy.After, 9);
  // A sub-record without its terminating 0 inside its chunk must not read on into the parent.
  EXPECT_THROW(Load(copy, Bytes({0x01, 0x02, 0x02, 0x01, 0x03, 0x01, 0x09, 0x00})), EReadError);
}

TEST(Catalog, SectionsRunToTheEnd) {
  TSample sample;
  sample.Number = 2;
  TLcfWriteStream out;
  sample.SaveSections(out);
  EXPECT_EQ(Hex(out.Bytes()), "02 01 02 04 02 00 00 05 00 07 01 6E");
  TSample copy;
  TLcfReadStream in(out.Bytes());
  copy.LoadSections(in);
  EXPECT_EQ(copy.Number, 2);
}

namespace {
// A record whose list starts with three items, as some records' lists do.
class TWithDefaults : public TCatalogItem {
 public:
  int32_t Number = 0;
  TCatalogOf<TNoFixed> Items{"Items"};

  TWithDefaults() { Reset(); }
  const TCatalogFields* Fields() const override {
    using Self = TWithDefaults;
    static const TCatalogFields fields{
        LCF_INT(1, Number, 0),
        Lcf::ResetTo(LCF_LIST(2, Items), 3),
    };
    return &fields;
  }
};
}  // namespace

TEST(Catalog, ListsResetToDefaultItems) {
  TWithDefaults fresh;
  ASSERT_EQ(fresh.Items.Count(), 3u);
  EXPECT_EQ(fresh.Items.Find(3), fresh.Items.ItemAt(2));
  // The default items are written like any others.
  EXPECT_EQ(Hex(Save(fresh)), "02 07 03 01 00 02 00 03 00 00");

  // A load without the list's chunk leaves the default items, whatever the list held.
  TWithDefaults record;
  record.Items.SetCount(1);
  record.Items.ItemAt(0)->Name = "kept?";
  Load(record, Bytes({0x01, 0x01, 0x04, 0x00}));
  EXPECT_EQ(record.Number, 4);
  ASSERT_EQ(record.Items.Count(), 3u);
  EXPECT_EQ(record.Items.ItemAt(0)->Name, "");
  // A load with it holds the stored items only.
  Load(record, Bytes({0x02, 0x03, 0x01, 0x05, 0x00, 0x00}));
  ASSERT_EQ(record.Items.Count(), 1u);
  EXPECT_EQ(record.Items.ItemAt(0)->ID, 5);

  // The same through a list, whose new items are loaded without a second reset: item 1
  // stores its list (one item), item 2 does not (three default items).
  TCatalogOf<TWithDefaults> list("Records");
  Load(list, Bytes({0x02, 0x01, 0x02, 0x03, 0x01, 0x07, 0x00, 0x00, 0x02, 0x01, 0x01, 0x09, 0x00}));
  ASSERT_EQ(list.Count(), 2u);
  ASSERT_EQ(list.Get(1).Items.Count(), 1u);
  EXPECT_EQ(list.Get(1).Items.ItemAt(0)->ID, 7);
  EXPECT_EQ(list.Get(2).Number, 9);
  EXPECT_EQ(list.Get(2).Items.Count(), 3u);
  // Copies see the default items too.
  TCatalogOf<TWithDefaults> copy("Records");
  copy.Assign(list);
  EXPECT_EQ(Save(copy), Save(list));
  EXPECT_EQ(copy.Get(2).Items.Count(), 3u);
}

namespace {
// A record of another size than TSample, so that two block sizes interleave.
class TLarge : public TCatalogItem {
 public:
  std::array<int32_t, 40> Values{};
  const TCatalogFields* Fields() const override {
    using Self = TLarge;
    static const TCatalogFields fields{LCF_ARRAY(1, Values, TChunkHint::Ints32)};
    return &fields;
  }
};

// Longer than a short string's own room, so that the name lives in memory of its own.
std::string NameOf(int32_t id) {
  return std::string(20, static_cast<char>('a' + id % 26));
}
void ExpectIntact(const TCatalogItem& item) {
  EXPECT_EQ(item.Name, NameOf(item.ID));
  if (auto* large = dynamic_cast<const TLarge*>(&item))
    EXPECT_EQ(std::count(large->Values.begin(), large->Values.end(), item.ID), 40);
  else
    EXPECT_EQ(static_cast<const TSample&>(item).Number, item.ID);
}
}  // namespace

// Records of two sizes are made and freed in turns, in two threads, and after each
// round every record still holds what was written into it: no block is given out twice
// and freed blocks of one size are not handed to the other.
TEST(Catalog, RecordsMadeAndFreedInTurnsKeepTheirValues) {
  using TRecords = std::vector<std::unique_ptr<TCatalogItem>>;
  auto round = [](int seed, TRecords& live) {
    for (int step = 0; step < 3; ++step) {
      for (int i = 0; i < 3000; ++i) {
        const int32_t id = seed * 100000 + step * 10000 + i;
        if (i % 3 == 0) {
          auto large = std::make_unique<TLarge>();
          large->Values.fill(id);
          live.push_back(std::move(large));
        } else {
          auto sample = std::make_unique<TSample>();
          sample->Number = id;
          live.push_back(std::move(sample));
        }
        live.back()->ID = id;
        live.back()->Name = NameOf(id);
      }
      // Free every other record, then check the rest.
      for (size_t i = 0; i < live.size(); i += 2) live[i].reset();
      std::erase(live, nullptr);
      for (const auto& item : live) ExpectIntact(*item);
    }
  };
  TRecords first, third;
  round(1, first);
  // A second thread makes its own records and frees some of this thread's.
  std::thread other([&] {
    TRecords second;
    round(2, second);
    first.resize(first.size() / 2);
  });
  other.join();
  round(3, third);
  for (const auto& item : first) ExpectIntact(*item);
}
