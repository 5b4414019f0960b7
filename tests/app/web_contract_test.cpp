// The command table and the web UI's contract name the same commands: a command the pages call that the
// program lacks would answer "not found" at run time, and one the program answers that the contract
// lacks is a page's work left undone.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>

#include "app/command_table.h"

namespace tarnwick::app {
namespace {

// The quoted names in the array literal `export const {name} = [ ... ]` of the contract's file.
std::set<std::string> contract_array(const std::string& file, const std::string& name) {
  std::ifstream in(std::string(TARNWICK_WEB_CONTRACT) + "/" + file, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto start = text.find("export const " + name + " = [");
  if (start == std::string::npos) return {};
  const auto end = text.find(']', start);
  const std::string body = text.substr(start, end - start);
  std::set<std::string> names;
  const std::regex quoted("\"([a-z_]+)\"");
  for (auto match = std::sregex_iterator(body.begin(), body.end(), quoted); match != std::sregex_iterator(); ++match)
    names.insert((*match)[1].str());
  return names;
}

TEST(WebContract, NamesEveryCommandOfTheTableAndNoOther) {
  std::set<std::string> contract = contract_array("commands.ts", "pageCommands");
  ASSERT_FALSE(contract.empty()) << "the contract's pageCommands were not found";
  const std::set<std::string> program_only = contract_array("commands.ts", "programCommands");
  contract.insert(program_only.begin(), program_only.end());

  std::set<std::string> table;
  for (const CommandEntry& entry : command_table()) table.insert(std::string(entry.name));
  EXPECT_EQ(table, contract);
}

}  // namespace
}  // namespace tarnwick::app
