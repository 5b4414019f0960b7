#pragma once
// `ApiError`, the error of the back-end requests, is a `core::Error`: `Unauthorized` (the back end
// answered 401 or 403; no text, callers word it) is the code `ErrorCode::Unauthorized`, and `Message`
// is any other error, whose text callers show unchanged.

#include "core/result.h"

namespace tarnwick::api {

using ApiError = core::Error;

inline ApiError unauthorized() { return core::Error("", core::ErrorCode::Unauthorized); }
inline bool is_unauthorized(const ApiError& error) { return error.code == core::ErrorCode::Unauthorized; }

}  // namespace tarnwick::api
