// Written by tools/artwork/generate.py with the pictures beside it; regenerate it, do not
// edit it.
#pragma once

namespace corvanta::artwork {

// The background picture's mean colour: the window fills what lies beyond the picture with
// it, so that an enlarged window goes on in the stone's own tone.
inline constexpr unsigned char kBeyondRed = 133;
inline constexpr unsigned char kBeyondGreen = 96;
inline constexpr unsigned char kBeyondBlue = 49;

}  // namespace corvanta::artwork
