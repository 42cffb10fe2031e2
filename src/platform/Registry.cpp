#include "platform/Registry.h"

namespace corvanta::platform {

std::string ExpandEnvironmentNames(std::string_view text, const EnvironmentLookup& lookup) {
  std::string out;
  out.reserve(text.size());
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t open = text.find('%', at);
    const std::size_t close = open == std::string_view::npos ? open : text.find('%', open + 1);
    if (close == std::string_view::npos) {
      out.append(text.substr(at));
      break;
    }
    out.append(text.substr(at, open - at));
    const std::string_view reference = text.substr(open, close + 1 - open);
    const std::string name(reference.substr(1, reference.size() - 2));
    const auto value = name.empty() ? std::nullopt : lookup(name);
    out.append(value ? std::string_view(*value) : reference);
    at = close + 1;
  }
  return out;
}

IEnvironmentExpander& NoEnvironment() {
  class Unexpanded final : public IEnvironmentExpander {
   public:
    std::string Expand(const std::string& text) override { return text; }
  };
  static Unexpanded environment;
  return environment;
}

}  // namespace corvanta::platform
