// Where the prompt's lines come from: the line editor on a terminal, plain lines from a pipe.
#pragma once

#include <optional>
#include <string>

namespace zoq {

class LineSource {
  public:
    virtual ~LineSource() = default;
    // The next line without its line break (a CR before the LF is dropped); nothing at the end of
    // the input. continuation: the entry is still open (the second prompt).
    virtual std::optional<std::string> readLine(bool continuation) = 0;
    // Writes what the source keeps between sessions (a history); nothing by default.
    virtual void saveHistory() {}
    // A complete entry, its lines joined by LF, before it runs: one item of the history.
    virtual void remember(const std::string& /*entry*/) {}
    // Whether a person reads the prompt: the output of an entry then ends its line before the
    // next prompt, and an error does not change the session's exit status.
    virtual bool interactive() const { return false; }
    // The prompt the editor shows before a line that starts an entry ("zoq> " by default).
    virtual void setPrompt(const std::string& /*prompt*/) {}
};

// Plain lines from a file descriptor, read one byte at a time, so that nothing after the line
// is taken from the descriptor (an input statement of the entry reads on from there).
class PipeLineSource : public LineSource {
  public:
    explicit PipeLineSource(int fd) : fd_(fd) {}
    std::optional<std::string> readLine(bool continuation) override;

  private:
    int fd_;
};

}  // namespace zoq
