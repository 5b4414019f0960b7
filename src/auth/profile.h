#pragma once
// The signed-in user and the workspace chosen at sign-in, with their JSON forms: written compact with
// every key present (absent values as null), read strictly (unknown keys skipped, repeated keys, missing
// required keys and wrong types rejected; errors name "struct Profile" / "struct Workspace").
// Plain values; any thread.

#include <optional>
#include <string>
#include <string_view>

#include "core/json.h"
#include "core/json_reader.h"
#include "core/result.h"

namespace tarnwick::auth {

struct Profile {
  std::string uid;
  std::optional<std::string> email;
  std::optional<std::string> displayName;
  std::optional<std::string> photoUrl;

  bool operator==(const Profile&) const = default;
};

struct Workspace {
  std::string id;
  std::string name;

  bool operator==(const Workspace&) const = default;
};

core::json::Value profile_json(const Profile& profile);
core::json::Value workspace_json(const std::optional<Workspace>& workspace);

// Append the compact JSON form to `out`.
void write_profile(const Profile& profile, std::string& out);
void write_workspace(const std::optional<Workspace>& workspace, std::string& out);

// A `Profile` object; null is an error.
core::Result<Profile> read_profile(std::string_view text);
// The sign-in answer's form: null means absent.
core::Result<std::optional<Profile>> read_optional_profile(std::string_view text);
// Null means absent.
core::Result<std::optional<Workspace>> read_workspace(std::string_view text);

}  // namespace tarnwick::auth

namespace tarnwick::core {

template <>
struct JsonReader<auth::Profile> {
  static Result<auth::Profile> read(const json::Value& value);
};

template <>
struct JsonReader<auth::Workspace> {
  static Result<auth::Workspace> read(const json::Value& value);
};

}  // namespace tarnwick::core
