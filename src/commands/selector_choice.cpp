#include "commands/selector_choice.h"

#include "geometry/rect_json.h"

namespace tarnwick::core {

Result<commands::SelectorChoice> JsonReader<commands::SelectorChoice>::read(const json::Value& value) {
  RecordReader record(value, "SelectorChoice", {"rect", "windowId", "saveName"});
  commands::SelectorChoice choice{record.field<system::Rect>("rect"),
                                  record.field<std::optional<std::uint32_t>>("windowId"),
                                  record.field<std::optional<std::string>>("saveName")};
  return record.finish(std::move(choice));
}

}  // namespace tarnwick::core
