// The console of a `dos` program: StdioConsole reads whole lines however long, writes bytes
// unchanged and sets the terminal's title without letting control characters through; a program
// without a terminal finds a terminal emulator and runs its own command again inside it.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdio>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "terminal/Console.h"
#include "terminal/TerminalConsole.h"

using namespace zoq;

namespace {

// Puts fd `target` on `replacement` for the life of the object.
class Redirect {
  public:
    // The constructor copies `target` before dup2 replaces it, because dup2 closes what was there.
    // The target then has its own reference to the replacement, so the caller may close
    // `replacement` at once, as readsWholeLines does with its pipe.
    Redirect(int target, int replacement) : target_(target), saved_(dup(target)) {
        dup2(replacement, target);
    }
    // Puts the original descriptor back and then closes the spare copy, so repeated redirects leak
    // nothing. The replacement stays the caller's to close.
    ~Redirect() {
        dup2(saved_, target_);
        close(saved_);
    }

  private:
    int target_;
    int saved_;
};

// The shebang names /bin/sh in full because tests point PATH at a folder holding nothing but these
// scripts. The execute permission lets the script be started as a program.
void writeExecutable(const QString& path, const QByteArray& body) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n" + body);
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

std::vector<std::string> withFolder(std::vector<std::string> emulator, const std::string& folder,
                                    const std::vector<std::string>& command) {
    // After `sh -c script`, the next word becomes $0 and the following ones $1 onwards. So "zoq"
    // is $0 and the folder $1; `shift` drops the folder and leaves the command in "$@", where "arg
    // one" stays a single argument. The `--` keeps a folder name beginning with a dash from being
    // read as an option of cd.
    const std::vector<std::string> shell = {
        "/bin/sh", "-c", "export ZOQ_IN_TERMINAL=1; cd -- \"$1\" || exit 1; shift; exec \"$@\"",
        "zoq", folder};
    emulator.insert(emulator.end(), shell.begin(), shell.end());
    emulator.insert(emulator.end(), command.begin(), command.end());
    return emulator;
}

// The child's verdict on its own terminal as its exit status, run in a new session (no
// controlling terminal) with its stdout and stderr on /dev/null, as a desktop starts programs.
QByteArray lacksTerminalInChild(const QString& stdinFile, bool relaunched) {
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // With this set, the child's `main` returns the verdict instead of running the tests again.
    environment.insert(kScenarioVariable, "lacks terminal");
    if (relaunched) environment.insert(kInTerminalVariable, "1");
    child.setProcessEnvironment(environment);
    child.setStandardInputFile(stdinFile);
    child.setStandardOutputFile(QProcess::nullDevice());
    child.setStandardErrorFile(QProcess::nullDevice());
    // Runs in the child between fork and exec, so the program starts already detached from the
    // terminal the tests may have been started from.
    child.setChildProcessModifier([] { setsid(); });
    child.start(QCoreApplication::applicationFilePath(), {});
    child.waitForFinished(10000);
    return QByteArray::number(child.exitCode());
}

}  // namespace

// These tests change state of the whole process: stdin, stdout and environment variables. Redirect
// objects undo the first two, init and cleanup look after the environment.
class TerminalConsoleTest : public QObject {
    Q_OBJECT

  private slots:
    // Qt Test calls this before each test function. Clearing both variables makes the choice of
    // emulator depend on what a test sets itself, and also removes what an earlier test left in
    // them.
    void init() {
        savedPath_ = qgetenv("PATH");
        qunsetenv("TERMINAL");
        qunsetenv("XDG_CURRENT_DESKTOP");
    }
    void cleanup() { qputenv("PATH", savedPath_); }

    void readsWholeLines() {
        const std::string long254(254, 'x');
        const std::string long1000(1000, 'y');
        // The lengths 253, 254 and 1000 show that a long line is returned in one piece. The whole
        // input is 1534 bytes, which a pipe holds, so it can be written before anything reads.
        const std::string input = "first\r\n\n" + std::string(253, 'w') + "\n" + long254 + "\n" +
                                  long1000 + "\nlast without end";
        int pipeEnds[2];
        QVERIFY(pipe(pipeEnds) == 0);
        QVERIFY(write(pipeEnds[1], input.data(), input.size()) ==
                static_cast<ssize_t>(input.size()));
        // Without closing the write end, the reads past the last line would wait forever instead
        // of meeting the end of input.
        close(pipeEnds[1]);
        Redirect redirect(STDIN_FILENO, pipeEnds[0]);
        close(pipeEnds[0]);
        // An end-of-file mark left on the shared stdin stream would outlast the change of
        // descriptor; it is cleared again at the end for later readers.
        std::clearerr(stdin);
        StdioConsole console;
        int ends = 0;
        console.setEndOfInputHandler([&ends] { ++ends; });
        QCOMPARE(console.ReadFromCon(), std::string("first"));
        QCOMPARE(console.ReadFromCon(), std::string());
        QCOMPARE(console.ReadFromCon(), std::string(253, 'w'));
        QCOMPARE(console.ReadFromCon(), long254);
        QCOMPARE(console.ReadFromCon(), long1000);
        QCOMPARE(console.ReadFromCon(), std::string("last without end"));
        QCOMPARE(ends, 0);
        // The first read past the end gives an empty line without calling the handler; the second
        // one calls it.
        QCOMPARE(console.ReadFromCon(), std::string());
        QCOMPARE(ends, 0);
        QCOMPARE(console.ReadFromCon(), std::string());
        QCOMPARE(ends, 1);
        std::clearerr(stdin);
    }

    void writesBytesUnchangedAndNoTitleIntoAFile() {
        QTemporaryDir folder;
        const QString path = folder.filePath("out");
        const int fd = open(path.toLocal8Bit().constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        QVERIFY(fd >= 0);
        {
            // Test output still in the buffer must go to the real stdout, or it would land in the
            // file and spoil the comparison.
            std::fflush(stdout);
            Redirect redirect(STDOUT_FILENO, fd);
            StdioConsole console;
            // The explicit length carries the zero byte and the z after it; a plain literal would
            // end after four bytes.
            console.WriteToCon(std::string("a\r\n\xE9\0z", 6));
            console.SetTitle("title");
            // Must happen before `redirect` is destroyed, while stdout still leads to the file.
            std::fflush(stdout);
        }
        close(fd);
        QFile written(path);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), QByteArray("a\r\n\xE9\0z", 6));
    }

    void titleEscapeLeavesControlCharactersOut() {
        const int master = posix_openpt(O_RDWR | O_NOCTTY);
        QVERIFY(master >= 0);
        // The terminal side can be opened only once it has been granted and unlocked.
        QVERIFY(grantpt(master) == 0 && unlockpt(master) == 0);
        const int terminal = open(ptsname(master), O_RDWR | O_NOCTTY);
        QVERIFY(terminal >= 0);
        {
            std::fflush(stdout);
            Redirect redirect(STDOUT_FILENO, terminal);
            StdioConsole console;
            // Only the escape and bell characters disappear; the printable "]0;evil" stays as
            // ordinary title text. Nothing flushes here, so SetTitle itself has to get the bytes
            // to the terminal.
            console.SetTitle("My \x1b]0;evil\x07 App");
        }
        close(terminal);
        char buffer[64] = {};
        const ssize_t got = read(master, buffer, sizeof buffer);
        close(master);
        QCOMPARE(QByteArray(buffer, static_cast<int>(got)),
                 QByteArray("\x1b]0;My ]0;evil App\x07"));
    }

    // Emulators are added and never removed, so each expected result also shows which one wins
    // over those already present: x-terminal-emulator over xterm, gnome-terminal once the desktop
    // list names GNOME, and TERMINAL over them all.
    void choosesAnInstalledTerminalEmulator() {
        QTemporaryDir bin;
        qputenv("PATH", bin.path().toLocal8Bit());
        const std::vector<std::string> command = {"/opt/app", "arg one"};
        QVERIFY(terminalEmulatorCommand(command, "/work").empty());
        writeExecutable(bin.filePath("xterm"), "exit 0\n");
        QVERIFY(terminalEmulatorCommand(command, "/work") ==
                withFolder({"xterm", "-e"}, "/work", command));
        writeExecutable(bin.filePath("gnome-terminal"), "exit 0\n");
        writeExecutable(bin.filePath("x-terminal-emulator"), "exit 0\n");
        QVERIFY(terminalEmulatorCommand(command, "/work") ==
                withFolder({"x-terminal-emulator", "-e"}, "/work", command));
        qputenv("XDG_CURRENT_DESKTOP", "ubuntu:GNOME");
        QVERIFY(terminalEmulatorCommand(command, "/work") ==
                withFolder({"gnome-terminal", "--"}, "/work", command));
        writeExecutable(bin.filePath("myterm"), "exit 0\n");
        qputenv("TERMINAL", "myterm");
        QVERIFY(terminalEmulatorCommand(command, "/work") ==
                withFolder({"myterm", "-e"}, "/work", command));
    }

    // The emulator receives this very program again; the wrapper runs it in the same folder,
    // marked so that it does not relaunch once more.
    void relaunchRunsTheSameCommandInTheEmulator() {
        QTemporaryDir bin;
        const QString record = bin.filePath("record");
        // The arguments go to a side file that is then renamed, so the record is complete as soon
        // as it exists. mv needs its full path because PATH holds only this folder.
        writeExecutable(bin.filePath("x-terminal-emulator"),
                        "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > " +
                            record.toLocal8Bit() + ".part && /bin/mv " + record.toLocal8Bit() +
                            ".part " + record.toLocal8Bit() + "\n");
        qputenv("PATH", bin.path().toLocal8Bit());
        QVERIFY(relaunchInTerminalEmulator());
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(record), 10000);
        QFile file(record);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QStringList arguments = QString::fromLocal8Bit(file.readAll()).split('\n');
        // The final newline leaves an empty last element after the split.
        arguments.removeLast();
        // Seven fixed words come first: -e, /bin/sh, -c, the script, zoq, the folder and the
        // program. This program's own arguments follow from index 7.
        QVERIFY(arguments.size() >= 7);
        QCOMPARE(arguments.mid(0, 2), QStringList({"-e", "/bin/sh"}));
        QCOMPARE(arguments.at(4), QString("zoq"));
        QCOMPARE(arguments.at(5), QDir::currentPath());
        QCOMPARE(arguments.at(6), QCoreApplication::applicationFilePath());
        QCOMPARE(arguments.mid(7), QCoreApplication::arguments().mid(1));
        QProcess wrapper;
        // Takes "-c" and the script from the record and runs them with another folder and command,
        // so the wrapper text really passed to the emulator is what gets tried.
        wrapper.start("/bin/sh",
                      arguments.mid(2, 2) + QStringList({"zoq", bin.path(), "/bin/sh", "-c",
                                                         "pwd; echo \"$ZOQ_IN_TERMINAL\""}));
        QVERIFY(wrapper.waitForFinished(10000));
        QCOMPARE(QString::fromLocal8Bit(wrapper.readAllStandardOutput()),
                 QDir(bin.path()).canonicalPath() + "\n1\n");
    }

    void aProgramWithoutATerminalLacksOne() {
        QTemporaryDir folder;
        const QString input = folder.filePath("input");
        QFile file(input);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("typed\n");
        file.close();
        // Lacking a terminal takes both an empty stdin and no mark: input from a real file gives
        // 0, and so does the mark of a relaunched program.
        QCOMPARE(lacksTerminalInChild(QProcess::nullDevice(), false), QByteArray("1"));
        QCOMPARE(lacksTerminalInChild(input, false), QByteArray("0"));
        QCOMPARE(lacksTerminalInChild(QProcess::nullDevice(), true), QByteArray("0"));
    }

  private:
    QByteArray savedPath_;
};

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    if (scenarioName() == "lacks terminal") {
        return lacksTerminal() ? 1 : 0;
    }
    TerminalConsoleTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "terminal_console_test.moc"
