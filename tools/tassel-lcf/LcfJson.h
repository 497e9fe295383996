#pragma once
// Lossless conversion between the chunked data files and JSON.
//
// Field names and layouts come from the record classes themselves (their field tables).
// Whatever no class describes, or what our writer would not give back byte for byte, is
// kept as hex so that dump then build returns the exact input.
//
// JSON forms:
//   record     {"Name": "Hero", "Level": 3, "chunk77": "0a0b"}  (chunks in ascending order unless
//              "$order": [field numbers] says otherwise; omitted chunks are not written)
//   list       [{"id": 1, ...}, {"id": 3, ...}]  ("id" may be left out: previous + 1)
//   any value  {"$hex": "..."} holds the exact payload bytes
//   count and length fields of byte blocks may be left out: build computes them
//   (null means the chunk is absent).

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "records/Catalog.h"

using TJson = nlohmann::ordered_json;

struct TLcfDumpOptions {
  std::string Encoding;  // empty: guess from the text of the file
};

// The options for one file of a game: without an encoding given, a file in a game's
// folder (beside its Tassel.ldb) is read in the game's page, as the player reads it.
TLcfDumpOptions OptionsForFile(const TLcfDumpOptions& options, const std::string& path);

// The JSON document of a data file's bytes; raises std::runtime_error for input that is
// not a data file at all (no readable signature).
TJson DumpLcf(const std::string& bytes, const TLcfDumpOptions& options = {});
// The bytes of a document made by DumpLcf or written by hand; raises std::runtime_error
// with the place of the fault.
std::string BuildLcf(const TJson& document);
// Dump and build again; true when the bytes come back unchanged.
bool RoundTripLcf(const std::string& bytes, const TLcfDumpOptions& options = {});

// JSON text for people: short containers on one line, long number arrays wrapped.
std::string FormatJson(const TJson& document);

// Counts "$hex" values and unnamed chunks in a document (for reports and tests).
struct TRawCount {
  size_t HexValues = 0;
  size_t UnknownChunks = 0;
};
TRawCount CountRaw(const TJson& document);

// Files made of sections (signature, then chunks to the end): the record class that
// describes the sections of each signature. The database is known; others (save
// files) register their root class here.
using TSectionsFactory = std::function<std::unique_ptr<TCatalogBaseItem>()>;
void RegisterSectionsKind(const std::string& signature, TSectionsFactory factory);
