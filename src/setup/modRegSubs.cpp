#include "setup/modRegSubs.h"

#include <algorithm>

#include "platform/Text.h"

namespace corvanta::setup {
namespace {

// A stored text as the reader hands it on: the last character is taken to be the terminator
// and dropped, even when it is not one. Text of no length has none to drop: the user is told
// that it is unusable, and it counts as not read.
bool StoredText(const platform::RegData& data, std::string& text, const ReportError& report) {
  if (data.Length == 0) {
    if (report) report("Fehler bei Eintrag lesen: Invalid procedure call or argument");
    return false;
  }
  text = platform::Utf16ToUtf8(std::u16string_view(data.Text).substr(0, data.Length - 1));
  return true;
}

}  // namespace

bool ReadRegValue(platform::IRegistry& registry, platform::RegRoot root, const std::string& keyPath,
                  const std::string& valueName, std::int32_t requestedType, std::string& result,
                  const ReportError& report) {
  auto key = registry.Open(root, keyPath);
  if (!key) return false;

  platform::RegData data;
  bool textBufferMade = false;
  std::int32_t number = 0;
  if (requestedType == kRequestText) {
    textBufferMade = true;
    if (key->Query(valueName, kTextBufferChars, data) != platform::QueryStatus::Ok) return false;
  } else if (requestedType == kRequestNumber) {
    if (key->Query(valueName, kNumberBufferBytes, data) != platform::QueryStatus::Ok) return false;
  } else {
    data.StoredType = platform::kRegNone;  // no query: as if it reported REG_NONE
  }
  key.reset();

  // The buffer that belongs to the stored type is what the caller gets, whatever was asked
  // for: a stored number asked for as text was never put into the number buffer, and so on.
  if (data.StoredType == platform::kRegDword) {
    if (requestedType == kRequestNumber) {
      // The query wrote the stored bytes over the zeroed buffer, however few there were.
      std::uint32_t raw = 0;
      const std::size_t stored = std::min<std::size_t>(data.Bytes.size(), 4);
      for (std::size_t i = stored; i > 0; --i) raw = (raw << 8) | data.Bytes[i - 1];
      number = static_cast<std::int32_t>(raw);
    }
    result = std::to_string(number);
    return true;
  }
  if (data.StoredType == platform::kRegSz) {
    std::string text;
    if (!StoredText(data, text, report)) return false;
    // A text asked for as a number never reached the text buffer.
    result = textBufferMade ? text : std::string();
    return true;
  }
  // Kept on purpose: every other stored type (expandable text, raw data, ...) reads as "1".
  result = std::string("1");
  return true;
}

bool ReadFolderValue(platform::IRegistry& registry, platform::IEnvironmentExpander& environment,
                     platform::RegRoot root, const std::string& keyPath,
                     const std::string& valueName, std::string& result, const ReportError& report) {
  auto key = registry.Open(root, keyPath);
  if (!key) return false;
  platform::RegData data;
  if (key->Query(valueName, kTextBufferChars, data) != platform::QueryStatus::Ok) return false;
  key.reset();

  const bool expandable = data.StoredType == platform::kRegExpandSz;
  if (data.StoredType != platform::kRegSz && !expandable) return false;
  std::string text;
  if (!StoredText(data, text, report)) return false;
  result = expandable ? environment.Expand(text) : text;
  return true;
}

}  // namespace corvanta::setup
