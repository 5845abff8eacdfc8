// The prompt on a terminal: line editing and history through libedit, the history kept in the
// user's data folder between sessions.
#pragma once

#include <string>

#include "repl/LineSource.h"

namespace zoq {

class EditLineSource : public LineSource {
  public:
    explicit EditLineSource(std::string historyFile);
    ~EditLineSource() override;
    std::optional<std::string> readLine(bool continuation) override;
    // Writes the history file (also done when the source goes away).
    void saveHistory();

  private:
    std::string historyFile_;
};

// $XDG_DATA_HOME/Zoq/repl_history, else ~/.local/share/Zoq/repl_history; the folder is made.
std::string HistoryFilePath();

}  // namespace zoq
