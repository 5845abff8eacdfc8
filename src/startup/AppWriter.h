// Writing an application file safely: never over the script it is built from or the host it
// copies, and never half-written. The bytes go to a temporary file in the target's own folder,
// which is renamed over the target only when everything is written; a build that fails or is
// interrupted leaves the old target as it was.
#pragma once

#include <string>

namespace zoq {

// Why APP may not be written ("" when it may): it is the same file (device and inode) as one of
// the inputs, or it is a folder.
std::string RefuseOutput(const std::string& app, const std::string& script,
                         const std::string& host);
// Writes bytes to app with mode 0755; false with error set when it could not.
bool WriteApplication(const std::string& app, const std::string& bytes, std::string& error);

}  // namespace zoq
