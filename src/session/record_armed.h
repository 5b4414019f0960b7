#pragma once
// `record_armed`: a "record" link arrived and no capture has started since. A process-wide flag
// behind its own mutex: the deep-link handler sets it, the `armed_record` command reads it, and
// `clear_armed_record` and every successful capture start clear it (the start does so inside the
// Recorder's lock: the one lock ever taken while that lock is held). Any thread.

namespace tarnwick::session {

void arm_record();
bool record_armed();
void clear_record_armed();

}  // namespace tarnwick::session
