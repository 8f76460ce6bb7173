// Records and field values: the one-record buffer, the missing record,
// field numbers out of range, the multi-user re-read of the count, and the
// text forms of GetFieldText and PutFieldText.

#include <string>
#include <vector>

#include "raw_table.h"
#include "screen/text_utils.h"
#include "support/fault_fs.h"
#include "table/table.h"
#include "table_test_support.h"

namespace {

const RawLayout kLayout{{{"NAAM", 'C', 20}, {"LID", 'L', 1}, {"naam", 'C', 4}}};
const std::vector<std::vector<std::string>> kRecords = {
    {"JANSEN", "T", "klei"}, {"*", "DE VRIES", " ", "zand"}, {"BAKKER", "N", "veen"}};

class RecordTest : public TableTest {
 protected:
  void OpenSample() {
    drive.WriteHostFile("T.DBF", RawTable(kLayout, kRecords));
    ASSERT_TRUE(OpenTable(table, "C:\\T.DBF"));
  }
  // Opens the sample through a fault-injecting file system that counts the
  // calls made on the table.
  void OpenSampleCounted() {
    faults_ = std::make_unique<FaultFileSystem>(drive.fs());
    use_ = std::make_unique<ScopedFileSystem>(*faults_);
    OpenSample();
  }
  void TearDown() override {
    TableTest::TearDown();
    use_.reset();
    faults_.reset();
  }
  FaultFileSystem& faults() { return *faults_; }
  int Calls(FsOp op) const { return faults_->Calls(op, "T.DBF"); }

 private:
  std::unique_ptr<FaultFileSystem> faults_;
  std::unique_ptr<ScopedFileSystem> use_;
};

TEST_F(RecordTest, FieldsOfEachRecord) {
  OpenSample();
  struct Case {
    int32_t record;
    const char *flag, *naam, *lid, *naam2;
  } cases[] = {
      {1, " ", "JANSEN", "Ja ", "klei"},
      {2, "*", "DE VRIES", "   ", "zand"},
      {3, " ", "BAKKER", "Nee", "veen"},
      {1, " ", "JANSEN", "Ja ", "klei"},  // back again
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record);
    currentRecord = c.record;
    EXPECT_EQ(ReadField(table, 0), c.flag);
    EXPECT_EQ(ReadField(table, 1),
              std::string(c.naam) + std::string(20 - std::string(c.naam).size(), ' '));
    EXPECT_EQ(ReadField(table, 2), c.lid);
    EXPECT_EQ(ReadField(table, 3), c.naam2);
    EXPECT_EQ(table.bufferedRecord, c.record);
  }
  EXPECT_TRUE(Messages().empty());
}

TEST_F(RecordTest, OneReadPerRecord) {
  OpenSampleCounted();
  int reads = Calls(FsOp::kRead);
  currentRecord = 2;
  for (int pass = 0; pass < 3; ++pass) {
    for (int f = 0; f <= table.fieldCount; ++f) ReadField(table, f);
  }
  EXPECT_EQ(Calls(FsOp::kRead), reads + 1);
  ForgetRecord(table);
  ReadField(table, 1);
  EXPECT_EQ(Calls(FsOp::kRead), reads + 2) << "a forgotten record is read again";
  EXPECT_TRUE(Messages().empty());
}

TEST_F(RecordTest, NextRecordInTheFileIsReadWithoutSeek) {
  OpenSampleCounted();
  struct Step {
    int32_t record;
    int seeks;  // seeks this read needs
    const char* naam;
  } steps[] = {{1, 1, "JANSEN"}, {2, 0, "DE VRIES"}, {3, 0, "BAKKER"},  {1, 1, "JANSEN"},
               {3, 1, "BAKKER"}, {0, 0, ""},         {2, 1, "DE VRIES"}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.record);
    int seeks = Calls(FsOp::kSeek);
    currentRecord = s.record;
    ASSERT_TRUE(LoadCurrentRecord(table));
    EXPECT_EQ(TrimRight(ReadField(table, 1)), s.naam);
    EXPECT_EQ(Calls(FsOp::kSeek) - seeks, s.seeks);
  }
  // The re-read of the count in multi-user mode moves the file position.
  multiUser = true;
  currentRecord = 4;
  EXPECT_FALSE(LoadCurrentRecord(table));
  TakeMessages();
  int seeks = Calls(FsOp::kSeek);
  currentRecord = 3;
  ASSERT_TRUE(LoadCurrentRecord(table));
  EXPECT_EQ(TrimRight(ReadField(table, 1)), "BAKKER");
  EXPECT_EQ(Calls(FsOp::kSeek) - seeks, 1);
}

TEST_F(RecordTest, NewRecordIsBlankWithoutReading) {
  OpenSampleCounted();
  currentRecord = 1;
  ReadField(table, 1);
  int reads = Calls(FsOp::kRead);
  currentRecord = 0;
  EXPECT_EQ(ReadField(table, 1), std::string(20, ' '));
  EXPECT_EQ(ReadField(table, 0), " ");
  EXPECT_EQ(ReadField(table, 2), "   ");
  EXPECT_EQ(table.bufferedRecord, 0);
  EXPECT_EQ(Calls(FsOp::kRead), reads);
}

TEST_F(RecordTest, MissingRecordsAndFields) {
  OpenSample();
  struct Case {
    int32_t record;
    int field;
    const char* message;
  } cases[] = {
      {4, 1, "Kaart 4 van C:\\T.DBF bestaat niet. Druk op een toets."},
      {-3, 1, "Kaart -3 van C:\\T.DBF bestaat niet. Druk op een toets."},
      {1, 4, "Veldnummer 4 van C:\\T.DBF buiten bereik. Druk op een toets."},
      {1, -1, "Veldnummer -1 van C:\\T.DBF buiten bereik. Druk op een toets."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    currentRecord = 2;
    ASSERT_TRUE(LoadCurrentRecord(table));
    currentRecord = c.record;
    EXPECT_EQ(ReadField(table, c.field), "");
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{c.message});
    EXPECT_EQ(table.bufferedRecord, 2) << "the buffer keeps the record it had";
  }
  currentRecord = 9;
  EXPECT_FALSE(LoadCurrentRecord(table));
  EXPECT_EQ(TakeMessages().size(), 1u);
}

TEST_F(RecordTest, MultiUserTakesInRecordsAppendedElsewhere) {
  OpenSample();
  // Another station appends a record and raises the count.
  std::vector<std::vector<std::string>> more = kRecords;
  more.push_back({"VISSER", "J", "duin"});
  std::string grown = RawTable(kLayout, more);
  for (bool shared : {false, true}) {
    SCOPED_TRACE(shared ? "multi-user" : "stand alone");
    drive.WriteHostFile("T.DBF", grown);
    multiUser = shared;
    currentRecord = 4;
    EXPECT_EQ(LoadCurrentRecord(table), shared);
    EXPECT_EQ(table.recordCount, shared ? 4 : 3);
    if (shared) {
      EXPECT_EQ(ReadField(table, 3), "duin");
      EXPECT_TRUE(TakeMessages().empty());
    } else {
      EXPECT_EQ(TakeMessages(),
                std::vector<std::string>{"Kaart 4 van C:\\T.DBF bestaat niet. Druk op een toets."});
    }
  }
}

TEST_F(RecordTest, FailedReadKeepsTheBufferTag) {
  OpenSampleCounted();
  currentRecord = 1;
  ASSERT_TRUE(LoadCurrentRecord(table));
  faults().Fail(FsOp::kRead, "T.DBF", 100);
  currentRecord = 3;
  EXPECT_FALSE(LoadCurrentRecord(table));
  EXPECT_EQ(table.bufferedRecord, 1);
  EXPECT_EQ(TakeMessages(), std::vector<std::string>{
                                "Lezen C:\\T.DBF: Fout bij lezen van schijf. Druk op een toets."});
  EXPECT_EQ(ReadField(table, 1).substr(0, 6), "BAKKER") << "the next read tries again";
}

TEST_F(RecordTest, RecordCutShortByTheEndOfTheFile) {
  // One byte short of the last record: the size check lets it pass.
  RawLayout layout = kLayout;
  layout.endOfFile = false;
  std::string bytes = RawTable(layout, kRecords);
  bytes.pop_back();
  drive.WriteHostFile("T.DBF", bytes);
  ASSERT_TRUE(OpenTable(table, "C:\\T.DBF"));
  currentRecord = 2;
  EXPECT_EQ(ReadField(table, 3), "zand");
  currentRecord = 3;
  EXPECT_EQ(ReadField(table, 3), "vee ");
  EXPECT_TRUE(Messages().empty());
}

TEST_F(RecordTest, FindFieldAndFieldName) {
  OpenSample();
  struct Case {
    const char* name;
    int number;
  } cases[] = {
      {"NAAM", 1},           {"naam  ", 1}, {"naam", 1}, {"Lid\x01", 2},
      {"NAAMXXXXXXLANG", 0}, {"", 0},       {"*", 0},    {"GEEN", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(FindField(table, c.name), c.number) << c.name;
  EXPECT_EQ(FieldName(table, 0), "*");
  EXPECT_EQ(FieldName(table, 3), "naam");
  EXPECT_EQ(FieldName(table, 4), "");
  EXPECT_EQ(FieldName(table, -1), "");
}

TEST(FieldText, GetFieldText) {
  const std::string buffer = " ABCDEFYJTNF?x";
  struct Case {
    char type;
    int offset, width;
    const char* text;
  } cases[] = {
      {'C', 1, 3, "ABC"},  {'C', 0, 1, " "},   {'N', 4, 3, "DEF"},  {'L', 7, 1, "Ja "},
      {'L', 8, 1, "Ja "},  {'L', 9, 1, "Ja "}, {'L', 10, 1, "Nee"}, {'L', 11, 1, "Nee"},
      {'L', 12, 1, "   "}, {'L', 0, 1, "   "}, {'L', 13, 1, "   "}, {'C', 12, 5, "?x   "},
      {'C', 20, 2, "  "},  {'C', 3, 0, ""},    {'L', 40, 1, "   "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetFieldText(buffer, c.type, c.offset, c.width), c.text) << c.type << " " << c.offset;
  }
}

TEST(FieldText, PutFieldText) {
  struct Case {
    const char* text;
    char type;
    int offset, width;
    const char* buffer;
  } cases[] = {
      {"AB", 'C', 1, 4, "*AB  ----"},    {"ABCDEFG", 'C', 1, 4, "*ABCD----"},
      {"Ja ", 'L', 1, 1, "*Y-------"},   {"Nee", 'L', 1, 1, "*N-------"},
      {"", 'L', 1, 1, "* -------"},      {"Jansen", 'C', 1, 1, "*J-------"},
      {"12.50", 'N', 3, 6, "*--12.50 "}, {"XYZ", 'C', 7, 5, "*------XY"},
      {"Q", 'C', 12, 2, "*--------"},
  };
  for (const Case& c : cases) {
    std::string buffer = "*--------";
    PutFieldText(c.text, buffer, c.type, c.offset, c.width);
    EXPECT_EQ(buffer, c.buffer) << c.text;
  }
}

}  // namespace
