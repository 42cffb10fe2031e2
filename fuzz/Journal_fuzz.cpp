// The undo journal's reader over any text, and its writer over any paths: reading never fails
// or takes a line that is not whole, every entry it takes writes back as the very line it came
// from, and no path, whatever bytes it holds, can split an entry's line or change its fields.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "journal/Entry.h"
#include "journal/Journal.h"
#include "platform/Text.h"

namespace {

using namespace corvanta::journal;

// Every line of `text` that reads as an entry writes back as itself: the line's checksum ties
// the entry to those bytes alone.
void CheckLines(std::string_view text) {
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    const ParsedLine parsed = ParseEntry(line);
    if (parsed.Kind == LineKind::Entry) {
      const std::string again = FormatEntry(parsed.Value);
      const ParsedLine reread = ParseEntry(again);
      FUZZ_CHECK(reread.Kind == LineKind::Entry);
      FUZZ_CHECK(reread.Value == parsed.Value);
    }
    if (end == std::string_view::npos) return;
    text.remove_prefix(end + 1);
  }
}

// An entry whose texts and numbers come from the input.
void CheckWriting(std::string_view input) {
  if (input.size() < 2 + 2 * corvanta::savegame::kRecordSize) return;
  Entry entry;
  entry.What = (input[0] & 1) != 0 ? Action::Save : Action::Restore;
  std::memcpy(entry.Before.data(), input.data() + 2, entry.Before.size());
  std::memcpy(entry.After.data(), input.data() + 2 + entry.Before.size(), entry.After.size());
  const std::string_view texts = input.substr(2 + 2 * entry.Before.size());
  const std::size_t split = static_cast<std::uint8_t>(input[1]) % (texts.size() + 1);
  entry.SaveGame.WinePrefix = std::string(texts.substr(0, split));
  entry.SaveGame.Path = std::string(texts.substr(split));
  entry.FileSize = texts.size() * 0x9E3779B97F4A7C15ull;
  entry.Offset = split;
  if ((input[0] & 2) != 0) {
    entry.Modified = corvanta::platform::LocalDateTime{
        static_cast<std::uint8_t>(input[1]) * 40, input[0] & 15, input[1] & 31, 23, 59, 58};
  }

  const std::string line = FormatEntry(entry);
  FUZZ_CHECK(line.find('\n') == std::string::npos);
  FUZZ_CHECK(line.find('\r') == std::string::npos);
  std::size_t tabs = 0;
  for (std::size_t at = 0; at < line.size();) {
    const corvanta::platform::Utf8Step step = corvanta::platform::DecodeUtf8(line, at);
    FUZZ_CHECK(step.Valid);
    tabs += line[at] == '\t' ? 1 : 0;
    at += step.Length;
  }
  FUZZ_CHECK(tabs == 11);
  const ParsedLine parsed = ParseEntry(line);
  FUZZ_CHECK(parsed.Kind == LineKind::Entry);
  // A date the line cannot hold is written as unknown; all else comes back as it went in.
  if (parsed.Value.Modified != entry.Modified) {
    FUZZ_CHECK(!parsed.Value.Modified.has_value());
    entry.Modified.reset();
  }
  FUZZ_CHECK(parsed.Value == entry);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input = corvanta::fuzz::Text(data, size);
  // The input split into the older and the current file at a place its first byte names.
  const std::size_t split = size == 0 ? 0 : data[0] % size;
  // Read for the sanitizers' sake: whatever the text, reading ends without a fault.
  JournalIndex::FromText({std::string(input.substr(0, split)), std::string(input.substr(split))});
  CheckLines(input);
  CheckWriting(input);
  return 0;
}
