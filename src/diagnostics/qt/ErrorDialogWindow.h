// The error dialog on Qt. ErrorForm is frmError itself: the kind, the fixed sentence, the message,
// the character and function fields, "End", and in developer mode "View Debug", which widens the
// dialog to show the debug pane. ErrorDialogWindow shows it modally and ends the program when it
// is closed in any way.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "Runtime.h"
#include "diagnostics/ErrorDialog.h"

namespace zoq {

class ErrorForm : public QDialog {
  public:
    static constexpr int kWidth = 404;
    static constexpr int kWideWidth = 744;
    static constexpr int kHeight = 262;

    explicit ErrorForm(const ErrorDialogContent& content);

    // "View Debug": widen, hide the button, show the "Debug:" label and the dump. The dialog
    // stays on its screen: it moves left as it widens, and widens only as far as the screen has
    // room for, the debug pane narrowing with it.
    void viewDebug();

  private:
    void buildMessage(const ErrorDialogContent& content);
    void buildFields(const ErrorDialogContent& content);
    void buildButtons(bool devMode);
    void buildDebugPane();
    int widenedWidth() const;
    QLabel* label(const char* name, const QString& text, QRect place);
    QLineEdit* field(const char* name, const QString& text, QRect place);

    QString debugText_;
    QPushButton* cmdDebug_ = nullptr;
    QLabel* lblDebug_ = nullptr;
    QPlainTextEdit* txtDebug_ = nullptr;
};

class ErrorDialogWindow : public ErrorDialog {
  public:
    explicit ErrorDialogWindow(Runtime& rt) : rt_(rt) {}
    [[noreturn]] void show(const ErrorDialogContent& content) override;

  private:
    Runtime& rt_;
};

}  // namespace zoq
