// Finding, reading and saving the limits record in arbitrary content. The first four input
// bytes choose the two limits to save, the fifth how many bytes each read after the header
// takes (1 to 32, so that chunk boundaries fall everywhere behind it), the rest is the
// savegame. Properties: the record is the first tag at or after the search start, plus 6; a
// read in chunks finds it exactly when 14 bytes follow; a save touches no byte but the four of
// the limits and writes nothing when they are equal.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "FuzzCheck.h"
#include "MemoryFiles.h"
#include "savegame/LimitsRecord.h"
#include "savegame/TextToLimit.h"

namespace sg = corvanta::savegame;

namespace {

constexpr std::size_t kChoice = 5;
constexpr std::size_t kLargestChunk = 32;

std::int32_t LimitFrom(std::uint8_t low, std::uint8_t high) {
  return static_cast<std::int32_t>((low | (high << 8)) % (sg::LimitsMax + 1));
}

std::int16_t Int16At(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < kChoice) return 0;
  const std::int32_t ships = LimitFrom(data[0], data[1]);
  const std::int32_t soldiers = LimitFrom(data[2], data[3]);
  const std::size_t chunk = 1 + data[4] % kLargestChunk;
  const std::vector<std::uint8_t> original(data + kChoice, data + size);

  const std::size_t start = sg::LimitsSearchStart(original);
  const std::optional<std::size_t> record = sg::FindLimitsRecord(original);
  const std::string_view text(reinterpret_cast<const char*>(original.data()), original.size());
  const std::size_t tag = start <= text.size() ? text.find("LIMITS", start) : text.npos;
  FUZZ_CHECK(start <= std::min<std::size_t>(original.size(), 1024));
  FUZZ_CHECK(record.has_value() == (tag != text.npos));
  if (record) {
    FUZZ_CHECK(*record == tag + 6);
    FUZZ_CHECK(*record >= start + 6);
  }
  const bool complete = record && original.size() - *record >= sg::kRecordSize;

  corvanta::fuzz::MemoryFiles files(original);
  int loads = 0;
  const sg::ReadOptions options{.OnLoaded = [&] { ++loads; }, .ChunkSize = chunk};
  const sg::ReadResult read = sg::ReadLimits(files, "game.sav", options);
  FUZZ_CHECK(loads == 1);
  FUZZ_CHECK(files.OpenFiles == 0);
  FUZZ_CHECK(files.Writes == 0);
  FUZZ_CHECK((read.Outcome == sg::ReadOutcome::Found) == complete);
  FUZZ_CHECK(complete || read.Outcome == sg::ReadOutcome::NoRecord);
  if (complete) {
    FUZZ_CHECK(read.Offset == *record);
    FUZZ_CHECK(read.Record.Ships == Int16At(original, *record + sg::kShipsOffset));
    FUZZ_CHECK(read.Record.Soldiers == Int16At(original, *record + sg::kSoldiersOffset));
  }

  const sg::SaveResult saved = sg::SaveLimits(files, "game.sav", ships, soldiers, options);
  FUZZ_CHECK(loads == 2);
  FUZZ_CHECK(files.OpenFiles == 0);
  FUZZ_CHECK(files.Content.size() == original.size());
  if (!complete) {
    FUZZ_CHECK(saved.Outcome == sg::SaveOutcome::NoRecord);
    FUZZ_CHECK(files.Writes == 0);
    FUZZ_CHECK(files.Content == original);
    return 0;
  }
  const bool same = ships == read.Record.Ships && soldiers == read.Record.Soldiers;
  FUZZ_CHECK(saved.Outcome == (same ? sg::SaveOutcome::Unchanged : sg::SaveOutcome::Written));
  FUZZ_CHECK(files.Writes == (same ? 0 : 1));
  const std::size_t first = *record + sg::kShipsOffset;
  for (std::size_t i = 0; i < original.size(); ++i) {
    if (i < first || i >= first + 4) FUZZ_CHECK(files.Content[i] == original[i]);
  }
  FUZZ_CHECK(Int16At(files.Content, first) == ships);
  FUZZ_CHECK(Int16At(files.Content, *record + sg::kSoldiersOffset) == soldiers);
  return 0;
}
