// The text console of a `dos` application: write without a line break, read one line with the
// user's echo, set a title, release it. The default implementation talks through the process's
// own standard input and output, bytes unchanged.
#pragma once

#include <string>

namespace zoq {

class Console {
public:
    virtual ~Console() = default;
    virtual void Init() {}
    virtual void WriteToCon(const std::string& whatToWrite) = 0;
    // One line without its line end; empty text on any failure or at the end of input.
    virtual std::string ReadFromCon() = 0;
    virtual void SetTitle(const std::string& title) = 0;
    virtual void Terminate() {}
};

// The process's own stdin/stdout. Whole lines are read, however long.
class StdioConsole : public Console {
public:
    void WriteToCon(const std::string& whatToWrite) override;
    std::string ReadFromCon() override;
    void SetTitle(const std::string& title) override;
};

}  // namespace zoq
