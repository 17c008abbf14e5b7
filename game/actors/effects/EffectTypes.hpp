#pragma once

namespace game {

// Registers the effect library's classes (every effect, the emitters, chunks, trails, the
// earthquake and the shard emitter) with the class registry, so that scene files can name
// them. Idempotent; start-up calls it before any scene loads.
void register_effect_types();

}  // namespace game
