#include "database/LD_MonGroup.h"

void TLcfMonGroupMonsterItem::Reset() {
  MonsterID = 1;
  X = Y = 0;
  Hidden = 0;
}

void TLcfMonGroupMonsterItem::DescribeChunk(int field, TCatalogVarData& d, bool) {
  switch (field) {
    case 1:
      DescribeInt(d, &MonsterID, 1, "MonsterID");
      break;
    case 2:
      DescribeInt(d, &X, 0, "X");
      break;
    case 3:
      DescribeInt(d, &Y, 0, "Y");
      break;
    case 4:
      DescribeByte(d, &Hidden, 0, "Hidden");
      break;
  }
}

void TLcfBattleEventTrigger::Reset() {
  FlagBytes.fill(0);
  SwitchA = SwitchB = Variable = 1;
  VariableValue = 0;
  TurnA = TurnB = 0;
  FatigueMin = 0;
  FatigueMax = 100;
  MonsterIndex = MonsterHpMin = 0;
  MonsterHpMax = 100;
  ActorID = 1;
  ActorHpMin = 0;
  ActorHpMax = 100;
  TurnMonsterIndex = TurnMonsterA = TurnMonsterB = 0;
  TurnActorID = 1;
  TurnActorA = TurnActorB = 0;
  CommandActorID = CommandID = 1;
  OldRead = false;
}

void TLcfBattleEventTrigger::DescribeChunk(int field, TCatalogVarData& d, bool reading) {
  switch (field) {
    case 1:
      // The older edition stores the flags in one byte.
      if (reading && d.ChunkLength == 1) {
        OldRead = true;
        return DescribeFixed(d, &OldFlags, 1, "Flags", TChunkHint::Bytes8);
      }
      DescribeFixed(d, FlagBytes.data(), 2, "Flags", TChunkHint::Bytes8);
      break;
    case 2:
      DescribeInt(d, &SwitchA, 1, "SwitchA");
      break;
    case 3:
      DescribeInt(d, &SwitchB, 1, "SwitchB");
      break;
    case 4:
      DescribeInt(d, &Variable, 1, "Variable");
      break;
    case 5:
      DescribeInt(d, &VariableValue, 0, "VariableValue");
      break;
    case 6:
      DescribeInt(d, &TurnA, 0, "TurnA");
      break;
    case 7:
      DescribeInt(d, &TurnB, 0, "TurnB");
      break;
    case 8:
      DescribeInt(d, &FatigueMin, 0, "FatigueMin");
      break;
    case 9:
      DescribeInt(d, &FatigueMax, 100, "FatigueMax");
      break;
    case 10:
      DescribeInt(d, &MonsterIndex, 0, "MonsterIndex");
      break;
    case 11:
      DescribeInt(d, &MonsterHpMin, 0, "MonsterHpMin");
      break;
    case 12:
      DescribeInt(d, &MonsterHpMax, 100, "MonsterHpMax");
      break;
    case 13:
      DescribeInt(d, &ActorID, 1, "ActorID");
      break;
    case 14:
      DescribeInt(d, &ActorHpMin, 0, "ActorHpMin");
      break;
    case 15:
      DescribeInt(d, &ActorHpMax, 100, "ActorHpMax");
      break;
    case 16:
      DescribeInt(d, &TurnMonsterIndex, 0, "TurnMonsterIndex");
      break;
    case 17:
      DescribeInt(d, &TurnMonsterA, 0, "TurnMonsterA");
      break;
    case 18:
      DescribeInt(d, &TurnMonsterB, 0, "TurnMonsterB");
      break;
    case 19:
      DescribeInt(d, &TurnActorID, 1, "TurnActorID");
      break;
    case 20:
      DescribeInt(d, &TurnActorA, 0, "TurnActorA");
      break;
    case 21:
      DescribeInt(d, &TurnActorB, 0, "TurnActorB");
      break;
    case 22:
      DescribeInt(d, &CommandActorID, 1, "CommandActorID");
      break;
    case 23:
      DescribeInt(d, &CommandID, 1, "CommandID");
      break;
  }
}

void TLcfBattleEventTrigger::AfterLoad() {
  if (OldRead) SetFlags(OldFlags);
  OldRead = false;
}

bool TLcfBattleEventTrigger::TurnMatches(int counter, int period, int offset) {
  if (period == 0) return counter == offset;
  // A true modulo, so negative values from damaged data still compare sensibly.
  auto mod = [](long long a, long long n) { return ((a % n) + n) % n; };
  return counter >= offset && mod(counter, period) == mod(offset, period);
}

void TLcfBattleEventPageItem::Reset() {
  TLcfBaseEventPageItem::Reset();
  Trigger.Reset();
}

void TLcfBattleEventPageItem::DescribeChunk(int field, TCatalogVarData& d, bool) {
  switch (field) {
    case 2:
      DescribeRecord(d, &Trigger, "Trigger");
      break;
    case 11:
      // Written even at its reset value, as the script beside it always is.
      DescribeCount(d, &ScriptSize, 0, "ScriptSize", 12, 1);
      break;
    case 12:
      DescribeBlock(d, &ScriptBytes, "Script", TChunkHint::Script);
      break;
  }
}

void TLcfMonGroupItem::Reset() {
  Name.clear();
  Members.Clear();
  AutoAlignment = 0;
  TerrainSet.Reset();
  RandomAppearance = 0;
  Pages.SetCount(1);
}

void TLcfMonGroupItem::DescribeChunk(int field, TCatalogVarData& d, bool) {
  switch (field) {
    case 1:
      DescribeString(d, &Name, true, "Name");
      break;
    case 2:
      DescribeList(d, &Members, "Members");
      break;
    case 3:
      DescribeInt(d, &AutoAlignment, 0, "AutoAlignment");
      break;
    case 4:
    case 5:
      TerrainSet.Describe(field, 4, d, "TerrainCount", "TerrainSet");
      break;
    case 6:
      DescribeByte(d, &RandomAppearance, 0, "RandomAppearance");
      break;
    case 11:
      DescribeList(d, &Pages, "Pages");
      break;
  }
}
