#pragma once
// The URL opener's scope rule: a URL opens only when no deny entry and at least one allow entry of the
// call's scopes match it. An entry is {"url": glob} with an optional "app" (the program to open with);
// an entry without a program holds only for a call that names none. Pure; any thread.

#include <optional>
#include <string>
#include <vector>

#include "core/result.h"
#include "framework/access.h"

namespace tarnwick::framework {

// ok, or "Not allowed to open url {url}" (+ " with {program}").
core::Result<void> check_open_url_scope(const std::vector<GrantScope>& scopes, const std::string& url,
                                        const std::optional<std::string>& program);

}  // namespace tarnwick::framework
