#pragma once
// The program's requests end when its tasks are stopped at quit: a request that carries no stop of
// its own takes the program's, so an upload or a save waiting on a back end that does not answer ends
// within about a second of the quit instead of at its time-out. Thread-safe, as the transport it wraps.

#include <memory>
#include <stop_token>

#include "system/http_transport.h"

namespace tarnwick::app {

std::shared_ptr<system::HttpTransport> stopped_with(std::stop_token stop,
                                                    std::shared_ptr<system::HttpTransport> transport);

}  // namespace tarnwick::app
