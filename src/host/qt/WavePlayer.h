// What plays the wave sounds of `wav`: a part of its own (Qt Multimedia, startup/qt/ModuleParts.h),
// loaded the first time a window's script plays a sound, so that a window without sounds loads no
// sound library.
#pragma once

#include <string>

namespace zoq {

class WavePlayer {
  public:
    virtual ~WavePlayer() = default;
    // Starts playing on the default output and returns at once; silent when there is no output or
    // the file cannot be played.
    virtual void play(const std::string& file) = 0;
};

}  // namespace zoq
