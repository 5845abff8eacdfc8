// The host services on a desktop: documents and addresses open through QDesktopServices (no
// shell ever sees the text), wave files play through Qt Multimedia without blocking.
#pragma once

#include <memory>

#include "host/HostServices.h"

class QSoundEffect;

namespace zoq {

class QtHostServices : public HostServices {
  public:
    QtHostServices();
    ~QtHostServices() override;
    // A file or folder relative to the current folder, or an address such as www.example.com.
    void OpenDocument(const std::string& target) override;
    // Plays on the default output; silent when there is none or the file cannot be played.
    void PlayWave(const std::string& file) override;

  private:
    std::unique_ptr<QSoundEffect> sound_;  // the sound playing now; the next one replaces it
};

}  // namespace zoq
