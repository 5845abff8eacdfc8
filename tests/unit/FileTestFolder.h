// A fresh folder for the tests of the file built-ins, removed with everything in it afterwards,
// with small helpers to make and read files in it.
#pragma once

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace zoq::test {

class FileTestFolder {
  public:
    FileTestFolder() {
        std::string name = (std::filesystem::temp_directory_path() / "zoq-files-XXXXXX").string();
        if (mkdtemp(name.data())) root_ = name;
    }
    ~FileTestFolder() {
        std::error_code ignored;
        if (!root_.empty()) std::filesystem::remove_all(root_, ignored);
    }
    FileTestFolder(const FileTestFolder&) = delete;
    FileTestFolder& operator=(const FileTestFolder&) = delete;

    const std::string& root() const { return root_; }
    std::string path(const std::string& name) const { return root_ + "/" + name; }

    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream out(path(name), std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    std::string read(const std::string& name) const {
        std::ifstream in(path(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    bool exists(const std::string& name) const {
        struct stat info {};
        return lstat(path(name).c_str(), &info) == 0;
    }
    void folder(const std::string& name) const { std::filesystem::create_directories(path(name)); }
    // Lets other users into the folder (to test what they may not do with its files).
    void openToEveryone() const { chmod(root_.c_str(), 0755); }

  private:
    std::string root_;
};

// Whether the check holds for a user without privileges: run as it is, or, for the superuser
// whom permissions do not bind, in a child process that has become the user "nobody".
inline bool holdsWithoutPrivileges(const std::function<bool()>& check) {
    if (geteuid() != 0) return check();
    const pid_t child = fork();
    if (child == 0) {
        const bool dropped = setgid(65534) == 0 && setuid(65534) == 0;
        _exit(dropped && check() ? 0 : 1);
    }
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

}  // namespace zoq::test
