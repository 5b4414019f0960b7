#include "auth/profile.h"

namespace tarnwick::core {

Result<auth::Profile> JsonReader<auth::Profile>::read(const json::Value& value) {
  RecordReader record(value, "Profile", {"uid", "email", "displayName", "photoUrl"});
  auth::Profile profile;
  profile.uid = record.field<std::string>("uid");
  profile.email = record.field<std::optional<std::string>>("email");
  profile.displayName = record.field<std::optional<std::string>>("displayName");
  profile.photoUrl = record.field<std::optional<std::string>>("photoUrl");
  return record.finish(std::move(profile));
}

Result<auth::Workspace> JsonReader<auth::Workspace>::read(const json::Value& value) {
  RecordReader record(value, "Workspace", {"id", "name"});
  auth::Workspace workspace;
  workspace.id = record.field<std::string>("id");
  workspace.name = record.field<std::string>("name");
  return record.finish(std::move(workspace));
}

}  // namespace tarnwick::core

namespace tarnwick::auth {
namespace {

core::json::Value optional_text(const std::optional<std::string>& text) {
  return text ? core::json::Value(*text) : core::json::Value(nullptr);
}

}  // namespace

core::json::Value profile_json(const Profile& profile) {
  core::json::Value value = core::json::Value::object();
  value["uid"] = profile.uid;
  value["email"] = optional_text(profile.email);
  value["displayName"] = optional_text(profile.displayName);
  value["photoUrl"] = optional_text(profile.photoUrl);
  return value;
}

core::json::Value workspace_json(const std::optional<Workspace>& workspace) {
  if (!workspace) return nullptr;
  core::json::Value value = core::json::Value::object();
  value["id"] = workspace->id;
  value["name"] = workspace->name;
  return value;
}

void write_profile(const Profile& profile, std::string& out) { out += core::json::write(profile_json(profile)); }

void write_workspace(const std::optional<Workspace>& workspace, std::string& out) {
  out += core::json::write(workspace_json(workspace));
}

core::Result<Profile> read_profile(std::string_view text) { return core::read_json<Profile>(text); }

core::Result<std::optional<Profile>> read_optional_profile(std::string_view text) {
  return core::read_json<std::optional<Profile>>(text);
}

core::Result<std::optional<Workspace>> read_workspace(std::string_view text) {
  return core::read_json<std::optional<Workspace>>(text);
}

}  // namespace tarnwick::auth
