// Finding, reading and saving the limits record in arbitrary content. The first four input
// bytes choose the two limits to save, the fifth how many bytes each read after the header
// takes (1 to 32, so that chunk boundaries fall everywhere behind it), the sixth what the
// caller hooks in: what the save asks for, whether BeforeWrite refuses, whether OnLoaded stops,
// and before which read OnProgress stops (every read takes a progress interval on the clock).
// The rest is the savegame. Properties: the record is the first tag at or after the search
// start, plus 6; a read in chunks finds it exactly when 14 bytes follow, and reports each
// chunk's progress; a stop leaves the file as it was; a save touches no byte but the four of
// the limits, writes nothing when they are equal, and tells BeforeWrite exactly what it writes.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzCheck.h"
#include "MemoryFiles.h"
#include "savegame/GameName.h"
#include "savegame/LimitsRecord.h"
#include "savegame/LimitsStream.h"
#include "savegame/TextToLimit.h"

namespace sg = corvanta::savegame;

namespace {

constexpr std::size_t kChoice = 6;
constexpr std::size_t kLargestChunk = 32;

// What the save asks for: the two limits through SaveLimits as the window saves, or through
// ChangeLimits any two 16-bit limits, the record as it is, nothing, or a changed prefix.
enum class Ask { Limits, AnyLimits, Same, Nothing, OtherPrefix, Count };

struct Hooks {
  Ask Save = Ask::Limits;
  bool Refuse = false;
  bool StopOnLoaded = false;
  int StopAtProgress = 0;  // the run of OnProgress that says stop, 1-based; 0: none
};

Hooks HooksFrom(std::uint8_t byte) {
  constexpr int kAsks = static_cast<int>(Ask::Count);
  return {.Save = static_cast<Ask>(byte % kAsks),
          .Refuse = (byte / kAsks) % 2 == 1,
          .StopOnLoaded = (byte / (kAsks * 2)) % 2 == 1,
          .StopAtProgress = (byte / (kAsks * 4)) % 4};
}

std::int32_t LimitFrom(std::uint8_t low, std::uint8_t high) {
  return static_cast<std::int32_t>((low | (high << 8)) % (sg::LimitsMax + 1));
}

std::int16_t Int16From(std::uint8_t low, std::uint8_t high) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(low | (high << 8)));
}

std::int16_t Int16At(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return Int16From(bytes[at], bytes[at + 1]);
}

// A clock on which every look at the time is one progress interval after the last, so that
// OnProgress runs before every read but the first.
sg::Clock Ticking() {
  return [now = std::chrono::steady_clock::time_point{}]() mutable {
    now += sg::kProgressInterval;
    return now;
  };
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < kChoice) return 0;
  const std::int32_t ships = LimitFrom(data[0], data[1]);
  const std::int32_t soldiers = LimitFrom(data[2], data[3]);
  const std::size_t chunk = 1 + data[4] % kLargestChunk;
  const Hooks hooks = HooksFrom(data[5]);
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

  // First a read that nothing stops: how many times it lets its caller run, and with what.
  corvanta::fuzz::MemoryFiles files(original);
  int loads = 0;
  std::vector<sg::ReadProgress> progress;
  const sg::ReadResult read = sg::ReadLimits(files, "game.sav",
                                             {.OnLoaded =
                                                  [&] {
                                                    ++loads;
                                                    return true;
                                                  },
                                              .OnProgress =
                                                  [&](const sg::ReadProgress& p) {
                                                    progress.push_back(p);
                                                    return true;
                                                  },
                                              .Now = Ticking(),
                                              .ChunkSize = chunk});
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
  // Before each read but the first: everything read so far, the header and whole chunks, out of
  // the file's size.
  const std::size_t firstRead = std::max(chunk, sg::kHeaderSize);
  for (std::size_t i = 0; i < progress.size(); ++i) {
    FUZZ_CHECK(progress[i].Total == original.size());
    FUZZ_CHECK(progress[i].Done == firstRead + i * chunk);
    FUZZ_CHECK(progress[i].Done <= original.size());
  }
  const bool stopsInProgress =
      hooks.StopAtProgress > 0 && static_cast<std::size_t>(hooks.StopAtProgress) <= progress.size();
  const bool stops = stopsInProgress || hooks.StopOnLoaded;

  // The same read with the row's stops, then the save with all its hooks.
  int runs = 0;
  loads = 0;
  const sg::ReadOptions options{
      .OnLoaded =
          [&] {
            ++loads;
            return !hooks.StopOnLoaded;
          },
      .OnProgress = [&](const sg::ReadProgress&) { return ++runs != hooks.StopAtProgress; },
      .Now = Ticking(),
      .ChunkSize = chunk};
  const sg::ReadResult stopped = sg::ReadLimits(files, "game.sav", options);
  FUZZ_CHECK(stopped.Outcome == (stops ? sg::ReadOutcome::Cancelled : read.Outcome));
  FUZZ_CHECK(loads == (stopsInProgress ? 0 : 1));
  FUZZ_CHECK(files.OpenFiles == 0);

  std::optional<sg::LimitsRecord> asked;  // what the save asked for, once it asked
  int notes = 0;
  sg::PendingWrite noted;
  const sg::BeforeWrite before = [&](const sg::PendingWrite& write, std::string& reason) {
    ++notes;
    noted = write;
    FUZZ_CHECK(files.Writes == 0);
    if (hooks.Refuse) reason = "refused";
    return !hooks.Refuse;
  };
  runs = 0;
  loads = 0;
  sg::SaveResult saved;
  if (hooks.Save == Ask::Limits) {
    saved = sg::SaveLimits(files, "game.sav", ships, soldiers, options, before);
    if (complete && !stops) {
      asked = read.Record;
      asked->Ships = static_cast<std::int16_t>(ships);
      asked->Soldiers = static_cast<std::int16_t>(soldiers);
    }
  } else {
    const sg::RecordChange change = [&](const sg::LimitsRecord& current, std::uint64_t offset) {
      FUZZ_CHECK(complete && offset == *record && current == read.Record);
      std::optional<sg::LimitsRecord> wanted = current;
      switch (hooks.Save) {
        case Ask::AnyLimits:
          wanted->Ships = Int16From(data[0], data[1]);
          wanted->Soldiers = Int16From(data[2], data[3]);
          break;
        case Ask::Nothing:
          wanted.reset();
          break;
        case Ask::OtherPrefix:
          wanted->Ships = Int16From(data[0], data[1]);
          wanted->Prefix[data[2] % sg::kPrefixSize] ^= static_cast<std::uint8_t>(1 + data[3] % 255);
          break;
        default:
          break;
      }
      asked = wanted ? wanted : current;  // none asks for the file as it is
      return wanted;
    };
    saved = sg::ChangeLimits(files, "game.sav", change, options, before);
  }
  FUZZ_CHECK(loads == (stopsInProgress ? 0 : 1));
  FUZZ_CHECK(files.OpenFiles == 0);
  FUZZ_CHECK(files.Content.size() == original.size());
  if (!complete || stops) {
    FUZZ_CHECK(saved.Outcome == (stops ? sg::SaveOutcome::Cancelled : sg::SaveOutcome::NoRecord));
    FUZZ_CHECK(files.Writes == 0 && notes == 0);
    FUZZ_CHECK(files.Content == original);
    return 0;
  }
  FUZZ_CHECK(asked.has_value());
  FUZZ_CHECK(saved.Offset == *record && saved.Before == read.Record);
  if (asked->Prefix != read.Record.Prefix) {
    FUZZ_CHECK(saved.Outcome == sg::SaveOutcome::InvalidValue && notes == 0);
  } else if (*asked == read.Record) {
    FUZZ_CHECK(saved.Outcome == sg::SaveOutcome::Unchanged && notes == 0);
  } else {
    FUZZ_CHECK(notes == 1);
    FUZZ_CHECK(noted.Offset == *record && noted.Before == read.Record && noted.After == *asked);
    FUZZ_CHECK(noted.FileSize == original.size());
    FUZZ_CHECK(saved.Outcome ==
               (hooks.Refuse ? sg::SaveOutcome::Refused : sg::SaveOutcome::Written));
    FUZZ_CHECK(!hooks.Refuse || saved.Error == "refused");
  }
  const bool written = saved.Outcome == sg::SaveOutcome::Written;
  FUZZ_CHECK(files.Writes == (written ? 1 : 0));
  FUZZ_CHECK(saved.Record == (written ? *asked : read.Record));
  const std::size_t first = *record + sg::kShipsOffset;
  for (std::size_t i = 0; i < original.size(); ++i) {
    if (i < first || i >= first + 4) FUZZ_CHECK(files.Content[i] == original[i]);
  }
  const sg::LimitsRecord now = written ? *asked : read.Record;
  FUZZ_CHECK(Int16At(files.Content, first) == now.Ships);
  FUZZ_CHECK(Int16At(files.Content, *record + sg::kSoldiersOffset) == now.Soldiers);
  return 0;
}
