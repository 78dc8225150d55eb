#pragma once

namespace eng {

// Tears the engine down in the one order that is safe, for every front end and
// the test harness: transfers in flight are dropped first (their completions
// hold nodes of live scenes), then the director with its scenes, then the
// caches (sprites hold frames, frames hold textures), then audio and the
// settings store (closing it flushes it). A renderer or window the
// textures were made for must outlive this call. Safe to call when parts were
// never created.
void shutDownEngine();

}  // namespace eng
