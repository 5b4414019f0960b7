#include "session/save_guide.h"

#include "session/recorder.h"

namespace tarnwick::session {

core::Result<std::string> save_guide(const std::shared_ptr<Recorder>& recorder, const BackendServices& services,
                                     const GuideChoices& choices) {
  return recorder->save(services, choices);
}

}  // namespace tarnwick::session
