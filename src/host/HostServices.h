// The host services: the few calls that reach past the interpreter into the system. None of them
// returns anything to the script or reports an error; a failure of the system call is ignored.
// The Qt flavour (host/qt) opens documents through the desktop and plays sounds; the headless
// flavour names what it would open on stderr and plays nothing.
#pragma once

#include <string>

namespace zoq {

class HostServices {
  public:
    virtual ~HostServices() = default;
    // Opens a document, folder or web address with the program the desktop associates with it.
    virtual void OpenDocument(const std::string& target) = 0;
    // Starts playing a wave file and returns at once; silent without a sound device or file.
    virtual void PlayWave(const std::string& file) = 0;
    // The CD drive's tray; nothing happens without a drive.
    virtual void OpenCdDoor();
    virtual void CloseCdDoor();
    // A Linux desktop has no switch for the Ctrl-Alt-Del combination: these do nothing.
    virtual void DisableCtrlAltDel() {}
    virtual void EnableCtrlAltDel() {}
};

// Writes "open: TARGET" and a line feed to stderr instead of opening; plays nothing.
class HeadlessHostServices : public HostServices {
  public:
    void OpenDocument(const std::string& target) override;
    void PlayWave(const std::string&) override {}
};

}  // namespace zoq
