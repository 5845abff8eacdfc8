// The text console of a `dos` application: write without a line break, read one line with the
// user's echo, set a title, release it. The default implementation talks through the process's
// own standard input and output, bytes unchanged.
#pragma once

#include <functional>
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
    // The terminal's title escape, when stdout is a terminal; control characters are left out.
    void SetTitle(const std::string& title) override;
    void Terminate() override;

    // Called when a read finds the input ended again right after a read that found it ended:
    // nobody can type any more, and a script reading in a loop would spin on empty lines.
    void setEndOfInputHandler(std::function<void()> handler) { endOfInput_ = std::move(handler); }
    // Called when a write finds that nobody reads the output any more (the pipe's reader left).
    void setOutputClosedHandler(std::function<void()> handler) {
        outputClosed_ = std::move(handler);
    }

  private:
    std::function<void()> endOfInput_;
    std::function<void()> outputClosed_;
    int emptyEnds_ = 0;  // reads in a row that met the end of input with nothing read
};

}  // namespace zoq
