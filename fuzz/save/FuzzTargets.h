#pragma once
// The bodies of the save fuzz targets, shared with the test that replays the committed corpus.
// Any input must return normally; a broken invariant aborts with a message.
#include <cstddef>
#include <cstdint>

namespace skyrend_fuzz {

// The binary reader, the writer on what it read, and the SaveData mapping with its round trips.
void NrbfOneInput(const std::uint8_t* data, std::size_t size);
// The server-snapshot merge and the JSON form of SaveData (developer import, `skyrend save write`).
void LoadJsonOneInput(const std::uint8_t* data, std::size_t size);

} // namespace skyrend_fuzz
