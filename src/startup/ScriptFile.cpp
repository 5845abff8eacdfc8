#include "startup/ScriptFile.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace zoq {

std::optional<std::string> ReadScriptFile(const std::string& path, std::string& error) {
    struct stat info;
    if (stat(path.c_str(), &info) != 0) {
        error = std::strerror(errno);
        return std::nullopt;
    }
    if (S_ISDIR(info.st_mode)) {
        error = "Is a directory";
        return std::nullopt;
    }
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = std::strerror(errno ? errno : EACCES);
        return std::nullopt;
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (in.bad()) {
        error = "read error";
        return std::nullopt;
    }
    return bytes.str();
}

std::string NormalizeScript(const std::string& script) {
    std::string out;
    out.reserve(script.size() + script.size() / 16);
    for (size_t i = 0; i < script.size(); ++i) {
        if (script[i] == '\n' && (i == 0 || script[i - 1] != '\r')) out.push_back('\r');
        out.push_back(script[i]);
    }
    if (out.compare(0, 2, "#!") == 0) {
        for (size_t i = 0; i < out.size() && out[i] != '\r' && out[i] != '\n'; ++i)
            out[i] = ' ';
    }
    return out;
}

}  // namespace zoq
