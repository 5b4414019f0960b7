#pragma once
// Replaces a file's contents so that a crash at any moment leaves either the old file or the new one,
// never a truncated mix: the bytes go to a temporary file in the same folder, are flushed to disk, and
// only `commit` renames it over the target. Dropping the replacement uncommitted removes the temporary
// file and leaves the target untouched. Caller's thread; failures are values.

#include <filesystem>
#include <string_view>

#include "core/result.h"

namespace tarnwick::core {

class FileReplacement {
 public:
  // Writes and flushes `bytes` next to `target`.
  static core::Result<FileReplacement> prepare(const std::filesystem::path& target, std::string_view bytes);

  FileReplacement(FileReplacement&& other) noexcept;
  FileReplacement& operator=(FileReplacement&&) = delete;
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;
  ~FileReplacement();

  // Renames the temporary file over the target.
  core::Result<void> commit();

  const std::filesystem::path& temporary_path() const { return m_temporary; }

 private:
  FileReplacement(std::filesystem::path target, std::filesystem::path temporary);

  std::filesystem::path m_target;
  std::filesystem::path m_temporary;  // empty once committed or moved from
};

}  // namespace tarnwick::core
