// Start-up: the key pipeline begins with the keyboard's current locks and held modifiers.
#pragma once

// Called once at start-up, on the first thread, before any other thread runs. The seeded
// keys count as held but are not delivered as key hits.
void seed_key_pipeline_from_keyboard();
