// FIDO.SYS and CALLER.SYS: the file areas, the caller's privilege and keys,
// and every failure line.
#include "fidosys/fido_sys_reader.h"

#include <filesystem>

#include "fidosys_fixture.h"
#include "support/system_files.h"
#include "term/io_error_text.h"

namespace kvl::test {
namespace {

class FidoSysReaderTest : public FidosysTest {
 protected:
  // The error starts at -1, which no test expects, so a reader that returned without setting it
  // would fail here. The table comes back even after an expected failure.
  AreaTable Read(int expectedError = 0) {
    AreaTable areas;
    int error = -1;
    ReadFidoSys(areas, settings, error, &notes_);
    EXPECT_EQ(error, expectedError);
    return areas;
  }
  ReaderNotes notes_;
};

TEST_F(FidoSysReaderTest, SysopTakesEveryAreaAndKeepsTemporarySlots) {
  bbs_.WriteFile("FIDO.SYS", FidoSysBytes(1, 0,
                                          {{"C:\\FILES\\UPLOADS", "New uploads", 3, Keys({5})},
                                           {"c:/files/games", "Games and Puzzles", 7, 0},
                                           {"FILES\\CD", "", 0, 0}}));
  const AreaTable areas = Read();
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Reading FIDO.SYS"}));  // no caller check
  // Slots 4 to 8 are the five temporary ones: they count towards LastArea but hold nothing, so
  // TakenSlots lists only 1 to 3.
  EXPECT_EQ(areas.LastArea, 3 + 5);
  EXPECT_EQ(TakenSlots(areas), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(Slot(areas, 1).ParentPath, "C:\\FILES\\UPLOADS");
  EXPECT_EQ(Slot(areas, 1).AreaDescription, "New uploads");
  // Paths come in capitals with backslashes; descriptions keep their letters.
  EXPECT_EQ(Slot(areas, 2).ParentPath, "C:\\FILES\\GAMES");
  EXPECT_EQ(Slot(areas, 2).AreaDescription, "Games and Puzzles");
  EXPECT_EQ(Slot(areas, 3).ParentPath, "FILES\\CD");
  EXPECT_TRUE(Slot(areas, 3).DirName.empty());
  EXPECT_FALSE(Slot(areas, 3).IsTemp);
  EXPECT_TRUE(settings.Sysop);
  EXPECT_EQ(settings.TempAreaCount, 5);
}

TEST_F(FidoSysReaderTest, FileAreasStartAfterTheRecordsBeforeThem) {
  std::vector<FidoArea> twelve;
  for (int i = 1; i <= 12; ++i) twelve.push_back({"C:\\AREA" + std::to_string(i), "Area " + std::to_string(i), 0, 0});
  const std::string bytes = FidoSysBytes(1, 20, twelve);
  // Twenty records come before the twelve areas, hence 32 of 224 bytes each. The first area starts
  // at 3708 + 20 * 224 = 8188; reading from 3708 would fill the slots from the wrong records.
  ASSERT_EQ(bytes.size(), 3708u + 32u * 224u);
  bbs_.WriteFile("FIDO.SYS", bytes);
  const AreaTable areas = Read();
  EXPECT_EQ(areas.LastArea, 17);
  ASSERT_EQ(TakenSlots(areas).size(), 12u);
  for (int i = 1; i <= 12; ++i) {
    EXPECT_EQ(Slot(areas, i).ParentPath, "C:\\AREA" + std::to_string(i));
    EXPECT_EQ(Slot(areas, i).AreaDescription, "Area " + std::to_string(i));
  }
}

// A caller at privilege 2 holding keys 1 and 3 against areas of several
// levels and keys.
TEST_F(FidoSysReaderTest, CallerSeesOnlyTheAreasHisLevelAndKeysOpen) {
  struct Case {
    int level;
    uint32_t keys;
    bool taken;
  };
  // An area opens when its level is at most the caller's 2 and he holds all its keys: level 1 with
  // key 1 passes both tests, while level 2 with keys 1, 2 and 3 passes on level and fails on key
  // 2.
  const std::vector<Case> cases = {
      {0, 0, true},                 // no level, no key
      {2, 0, true},                 // his own level
      {3, 0, false},                // above it
      {7, 0, false},                // sysop only
      {1, Keys({1}), true},         // a key he holds
      {0, Keys({1, 3}), true},      // both keys he holds
      {0, Keys({2}), false},        // a key he lacks
      {2, Keys({1, 2, 3}), false},  // one key of three lacking
      {0, Keys({32}), false},       // the last key
  };
  std::vector<FidoArea> areas;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    areas.push_back({"C:\\A" + std::to_string(i + 1), "", cases[i].level, cases[i].keys});
  }
  // Caller records count from 1, so 2 must pick PAT VISITOR and not the privilege 7 record before
  // him, who would open all the areas.
  bbs_.WriteFile("FIDO.SYS", FidoSysBytes(2, 1, areas));
  // Flag bits outside 22..24 are set and must not count.
  bbs_.WriteFile("CALLER.SYS", CallerSysBytes({{"FIRST CALLER", 7, 0, 0},
                                               {"PAT VISITOR", 2, Keys({1, 3}), 0xFE3FFFFFu}}));
  settings.Sysop = false;
  const AreaTable table = Read();

  EXPECT_EQ(Lines(), (std::vector<std::string>{"Reading FIDO.SYS", "Checking record number 2 in CALLER.SYS",
                                               "Welcome PAT VISITOR  Priv = 2", "     your Keys are: 1 3 "}));
  EXPECT_FALSE(settings.Sysop);
  EXPECT_EQ(settings.TempAreaCount, 0);
  EXPECT_EQ(table.LastArea, static_cast<int>(cases.size()));  // no temporary slots
  // A refused area keeps its number and leaves a gap: areas 3 and 4 are refused, yet the fifth is
  // still found in slot 5.
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(table.HasArea(static_cast<int>(i) + 1), cases[i].taken) << "area " << i + 1;
  }
}

TEST_F(FidoSysReaderTest, PrivilegeSevenGivesSysopRights) {
  // The caller holds no keys, yet the area asking for level 7 and key 9 is taken: privilege 7
  // passes the key check too. It also brings the five temporary slots back.
  bbs_.WriteFile("FIDO.SYS", FidoSysBytes(1, 0, {{"C:\\A", "", 7, Keys({9})}, {"C:\\B", "", 0, 0}}));
  bbs_.WriteFile("CALLER.SYS", CallerSysBytes({{"THE SYSOP", 7, 0, 0}}));
  settings.Sysop = false;
  const AreaTable areas = Read();
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Reading FIDO.SYS", "Checking record number 1 in CALLER.SYS",
                                               "Welcome THE SYSOP  Priv = 7",
                                               "     you have SYSOP priviledges"}));
  EXPECT_TRUE(settings.Sysop);
  EXPECT_EQ(areas.LastArea, 2 + 5);
  EXPECT_EQ(TakenSlots(areas), (std::vector<int>{1, 2}));
}

TEST_F(FidoSysReaderTest, KeysLineListsEveryKeyInOrder) {
  bbs_.WriteFile("FIDO.SYS", FidoSysBytes(1, 0, {}));
  bbs_.WriteFile("CALLER.SYS", CallerSysBytes({{"KEY HOLDER", 0, Keys({32, 10, 1, 3}), 0}}));
  settings.Sysop = false;
  const AreaTable areas = Read();
  // The keys go into one mask, so the order they are given in is lost and the line runs upwards,
  // with a space after the last key.
  EXPECT_EQ(Lines().back(), "     your Keys are: 1 3 10 32 ");
  // A file without areas is still a successful read: LastArea is 0, not the -1 that a failed read
  // leaves.
  EXPECT_EQ(areas.LastArea, 0);
  EXPECT_TRUE(TakenSlots(areas).empty());
}

TEST_F(FidoSysReaderTest, CallerNameWithoutZeroByteIsItsThirtySixCharacters) {
  const std::string name(36, 'N');
  bbs_.WriteFile("FIDO.SYS", FidoSysBytes(1, 0, {}));
  bbs_.WriteFile("CALLER.SYS", CallerSysBytes({{name, 1, 0, 0}}));
  settings.Sysop = false;
  Read();
  EXPECT_EQ(Lines().at(2), "Welcome " + name + "  Priv = 1");
}

TEST_F(FidoSysReaderTest, CallerFailuresEndTheReaderWithError1) {
  struct Case {
    const char* what;
    bool writeCaller;
    uint16_t record;
    int code;
  };
  // CALLER.SYS holds two records in the last two cases, so 3 lies past its end and 0 comes before
  // its first. Both give a disk read error, unlike the absent file.
  for (const Case& c : {Case{"no CALLER.SYS", false, 1, dos::kFileNotFound},
                        Case{"record past the end", true, 3, dos::kDiskRead},
                        Case{"record number 0", true, 0, dos::kDiskRead}}) {
    SCOPED_TRACE(c.what);
    auto screen = std::make_unique<RecordingTerminal>();
    RecordingTerminal* shown = screen.get();
    std::unique_ptr<Terminal> outer = SwapTerminal(std::move(screen));
    settings = Settings{};
    settings.Sysop = false;
    bbs_.WriteFile("FIDO.SYS", FidoSysBytes(c.record, 0, {{"C:\\A", "", 0, 0}}));
    std::filesystem::remove(bbs_.Host("CALLER.SYS"));
    if (c.writeCaller) bbs_.WriteFile("CALLER.SYS", CallerSysBytes({{"ONE", 1, 0, 0}, {"TWO", 1, 0, 0}}));
    AreaTable areas;
    int error = -1;
    ReadFidoSys(areas, settings, error);
    // The lines must be copied before the outer terminal goes back: the swap returns this case's
    // terminal, the result is dropped, and shown then points at a destroyed object.
    const std::vector<std::string> lines = shown->Lines();
    SwapTerminal(std::move(outer));
    EXPECT_EQ(error, 1);
    EXPECT_EQ(lines.back(), "caller.sys" + IoErrorMessage(c.code));
    EXPECT_EQ(areas.LastArea, -1);
  }
}

TEST_F(FidoSysReaderTest, FailureLineIsInTheErrorColour) {
  settings.Sysop = false;
  bbs_.WriteFile("FIDO.SYS", FidoSysBytes(1, 0, {}));
  Read(1);
  // With no CALLER.SYS written, the failure is the third line, after the FIDO.SYS and record
  // number lines.
  ASSERT_EQ(Lines().size(), 3u);
  EXPECT_TRUE(LineInColor(2, Error));
  EXPECT_EQ(screen_->Fg(), settings.Colors[Normal].fg);  // Normal again after it
}

TEST_F(FidoSysReaderTest, DamagedFidoSys) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string line;
  };
  std::string twoOfThree = FidoSysBytes(1, 0, {{"C:\\A", "", 0, 0}, {"C:\\B", "", 0, 0}, {"C:\\C", "", 0, 0}});
  // Leaves two whole records and 100 of the third's 224 bytes; the two complete areas do not save
  // the read from error 1.
  twoOfThree.resize(3708 + 2 * 224 + 100);
  std::string fewBefore = FidoSysBytes(1, 40, {{"C:\\A", "", 0, 0}});
  // The area would start at 3708 + 40 * 224 = 12668, but the file now ends at 3709 + 2240 = 5949.
  fewBefore.resize(3709 + 10 * 224);
  for (const Case& c : {Case{"shorter than its block", std::string(3708, '\0'), "fido.sys" + IoErrorMessage(100)},
                        Case{"a file area cut short", twoOfThree, "fido.sys" + IoErrorMessage(100)},
                        Case{"records before it missing", fewBefore, "fido.sys" + IoErrorMessage(100)}}) {
    SCOPED_TRACE(c.what);
    bbs_.WriteFile("FIDO.SYS", c.bytes);
    auto screen = std::make_unique<RecordingTerminal>();
    RecordingTerminal* shown = screen.get();
    std::unique_ptr<Terminal> outer = SwapTerminal(std::move(screen));
    AreaTable areas;
    int error = -1;
    ReadFidoSys(areas, settings, error);
    const std::vector<std::string> lines = shown->Lines();
    SwapTerminal(std::move(outer));
    EXPECT_EQ(error, 1);
    EXPECT_EQ(lines.back(), c.line);
  }
}

TEST_F(FidoSysReaderTest, NoFidoSysIsFileNotFound) {
  Read(1);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Reading FIDO.SYS", "fido.sys" + IoErrorMessage(2)}));
}

TEST_F(FidoSysReaderTest, RecordWithoutPathLeavesItsSlotEmpty) {
  bbs_.WriteFile("FIDO.SYS", FidoSysBytes(1, 0, {{"C:\\A", "", 0, 0}, {"", "Nowhere", 0, 0}, {"C:\\C", "", 0, 0}}));
  const AreaTable areas = Read();
  // The areas after the empty record are not renumbered.
  EXPECT_EQ(TakenSlots(areas), (std::vector<int>{1, 3}));
}

// A field with no zero byte ends where the next field begins: the path does
// not run into the description, nor the description past the record.
TEST_F(FidoSysReaderTest, TextsWithoutZeroByteEndAtTheirField) {
  // The path field takes 128 bytes from offset 30 and the description 66 from 158, ending at the
  // record's 224. Each replacement is as long as the bytes it replaces, so the record keeps its
  // size and the next one its place.
  std::string record = FidoAreaRecord({"", "", 0, 0});
  const std::string path = "C:\\" + std::string(125, 'P');
  const std::string description(66, 'd');
  record.replace(30, 128, path);
  record.replace(158, 66, description);
  bbs_.WriteFile("FIDO.SYS", FidoSysFromRecords(1, 0, {record, FidoAreaRecord({"C:\\NEXT", "Next", 0, 0})}));
  const AreaTable areas = Read();
  ASSERT_EQ(TakenSlots(areas), (std::vector<int>{1, 2}));
  EXPECT_EQ(Slot(areas, 1).ParentPath, path.substr(0, 56));
  // FullPaths is indexed by slot number, so slot 1 needs at least two entries.
  ASSERT_GE(notes_.FullPaths.size(), 2u);
  EXPECT_EQ(notes_.FullPaths[1], path);  // the whole path, for resolution to judge
  EXPECT_EQ(Slot(areas, 1).AreaDescription, description);
  EXPECT_EQ(Slot(areas, 2).ParentPath, "C:\\NEXT");
}

}  // namespace
}  // namespace kvl::test
