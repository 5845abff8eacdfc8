// The entry point of the sound module: its table of factories, under a C name the loader finds.
#include "host/qt/QtWavePlayer.h"
#include "startup/qt/ModuleParts.h"
#include "startup/qt/modules/Entries.h"

namespace zoq {

namespace {

std::unique_ptr<WavePlayer> makeWavePlayer() {
    return std::make_unique<QtWavePlayer>();
}

constexpr SoundParts kSoundParts{makeWavePlayer};

}  // namespace

}  // namespace zoq

extern "C" const zoq::SoundParts* zoq_sound_parts() {
    return &zoq::kSoundParts;
}
