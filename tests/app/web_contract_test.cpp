// The program's tables and the web UI's contract name the same commands and events: a command the pages
// call that the program lacks would answer "not found" at run time, an event a page waits for that the
// program never sends leaves that page waiting, and a name the program has that the contract lacks is a
// page's work left undone.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>

#include "app/command_table.h"
#include "app/event_table.h"

namespace tarnwick::app {
namespace {

std::string contract_text(const std::string& file) {
  std::ifstream in(std::string(TARNWICK_WEB_CONTRACT) + "/" + file, std::ios::binary);
  return {(std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()};
}

// The first capture of `name_pattern` at each match inside the text from `opening` to the next `closing`;
// empty when `opening` is not there.
std::set<std::string> names_in_block(const std::string& file, const std::string& opening, const std::string& closing,
                                     const std::string& name_pattern) {
  const std::string text = contract_text(file);
  const auto start = text.find(opening);
  if (start == std::string::npos) return {};
  const std::string body = text.substr(start, text.find(closing, start) - start);
  std::set<std::string> names;
  const std::regex pattern(name_pattern);
  for (auto match = std::sregex_iterator(body.begin(), body.end(), pattern); match != std::sregex_iterator(); ++match)
    names.insert((*match)[1].str());
  return names;
}

// The quoted names in the array literal `export const {name} = [ ... ]`.
std::set<std::string> contract_array(const std::string& file, const std::string& name) {
  return names_in_block(file, "export const " + name + " = [", "]", "\"([a-z_:-]+)\"");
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

TEST(WebContract, NamesEveryEventTheProgramSendsAndNoOther) {
  // The keys of `interface EventMap { "app:name": Payload; ... }`, which ends at a brace of its own line
  // (its comments hold braces too).
  const std::set<std::string> contract =
      names_in_block("events.ts", "export interface EventMap {", "\n}", "\"(app:[a-z-]+)\"\\s*:");
  ASSERT_FALSE(contract.empty()) << "the contract's EventMap was not found";

  std::set<std::string> table;
  for (const std::string_view name : app_event_names()) {
    EXPECT_TRUE(table.insert(std::string(name)).second) << "listed twice: " << name;
  }
  EXPECT_EQ(table, contract);

  const std::set<std::string> listened = contract_array("events.ts", "pageEvents");
  ASSERT_FALSE(listened.empty()) << "the contract's pageEvents were not found";
  for (const std::string& name : listened)
    EXPECT_TRUE(table.contains(name)) << "a page waits for an event the program never sends: " << name;
}

}  // namespace
}  // namespace tarnwick::app
