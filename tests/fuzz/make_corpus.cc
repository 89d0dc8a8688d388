// Writes the seed corpora of the fuzz targets from readable values, through
// the system-file builders the tests use:
//
//   make_corpus DIR      (make fuzz-corpus: DIR is tests/fuzz/corpus)
//
// Each target gets DIR/<target>/<seed>; a seed of the same name is
// overwritten, other files are left alone.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "fuzz/archive.h"
#include "support/archive_maker.h"
#include "support/system_files.h"

namespace fs = std::filesystem;
using kvl::fuzz::ArchiveFile;
using kvl::fuzz::PackArchive;
using kvl::test::ArchivedFile;
using kvl::test::ArchiveKind;
using kvl::test::MakeArchive;
using namespace kvl::test;

namespace {

// Being a std::string, it lets `+` join the literals around it. It also ends the hex escape: a hex
// digit straight after "\x1b" in one literal would be read as part of the escape.
const std::string kEsc = "\x1b";

// Ends the lines with Ctrl-Z, the DOS end-of-file mark. Seeds that must lack the mark, or have
// bytes after it, build their text without this helper.
std::string FilesBbs(const std::vector<std::string>& lines) { return CrLfLines(lines) + "\x1a"; }

// target -> seed name -> bytes
using Corpus = std::map<std::string, std::map<std::string, std::string>>;

// The map key becomes the directory of the target's seeds. Seeds here are plain text and not
// packed archives, because the target writes its whole input to karvel.cfg.
void ConfigSeeds(Corpus& corpus) {
  auto& seeds = corpus["config_file"];
  seeds["every-keyword"] = CrLfLines({
      "ESC CHAR = ~", "ADOPT ALL = F", "PC DOS = F", "NO BAK = T", "SHOW DATE = T", "EDIT INS = F",
      "SYSOP = T", "USE COLOR = T", "EOF CHAR = T", "MAX DIR ENTRIES = 800", "MAX FBBS ENTRIES = 2000",
      "DELAY1 = 100", "DELAY2 = 200", "NORM FG = 7", "SPECIAL FG = 14", "BORDER FG = 0", "LNUM FG = 3",
      "MRK LNUM FG = 10", "SEL LNUM FG = 0", "MRK SEL LNUM FG = 10", "ERROR FG = 15", "NORM BG = 1",
      "SPECIAL BG = 1", "BORDER BG = 3", "LNUM BG = 1", "MRK LNUM BG = 1", "SEL LNUM BG = 3",
      "MRK SEL LNUM BG = 3", "ERROR BG = 4", "NO OF TEMP AREAS = 9"});
  // Values on and past the limits the target checks: 1000 temporary areas is one too many and 999
  // just fits, 0 entries and a delay of -5 are too low, and 65636 is 65536 + 100, so it does not
  // fit in 16 bits. Hex is tried with both signs ($7fff is 32767, -$10 is -16). Some keywords come
  // twice, so a later line meets a value already handled. Lines end in a bare LF.
  seeds["numbers-and-limits"] =
      "MAX DIR ENTRIES = $7fff\nMAX FBBS ENTRIES = 0\nDELAY1 = -5\nDELAY2 = 65636\n"
      "NO OF TEMP AREAS = 1000\nNORM FG = $FF\nERROR BG = -1\nSEL LNUM FG = 1000x\n"
      "MAX DIR ENTRIES = -$10\nDELAY1 = +32767\nNO OF TEMP AREAS = 999\n";
  // Lines end in a bare CR here. SHOW DATE is followed by 90 blanks and then SYSOP with no line
  // end between, so the second keyword starts at column 104 of one long line. The last SYSOP
  // stands after a Ctrl-Z.
  seeds["comments-and-odd-lines"] =
      "; a comment\r(another\r* and\r/ more\rESC CHAR\rNO BAK =\tT\r"
      "SHOW DATE = T" + std::string(90, ' ') + "SYSOP = F\r" +
      "USE COLOR =    F   trailing words\rnorm fg = 3\r\x1a" + "SYSOP = F\r";
}

void OptionSeeds(Corpus& corpus) {
  auto& seeds = corpus["options"];
  // Built by count, since a "\0" literal would convert to an empty string and the separator would
  // vanish.
  const std::string z(1, '\0');
  seeds["switches-and-list"] = "L A" + z + "-D" + z + "/N" + z + "AREAS.LST";
  seeds["kvlopt-runs-and-send"] = "  l   bbs/areas.lst  " + z + "send" + z + "1 2" + z + "TO" + z + "OUT.TXT" + z + "/Z";
  // The two NULs in a row make an empty piece, and the last pieces are a bare "-" and a bare "/",
  // switches without a letter.
  seeds["prefixes-and-host-paths"] = "--X /LA /tmp/x.lst" + z + z + "-SEND" + z + "/X" + z + "c" + z + "/SEND" +
                                     z + "-" + z + "/";
}

void ShownTextSeeds(Corpus& corpus) {
  auto& seeds = corpus["shown_text"];
  // One sequence is broken off by the start of the next (ESC [3 and then ESC [32m), and the text
  // ends in a lone ESC.
  seeds["colours-and-sequences"] = "Hi \x1b[1;31mred\x1b[0m \x1b]0;T\x07 \x1b[6n \x1b[3\x1b[32mok \x1b";
  // The length is given because the literal holds a NUL, where the string would otherwise stop: 14
  // control bytes and "end" make 17. Change it together with the text.
  seeds["control-bytes"] = std::string("\x01\x05\x07\x08\t\n\x0b\x0c\r\x0e\x0f\x1a\x7f\0end", 17);
  // The literals are split after \x9b and \x9d because the digit that follows would join the hex
  // escape. U+009B comes as a raw byte, as an overlong three-byte form (e0 82 9b) and after a
  // stray lead byte (c2 c2 9b); ordinary accented and four-byte letters stand between them.
  seeds["c1-raw-and-utf8"] = "\x9b" "6n \xc2\x9d" "0;PWNED\xc2\x9c caf\xc3\xa9 \xe2\x80\x94 \xe0\x82\x9b \xc2\xc2\x9b \xf0\x9f\x98\x80 \xc9\xcd";
}

void FidoSysSeeds(Corpus& corpus) {
  auto& seeds = corpus["fido_sys"];
  // Holds no karvel.cfg, so the built-in settings stay in force. One path is absolute with
  // backslashes, the other relative with slashes.
  seeds["sysop-two-areas"] = PackArchive({
      {"FIDO.SYS", FidoSysBytes(1, 1, {{"C:\\FILES\\UPLOADS", "New uploads", 0, 0},
                                        {"FILES/GAMES", "Games", 2, Keys({1})}})},
      {"FILES/UPLOADS/", ""},
      {"FILES/GAMES/", ""},
  });
  // SYSOP = F makes the reader look at CALLER.SYS. The areas mix usable paths with an empty one,
  // one with "." and ".." steps, one too long for its field and one on drive D, while the tree is
  // mapped as drive C.
  seeds["caller-with-keys"] = PackArchive({
      {"FIDO.SYS", FidoSysBytes(2, 0, {{"C:\\FILES\\UPLOADS", "New uploads", 0, 0},
                                        {"C:\\FILES\\ADULT", "Members only", 3, Keys({1, 3})},
                                        {"", "No path", 0, 0},
                                        {"..\\FILES\\.\\UPLOADS", "Relative", 0, 0},
                                        {"C:\\A\\VERY\\LONG\\PATH\\THAT\\DOES\\NOT\\FIT\\INTO\\THE\\FIELDS\\OF\\AN\\AREA",
                                         "Too long", 0, 0},
                                        {"D:\\NODRIVE", "No such drive", 0, 0}})},
      {"CALLER.SYS", CallerSysBytes({{"FIRST CALLER", 7}, {"PAT VISITOR", 3, Keys({1, 3, 32})}})},
      {"karvel.cfg", CrLfLines({"SYSOP = F"})},
      {"FILES/UPLOADS/", ""},
      {"FILES/ADULT/", ""},
  });
  // Level 7 is the one that gets sysop rights, so this seed reaches the case where SYSOP = F and
  // temporary areas are both asked for. The 36-character name and the value with all 32 bits set
  // fill their fields with extremes.
  seeds["caller-is-sysop"] = PackArchive({
      {"FIDO.SYS", FidoSysBytes(1, 2, {{"C:\\FILES\\UPLOADS", "New uploads", 5, Keys({2})}})},
      {"CALLER.SYS", CallerSysBytes({{std::string(36, 'N'), 7, 0, 0xFFFFFFFF}})},
      {"karvel.cfg", CrLfLines({"SYSOP = F", "NO OF TEMP AREAS = 3"})},
      {"FILES/UPLOADS/", ""},
  });
}

void SystemFileSeeds(Corpus& corpus) {
  auto& seeds = corpus["system_files"];
  // The names vary what follows SYSTEM: nothing, a digit, "$F" and "-1". FILES/NEGATIVE is not
  // created, and one DIR.BBS holds a 90-character description.
  seeds["bbs-files"] = PackArchive({
      {"SYSTEM.BBS", SystemBbsBytes("C:\\FILES\\MAIN")},
      {"SYSTEM1.BBS", SystemBbsBytes("C:\\FILES\\UPLOADS")},
      {"SYSTEM$F.BBS", SystemBbsBytes("FILES/GAMES")},
      {"SYSTEM-1.BBS", SystemBbsBytes("C:\\FILES\\NEGATIVE")},
      {"FILES/UPLOADS/DIR.BBS", DirBbsText("New uploads")},
      {"FILES/GAMES/DIR.BBS", DirBbsText(std::string(90, 'G'))},
      {"FILES/MAIN/", ""},
  });
  // AB can be read as a hex number and G cannot. SYSTEM2.DAT does not come from the builder: it is
  // 100 equal bytes, with no sensible field in it.
  seeds["dat-files"] = PackArchive({
      {"SYSTEMAB.DAT", SystemDatBytes("C:\\FILES\\AB", "Area AB")},
      {"SYSTEM1.DAT", SystemDatBytes("C:\\FILES\\ONE", std::string(39, 'D'))},
      {"SYSTEMG.DAT", SystemDatBytes("C:\\FILES\\G", "Not hex")},
      {"SYSTEM2.DAT", std::string(100, '\xA5')},
      {"FILES/AB/", ""},
      {"FILES/ONE/", ""},
  });
  // SYSTEM01 and SYSTEM1 both come to number 1, the second with an empty path. The others try a
  // drive's root and a 42-character path, and DIR.BBS ends without a line end.
  seeds["one-number-twice"] = PackArchive({
      {"SYSTEM01.BBS", SystemBbsBytes("C:\\FILES\\FIRST")},
      {"SYSTEM1.BBS", SystemBbsBytes("")},
      {"SYSTEM2.BBS", SystemBbsBytes("C:\\")},
      {"SYSTEM3.BBS", SystemBbsBytes(std::string(42, 'P'))},
      {"SYSTEM01.DAT", SystemDatBytes("C:\\FILES\\FIRST", "First")},
      {"FILES/FIRST/DIR.BBS", "No line end"},
  });
}

void AreaListSeeds(Corpus& corpus) {
  auto& seeds = corpus["area_list"];
  // Covers both separators (blank and comma), a line that starts with a tab, an empty line, a path
  // without a description and a drive-relative path. The underscores matter: the target checks
  // that none is left in a description.
  seeds["areas"] = PackArchive({
      {"AREAS.LST", CrLfLines({"C:\\FILES\\UPLOADS New_uploads", "FILES/GAMES,Games_and_Puzzles", "\tblank first",
                               "", "C:\\FILES\\CD ", "D:\\NODRIVE x", "NOBLANK", "C:\\FILES\\UPLOADS a b c last_word",
                               "C: root", "C:FILES\\GAMES drive_relative"})},
      {"FILES/UPLOADS/", ""},
      {"FILES/GAMES/", ""},
      {"FILES/CD/", ""},
  });
  // LF, CR and CR LF each end a line in one file. The Ctrl-Z is kept in its own literal because
  // the "C" of the next path is a hex digit and would join the escape.
  seeds["line-ends"] = PackArchive({
      {"AREAS.LST", "C:\\FILES\\A one\nC:\\FILES\\B two\rC:\\FILES\\A " + std::string(300, 'x') +
                        "\r\n\x1a" + "C:\\FILES\\B after_the_end\r\n"},
      {"FILES/A/", ""},
      {"FILES/B/", ""},
  });
  std::vector<std::string> many;
  // 258 lines are two more than the 256 slots of the list's table. They all name the one directory
  // FILES, so only the number of lines is put to the test.
  for (int i = 1; i <= 258; ++i) many.push_back("FILES " + std::to_string(i));
  seeds["past-256"] = PackArchive({{"AREAS.LST", CrLfLines(many)}, {"FILES/", ""}});
}

void FilesBbsSeeds(Corpus& corpus) {
  auto& seeds = corpus["files_bbs"];
  // The listing and the directory differ in both directions: GONE.ZIP is listed but not on disk,
  // ORPHAN.TXT is on disk but not listed. "b.zip" differs from B.ZIP in case only, and C.ZIP has
  // neither description nor bytes.
  seeds["typical"] = PackArchive({
      {"FILES/AREA/FILES.BBS", FilesBbs({" Uploads of the week", "A.ZIP       First file", "b.zip Second file",
                                          "GONE.ZIP    Missing one", "-*-", "@ end of export", "C.ZIP"})},
      {"FILES/AREA/A.ZIP", "aaaa"},
      {"FILES/AREA/B.ZIP", "bb"},
      {"FILES/AREA/C.ZIP", ""},
      {"FILES/AREA/ORPHAN.TXT", "orphan"},
      {"FILES/AREA/DIR.BBS", DirBbsText("The area")},
  });
  // CrLfLines is used directly so that the listing has no Ctrl-Z, in line with EOF CHAR = F. A.ZIP
  // is listed twice in different case, and with ADOPT ALL = T the directory holds unlisted files,
  // one of them with blanks in its name.
  seeds["adopt-all-no-eof"] = PackArchive({
      {"FILES/AREA/FILES.BBS", CrLfLines({"A.ZIP one", "a.zip the same file again", "LONGFILENAME.ZIP long name",
                                           "TOOLONGNAMEWITHOUTBLANK"})},
      {"FILES/AREA/A.ZIP", "a"},
      {"FILES/AREA/NEW1.ZIP", "1"},
      {"FILES/AREA/new2.zip", "2"},
      {"FILES/AREA/long file name.txt", "not a DOS name"},
      {"karvel.cfg", CrLfLines({"ADOPT ALL = T", "EOF CHAR = F"})},
  });
  // Both limits are passed by one: four lines against 3 listing entries, and three files (A.ZIP,
  // E.ZIP and FILES.BBS itself) against 2 directory entries.
  seeds["limits"] = PackArchive({
      {"FILES/AREA/FILES.BBS", FilesBbs({"A.ZIP a", "B.ZIP b", "C.ZIP c", "D.ZIP d"})},
      {"FILES/AREA/A.ZIP", "a"},
      {"FILES/AREA/E.ZIP", "e"},
      {"karvel.cfg", CrLfLines({"MAX FBBS ENTRIES = 3", "MAX DIR ENTRIES = 2", "NO BAK = T"})},
  });
  // The length 9 keeps the NUL inside "N\0L.ZIP x". "AFTER" is a separate literal because its "A"
  // would extend \x1a. The far description starts at column 126, after 5 letters and 120 blanks,
  // and FILES.BAK already exists before the target writes the listing back.
  seeds["odd-lines"] = PackArchive({
      {"FILES/AREA/FILES.BBS", "A.ZIP\tTab, not a blank\r" + std::string(200, 'L') + "\nB.ZIP" +
                                   std::string(120, ' ') + "far description\r\n\r\n" + std::string("N\0L.ZIP x", 9) +
                                   "\r\n   \r\n" + kEsc + "[1mescape line\r\nC.ZIP  \r\n\x1a" + "AFTER.ZIP end\r\n"},
      {"FILES/AREA/B.ZIP", "b"},
      {"FILES/AREA/C.ZIP", "c"},
      {"FILES/AREA/FILES.BAK", "A.ZIP old\r\n"},
  });
  // FuzzTree::Write cuts a name part to 40 bytes, so the file of 255 n's lands on disk with 40,
  // while the 300 n's inside FILES.BBS stay as they are.
  seeds["long-names"] = PackArchive({
      {"FILES/AREA/FILES.BBS", FilesBbs({"LINUX-6.1.TAR.XZ the kernel", "GoldenAxe-Remix.zip   Remix",
                                         "gone.long.name missing", std::string(300, 'n') + " cut", "A.ZIP a"})},
      {"FILES/AREA/linux-6.1.tar.xz", "k"},
      {"FILES/AREA/GoldenAxe-Remix.zip", "g"},
      {"FILES/AREA/readme.first.txt", "r"},
      {"FILES/AREA/" + std::string(255, 'n'), "n"},
      {"FILES/AREA/A.ZIP", "a"},
      {"karvel.cfg", CrLfLines({"LONG NAMES = T", "ADOPT ALL = T"})},
  });
}

void RemoteKeySeeds(Corpus& corpus) {
  auto& seeds = corpus["remote_keys"];
  std::string every;
  for (const char* tail : {"[A", "[B", "[C", "[D", "[H", "[F", "[K", "[V", "[U", "[@", "[1~", "[2~", "[3~",
                           "[4~", "[5~", "[6~", "OP", "OQ", "OR", "OS", "[11~", "[12~", "[13~", "[14~", "[15~",
                           "[17~", "OA", "OB", "OC", "OD", "OH", "OF"}) {
    // The plain "k" before each sequence shows up in the keys if a decode takes too many or too
    // few bytes.
    every += "k" + kEsc + tail;
  }
  seeds["every-sequence"] = every;
  // Unknown sequences, a doubled ESC and a typed NUL pair, which needs its length of 2 to survive.
  // The end is an unfinished ESC [1, which a final decode gives back byte for byte.
  seeds["unfinished-and-odd"] =
      kEsc + "x" + kEsc + kEsc + "[A" + kEsc + "[Z" + kEsc + "[16~" + std::string("\0H", 2) + "\x7f\b\r" + kEsc + "[1";
  // 4094 letters plus ESC and "[" fill a read of 4096 bytes, so "5~" arrives with the next one.
  // Changing the count moves the break. The lone ESC at the end has nothing after it to complete
  // it.
  seeds["across-reads"] = std::string(4094, 'a') + kEsc + "[5~" + std::string(10, 'b') + kEsc;
  // A telnet client's commands and Enter: IAC WILL ECHO, IAC SB ... IAC SE
  // (with a doubled IAC inside), IAC IAC (the byte 255), IAC NOP, CR NUL;
  // then a subnegotiation cut by the end of a read.
  const std::string iac = "\xff";
  // "a", "b" and "c" are separate literals because they are hex digits and would join the escape
  // before them. The NUL after a CR is built by count, as a literal would lose it.
  seeds["telnet"] = iac + "\xfb\x01" + "a" + iac + "\xfa\x18" + "xterm" + iac + iac + iac + "\xf0" + "b" + iac + iac +
                    iac + "\xf1" + "c\r" + std::string(1, '\0') + "d\r\n" + kEsc + "[A" + std::string(4070, 'e') + iac +
                    "\xfa\x1f" + std::string(20, 'w') + iac + "\xf0" + "\r" + std::string(1, '\0');
  // Terminal answers that are strings (OSC to BEL and to ST, DCS, an 8-bit
  // APC, one past the bound), UTF-8 letters with C1 bytes inside, a key pair
  // with a scan code of 128 or more, and Enters split between reads.
  seeds["strings-and-letters"] = kEsc + "]11;rgb:0/0/0\x07" + "a" + kEsc + "P1$r0m" + kEsc + "\\" + "\x9f" + "G\x9c" +
                                 "\xd0\x90\xc3\xa9" + std::string("\0\x9d", 2) + "b" + kEsc + "]" +
                                 std::string(4100, 'o') + "\r" + std::string(4095, 'c') + "\r" + std::string("\0P", 2);
}

void LocalKeySeeds(Corpus& corpus) {
  auto& seeds = corpus["local_keys"];
  // A count byte of 0: no entry keys, so the rest is typed text. Without it the first typed byte
  // would be taken as the count; an "x" (120) gives 120 % 9 = 3 keys and eats part of the text.
  const std::string noEntryKeys(1, '\0');
  seeds["built-in-forms"] = noEntryKeys + kEsc + "[1;5D" + kEsc + "Od" + kEsc + "[[A" + kEsc + "n" + kEsc + "p" +
                            "\x7f" + kEsc + "[7~" + kEsc + "[8~" + kEsc + "[1;5" + "q";
  // Three keys of a terminfo entry: ESC [20~ as F6's scan code, a one-byte
  // Backspace of Ctrl-H, and ESC [1 (a prefix of built-in sequences).
  seeds["entry-keys"] = std::string("\x03", 1) + "\x04" + "[20~" + "\x40" + std::string(1, '\0') + "\x08" + "\x02" +
                        "[1" + "\x47" + kEsc + "[20~" + "\x08" + kEsc + "[1" + kEsc + "[1~" + kEsc + "[12";
  // The target removes the count byte first, so the typed text starts at the first "x": 4093 of
  // them and ESC [1 fill 4096 bytes, and ";5C" comes with the next read.
  seeds["across-reads"] = noEntryKeys + std::string(4093, 'x') + kEsc + "[1;5C" + kEsc;
}

// Archives of the kinds uploaders send, made by libarchive's writer, and
// their damaged forms.
void ArchiveSeeds(Corpus& corpus) {
  auto& seeds = corpus["archive_reader"];
  // Colour sequences, doubled blanks, two lines and a Ctrl-Z: the target checks that the single
  // line made of this has no control byte and at most 59 characters.
  const std::string diz = "\x1b[1;33mTETRIX\x1b[0m 2.1\r\n falling  blocks\r\n\x1a";
  // Besides ordinary members there is a directory, a name that climbs out with ".." and a link to
  // a path outside the archive; the reader must cope with them without writing anything.
  const std::vector<ArchivedFile> files = {
      {"TETRIX/", ""}, {"TETRIX/TETRIX.EXE", std::string(300, 'x')}, {"FILE_ID.DIZ", diz}, {"../x", "up"},
      {"LINK", "", 946684800, "/etc/passwd"}};
  seeds["zip"] = MakeArchive(ArchiveKind::Zip, files);
  seeds["zip-no-diz"] = MakeArchive(ArchiveKind::Zip, {{"README.TXT", "text"}});
  seeds["7z"] = MakeArchive(ArchiveKind::SevenZip, {{"file_id.diz", diz}, {"A.TXT", "a"}});
  // Another description name, DESC.SDI, behind the "./" prefix that tar members often carry.
  seeds["tar-gz-desc-sdi"] = MakeArchive(ArchiveKind::TarGz, {{"./DESC.SDI", "SDI"}, {"B", "b"}});
  seeds["zip-encrypted"] = MakeArchive(ArchiveKind::EncryptedZip, files);
  // The description comes after a larger member, and half the file is then cut off. A zip's
  // directory is closed by a record at the very end, so the cut form has lost at least that.
  const std::string whole = MakeArchive(ArchiveKind::Zip, {{"A", std::string(2000, 'a')}, {"FILE_ID.DIZ", diz}});
  seeds["zip-cut"] = whole.substr(0, whole.size() / 2);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_corpus DIR\n");
    return 2;
  }
  Corpus corpus;
  // Each function fills its own target's entry, so the order of these calls does not matter.
  ConfigSeeds(corpus);
  OptionSeeds(corpus);
  ShownTextSeeds(corpus);
  FidoSysSeeds(corpus);
  SystemFileSeeds(corpus);
  AreaListSeeds(corpus);
  FilesBbsSeeds(corpus);
  RemoteKeySeeds(corpus);
  LocalKeySeeds(corpus);
  ArchiveSeeds(corpus);
  for (const auto& [target, seeds] : corpus) {
    const fs::path dir = fs::path(argv[1]) / target;
    std::error_code error;
    // The error is not looked at here: if the directory is missing, opening the first seed in it
    // fails and is reported below.
    fs::create_directories(dir, error);
    for (const auto& [name, bytes] : seeds) {
      // Binary mode keeps CR LF, Ctrl-Z and NUL bytes as built.
      std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
      out << bytes;
      // Also true when the file could not be opened. The run stops at the first such seed with
      // status 1, and seeds written before it stay on disk.
      if (!out) {
        std::fprintf(stderr, "make_corpus: cannot write %s\n", (dir / name).c_str());
        return 1;
      }
    }
  }
  return 0;
}
