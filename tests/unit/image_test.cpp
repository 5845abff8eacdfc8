/*
 * Program images made up by the test are written to temporary files and given to LoadProgramImage,
 * which must return the script behind the script tag, return a fallback note, or end the run. The
 * image helper joins some host bytes, a patched header, the script tag and a payload, and
 * ImageFile keeps the result on disk while a case runs. The outcome is read from the returned text
 * and from the fixture's runtime, settings and message boxes. Tags, scrambling and the application
 * folder are checked directly, without a file.
 */
#include "startup/Image.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "CoreFixture.h"
#include "Fault.h"

namespace zoq {
namespace {

using test::CoreFixture;
using test::ProgramEnded;

const std::string kFallback = "screenput \"Note: No source code found.\";";

// Writes bytes to a fresh file and removes it again afterwards.
class ImageFile {
  public:
    explicit ImageFile(const std::string& bytes) {
        char name[] = "/tmp/zoq-image-XXXXXX";
        const int fd = mkstemp(name);
        close(fd);
        path_ = name;
        // The stream is a temporary that closes at the end of this statement, so the bytes are in
        // the file before the constructor returns and a test can load it at once.
        std::ofstream(path_, std::ios::binary) << bytes;
    }
    ~ImageFile() { std::remove(path_.c_str()); }
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

// The type sits at header positions 12 to 14 and the flag at 22. A type of three characters and a
// flag of one keep the header at its length, so the script tag follows where it should.
std::string image(const std::string& type, const std::string& flag, const std::string& payload) {
    std::string header = BuildHeader("zoq", false);
    header.replace(12, 3, type);
    header.replace(22, 1, flag);
    // The literal is split because a hex escape takes in every hex digit after it, and the E of
    // ELF would be read as part of the number.
    return "\x7f"
           "ELF host bytes" +
           header + ScriptTag() + payload;
}

TEST(Image, TheTagsAreBuiltAtRunTime) {
    EXPECT_EQ(HeaderTag().size(), 7u);
    EXPECT_EQ(ScriptTag().size(), 4u);
    EXPECT_EQ(HeaderTag().substr(0, 3), ScriptTag().substr(0, 3));
    EXPECT_EQ(BuildHeader("dos", true).size(), kHeaderLength);
    EXPECT_EQ(BuildHeader("dos", true).substr(12, 3), "dos");
    EXPECT_EQ(BuildHeader("dos", true)[22], 'T');
}

TEST(Image, ScramblingIsABijectionThatUnscrambleUndoes) {
    std::string every;
    for (int c = 0; c < 256; ++c)
        every.push_back(static_cast<char>(c));
    const std::string scrambled = Scramble(every);
    EXPECT_NE(scrambled, every);
    std::string sorted = scrambled;
    std::sort(sorted.begin(), sorted.end());
    // The input is sorted too, since a signed char puts bytes from 0x80 up before zero. Equal
    // sorted strings show that no byte value was lost or doubled.
    std::string sortedEvery = every;
    std::sort(sortedEvery.begin(), sortedEvery.end());
    EXPECT_EQ(sorted, sortedEvery);
    EXPECT_EQ(Unscramble(scrambled), every);
}

// Only the first marker is cut out and the text around it stays, so "<beginzoq>" leaves its "<"
// behind. Without a marker the payload comes back whole, and an image lacking either tag gives the
// fallback.
TEST(Image, PayloadsAndTheBeginMarker) {
    const struct {
        std::string bytes;
        std::string script;
        bool console;
    } cases[] = {
        {image("zoq", "F", "beginzoq>\r\nscreenput 1;"), "\r\nscreenput 1;", false},
        {image("dos", "F", "<beginzoq>\r\na"), "<\r\na", true},
        {image("zoq", "F", "beginzoq>a beginzoq>b"), "a beginzoq>b", false},
        {image("zoq", "F", "no marker"), "no marker", false},
        {image("zoq", "F", ""), "", false},
        {image("zoq", "T", Scramble("beginzoq>secret")), "secret", false},
        {"plain host without tags", kFallback, false},
        {HeaderTag() + "only the header", kFallback, false},
        {ScriptTag() + "only the script tag", kFallback, false},
    };
    for (const auto& c : cases) {
        // A fresh fixture for each case keeps the console mode set by the "dos" image from showing
        // up in the next one.
        CoreFixture f;
        ImageFile file(c.bytes);
        EXPECT_EQ(LoadProgramImage(f.rt, file.path()), c.script);
        EXPECT_EQ(f.rt.ConsoleMode, c.console);
    }
}

TEST(Image, InvalidTypesAndFlagsShowTheirMessageAndEnd) {
    const std::string first = "Link error: Incorrect application type.  Please recompile.";
    const std::string second =
        "Link error: Incorrect application type.  Please recompile and make sure you have at "
        "least version 3.0 of the IDE";
    // This header is 22 characters long, 7 of tag and 15 more, so position 22 falls on the first
    // character of the script tag, which is no valid flag.
    const std::string shortHeader = "host" + HeaderTag() + "xxxxxzoqxxxxxxx";
    const struct {
        std::string bytes;
        std::string firstLine;
    } cases[] = {
        {image("DOS", "F", "x"), first},
        {image("zoq", "t", "x"), second},
        {image("bad", "t", "x"), first},
        {shortHeader + ScriptTag(), second},
        {"host" + ScriptTag() + HeaderTag() + "xx", first},
    };
    // The type is judged before the flag: "bad" with the wrong flag "t" gets the first message.
    // Case counts in both, as "DOS" and "t" show.
    for (const auto& c : cases) {
        CoreFixture f;
        f.settings.setValue(kCompilerAddressKey, "https://downloads.test/zoq");
        ImageFile file(c.bytes);
        try {
            LoadProgramImage(f.rt, file.path());
            ADD_FAILURE() << "the program went on";
        } catch (const ProgramEnded& ended) {
            EXPECT_EQ(ended.status, 1);
        }
        ASSERT_EQ(f.frontend.boxes.size(), 1u);
        EXPECT_EQ(f.frontend.boxes[0],
                  "Invalid App Type: " + c.firstLine +
                      "\r\n\r\nIf this message continues, please download the latest Zoq "
                      "compiler at \r\n\r\nhttps://downloads.test/zoq");
    }
}

// This type stores the revision as text in the settings and ends the run without a message box,
// even though the image is well formed.
TEST(Image, TheRegTypeRecordsTheRevisionAndEnds) {
    CoreFixture f;
    ImageFile file(image("reg", "F", ""));
    EXPECT_THROW(LoadProgramImage(f.rt, file.path()), ProgramEnded);
    EXPECT_EQ(f.settings.value(kRevisionKey, ""), std::to_string(ZOQ_REVISION));
    EXPECT_TRUE(f.frontend.boxes.empty());
}

TEST(Image, AnUnreadableImageIsAFault) {
    CoreFixture f;
    try {
        LoadProgramImage(f.rt, "/nonexistent/image");
        ADD_FAILURE() << "no fault";
    } catch (const Fault& fault) {
        EXPECT_STREQ(fault.what(), "File not found");
    }
}

// The folder keeps its trailing slash, and a program directly under the root gives "/" and not
// "//".
TEST(Image, TheAppFolderEndsInOneSlash) {
    CoreFixture f;
    f.rt.executablePath = "/opt/apps/game";
    EXPECT_EQ(GetAppFolder(f.rt), "/opt/apps/");
    f.rt.executablePath = "/game";
    EXPECT_EQ(GetAppFolder(f.rt), "/");
}

}  // namespace
}  // namespace zoq
