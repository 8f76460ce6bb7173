// The DOS file namespace on a temporary host directory mapped as C:.

#include "host/drives.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "host/drives_errors.h"
#include "host/drives_host_names.h"
#include "host/drives_names.h"
#include "support/temp_drive.h"

namespace {

using host::FileHandle;
using host::OpenMode;

// A short name has one to eight characters, then optionally a dot and one to three more. Case does
// not matter, but a trailing or leading dot, a blank, a second dot or a byte beyond ASCII rules it
// out.
TEST(DosNames, ShortNames) {
  struct Case {
    const char* name;
    bool shortName;
  } cases[] = {
      {"KLANT.DBF", true},        {"a.cfg", true},
      {"ABCDEFGH.IJK", true},     {"X", true},
      {"ABCDEFGHI.DBF", false},   {"KLANT.DBFX", false},
      {"KLANT.", false},          {".profile", false},
      {"A B.CFG", false},         {"A.B.C", false},
      {"caf\xC3\xA9.cfg", false}, {"$~{}.@#!", true},
  };
  for (const Case& c : cases) EXPECT_EQ(host::IsShortName(c.name), c.shortName) << c.name;
}

// Name and extension are matched as separate fields. "*" alone therefore has an empty extension
// and misses "KLANT.CFG", while "*.*" also takes "KLANT". A "?" may stand for no character at the
// end of a field: "KLANT.?" takes "KLANT" but not "KLANT.12".
TEST(DosNames, WildcardsMatchAsTheDirectorySearchDoes) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  } cases[] = {
      {"*.CFG", "KLANT.CFG", true},
      {"*.CFG", "klant.cfg", true},
      {"*.CFG", "KLANT.DEF", false},
      {"*.*", "KLANT", true},
      {"*", "KLANT", true},
      {"*", "KLANT.CFG", false},
      {"K*.*", "KLANT.DBF", true},
      {"K*.*", "ADRES.DBF", false},
      {"KLANT.?", "KLANT.1", true},
      {"KLANT.?", "KLANT", true},
      {"KLANT.?", "KLANT.12", false},
      {"KL?NT.DBF", "KLANT.DBF", true},
      {"KLANT*X.DBF", "KLANTEN.DBF", true},  // "*" ends its field: what follows is ignored
      {"KLANT.DBF", "KLANT.DBF", true},
      {"KLANT.DBF", "KLANTE.DBF", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(host::WildcardMatches(c.pattern, c.name), c.matches) << c.pattern << " " << c.name;
}

TEST(DosNames, PathsTakenApart) {
  // Both kinds of slash separate, a doubled one adds no empty component, the drive letter is
  // raised and the dot that ends "klant." is dropped.
  host::DosPathParts parts = host::SplitDosPath("c:\\data/kaart\\\\klant.");
  EXPECT_EQ(parts.drive, 'C');
  EXPECT_TRUE(parts.absolute);
  EXPECT_EQ(parts.components, (std::vector<std::string>{"data", "kaart", "klant"}));
  parts = host::SplitDosPath("..\\X.DBF");
  // Drive 0 means that the path names none.
  EXPECT_EQ(parts.drive, 0);
  EXPECT_FALSE(parts.absolute);
  // A ".." at the root is dropped and not kept: A is undone by the first, and the second has
  // nothing left to undo.
  EXPECT_EQ(host::NormaliseComponents({"A", "..", "..", "B", ".", "C"}),
            (std::vector<std::string>{"B", "C"}));
}

// One colon may follow a device name and is left out of the result. A second colon or an extension
// makes it an ordinary name, for which the result is empty. LPT9 is a device, LPT0 and COM5 are
// not.
TEST(DosNames, DeviceNames) {
  struct Case {
    const char* component;
    const char* device;
  } cases[] = {
      {"lpt2", "LPT2"}, {"LPT1:", "LPT1"}, {"prn:", "PRN"},   {"NUL:", "NUL"},
      {"Con", "CON"},   {"AUX:", "AUX"},   {"com3:", "COM3"}, {"LPT9", "LPT9"},
      {"LPT1.TXT", ""}, {"LPT1:.", ""},    {"LPT0", ""},      {"COM5", ""},
      {"LPT1::", ""},   {"PRNX", ""},      {"KLANT.DBF", ""}, {":", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(host::DeviceName(c.component), c.device) << c.component;
}

// A read-only file system counts as write protection on a local drive, but as refused access on a
// network drive. The other errors shown give the same code wherever they are tried on both.
TEST(DosErrors, WritesRefusedByTheHost) {
  struct Case {
    int error;
    bool network;
    int code;
  } cases[] = {
      {EROFS, false, host::kDosWriteProtected}, {EROFS, true, host::kDosAccessDenied},
      {EACCES, false, host::kDosAccessDenied},  {EACCES, true, host::kDosAccessDenied},
      {EPERM, false, host::kDosAccessDenied},   {EIO, true, host::kDosGeneralFailure},
  };
  for (const Case& c : cases)
    EXPECT_EQ(host::DosCodeOfWriteRefusal(c.error, c.network), c.code) << c.error << c.network;
}

TEST(DriveMap, Parsing) {
  // An empty map stands for C: on the host's root. That default is not added to a map with
  // entries, as the last case shows, where F: is the sole drive.
  EXPECT_EQ(host::ParseDriveMap(""), (std::map<char, std::string>{{'C', "/"}}));
  EXPECT_EQ(host::ParseDriveMap("C=/,d=/srv/kaart/"),
            (std::map<char, std::string>{{'C', "/"}, {'D', "/srv/kaart"}}));
  // Entries that are not "X=/dir" are skipped.
  EXPECT_EQ(host::ParseDriveMap("junk, E=relative,F=/x"),
            (std::map<char, std::string>{{'F', "/x"}}));
}

TEST(DosPathOfHostPath, LongestDriveRootWins) {
  // The roots overlap on purpose. A root must match whole components, so "/srv/kaartx" belongs to
  // C: and not to D:. A slash at the end is kept as a backslash, and a path that no drive holds
  // gives an empty string.
  host::DosFileSystem fs("C=/,D=/srv/kaart", "/");
  EXPECT_EQ(fs.DosPathOf("/home/a/kaart/"), "C:\\HOME\\A\\KAART\\");
  EXPECT_EQ(fs.DosPathOf("/srv/kaart/data"), "D:\\DATA");
  EXPECT_EQ(fs.DosPathOf("/srv/kaartx"), "C:\\SRV\\KAARTX");
  EXPECT_EQ(fs.DosPathOf("/srv/kaart"), "D:\\");
  host::DosFileSystem only("D=/srv", "/");
  EXPECT_EQ(only.DosPathOf("/home"), "");
}

TEST(DriveOfItsOwn, FirstFreeLetterFromZDownwards) {
  std::map<char, std::string> roots = {{'C', "/"}};
  EXPECT_EQ(host::FreeDriveLetter(roots), 'Z');
  roots['Z'] = "/z";
  roots['Y'] = "/y";
  EXPECT_EQ(host::FreeDriveLetter(roots), 'X');
  // C to Z are now taken. A and B are still free but are not offered, so the answer is 0.
  for (char letter = 'D'; letter <= 'Z'; ++letter) roots[letter] = "/x";
  EXPECT_EQ(host::FreeDriveLetter(roots), 0);
}

// Host directories that DOS names cannot say, beside ones that they would
// be mistaken for; C: is the scratch directory.
class HostNamesTest : public ::testing::Test {
 protected:
  // Each KLANT.DEF holds the relative path of its own directory, so reading one through a DOS path
  // tells which directory that path led to. "Kaart" and "kaart" differ in case alone, and "a b"
  // would become "ab" if its blank were dropped.
  HostNamesTest() {
    for (const char* dir : {"kaart/a b", "kaart/ab", "kaart/caf\xC3\xA9", "kaart/Kaartenbak-2027",
                            "kaart/Kaart", "kaart/kaart"}) {
      drive_.WriteHostFile(std::string(dir) + "/KLANT.DEF", dir);
    }
    drive_.WriteHostFile("kaart/ab/Klantenbestand.dbf", "");
    drive_.WriteHostFile("kaart/ab/a b.dbf", "");
  }
  host::DosFileSystem& fs() { return drive_.fs(); }
  // Returns up to 100 bytes, enough for the directory names stored here. A failed open gives a
  // text no file holds, so the result can be compared without checking a code.
  std::string Read(const std::string& dosPath) {
    FileHandle h = 0;
    if (fs().Open(dosPath, OpenMode::kRead, &h) != 0) return "<not found>";
    std::string bytes(100, '\0');
    size_t done = 0;
    fs().Read(h, bytes.data(), bytes.size(), &done);
    fs().Close(h);
    return bytes.substr(0, done);
  }

  TempDrive drive_;
};

TEST_F(HostNamesTest, DosSaysOnlyWhatNamesThatOneHostPath) {
  // Seven components of eight letters fit, eight leave no room for a file.
  std::string seven = "aaaaaaaa/bbbbbbbb/cccccccc/dddddddd/eeeeeeee/ffffffff/gggggggg";
  // With "C:\" in front, seven components take 65 characters, and a backslash with a name of 12
  // brings that to 78. Eight take 74 and would reach 87.
  drive_.MakeHostDirectory(seven + "/hhhhhhhh");
  struct Case {
    std::string relative;
    std::string dos;  // "" = DOS cannot say it
  } cases[] = {
      {"kaart/ab", "C:\\KAART\\AB"},
      {"kaart/ab/", "C:\\KAART\\AB\\"},
      {"kaart/ab/Klantenbestand.dbf", "C:\\KAART\\AB\\KLANTENBESTAND.DBF"},
      {"kaart/ab/nieuw.ix1", "C:\\KAART\\AB\\NIEUW.IX1"},
      {"kaart/ab/../ab/KLANT.DEF", "C:\\KAART\\AB\\KLANT.DEF"},
      {"kaart/ab/a b.dbf", ""},
      {"kaart/ab/caf\xC3\xA9.dbf", ""},
      {"kaart/a b", ""},
      {"kaart/a b/KLANT.DEF", ""},
      {"kaart/caf\xC3\xA9", ""},
      {"kaart/Kaartenbak-2027", ""},
      {"kaart/Kaart", ""},
      {"kaart/kaart/KLANT.DEF", ""},
      {seven, "C:\\AAAAAAAA\\BBBBBBBB\\CCCCCCCC\\DDDDDDDD\\EEEEEEEE\\FFFFFFFF\\GGGGGGGG"},
      {seven + "/hhhhhhhh", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.relative);
    EXPECT_EQ(fs().DosPathOf(drive_.HostPath(c.relative)), c.dos);
    // A file that does not exist yet is left out of the way back, because its new name would be in
    // upper case: "nieuw.ix1" would come back as "NIEUW.IX1".
    if (c.dos.empty() || !drive_.HostFileExists(c.relative)) continue;
    std::string host;
    ASSERT_EQ(fs().HostPath(c.dos, &host), 0);
    // Compared by component, so that a path written with "ab/../ab" equals the plain one.
    EXPECT_EQ(host::HostComponents(host), host::HostComponents(drive_.HostPath(c.relative)));
  }
}

TEST_F(HostNamesTest, ADirectoryDosCannotSayGetsADriveOfItsOwn) {
  // The order of the cases matters. Letters are given from Z downwards as directories first ask
  // for one, so moving a case changes the letters expected after it. The second case asks for "a
  // b" again and gets the same Z:.
  struct Case {
    std::string relative;
    std::string dos;
    std::string shown;  // CP437
  } cases[] = {
      {"kaart/a b/KLANT.DEF", "Z:\\KLANT.DEF", "C:\\KAART\\a b\\KLANT.DEF"},
      {"kaart/a b", "Z:\\", "C:\\KAART\\a b"},
      {"kaart/ab/KLANT.DEF", "C:\\KAART\\AB\\KLANT.DEF", "C:\\KAART\\AB\\KLANT.DEF"},
      {"kaart/Kaart/nieuw.ix1", "Y:\\NIEUW.IX1", "C:\\KAART\\Kaart\\NIEUW.IX1"},
      {"kaart/kaart/KLANT.DEF", "X:\\KLANT.DEF", "C:\\KAART\\kaart\\KLANT.DEF"},
      {"kaart/caf\xC3\xA9/KLANT.DEF", "W:\\KLANT.DEF", "C:\\KAART\\caf\x82\\KLANT.DEF"},
      {"kaart/Kaartenbak-2027/", "V:\\", "C:\\KAART\\Kaartenbak-2027"},
      // A file whose own name DOS cannot say, or a missing directory, takes
      // no drive.
      {"kaart/ab/a b.dbf", "", ""},
      {"kaart/x y/KLANT.DEF", "", ""},  // no such directory
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.relative);
    std::string dos = fs().DosPathGivingDrive(drive_.HostPath(c.relative));
    EXPECT_EQ(dos, c.dos);
    if (dos.empty()) continue;
    // DosPathOf gives out no drive itself, but it must use one that was given before.
    EXPECT_EQ(fs().DosPathOf(drive_.HostPath(c.relative)), c.dos) << "said again the same way";
    EXPECT_EQ(fs().ShownPath(dos), c.shown);
  }
  // Each drive reads its own directory's file.
  EXPECT_EQ(Read("Z:\\KLANT.DEF"), "kaart/a b");
  EXPECT_EQ(Read("C:\\KAART\\AB\\KLANT.DEF"), "kaart/ab");
  EXPECT_EQ(Read("Y:\\KLANT.DEF"), "kaart/Kaart");
  EXPECT_EQ(Read("X:\\KLANT.DEF"), "kaart/kaart");
  // Both "Kaart" and "kaart" match KAART apart from case, so the path through C: finds neither,
  // although each can be reached through its own drive.
  EXPECT_EQ(Read("C:\\KAART\\KAART\\KLANT.DEF"), "<not found>");
  EXPECT_EQ(fs().ChangeDirectory("Z:\\"), 0);
  // A name relative to the current directory on Z: is also shown by the place of that directory on
  // C:, not by the letter Z.
  EXPECT_EQ(fs().ShownPath("KLANT.DEF"), "C:\\KAART\\a b\\KLANT.DEF");
  // Asking again returns the letter already given and uses up no new one.
  EXPECT_EQ(fs().DosPathGivingDrive(drive_.HostPath("kaart/Kaartenbak-2027")), "V:\\");
}

TEST_F(HostNamesTest, HostFilesAreShownAsTheUserKnowsThem) {
  // With both spellings in one directory, KLANT.DBF would fit two files, so the file is shown in
  // its host spelling. A name that DOS can say is shown in upper case.
  drive_.WriteHostFile("kaart/Kaart/Klant.dbf", "");
  drive_.WriteHostFile("kaart/Kaart/klant.dbf", "");
  drive_.WriteHostFile("kaart/caf\xC3\xA9/caf\xC3\xA9.dbf", "");
  struct Case {
    const char* relative;
    const char* shown;  // CP437
  } cases[] = {
      {"kaart/ab/KLANT.DEF", "C:\\KAART\\AB\\KLANT.DEF"},
      {"kaart/ab/a b.dbf", "C:\\KAART\\AB\\a b.dbf"},
      {"kaart/a b/KLANT.DEF", "C:\\KAART\\a b\\KLANT.DEF"},
      {"kaart/caf\xC3\xA9/caf\xC3\xA9.dbf", "C:\\KAART\\caf\x82\\caf\x82.dbf"},
      {"kaart/Kaart/Klant.dbf", "C:\\KAART\\Kaart\\Klant.dbf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.relative);
    EXPECT_EQ(fs().ShownHostPath(drive_.HostPath(c.relative)), c.shown);
    // The same once its directory has a drive of its own.
    fs().DosPathGivingDrive(drive_.HostPath(c.relative));
    EXPECT_EQ(fs().ShownHostPath(drive_.HostPath(c.relative)), c.shown);
  }
}

TEST_F(HostNamesTest, StartingInADirectoryDosCannotSayStartsOnItsOwnDrive) {
  // The start directory lies under C: but its name holds a blank, so the constructor itself has to
  // give it a drive.
  host::DosFileSystem started("C=" + drive_.Root(), drive_.HostPath("kaart/a b"));
  EXPECT_EQ(started.CurrentDrive(), 'Z');
  std::string dir;
  ASSERT_EQ(started.CurrentDirectory(0, &dir), 0);
  EXPECT_EQ(dir, "Z:\\");
  EXPECT_EQ(started.DriveRoot('Z'), drive_.HostPath("kaart/a b"));
  // A working directory that no drive holds gets none: D: only.
  host::DosFileSystem outside("D=" + drive_.HostPath("kaart/ab"), drive_.HostPath("kaart/a b"));
  EXPECT_EQ(outside.CurrentDrive(), 'D');
  EXPECT_EQ(outside.DriveRoot('Z'), "");
}

class DosFsTest : public ::testing::Test {
 protected:
  // The argument is the directory below the drive's root where the file system starts. Names
  // without a path in these tests therefore land in data/kaart.
  DosFsTest() : drive_("data/kaart") {}
  host::DosFileSystem& fs() { return drive_.fs(); }

  // Reads on from the handle's present position and does not rewind, so after a seek or an earlier
  // read it returns the rest, up to 1000 bytes.
  std::string ReadAll(FileHandle h) {
    std::string bytes(1000, '\0');
    size_t done = 0;
    EXPECT_EQ(fs().Read(h, bytes.data(), bytes.size(), &done), 0);
    bytes.resize(done);
    return bytes;
  }

  TempDrive drive_;
};

TEST_F(DosFsTest, CurrentDirectoryStartsAtTheHostWorkingDirectory) {
  std::string dir;
  EXPECT_EQ(fs().CurrentDrive(), 'C');
  // Drive 0 asks for the current drive. A letter may be in either case.
  ASSERT_EQ(fs().CurrentDirectory(0, &dir), 0);
  EXPECT_EQ(dir, "C:\\DATA\\KAART");
  EXPECT_EQ(fs().CurrentDirectory('c', &dir), 0);
  EXPECT_EQ(fs().CurrentDirectory('Q', &dir), host::kDosInvalidDrive);
  EXPECT_EQ(fs().SetCurrentDrive('Q'), host::kDosInvalidDrive);
}

TEST_F(DosFsTest, LowerCaseHostFilesAreFoundByUpperCaseNames) {
  drive_.WriteHostFile("data/klant.dbf", "abc");
  drive_.WriteHostFile("data/kaart/Adres.Cfg", "xyz");
  FileHandle h = 0;
  ASSERT_EQ(fs().Open("C:\\DATA\\KLANT.DBF", OpenMode::kReadWrite, &h), 0);
  EXPECT_EQ(ReadAll(h), "abc");
  EXPECT_EQ(fs().Close(h), 0);
  // The same file by a bare name, through the parent directory, from the root without a drive
  // letter, and with forward slashes.
  for (const char* name : {"ADRES.CFG", "..\\KAART\\adres.cfg", "\\Data\\Kaart\\ADRES.CFG",
                           "c:/data/kaart/adres.cfg"}) {
    ASSERT_EQ(fs().Open(name, OpenMode::kRead, &h), 0) << name;
    EXPECT_EQ(ReadAll(h), "xyz") << name;
    fs().Close(h);
  }
}

// A DOS name finds the host name as given, else the one host name that
// differs from it only in case; where two do and neither is it, it finds
// neither rather than one of them.
TEST_F(DosFsTest, ANameMatchingTwoHostNamesInCaseFindsNeither) {
  drive_.WriteHostFile("data/kaart/klant.dbf", "lower");
  // "Data" now stands beside the "data" the test starts in, so DATA in upper case fits both and
  // equals neither.
  drive_.WriteHostFile("Data/Adres.dbf", "other");
  drive_.WriteHostFile("een/Klant.dbf", "first");
  drive_.WriteHostFile("een/klant.dbf", "second");
  drive_.WriteHostFile("een/KLANT.IX1", "upper");
  drive_.WriteHostFile("een/klant.ix1", "lower");
  drive_.WriteHostFile("twee/Adres.Cfg", "single");
  // Two fitting directories give the code for a missing path, two fitting files that for refused
  // access. KLANT.IX1 opens although klant.ix1 lies beside it, because an exact spelling comes
  // before any comparison without case.
  struct Case {
    const char* path;
    int code;
    const char* contents;
  } cases[] = {
      {"C:\\DATA\\KAART\\KLANT.DBF", host::kDosPathNotFound, ""},
      {"C:\\DATA\\ADRES.DBF", host::kDosPathNotFound, ""},
      {"C:\\data\\kaart\\klant.dbf", 0, "lower"},
      {"C:\\Data\\ADRES.DBF", 0, "other"},
      {"C:\\EEN\\KLANT.DBF", host::kDosAccessDenied, ""},
      {"C:\\EEN\\Klant.dbf", 0, "first"},
      {"C:\\EEN\\KLANT.IX1", 0, "upper"},
      {"C:\\TWEE\\ADRES.CFG", 0, "single"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    FileHandle h = 0;
    ASSERT_EQ(fs().Open(c.path, OpenMode::kRead, &h), c.code);
    if (c.code != 0) continue;
    EXPECT_EQ(ReadAll(h), c.contents);
    fs().Close(h);
  }
  FileHandle h = 0;
  // Creating must refuse as well, or a third file that differs only in case would appear beside
  // the two.
  EXPECT_EQ(fs().Create("C:\\EEN\\KLANT.DBF", &h), host::kDosAccessDenied);
  EXPECT_FALSE(drive_.HostFileExists("een/KLANT.DBF"));
  EXPECT_EQ(fs().Create("C:\\DATA\\NIEUW.DBF", &h), host::kDosPathNotFound);
  // The start directory itself cannot be reached in upper case here, since its first component is
  // ambiguous.
  EXPECT_EQ(fs().ChangeDirectory("C:\\DATA\\KAART"), host::kDosPathNotFound);
}

TEST_F(DosFsTest, MissingFilesAndDirectoriesGiveTheirCodes) {
  FileHandle h = 0;
  // The code tells which part is missing: the last name gives file not found, a directory before
  // it or the drive gives path not found. A directory in place of a file gives access denied.
  EXPECT_EQ(fs().Open("C:\\DATA\\NOPE.DBF", OpenMode::kReadWrite, &h), host::kDosFileNotFound);
  EXPECT_EQ(fs().Open("C:\\NODIR\\NOPE.DBF", OpenMode::kReadWrite, &h), host::kDosPathNotFound);
  EXPECT_EQ(fs().Open("Q:\\NOPE.DBF", OpenMode::kReadWrite, &h), host::kDosPathNotFound);
  EXPECT_EQ(fs().Open("C:\\DATA", OpenMode::kReadWrite, &h), host::kDosAccessDenied);
  EXPECT_EQ(fs().Create("C:\\NODIR\\NEW.DBF", &h), host::kDosPathNotFound);
  EXPECT_EQ(fs().Delete("C:\\DATA\\NOPE.DBF"), host::kDosFileNotFound);
  EXPECT_EQ(fs().Delete("C:\\DATA\\KAART"), host::kDosAccessDenied);
  size_t done = 0;
  EXPECT_EQ(fs().Read(999, nullptr, 0, &done), host::kDosInvalidHandle);
}

// An entry is taken for what it is, a link for what it leads to: a
// directory (itself or through a link) is never opened, made or deleted as
// a file, a file is no directory to look in, and a link to a directory
// leads into it.
TEST_F(DosFsTest, LinksAreTakenForWhatTheyLeadTo) {
  drive_.WriteHostFile("DATA/KLANT.DBF", "klant");
  // Link targets are relative to the directory of the link, here the root of the drive.
  ASSERT_EQ(::symlink("DATA", drive_.HostPath("NAARDATA").c_str()), 0);
  ASSERT_EQ(::symlink("DATA/KLANT.DBF", drive_.HostPath("KLANT.LNK").c_str()), 0);
  // GEEN does not exist, so this link leads nowhere.
  ASSERT_EQ(::symlink("GEEN", drive_.HostPath("LOS.LNK").c_str()), 0);
  struct Case {
    const char* path;
    int open;  // the code of Open
    int create;
    int remove;  // of Delete, after the others
  } cases[] = {
      {"C:\\DATA", host::kDosAccessDenied, host::kDosAccessDenied, host::kDosAccessDenied},
      {"C:\\NAARDATA", host::kDosAccessDenied, host::kDosAccessDenied, host::kDosAccessDenied},
      {"C:\\NAARDATA\\KLANT.DBF", 0, 0, 0},
      {"C:\\KLANT.LNK", 0, 0, 0},
      {"C:\\DATA\\KLANT.DBF\\X.DBF", host::kDosPathNotFound, host::kDosPathNotFound,
       host::kDosPathNotFound},
      {"C:\\LOS.LNK", host::kDosFileNotFound, host::kDosFileNotFound, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // Written again for each case, because the case before may have emptied the file with Create
    // or removed it with Delete.
    drive_.WriteHostFile("DATA/KLANT.DBF", "klant");
    FileHandle h = 0;
    EXPECT_EQ(fs().Open(c.path, OpenMode::kRead, &h), c.open);
    if (c.open == 0) {
      EXPECT_EQ(ReadAll(h), "klant");
      fs().Close(h);
    }
    EXPECT_EQ(fs().Create(c.path, &h), c.create);
    if (c.create == 0) fs().Close(h);
    // Deleting the link that leads nowhere succeeds, so there the link itself is removed, although
    // neither Open nor Create accepts it.
    EXPECT_EQ(fs().Delete(c.path), c.remove);
  }
  // The refused deletes, by its own name and through the link, left the directory in place.
  EXPECT_TRUE(drive_.HostFileExists("DATA"));
  EXPECT_EQ(fs().ChangeDirectory("C:\\NAARDATA"), 0);
  EXPECT_EQ(fs().ChangeDirectory("C:\\KLANT.LNK"), host::kDosPathNotFound);
}

TEST_F(DosFsTest, NewFilesGetUpperCaseNames) {
  FileHandle h = 0;
  ASSERT_EQ(fs().Create("new.dbf", &h), 0);
  size_t done = 0;
  EXPECT_EQ(fs().Write(h, "12345", 5, &done), 0);
  EXPECT_EQ(done, 5u);
  int64_t size = 0;
  EXPECT_EQ(fs().Size(h, &size), 0);
  EXPECT_EQ(size, 5);
  EXPECT_EQ(fs().Close(h), 0);
  // The name was given in lower case and without a path: it is raised, and the file lands in the
  // current directory.
  EXPECT_EQ(drive_.ReadHostFile("data/kaart/NEW.DBF"), "12345");
  EXPECT_FALSE(drive_.HostFileExists("data/kaart/new.dbf"));
}

TEST_F(DosFsTest, CreatingAnExistingFileTruncatesTheSameFile) {
  drive_.WriteHostFile("data/kaart/index.ndx", "old contents");
  struct stat before;
  ASSERT_EQ(::stat(drive_.HostPath("data/kaart/index.ndx").c_str(), &before), 0);
  // Another station has the file open while it is rebuilt.
  FileHandle reader = 0;
  ASSERT_EQ(fs().Open("INDEX.NDX", OpenMode::kRead, &reader), 0);
  FileHandle writer = 0;
  ASSERT_EQ(fs().Create("INDEX.NDX", &writer), 0);
  size_t done = 0;
  fs().Write(writer, "new", 3, &done);
  fs().Close(writer);
  // The reader opened the file before it was emptied and still sees the new bytes, which works
  // only if Create keeps the same host file. Replacing it by another would leave the reader with
  // "old contents".
  EXPECT_EQ(ReadAll(reader), "new");
  fs().Close(reader);
  struct stat after;
  ASSERT_EQ(::stat(drive_.HostPath("data/kaart/index.ndx").c_str(), &after), 0);
  // The same inode number confirms that it is one file throughout.
  EXPECT_EQ(before.st_ino, after.st_ino);
  EXPECT_FALSE(drive_.HostFileExists("data/kaart/INDEX.NDX"));
}

TEST_F(DosFsTest, SeekAndReadOn) {
  drive_.WriteHostFile("data/kaart/blocks.dat", "0123456789");
  FileHandle h = 0;
  ASSERT_EQ(fs().Open("BLOCKS.DAT", OpenMode::kReadWrite, &h), 0);
  // From 4 the first read gives bytes 4 to 6 and the second 7 to 9, which ends the file.
  ASSERT_EQ(fs().Seek(h, 4), 0);
  char buffer[3];
  size_t done = 0;
  EXPECT_EQ(fs().Read(h, buffer, 3, &done), 0);
  EXPECT_EQ(std::string(buffer, done), "456");
  EXPECT_EQ(fs().Read(h, buffer, 3, &done), 0);
  EXPECT_EQ(std::string(buffer, done), "789");
  // At the end: nothing, and no error.
  EXPECT_EQ(fs().Read(h, buffer, 3, &done), 0);
  EXPECT_EQ(done, 0u);
  // A negative position is refused. Which code it gives is left open.
  EXPECT_NE(fs().Seek(h, -1), 0);
  fs().Close(h);
}

// Reads and writes go on from where the last one ended or the last seek
// put the file; each handle has a position of its own.
TEST_F(DosFsTest, ReadsAndWritesMoveTheirHandlesPositionOnly) {
  drive_.WriteHostFile("data/kaart/pages.dat", "aaaabbbbcccc");
  FileHandle one = 0;
  FileHandle two = 0;
  ASSERT_EQ(fs().Open("PAGES.DAT", OpenMode::kReadWrite, &one), 0);
  ASSERT_EQ(fs().Open("PAGES.DAT", OpenMode::kRead, &two), 0);
  char buffer[4];
  size_t done = 0;
  // The write covers bytes 4 and 5 and leaves the position at 6, so the read that follows returns
  // bytes 6 and 7, the untouched "bb".
  ASSERT_EQ(fs().Seek(one, 4), 0);
  ASSERT_EQ(fs().Write(one, "BB", 2, &done), 0);
  ASSERT_EQ(fs().Read(one, buffer, 2, &done), 0);
  EXPECT_EQ(std::string(buffer, done), "bb");
  EXPECT_EQ(fs().Read(two, buffer, 4, &done), 0);
  EXPECT_EQ(std::string(buffer, done), "aaaa") << "the other handle still reads from its start";
  // A write beyond the end leaves zeros in the gap.
  ASSERT_EQ(fs().Seek(one, 14), 0);
  ASSERT_EQ(fs().Write(one, "d", 1, &done), 0);
  int64_t size = 0;
  ASSERT_EQ(fs().Size(one, &size), 0);
  EXPECT_EQ(size, 15);
  fs().Close(one);
  fs().Close(two);
  // The length 15 is given because the expected text holds two NULs, at bytes 12 and 13, where the
  // file of 12 bytes was passed over.
  EXPECT_EQ(drive_.ReadHostFile("data/kaart/pages.dat"), std::string("aaaaBBbbcccc\0\0d", 15));
}

TEST_F(DosFsTest, ReadWriteOpenFallsBackToReadOnlyWhenWritingIsRefused) {
  // sysfs refuses writing to its read-only files even to root.
  const std::string dir = "/sys/devices/system/cpu";
  if (!std::filesystem::exists(dir + "/online"))
    GTEST_SKIP() << "no " << dir << "/online on this host";
  // A file system of its own, with C: on the sysfs directory, since the scratch drive has no file
  // that refuses root.
  host::DosFileSystem sys("C=" + dir, dir);
  FileHandle h = 0;
  ASSERT_EQ(sys.Open("C:\\ONLINE", OpenMode::kReadWrite, &h), 0);
  char buffer[8];
  size_t done = 0;
  EXPECT_EQ(sys.Read(h, buffer, sizeof buffer, &done), 0);
  EXPECT_GT(done, 0u);
  // The open gave no sign of the fallback; a caller learns of it at the first write.
  EXPECT_EQ(sys.Write(h, "1", 1, &done), host::kDosAccessDenied);
  EXPECT_EQ(sys.Close(h), 0);
}

TEST_F(DosFsTest, DirectorySearchReportsNormalShortNamesUpperCased) {
  drive_.WriteHostFile("data/kaart/b.cfg", "1");
  drive_.WriteHostFile("data/kaart/A.CFG", "22");
  drive_.WriteHostFile("data/kaart/c.def", "");
  // Left out of the results, like the next two: this name has nine letters, the next begins with a
  // dot, and the last is a directory that was not asked for.
  drive_.WriteHostFile("data/kaart/langenaam.cfg", "");
  drive_.WriteHostFile("data/kaart/.x.cfg", "");
  drive_.MakeHostDirectory("data/kaart/sub.cfg");
  host::FindData found;
  std::vector<std::string> names;
  for (int code = fs().FindFirst("*.CFG", 0, &found); code == 0; code = fs().FindNext(&found))
    names.push_back(found.name);
  // In the order the host lists the directory.
  std::vector<std::string> hostOrder;
  // The iterator promises no sorting, so the expected order is taken from the host's own listing
  // and not written down.
  for (const auto& entry : std::filesystem::directory_iterator(drive_.HostPath("data/kaart"))) {
    const std::string name = entry.path().filename().string();
    if (name == "A.CFG" || name == "b.cfg") hostOrder.push_back(name == "b.cfg" ? "B.CFG" : name);
  }
  EXPECT_EQ(names, hostOrder);
  EXPECT_EQ(fs().FindNext(&found), host::kDosNoMoreFiles);

  ASSERT_EQ(fs().FindFirst("C:\\DATA\\KAART\\A.CFG", 0, &found), 0);
  EXPECT_EQ(found.name, "A.CFG");
  EXPECT_EQ(found.size, 2u);
  // A search without a match reports no more files, not file not found. A missing directory still
  // gives path not found.
  EXPECT_EQ(fs().FindFirst("*.DBF", 0, &found), host::kDosNoMoreFiles);
  EXPECT_EQ(fs().FindFirst("SUB.CFG", 0, &found), host::kDosNoMoreFiles);
  EXPECT_EQ(fs().FindFirst("SUB.CFG", host::kAttrDirectory, &found), 0);
  EXPECT_EQ(fs().FindFirst("C:\\NODIR\\*.*", 0, &found), host::kDosPathNotFound);
}

// A name given in full finds the entry the open finds: the one of that name
// as given, else the one that differs from it in case only; a directory
// only when asked for, and a link as the entry it leads to.
TEST_F(DosFsTest, AFullNameIsFoundAsTheOpenFindsIt) {
  // Both files are reported as KLANT.DBF, so their sizes of 1 and 2 bytes tell which one was
  // found.
  drive_.WriteHostFile("ZOEK/KLANT.DBF", "1");
  drive_.WriteHostFile("ZOEK/klant.dbf", "22");
  drive_.WriteHostFile("ZOEK/adres.dbf", "333");
  drive_.MakeHostDirectory("ZOEK/SUB.DBF");
  ASSERT_EQ(::symlink("adres.dbf", drive_.HostPath("ZOEK/NAAR.DBF").c_str()), 0);
  struct Case {
    const char* spec;
    uint8_t attr;
    int code;
    const char* name;
    uint32_t size;  // of a file
  } cases[] = {
      {"C:\\ZOEK\\KLANT.DBF", 0, 0, "KLANT.DBF", 1},
      {"C:\\ZOEK\\klant.dbf", 0, 0, "KLANT.DBF", 2},
      {"C:\\ZOEK\\ADRES.DBF", 0, 0, "ADRES.DBF", 3},
      {"C:\\ZOEK\\NAAR.DBF", 0, 0, "NAAR.DBF", 3},
      {"C:\\ZOEK\\SUB.DBF", 0, host::kDosNoMoreFiles, "", 0},
      {"C:\\ZOEK\\SUB.DBF", host::kAttrDirectory, 0, "SUB.DBF", 0},
      {"C:\\ZOEK\\GEEN.DBF", 0, host::kDosNoMoreFiles, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spec);
    host::FindData found;
    ASSERT_EQ(fs().FindFirst(c.spec, c.attr, &found), c.code);
    if (c.code != 0) continue;
    EXPECT_EQ(found.name, c.name);
    // The size is compared for files alone; for a directory the table makes no claim.
    if (c.attr == 0) {
      EXPECT_EQ(found.size, c.size);
    }
    // A full name gives a single entry, even with a second file that differs from it in case.
    EXPECT_EQ(fs().FindNext(&found), host::kDosNoMoreFiles);
  }
}

TEST_F(DosFsTest, ChangeDirectory) {
  drive_.MakeHostDirectory("Other/Deep");
  std::string dir;
  EXPECT_EQ(fs().ChangeDirectory("\\OTHER\\deep"), 0);
  fs().CurrentDirectory(0, &dir);
  EXPECT_EQ(dir, "C:\\OTHER\\DEEP");
  EXPECT_EQ(fs().ChangeDirectory(".."), 0);
  fs().CurrentDirectory(0, &dir);
  EXPECT_EQ(dir, "C:\\OTHER");
  // Neither this failure nor the next moves the current directory, which the reading after them
  // confirms.
  EXPECT_EQ(fs().ChangeDirectory("C:\\MISSING"), host::kDosPathNotFound);
  EXPECT_EQ(fs().ChangeDirectory("Q:\\"), host::kDosInvalidDrive);
  fs().CurrentDirectory(0, &dir);
  EXPECT_EQ(dir, "C:\\OTHER");
  EXPECT_EQ(fs().ChangeDirectory("C:\\"), 0);
  fs().CurrentDirectory(0, &dir);
  EXPECT_EQ(dir, "C:\\");
}

TEST_F(DosFsTest, DevicesAreNotFiles) {
  FileHandle h = 0;
  ASSERT_EQ(fs().Create("NUL", &h), 0);
  size_t done = 0;
  // NUL discards the bytes but reports them as written, so callers see a normal write.
  EXPECT_EQ(fs().Write(h, "abc", 3, &done), 0);
  EXPECT_EQ(done, 3u);
  EXPECT_EQ(fs().Close(h), 0);
  // A device name counts as the device behind a directory too. COM1 opens without an error, and
  // the failure comes with the write.
  ASSERT_EQ(fs().Create("C:\\DATA\\COM1", &h), 0);
  EXPECT_EQ(fs().Write(h, "abc", 3, &done), host::kDosWriteFault);
  fs().Close(h);
  EXPECT_FALSE(drive_.HostFileExists("data/kaart/NUL"));
  EXPECT_FALSE(drive_.HostFileExists("data/COM1"));
  EXPECT_EQ(fs().Delete("NUL"), host::kDosAccessDenied);
}

TEST_F(DosFsTest, NamesWithRefusedCharactersAreNotCreated) {
  const char* names[] = {"A*B.TXT", "WIE?.TXT", "A|B", "<X>", "A\"B",   "A+B",
                         "A=B",     "A;B",      "A,B", "[A]", "TAB\tX", "\x01X"};
  for (const char* name : names) {
    FileHandle h = 0;
    EXPECT_EQ(fs().Create(name, &h), host::kDosPathNotFound) << name;
    // Tried as a directory as well, since a refused character must stop the path at whichever
    // component holds it.
    EXPECT_EQ(fs().Create(std::string("C:\\DATA\\") + name + "\\X.TXT", &h), host::kDosPathNotFound)
        << name;
  }
  // DEL is no control character to DOS: that name is made.
  FileHandle h = 0;
  ASSERT_EQ(fs().Create("\x7fOK", &h), 0);
  fs().Close(h);
  std::vector<std::string> made;
  for (const auto& entry : std::filesystem::directory_iterator(drive_.HostPath("data/kaart")))
    made.push_back(entry.path().filename().string());
  // The start directory was empty, so this list also shows that the refused names left nothing
  // behind in it.
  EXPECT_EQ(made, std::vector<std::string>{"\x7fOK"});
}

TEST_F(DosFsTest, PrinterDeviceWithColonWritesToItsPort) {
  std::string target = drive_.HostPath("printer.out");
  ::setenv("NOLK_LPT1", target.c_str(), 1);
  // The colon, the case and a directory in front make no difference: the three names lead to one
  // port.
  for (const char* name : {"LPT1:", "lpt1:", "C:\\DATA\\LPT1:"}) {
    FileHandle h = 0;
    ASSERT_EQ(fs().Create(name, &h), 0) << name;
    size_t done = 0;
    EXPECT_EQ(fs().Write(h, "x", 1, &done), 0);
    EXPECT_EQ(fs().Close(h), 0);
  }
  ::unsetenv("NOLK_LPT1");
  // Three separate opens leave three characters, so opening the port again adds to its file and
  // does not empty it.
  EXPECT_EQ(drive_.ReadHostFile("printer.out"), "xxx");
  EXPECT_FALSE(drive_.HostFileExists("data/kaart/LPT1:"));
  EXPECT_FALSE(drive_.HostFileExists("data/LPT1:"));
}

TEST_F(DosFsTest, PrinterDeviceWritesToItsPort) {
  std::string target = drive_.HostPath("printer.out");
  ::setenv("NOLK_LPT2", target.c_str(), 1);
  FileHandle h = 0;
  ASSERT_EQ(fs().Create("lpt2", &h), 0);
  size_t done = 0;
  EXPECT_EQ(fs().Write(h, "page\f", 5, &done), 0);
  EXPECT_EQ(fs().Close(h), 0);
  EXPECT_EQ(drive_.ReadHostFile("printer.out"), "page\f");
  ::setenv("NOLK_LPT2", (drive_.HostPath("missing/dir/x")).c_str(), 1);
  // The port's file cannot be made, yet Create succeeds. As with COM1, the fault is reported by
  // the write.
  ASSERT_EQ(fs().Create("LPT2", &h), 0);
  EXPECT_EQ(fs().Write(h, "x", 1, &done), host::kDosWriteFault);
  fs().Close(h);
  ::unsetenv("NOLK_LPT2");
}

TEST_F(DosFsTest, HostPathOfDosNames) {
  drive_.WriteHostFile("data/Klant.dbf", "");
  std::string host;
  // An existing file gives its host spelling. A name not found gives the path a new file would
  // get, in upper case, provided that its directory exists.
  ASSERT_EQ(fs().HostPath("C:\\DATA\\KLANT.DBF", &host), 0);
  EXPECT_EQ(host, drive_.HostPath("data/Klant.dbf"));
  ASSERT_EQ(fs().HostPath("new.dbf", &host), 0);
  EXPECT_EQ(host, drive_.HostPath("data/kaart/NEW.DBF"));
  EXPECT_EQ(fs().HostPath("\\NODIR\\X", &host), host::kDosPathNotFound);
  bool network = true;
  EXPECT_EQ(fs().IsNetworkDrive('Q', &network), host::kDosInvalidDrive);
}

// A handle follows its name as on a file server: what another station does
// to the name of a file this station holds open, and what the handle reads
// afterwards from the position it had.
TEST_F(DosFsTest, AnOpenFileFollowsItsNameToAFileMadeAnewUnderIt) {
  namespace stdfs = std::filesystem;
  // The other function plays the second station. The texts follow from offset 4: "old contents"
  // leaves "contents", "new contents!" leaves "contents!" and "the others" leaves "others". A
  // rewrite in place changes the bytes but not the file, so it does not count as replaced. With
  // the name gone or taken by a directory, the handle stays with the deleted file, which the host
  // keeps while it is open.
  struct Case {
    const char* what;
    std::function<void(TempDrive&)> other;
    bool replaced;
    const char* readsFrom4;
  } cases[] = {
      {"nothing", [](TempDrive&) {}, false, "contents"},
      {"deleted and made anew",
       [](TempDrive& d) {
         stdfs::remove(d.HostPath("data/kaart/index.ndx"));
         d.WriteHostFile("data/kaart/index.ndx", "new contents!");
       },
       true, "contents!"},
      {"deleted and made anew in upper case",
       [](TempDrive& d) {
         stdfs::remove(d.HostPath("data/kaart/index.ndx"));
         d.WriteHostFile("data/kaart/INDEX.NDX", "NEW CONTENTS");
       },
       true, "CONTENTS"},
      {"deleted only", [](TempDrive& d) { stdfs::remove(d.HostPath("data/kaart/index.ndx")); },
       false, "contents"},
      {"rewritten in place",
       [](TempDrive& d) { d.WriteHostFile("data/kaart/index.ndx", "the others"); }, false,
       "others"},
      {"deleted and a directory made",
       [](TempDrive& d) {
         stdfs::remove(d.HostPath("data/kaart/index.ndx"));
         d.MakeHostDirectory("data/kaart/index.ndx");
       },
       false, "contents"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The case before may have left a directory or a file in upper case under this name. The
    // current directory is also set again, because each case ends in the root.
    stdfs::remove_all(drive_.HostPath("data/kaart"));
    drive_.WriteHostFile("data/kaart/index.ndx", "old contents");
    ASSERT_EQ(fs().ChangeDirectory("C:\\DATA\\KAART"), 0);
    FileHandle h = 0;
    ASSERT_EQ(fs().Open("INDEX.NDX", OpenMode::kRead, &h), 0);
    ASSERT_EQ(fs().Seek(h, 4), 0);
    // The name is the full one of the open, not one relative to the
    // current directory of later.
    ASSERT_EQ(fs().ChangeDirectory("C:\\"), 0);
    c.other(drive_);
    // Starts as the opposite of what is expected, so the check fails if FollowName leaves it
    // unset.
    bool replaced = !c.replaced;
    EXPECT_EQ(fs().FollowName(h, &replaced), 0);
    EXPECT_EQ(replaced, c.replaced);
    EXPECT_EQ(ReadAll(h), c.readsFrom4);
    EXPECT_EQ(fs().FollowName(h, &replaced), 0);
    EXPECT_FALSE(replaced) << "the name now leads to the file held";
    EXPECT_EQ(fs().Close(h), 0);
  }
}

TEST_F(DosFsTest, AFollowedFileStaysWritableAndIsNotTruncated) {
  FileHandle h = 0;
  ASSERT_EQ(fs().Create("PAGES.DAT", &h), 0);
  size_t done = 0;
  ASSERT_EQ(fs().Write(h, "first", 5, &done), 0);
  std::filesystem::remove(drive_.HostPath("data/kaart/PAGES.DAT"));
  drive_.WriteHostFile("data/kaart/PAGES.DAT", "second file");
  bool replaced = false;
  // The handle came from Create, which empties an existing file. Following the name must open the
  // new file for writing without doing that again, hence the size of 11.
  ASSERT_EQ(fs().FollowName(h, &replaced), 0);
  EXPECT_TRUE(replaced);
  int64_t size = 0;
  ASSERT_EQ(fs().Size(h, &size), 0);
  EXPECT_EQ(size, 11);
  // Sets the position explicitly, since the handle stood at 5 after the first write.
  ASSERT_EQ(fs().Seek(h, 0), 0);
  ASSERT_EQ(fs().Write(h, "S", 1, &done), 0);
  EXPECT_EQ(fs().Close(h), 0);
  EXPECT_EQ(drive_.ReadHostFile("data/kaart/PAGES.DAT"), "Second file");
}

TEST_F(DosFsTest, DevicesAndUnknownHandlesFollowNoName) {
  FileHandle h = 0;
  ASSERT_EQ(fs().Open("NUL", OpenMode::kReadWrite, &h), 0);
  // Starts as true here and below, to show that the flag is cleared both for a device, which
  // succeeds, and for an unknown handle, which fails.
  bool replaced = true;
  EXPECT_EQ(fs().FollowName(h, &replaced), 0);
  EXPECT_FALSE(replaced);
  fs().Close(h);
  replaced = true;
  EXPECT_EQ(fs().FollowName(999, &replaced), host::kDosInvalidHandle);
  EXPECT_FALSE(replaced);
}

}  // namespace
