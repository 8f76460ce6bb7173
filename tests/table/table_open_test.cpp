// Opening a table: the size check and its repair, damaged headers, the
// field list, and the limits of the structure read.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "raw_table.h"
#include "support/fault_fs.h"
#include "table/table.h"
#include "table_test_support.h"

namespace {

const RawLayout kNaamLayout{{{"NAAM", 'C', 20}, {"GEBDAT", 'D', 8}}};
const std::vector<std::vector<std::string>> kThreeRecords = {
    {"JANSEN", "19901024"}, {"*", "DE VRIES", "19610101"}, {"BAKKER", ""}};

class OpenTableTest : public TableTest {};

// Byte positions where two files differ.
std::vector<size_t> Differences(const std::string& a, const std::string& b) {
  std::vector<size_t> positions;
  for (size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
    if (i >= a.size() || i >= b.size() || a[i] != b[i]) positions.push_back(i);
  }
  return positions;
}

TEST_F(OpenTableTest, SizeCheck) {
  // The file is built without its end-of-file byte: 97 + 3 * 29 = 184 bytes.
  struct Case {
    const char* what;
    int extraBytes;  // bytes added to (or, negative, taken from) the file
    int32_t headerCount;
    int32_t openedCount;  // the count after opening
    bool repaired;
  } cases[] = {
      {"exact", 0, 3, 3, false},
      {"one byte longer (end-of-file byte)", 1, 3, 3, false},
      {"one byte shorter", -1, 3, 3, false},
      {"two bytes longer", 2, 3, 3, true},
      {"a whole record more", 29, 3, 4, true},
      {"half a record less", -15, 3, 2, true},
      {"count too high", 0, 10, 3, true},
      {"count negative", 0, -1, 3, true},
      {"count zero", 0, 0, 3, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RawLayout layout = kNaamLayout;
    layout.endOfFile = false;
    layout.count = c.headerCount < 0 ? 0 : c.headerCount;
    std::string bytes = RawTable(layout, kThreeRecords);
    if (c.headerCount < 0) bytes.replace(4, 4, "\xFF\xFF\xFF\xFF");
    if (c.extraBytes >= 0)
      bytes.append(size_t(c.extraBytes), '\x1A');
    else
      bytes.resize(bytes.size() - size_t(-c.extraBytes));
    drive.WriteHostFile("T.DBF", bytes);

    ASSERT_TRUE(OpenTable(table, "C:\\T.DBF"));
    EXPECT_EQ(table.recordCount, c.openedCount);
    std::vector<std::string> messages = TakeMessages();
    CloseTable(table);
    std::string after = drive.ReadHostFile("T.DBF");
    if (c.repaired) {
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_EQ(messages[0],
                "Grootte van C:\\T.DBF komt niet overeen met aantal kaarten. Werkelijk aantal "
                "kaarten is " +
                    std::to_string(c.openedCount) + ". Druk op een toets.");
      EXPECT_EQ(console().bells, 1);
      for (size_t at : Differences(bytes, after))
        EXPECT_TRUE(at >= 4 && at < 8) << "byte " << at << " changed";
      EXPECT_EQ(uint8_t(after[4]), uint8_t(c.openedCount));
      EXPECT_EQ(after.substr(5, 3), std::string(3, '\0'));
    } else {
      EXPECT_TRUE(messages.empty());
      EXPECT_EQ(after, bytes);
    }
    console().bells = 0;
  }
}

TEST_F(OpenTableTest, RepairThatCannotBeWrittenStillOpens) {
  RawLayout layout = kNaamLayout;
  layout.count = 9;
  std::string bytes = RawTable(layout, kThreeRecords);
  drive.WriteHostFile("T.DBF", bytes);
  FaultFileSystem faults(drive.fs());
  ScopedFileSystem use(faults);
  faults.Fail(FsOp::kWrite, "T.DBF", 5, kAlways);
  ASSERT_TRUE(OpenTable(table, "C:\\T.DBF"));
  EXPECT_EQ(table.recordCount, 3);
  std::vector<std::string> messages = TakeMessages();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[1], "Schrijven naar C:\\T.DBF: Operatie niet toegestaan. Druk op een toets.");
  currentRecord = 3;
  EXPECT_EQ(ReadField(table, 1).substr(0, 6), "BAKKER");
  CloseTable(table);
  EXPECT_EQ(drive.ReadHostFile("T.DBF"), bytes);
}

TEST_F(OpenTableTest, DamagedHeadersAreRefused) {
  struct Case {
    const char* what;
    std::string bytes;
    const char* message;  // empty: refused without a message
  } cases[] = {
      {"record length 0",
       [] {
         RawLayout l = kNaamLayout;
         l.recordLength = 0;
         return RawTable(l, kThreeRecords);
       }(),
       ""},
      {"record length 1",
       [] {
         RawLayout l = kNaamLayout;
         l.recordLength = 1;
         return RawTable(l, kThreeRecords);
       }(),
       ""},
      {"no descriptor", RawTable({{}, 0x03, 0, 29, 33}, {}), ""},
      // The count is wrong too, but a file without fields is not repaired.
      {"no whole descriptor, wrong count", RawTable({{}, 0x03, 5, 2, 33}, {}) + "abcdefghij", ""},
      {"header longer than the file",
       [] {
         RawLayout l = kNaamLayout;
         l.headerLength = 4000;
         return RawTable(l, {}).substr(0, 200);
       }(),
       "Bestand C:\\T.DBF is beschadigd. Druk op een toets."},
      {"only part of a header", RawTable(kNaamLayout, {}).substr(0, 11),
       "Bestand C:\\T.DBF is beschadigd. Druk op een toets."},
      {"empty file", "", "Lezen C:\\T.DBF: Fout bij lezen van schijf. Druk op een toets."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    drive.WriteHostFile("T.DBF", c.bytes);
    EXPECT_FALSE(OpenTable(table, "C:\\T.DBF"));
    EXPECT_EQ(table.fieldCount, 0);
    EXPECT_TRUE(table.fields.empty());
    std::vector<std::string> messages = TakeMessages();
    if (*c.message) {
      EXPECT_EQ(messages, std::vector<std::string>{c.message});
    } else {
      EXPECT_TRUE(messages.empty());
    }
    EXPECT_EQ(drive.ReadHostFile("T.DBF"), c.bytes);
  }
}

TEST_F(OpenTableTest, MissingFileIsReported) {
  EXPECT_FALSE(OpenTable(table, "C:\\GEEN.DBF"));
  EXPECT_EQ(TakeMessages(),
            std::vector<std::string>{"C:\\GEEN.DBF: Bestand niet gevonden. Druk op een toets."});
}

TEST_F(OpenTableTest, FieldListEndsAtRecordLengthAndStructureLimit) {
  struct Case {
    const char* what;
    RawLayout layout;
    int fieldCount;
  } cases[] = {
      // The record length leaves room for NAAM only; GEBDAT is dropped.
      {"descriptor past the record length",
       {{{"NAAM", 'C', 20}, {"GEBDAT", 'D', 8}}, 0x03, 0, 21},
       1},
      // 100 descriptors, but only 75 lie within the first 2432 bytes.
      {"descriptors past 2432 bytes",
       [] {
         RawLayout l;
         for (int i = 0; i < 100; ++i) l.fields.push_back({"F" + std::to_string(i), 'C', 2});
         return l;
       }(),
       75},
      {"field of width 0 takes no room", {{{"LEEG", 'C', 0}, {"NAAM", 'C', 5}}}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    drive.WriteHostFile("T.DBF", RawTable(c.layout, {}));
    ASSERT_TRUE(OpenTable(table, "C:\\T.DBF"));
    EXPECT_EQ(table.fieldCount, c.fieldCount);
    EXPECT_EQ(table.fields.size(), size_t(c.fieldCount + 1));
    CloseTable(table);
  }
  EXPECT_TRUE(Messages().empty());
}

TEST_F(OpenTableTest, FieldsReadWithinTheirRecord) {
  // LEEG has width 0; WIJD claims 20 bytes of a 12-byte record.
  RawLayout layout{{{"LEEG", 'C', 0}, {"KORT", 'C', 3}, {"WIJD", 'C', 20}}, 0x03, -1, 12};
  drive.WriteHostFile("T.DBF", RawTable(layout, {{"", "ABC", "12345678"}}));
  ASSERT_TRUE(OpenTable(table, "C:\\T.DBF"));
  currentRecord = 1;
  EXPECT_EQ(ReadField(table, 1), "");
  EXPECT_EQ(ReadField(table, 2), "ABC");
  EXPECT_EQ(table.fields[3].offset, 4);
  EXPECT_EQ(ReadField(table, 3), "12345678" + std::string(12, ' '));
  EXPECT_TRUE(Messages().empty());
}

TEST_F(OpenTableTest, NamesAndTypesOfDescriptors) {
  // A name of ten bytes without NUL, one with trailing blanks and control
  // bytes, one with bytes after its NUL, and a type read as it is.
  RawLayout layout{
      {{"ABCDEFGHIJ", 'C', 1}, {"NAAM \x01 ", 'N', 2}, {std::string("KORT\0XYZ", 8), 'x', 1}}};
  drive.WriteHostFile("T.DBF", RawTable(layout, {}));
  ASSERT_TRUE(OpenTable(table, "C:\\T.DBF"));
  ASSERT_EQ(table.fieldCount, 3);
  EXPECT_EQ(table.fields[1].name, "ABCDEFGHIJ");
  EXPECT_EQ(table.fields[2].name, "NAAM");
  EXPECT_EQ(table.fields[3].name, "KORT");
  EXPECT_EQ(table.fields[3].type, 'x');
}

TEST_F(OpenTableTest, OpeningAnOpenTableClosesItFirst) {
  drive.WriteHostFile("T.DBF", RawTable(kNaamLayout, kThreeRecords));
  drive.WriteHostFile("U.DBF", RawTable({{{"X", 'C', 4}}}, {{"ABCD"}}));
  ASSERT_TRUE(OpenTable(table, "C:\\T.DBF"));
  ASSERT_TRUE(OpenTable(table, "C:\\U.DBF"));
  EXPECT_EQ(table.fieldCount, 1);
  EXPECT_EQ(table.recordCount, 1);
  CloseTable(table);
  EXPECT_EQ(table.fieldCount, 0);
  EXPECT_TRUE(table.recordBuffer.empty());
  EXPECT_EQ(table.file.mode, FileMode::kClosed);
}

}  // namespace

// Tables over 2 GiB, as sparse files: the header, and a size set with
// resize_file, with the last record written at its place.
class BigTableTest : public TableTest {
 protected:
  static constexpr int64_t kTwoToThe31 = int64_t{1} << 31;
};

TEST_F(BigTableTest, SizesBeyondTwoGigabytes) {
  struct Case {
    const char* what;
    int width;        // of the one field; records are one byte longer
    uint32_t stored;  // the count in the header
    int64_t records;  // the records the file's size holds
    bool refused;
  } cases[] = {
      {"30 million records of 78 bytes", 77, 30000000, 30000000, false},
      {"ten records more than the header says", 77, 30000000, 30000010, false},
      {"more records than the count can hold", 1, 5, kTwoToThe31, true},
      {"a stored count beyond 31 bits", 1, uint32_t(kTwoToThe31), kTwoToThe31, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RawLayout layout{{{"NAAM", 'C', c.width}}};
    layout.count = 0;
    layout.endOfFile = false;
    std::string header = RawTable(layout, {});
    for (int i = 0; i < 4; ++i) header[4 + i] = char(uint8_t(c.stored >> (8 * i)));
    const int64_t recordLength = c.width + 1;
    const int64_t size = int64_t(header.size()) + c.records * recordLength + 1;
    drive.WriteHostFile("T.DBF", header);
    const std::string path = drive.HostPath("T.DBF");
    std::filesystem::resize_file(path, uintmax_t(size));
    {
      std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
      file.seekp(int64_t(header.size()) + (c.records - 1) * recordLength);
      file << std::string(" LAATSTE").substr(0, size_t(recordLength));
    }

    const bool opened = OpenTable(table, "C:\\T.DBF");
    std::vector<std::string> messages = TakeMessages();
    if (c.refused) {
      EXPECT_FALSE(opened);
      EXPECT_EQ(messages, std::vector<std::string>{"Bestand C:\\T.DBF is te groot: meer dan "
                                                   "2147483647 kaarten. Druk op een toets."});
    } else {
      ASSERT_TRUE(opened);
      EXPECT_EQ(table.recordCount, c.records);
      if (c.records == c.stored) {
        EXPECT_TRUE(messages.empty());
      } else {
        EXPECT_EQ(messages, std::vector<std::string>{
                                "Grootte van C:\\T.DBF komt niet overeen met aantal kaarten. "
                                "Werkelijk aantal kaarten is " +
                                std::to_string(c.records) + ". Druk op een toets."});
      }
      currentRecord = table.recordCount;
      EXPECT_EQ(ReadField(table, 1).substr(0, 7), "LAATSTE");
      currentRecord = table.recordCount - 1;
      EXPECT_EQ(ReadField(table, 1), std::string(size_t(c.width), '\0'));
    }
    CloseTable(table);
    EXPECT_EQ(std::filesystem::file_size(path), uintmax_t(size));
    std::ifstream file(path, std::ios::binary);
    std::string after(header.size(), '\0');
    file.read(after.data(), std::streamsize(after.size()));
    std::string expected = header;
    if (!c.refused && c.records != c.stored) {
      for (int i = 0; i < 4; ++i) expected[4 + i] = char(uint8_t(uint64_t(c.records) >> (8 * i)));
    }
    EXPECT_EQ(after, expected);
    messages.clear();
    console().bells = 0;
  }
}
