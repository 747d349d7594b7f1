// Runs the built resdat on archives written by the test helpers, not by resdat itself.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iterator>

#include "common/TestFiles.h"
#include "platform/CodePage.h"
#include "support/ResDatFile.h"

namespace fs = std::filesystem;

namespace {

// Runs the built resdat through the shell, one process for each Resdat call, and checks the exit
// code, both outputs and the files left on disk. ResdatTest sends the outputs to files in its work
// folder and reads them back into an Outcome before the next call overwrites them. Listing,
// reading and extracting are tried on archives from the test builder, so a mistake shared by pack
// and its readers cannot hide there. PackTest adds a source folder and checks what pack wrote both
// through RESDATFILE and by extracting it.
struct Outcome {
  int code = -1;
  std::string out, err;
};

// Inside single quotes the shell takes everything literally except the quote itself, so a quote
// closes the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string Quote(const std::string& arg) {
  std::string q = "'";
  for (char c : arg) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// GoogleTest makes a new fixture object for each test, so tests do not share a work folder and may
// reuse the same file names.
class ResdatTest : public ::testing::Test {
 protected:
  // Arguments are passed raw and quoted here. The redirections are added outside the quotes, or
  // the shell would hand them to the tool as arguments.
  Outcome Resdat(const std::vector<std::string>& args) {
    std::string command = Quote(KV_BIN_DIR "/resdat");
    for (const std::string& a : args) command += " " + Quote(a);
    command += " >" + Quote(work.file("out")) + " 2>" + Quote(work.file("err"));
    const int status = std::system(command.c_str());
    Outcome r;
    // system() returns a wait status, not an exit code. -1 stands for a run that did not end by
    // exiting, which no test takes for success or for an expected failure.
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = testfiles::ReadBytes(work.file("out"));
    r.err = testfiles::ReadBytes(work.file("err"));
    return r;
  }
  // Returns the path unquoted, because Resdat does the quoting. A second call in one test replaces
  // a.dat.
  std::string Archive(const std::vector<testfiles::Entry>& entries) {
    const std::string path = work.file("a.dat");
    testfiles::WriteBytes(path, testfiles::BuildArchive(entries));
    return path;
  }
  testfiles::TempDir work;
};

TEST_F(ResdatTest, ListShowsTheDirectoryInReaderOrder) {
  const std::string a = Archive({{"Zegar.BMP", "zz"},
                                 {platform::ToCp1250("std\\_Głośnik.bmp"), "g"},
                                 {"Readme", "r", 1},
                                 {"a.wav", "www", 255}});
  const Outcome r = Resdat({"list", a});
  EXPECT_EQ(r.code, 0) << r.err;
  // The data starts after the 4-byte count and one record per entry, of 17 bytes plus the name: 4
  // + 26 + 33 + 23 + 22 = 108. The name with Polish letters counts 16 because Windows-1250 uses
  // one byte for each.
  const int base = 4 + (9 + 17) + (16 + 17) + (6 + 17) + (5 + 17);
  // Rows are sorted by the lower-cased name, but the data stays in the order of writing: zegar.bmp
  // at 108 with 2 bytes, then 110, 111 and a.wav at 112. So the first row has the highest offset.
  // The entry given 255 is listed with 3, the one given 1 keeps its 1.
  EXPECT_EQ(r.out, "0\t3\t" + std::to_string(base + 4) + "\t3\ta.wav\n" +   //
                       "1\t1\t" + std::to_string(base + 3) + "\t1\treadme\n" +  //
                       "2\t4\t" + std::to_string(base + 2) + "\t1\tstd\\_głośnik.bmp\n" +
                       "3\t4\t" + std::to_string(base) + "\t2\tzegar.bmp\n");
}

TEST_F(ResdatTest, CatPrintsTheEntryBytesFoundWithoutRegardToCase) {
  // The explicit length 7 keeps the zero byte, where a plain literal would end. Together with CR
  // LF and 0xFF it shows that cat changes no byte and adds no line end.
  const std::string bytes("bin\0\r\n\xff", 7);
  const std::string a = Archive({{platform::ToCp1250("MINĄŁ CZAS.WAV"), bytes}, {"b", "other"}});
  const Outcome r = Resdat({"cat", a, "Minął czas.wav"});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, bytes);

  // „minął” is just the beginning of a stored name, so this also shows that a partial name does
  // not match.
  const Outcome missing = Resdat({"cat", a, "minął"});
  EXPECT_EQ(missing.code, 1);
  EXPECT_TRUE(missing.out.empty());
  EXPECT_NE(missing.err.find("minął"), std::string::npos) << missing.err;
}

TEST_F(ResdatTest, ArchiveThatDoesNotOpenIsAnError) {
  const std::string none = work.file("none.dat");
  // The last row passes a folder that exists, which must be reported like a missing file.
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"list", none}, {"cat", none, "x"}, {"extract", none, work.file("x")}, {"list", work.str()}}) {
    const Outcome r = Resdat(args);
    EXPECT_EQ(r.code, 1) << args[0];
    EXPECT_NE(r.err.find("nie można otworzyć archiwum"), std::string::npos) << r.err;
  }
  // "list" without an archive gets the same message as a command that does not exist.
  for (const auto& args : std::vector<std::vector<std::string>>{{"frobnicate"}, {"list"}}) {
    const Outcome r = Resdat(args);
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("resdat: nieznane polecenie"), std::string::npos) << r.err;
  }
}

// The help says, in Polish, that resdat speaks Polish; it is the answer to --help, not an error.
TEST_F(ResdatTest, HelpIsPolishAndSaysSo) {
  const Outcome r = Resdat({"--help"});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_NE(r.out.find("Użycie:"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("resdat mówi po polsku"), std::string::npos) << r.out;
}

// The module's own archive cut at several lengths: inside the count, inside the directory, among
// the data blocks, one byte short. Each is damaged: the reader fails as for a missing file, and
// every command names the damage, prints no entry and exits non-zero.
TEST_F(ResdatTest, CutArchiveIsDamagedForTheReaderAndEveryCommand) {
  const std::string whole = testfiles::ReadBytes(KV_BIN_DIR "/qev_Kormelandistavur.dat");
  // Keeps the cut at 400000 a real cut: substr with a length beyond the end would return the whole
  // archive.
  ASSERT_GT(whole.size(), 400000u);
  const std::string cut = work.file("cut.dat");
  for (std::size_t length : {std::size_t{0}, std::size_t{3}, std::size_t{100}, std::size_t{3000},
                             std::size_t{400000}, whole.size() - 1}) {
    SCOPED_TRACE(length);
    testfiles::WriteBytes(cut, whole.substr(0, length));
    {
      RESDATFILE archive(cut);
      EXPECT_EQ(archive.status(), -1);
      EXPECT_FALSE(archive.damage().empty());
      // The lookup fails at each length, also where the cut falls behind the directory and the
      // name itself could still be read.
      EXPECT_EQ(archive.FindEntry("qev_Kormelandistavur_zdania.txt"), -1);
    }
    const fs::path dest = work.path() / "dest";
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"list", cut}, {"cat", cut, "qev_Kormelandistavur_zdania.txt"}, {"extract", cut, dest.string()}}) {
      const Outcome r = Resdat(args);
      EXPECT_EQ(r.code, 1) << args[0];
      EXPECT_NE(r.err.find("resdat " + args[0] + ": archiwum " + cut + " jest uszkodzone: "), std::string::npos)
          << r.err;
      EXPECT_EQ(r.out, "") << args[0];
    }
    // extract must find the damage before it creates the target folder.
    EXPECT_FALSE(fs::exists(dest));
  }
  // The control: the same path with the full bytes is accepted, so the failures above come from
  // the cut.
  testfiles::WriteBytes(cut, whole);
  EXPECT_EQ(Resdat({"list", cut}).code, 0);
}

TEST_F(ResdatTest, ExtractRefusesNamesThatLeaveTheFolder) {
  const fs::path dest = work.path() / "dest";
  const fs::path outside = work.path() / "outside";
  fs::create_directories(dest);
  fs::create_directories(outside);
  // "link\evil7.txt" has no ".." and is not absolute, yet writing it would follow this link out of
  // dest. Checking the text of the name is not enough.
  fs::create_directory_symlink(outside, dest / "link");  // left by someone else
  // This target lies outside the work folder, so the walk below cannot see it and it gets a check
  // of its own at the end.
  const std::string absolute = (fs::temp_directory_path() / "kv-evil4.txt").string();
  const std::string hostile[] = {"..\\evil1.txt", "a\\..\\..\\evil2.txt", "\\evil3.txt", absolute,
                                 "c:\\evil5.txt", "ok/../../evil6.txt",  "link\\evil7.txt", ".\\..\\evil8.txt"};
  // Two harmless entries go along, to show that a refusal does not stop the rest from being
  // extracted.
  std::vector<testfiles::Entry> entries = {{"top.txt", "top"}, {"Folder\\Inner\\Deep.bmp", "deep"}};
  for (const std::string& name : hostile) entries.push_back({name, "evil"});
  const Outcome r = Resdat({"extract", Archive(entries), dest.string()});

  EXPECT_EQ(r.code, 1);  // something was refused
  EXPECT_EQ(testfiles::ReadBytes((dest / "top.txt").string()), "top");
  EXPECT_EQ(testfiles::ReadBytes((dest / "folder" / "inner" / "deep.bmp").string()), "deep");
  for (const std::string& name : hostile) {
    EXPECT_NE(r.err.find("pominięto „" + platform::FromCp1250(platform::LowerCp1250(name))),
              std::string::npos)
        << name << "\n" << r.err;
  }
  // Nothing landed anywhere but in dest's own folders.
  for (const auto& e : fs::recursive_directory_iterator(work.path())) {
    EXPECT_EQ(e.path().filename().string().find("evil"), std::string::npos) << e.path();
  }
  // Names come out of the archive in lower case, so a file written by mistake would be at the
  // lower-cased path.
  EXPECT_FALSE(fs::exists(platform::FromCp1250(platform::LowerCp1250(absolute))));
}

// Two entries that land on one file (one name in two cases, or with either separator): the first
// is written, the second refused with a word, never written over it.
TEST_F(ResdatTest, ExtractDoesNotOverwriteWhatItExtractedInTheSameRun) {
  const fs::path dest = work.path() / "dest";
  const Outcome r = Resdat({"extract",
                            Archive({{"a.txt", "first"}, {"A.TXT", "second"}, {"d\\b.txt", "third"}, {"d/b.txt", "fourth"},
                                     {"other.txt", "fifth"}}),
                            dest.string()});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(testfiles::ReadBytes((dest / "a.txt").string()), "first");
  // The two names differ in the separator, so they are different names in the archive and either
  // may come first; what counts is that the file holds one of them whole.
  const std::string b = testfiles::ReadBytes((dest / "d" / "b.txt").string());
  EXPECT_TRUE(b == "third" || b == "fourth") << b;
  EXPECT_EQ(testfiles::ReadBytes((dest / "other.txt").string()), "fifth");
  std::size_t refused = 0;
  for (std::size_t at = r.err.find("nie nadpisuję"); at != std::string::npos; at = r.err.find("nie nadpisuję", at + 1))
    ++refused;
  // One refusal for each colliding pair; other.txt must not be refused.
  EXPECT_EQ(refused, 2u) << r.err;
  EXPECT_NE(r.err.find("pominięto „a.txt”"), std::string::npos) << r.err;
}

class PackTest : public ResdatTest {
 protected:
  // Called by GoogleTest before each test and again by hand for each refusal case, so it has to
  // work whether src exists or not.
  void SetUp() override {
    src = work.path() / "src";
    fs::create_directories(src / "Std");
    fs::create_directories(src / "sub" / "deep");
    testfiles::WriteBytes((src / "Std" / "_Głośnik.bmp").string(), "BM-picture");
    testfiles::WriteBytes((src / "b.txt").string(), "line\r\n");
    // The length 5 includes the zero byte at the end, which a conversion from a plain literal
    // would drop.
    testfiles::WriteBytes((src / "sub" / "deep" / "c.WAV").string(), std::string("RIFF\0", 5));
    testfiles::WriteBytes((src / "noext").string(), "");
  }
  fs::path src;
};

TEST_F(PackTest, PackedFolderReadsBackAndExtractsToTheSameFiles) {
  const std::string out = work.file("packed.dat");
  const Outcome r = Resdat({"pack", src.string(), out});
  ASSERT_EQ(r.code, 0) << r.err;

  RESDATFILE archive(out);
  ASSERT_EQ(archive.status(), 0);
  struct Case {
    const char* name;
    int kind;
    std::string data;
  } cases[] = {{"Std\\_Głośnik.bmp", 4, "BM-picture"},
               {"b.txt", 1, "line\r\n"},
               {"sub\\deep\\c.wav", 3, std::string("RIFF\0", 5)},
               {"noext", 255, ""}};
  // Four files, four entries: the folders get no entries of their own.
  ASSERT_EQ(archive.directory().size(), std::size(cases));
  for (const Case& c : cases) {
    const int i = archive.FindEntry(c.name);
    // Stops here on -1, which would be an invalid index in the next lines.
    ASSERT_GE(i, 0) << c.name;
    EXPECT_EQ(archive.directory()[i].kind, c.kind) << c.name;
    const std::vector<char> bytes = archive.ReadEntry(i);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.data) << c.name;
  }

  // The same folder packs to the same bytes; an archive written into the folder is not packed into itself.
  const std::string inside = (src / "self.dat").string();
  ASSERT_EQ(Resdat({"pack", src.string(), inside}).code, 0);
  // The second run matters: now self.dat is already in the folder, and the result must still equal
  // the archive packed before it was there.
  ASSERT_EQ(Resdat({"pack", src.string(), inside}).code, 0);
  EXPECT_EQ(testfiles::ReadBytes(inside), testfiles::ReadBytes(out));

  const fs::path back = work.path() / "back";
  ASSERT_EQ(Resdat({"extract", out, back.string()}).code, 0);
  EXPECT_EQ(testfiles::ReadBytes((back / "std" / "_głośnik.bmp").string()), "BM-picture");
  EXPECT_EQ(testfiles::ReadBytes((back / "sub" / "deep" / "c.wav").string()), std::string("RIFF\0", 5));
  // An empty entry has no bytes to compare, so the file itself is checked for.
  EXPECT_TRUE(fs::is_regular_file(back / "noext"));
}

TEST_F(PackTest, RefusesWhatTheArchiveCannotHold) {
  const std::string out = work.file("refused.dat");
  struct Case {
    const char* what;
    // Changes the fresh source folder so that pack must refuse it. The case with B.TXT relies on a
    // file system that tells it apart from the b.txt made by SetUp.
    std::function<void()> arrange;
    const char* message;
  } cases[] = {
      {"name outside the code page", [&] { testfiles::WriteBytes((src / "日本.txt").string(), "x"); },
       "nie da się zapisać w kodowaniu Windows-1250"},
      {"names differing in case", [&] { testfiles::WriteBytes((src / "B.TXT").string(), "x"); },
       "różnią się tylko wielkością liter"},
      {"directory beyond its block",
       [&] {
         // 1300 records of 217 bytes need more than 262,144 bytes.
         fs::create_directories(src / "many");
         // Counting from 100000 keeps the numbers six digits long, so all names have equal length:
         // "many\" 5 + 6 + 189 = 200 bytes, plus 17 for the record makes 217. 1300 * 217 =
         // 282,100, over the limit; 1208 records would still fit.
         for (int i = 0; i < 1300; ++i) {
           testfiles::WriteBytes((src / "many" / (std::to_string(100000 + i) + std::string(189, 'x'))).string(), "");
         }
       },
       "mieści najwyżej 262144"},
      {"no folder", [&] { fs::remove_all(src); }, "nie jest folderem"},
  };
  for (const Case& c : cases) {
    // The round before ended by removing src, so each case starts from the same sound folder.
    SetUp();
    c.arrange();
    const Outcome r = Resdat({"pack", src.string(), out});
    EXPECT_EQ(r.code, 1) << c.what;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.what << ": " << r.err;
    // A refused pack leaves no file behind. The cases share this path, so a leftover would fail
    // the later ones too.
    EXPECT_FALSE(fs::exists(out)) << c.what;
    // Without this the change made by one case would stay and the next could be refused for the
    // wrong reason. In the last case src is already gone, which remove_all accepts.
    fs::remove_all(src);
  }
}

}  // namespace
