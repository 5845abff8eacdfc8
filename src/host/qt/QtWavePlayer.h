// The wave player on Qt Multimedia: the sound playing now is kept until the next one replaces it.
#pragma once

#include <memory>

#include "host/qt/WavePlayer.h"

class QSoundEffect;

namespace zoq {

class QtWavePlayer : public WavePlayer {
  public:
    QtWavePlayer();
    ~QtWavePlayer() override;
    void play(const std::string& file) override;

  private:
    std::unique_ptr<QSoundEffect> sound_;
};

}  // namespace zoq
