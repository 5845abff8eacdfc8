// The host services on a desktop: documents and addresses open through QDesktopServices (no
// shell ever sees the text), wave files play through the wave player without blocking; the
// player's part is loaded with the first sound there is a file for.
#pragma once

#include <memory>

#include "host/HostServices.h"
#include "host/qt/WavePlayer.h"

namespace zoq {

class QtHostServices : public HostServices {
  public:
    QtHostServices();
    ~QtHostServices() override;
    // A file or folder relative to the current folder, or an address such as www.example.com.
    void OpenDocument(const std::string& target) override;
    // Plays on the default output; silent when there is none or the file cannot be played. When
    // the player cannot be loaded, one line on stderr says why, and every sound is silent.
    void PlayWave(const std::string& file) override;

  private:
    WavePlayer* player();

    std::unique_ptr<WavePlayer> player_;
    bool playerTried_ = false;
};

}  // namespace zoq
