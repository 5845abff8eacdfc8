// The per-user settings store (organisation and application "Zoq"). Keys are "Section/Key".
#pragma once

#include <map>
#include <string>

namespace zoq {

class SettingsStore {
  public:
    virtual ~SettingsStore() = default;
    virtual std::string value(const std::string& key, const std::string& fallback) const = 0;
    virtual void setValue(const std::string& key, const std::string& value) = 0;
};

// Keys the host uses.
inline constexpr const char* kRevisionKey = "Version/DLL_Version";
inline constexpr const char* kDeveloperImageKey = "Developer/ImagePath";
inline constexpr const char* kCompilerAddressKey = "Compiler/DownloadAddress";
inline constexpr const char* kDefaultCompilerAddress = "https://zoq.example.org/download";
inline constexpr const char* kSendBacklogKey = "Sockets/SendBacklog";    // bytes
inline constexpr const char* kDrainTimeoutKey = "Sockets/DrainTimeout";  // seconds

// Settings kept in memory: for tests and when no store can be opened.
class MemorySettings : public SettingsStore {
  public:
    std::string value(const std::string& key, const std::string& fallback) const override {
        auto it = values_.find(key);
        return it == values_.end() ? fallback : it->second;
    }
    void setValue(const std::string& key, const std::string& value) override {
        values_[key] = value;
    }

  private:
    std::map<std::string, std::string> values_;
};

}  // namespace zoq
