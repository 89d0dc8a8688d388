// What an installation brings: the manual page (rendered by man(1) without
// a warning, naming every switch, karvel.cfg keyword and exit code of the
// README), the example karvel.cfg, `make install` with DESTDIR and its
// undoing, and the Debian package installed by dpkg into a scratch root and
// checked by lintian; modes and a stripped program whatever the umask.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "records/config_file.h"
#include "records/settings.h"
#include "records/settings_text.h"
#include "support/temp_bbs.h"

namespace kvl::test {
namespace {

namespace fs = std::filesystem;

const std::string kSource = KARVEL_SOURCE_DIR;
const std::string kBuild = KVL_BUILD_DIR;

// True in the builds of make asan and make fuzz: packaging/hardening.cmake
// leaves the C library's checked functions out of them.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitizedBuild = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitizedBuild = true;
#else
constexpr bool kSanitizedBuild = false;
#endif
#else
constexpr bool kSanitizedBuild = false;
#endif

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

struct CommandResult {
  int status = -1;
  std::string output;  // standard output and standard error
};

CommandResult Shell(const std::string& command) {
  CommandResult result;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return result;
  char buffer[4096];
  std::size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, n);
  const int status = pclose(pipe);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

bool HaveCommand(const std::string& name) { return Shell("command -v " + name).status == 0; }

// Whether readelf's symbols name one of the C library's checked functions
// (__memcpy_chk@...), the stack protector's __stack_chk_fail not counted.
bool NamesACheckedFunction(const std::string& symbols) {
  for (std::size_t end = symbols.find("_chk@"); end != std::string::npos; end = symbols.find("_chk@", end + 1)) {
    std::size_t start = end;
    while (start > 0 && std::islower(static_cast<unsigned char>(symbols[start - 1])) != 0) --start;
    if (start >= 2 && start < end && symbols.compare(start - 2, 2, "__") == 0 &&
        symbols.compare(start, 5, "stack") != 0) {
      return true;
    }
  }
  return false;
}

// Whether lintian's output has a line tagged E: or W:.
bool HasErrorOrWarningTag(const std::string& output) {
  std::istringstream lines(output);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.rfind("E: ", 0) == 0 || line.rfind("W: ", 0) == 0) return true;
  }
  return false;
}

// The manual page as man(1) shows it, every run of blanks and line ends made
// one blank, so that a name broken over two lines is still found.
std::string RenderedManPage(const std::string& page, std::string* warnings = nullptr) {
  const std::string errors = kBuild + "/man-warnings.txt";
  const CommandResult run =
      Shell("LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l '" + page + "' 2>'" + errors + "'");
  if (warnings != nullptr) *warnings = ReadText(errors);
  fs::remove(errors);
  std::string collapsed;
  for (const char c : run.output) {
    const bool blank = std::isspace(static_cast<unsigned char>(c)) != 0;
    if (!blank) {
      collapsed += c;
    } else if (collapsed.empty() || collapsed.back() != ' ') {
      collapsed += ' ';
    }
  }
  return collapsed;
}

// The names in the first column of the README's first table after the
// heading: the backquoted ones, or the whole cell when nothing is quoted.
std::vector<std::string> FirstColumnOf(const std::string& readme, const std::string& heading) {
  std::vector<std::string> names;
  std::size_t at = readme.find("\n## " + heading + "\n");
  if (at == std::string::npos) return names;
  std::istringstream lines(readme.substr(at + 1));
  std::string line;
  bool inTable = false;
  std::getline(lines, line);  // the heading
  while (std::getline(lines, line)) {
    if (line.rfind("## ", 0) == 0) break;
    if (line.rfind("|", 0) != 0) {
      if (inTable) break;
      continue;
    }
    const bool header = !inTable;
    inTable = true;
    const std::string cell = line.substr(1, line.find('|', 1) - 1);
    if (header || cell.find("---") != std::string::npos) continue;
    bool any = false;
    for (std::size_t open = cell.find('`'); open != std::string::npos; open = cell.find('`', open)) {
      const std::size_t close = cell.find('`', open + 1);
      if (close == std::string::npos) break;
      if (close > open + 1) {
        names.push_back(cell.substr(open + 1, close - open - 1));
        any = true;
      }
      open = close + 1;
    }
    if (!any) {
      const std::size_t first = cell.find_first_not_of(' ');
      const std::size_t last = cell.find_last_not_of(' ');
      if (first != std::string::npos) names.push_back(cell.substr(first, last - first + 1));
    }
  }
  return names;
}

class ManPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HaveCommand("man")) GTEST_SKIP() << "man(1) is not installed (the man-db package)";
  }
};

TEST_F(ManPageTest, RendersWithoutAWarning) {
  std::string warnings;
  const std::string page = RenderedManPage(kSource + "/man/karvel.1", &warnings);
  EXPECT_EQ(warnings, "");
  for (const char* section : {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "ENVIRONMENT", "FILES",
                              "EXIT STATUS", "EXAMPLES"}) {
    EXPECT_NE(page.find(std::string(" ") + section + " "), std::string::npos) << section;
  }
}

TEST_F(ManPageTest, NamesEverySwitchKeywordAndExitCodeOfTheReadme) {
  const std::string readme = ReadText(kSource + "/README.md");
  const std::string page = RenderedManPage(kSource + "/man/karvel.1");
  const std::string options = page.substr(page.find(" OPTIONS "), page.find(" ENVIRONMENT ") - page.find(" OPTIONS "));
  const std::string files = page.substr(page.find(" FILES "), page.find(" EXIT STATUS ") - page.find(" FILES "));
  const std::string exits = page.substr(page.find(" EXIT STATUS "), page.find(" EXAMPLES ") - page.find(" EXIT STATUS "));

  const std::vector<std::string> switches = FirstColumnOf(readme, "Command line");
  ASSERT_EQ(switches.size(), 11u);
  for (const std::string& letter : switches) {
    EXPECT_NE(options.find(" " + letter + " "), std::string::npos) << "switch " << letter;
  }
  for (const char* option : {"--help", "--version", "--quiet", "--check"}) {
    EXPECT_NE(options.find(option), std::string::npos) << option;
    EXPECT_NE(readme.find(option), std::string::npos) << option << " is not in the README";
  }

  // The README's keywords, and every keyword the program knows.
  std::vector<std::string> keywords = FirstColumnOf(readme, "karvel.cfg");
  ASSERT_GE(keywords.size(), 14u);
  for (const std::string& keyword : ConfigKeywordNames()) keywords.push_back(keyword);
  for (const std::string& keyword : keywords) {
    EXPECT_NE(files.find(keyword), std::string::npos) << "keyword " << keyword;
  }

  const std::vector<std::string> codes = FirstColumnOf(readme, "Exit codes");
  ASSERT_GE(codes.size(), 12u);
  for (const std::string& code : codes) {
    EXPECT_NE(exits.find(" " + code + " "), std::string::npos) << "exit code " << code;
  }
}

TEST(ExampleConfigTest, EveryKeywordStandsCommentedWithItsBuiltInValue) {
  const std::string text = ReadText(kSource + "/examples/karvel.cfg");
  std::istringstream lines(text);
  std::string line;
  Settings asShipped;
  Settings uncommented;
  std::set<std::string> shown;
  const std::vector<std::string> names = ConfigKeywordNames();
  while (std::getline(lines, line)) {
    ASSERT_TRUE(line.empty() || line[0] == ';') << "not a comment: " << line;
    EXPECT_LE(line.size(), 80u) << line;
    ApplyConfigLine(line, asShipped);
    // ";KEYWORD = value": without its ";" the line counts and sets the value
    // the program has built in.
    for (const std::string& name : names) {
      if (line.rfind(";" + name + " =", 0) != 0) continue;
      const std::string setting = line.substr(1);
      EXPECT_EQ(IgnoredConfigLineReason(setting), "") << setting;
      ApplyConfigLine(setting, uncommented);
      shown.insert(name);
    }
  }
  EXPECT_EQ(SettingsText(asShipped), SettingsText(Settings{})) << "the file as shipped changes nothing";
  EXPECT_EQ(SettingsText(uncommented), SettingsText(Settings{})) << "a value differs from the built-in one";
  for (const std::string& name : names) EXPECT_TRUE(shown.count(name)) << name << " is missing";
}

// Every mode below root: directories 0755, the program 0755, other files
// 0644 (what a umask of 000 must not change). Empty when all are so.
std::string WrongModes(const std::string& root) {
  std::string wrong;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
    const auto mode = static_cast<unsigned>(fs::symlink_status(entry.path()).permissions()) & 07777;
    const bool program = entry.path().filename() == "karvel" && entry.path().parent_path().filename() == "bin";
    const unsigned wanted = entry.is_directory() || program ? 0755 : 0644;
    if (mode != wanted) wrong += entry.path().string() + " " + std::to_string(mode) + "\n";
  }
  return wrong;
}

// The sections of an ELF file as readelf lists them.
std::string SectionsOf(const std::string& file) { return Shell("readelf -S --wide '" + file + "'").output; }

// `make install` with DESTDIR and PREFIX (under a umask that would make
// everything writable by all) puts the program, stripped, the manual page,
// the documents and the example in place with the usual modes, and the
// program runs from there; `make uninstall` (tools/uninstall) takes every
// file away again.
TEST(InstallTest, InstallWithDestdirAndUninstall) {
  TempBbs scratch;
  const std::string root = scratch.Root() + "/dest";
  const CommandResult install = Shell("umask 000 && make -s -C '" + kSource + "' install BUILD='" + kBuild +
                                      "' DESTDIR='" + root + "' PREFIX=/opt/x");
  ASSERT_EQ(install.status, 0) << install.output;
  for (const char* file : {"bin/karvel", "share/man/man1/karvel.1.gz", "share/doc/karvel/README.md",
                           "share/doc/karvel/docs/door.md", "share/doc/karvel/docs/architecture.md",
                           "share/doc/karvel/examples/karvel.cfg", "share/doc/karvel/copyright",
                           "share/doc/karvel/changelog.gz"}) {
    EXPECT_TRUE(fs::exists(root + "/opt/x/" + file)) << file;
  }
  EXPECT_EQ(WrongModes(root), "");
  const CommandResult version = Shell("'" + root + "/opt/x/bin/karvel' --version");
  EXPECT_EQ(version.output, "KARVEL Version 5.10\n");
  EXPECT_EQ(version.status, 0);
  // Stripped when installed; the build directory's program keeps its debug
  // symbols.
  EXPECT_EQ(SectionsOf(root + "/opt/x/bin/karvel").find(".debug_info"), std::string::npos);
  EXPECT_EQ(SectionsOf(root + "/opt/x/bin/karvel").find(".symtab"), std::string::npos);
  EXPECT_NE(SectionsOf(KARVEL_BINARY).find(".debug_info"), std::string::npos);
  // Built hardened: position-independent, relocations bound at start and
  // read-only after, the C library's checked functions (but in a sanitized
  // build, where AddressSanitizer replaces those functions with its own).
  const std::string dynamic = Shell("readelf -d -l --dyn-syms --wide '" + root + "/opt/x/bin/karvel'").output;
  for (const char* mark : {"BIND_NOW", "Flags: NOW PIE", "GNU_RELRO", "__stack_chk_fail"}) {
    EXPECT_NE(dynamic.find(mark), std::string::npos) << mark;
  }
  if (!kSanitizedBuild) {
    EXPECT_TRUE(NamesACheckedFunction(dynamic)) << "no checked function";
  }

  const CommandResult uninstall = Shell("'" + kSource + "/tools/uninstall' '" + kBuild + "' /opt/x '" + root + "'");
  ASSERT_EQ(uninstall.status, 0) << uninstall.output;
  for (const char* gone : {"bin/karvel", "share/man/man1/karvel.1.gz", "share/doc/karvel"}) {
    EXPECT_FALSE(fs::exists(root + "/opt/x/" + gone)) << gone;
  }
}

// The Debian package made from this build directory under a umask of 000,
// in out; its path, or empty (why in `output`).
std::string BuildPackage(const std::string& out, std::string& output) {
  const CommandResult pack =
      Shell("umask 000 && '" KVL_CPACK "' -G DEB --config '" + kBuild + "/CPackConfig.cmake' -B '" + out + "'");
  output = pack.output;
  std::string architecture = Shell("dpkg --print-architecture").output;
  if (!architecture.empty()) architecture.pop_back();
  const std::string package = out + "/karvel_5.10_" + architecture + ".deb";
  return pack.status == 0 && fs::exists(package) ? package : "";
}

// The Debian package: its runtime dependencies (the libraries the program
// links, all of them present on this system, which runs it), and the
// package installed by dpkg into a scratch root, run from there and removed
// again. The scratch root has no C library of its own, so dpkg is told not to
// look for the dependencies there.
TEST(PackageTest, TheDebianPackageInstallsIntoAScratchRootAndRuns) {
  if (!HaveCommand("dpkg") || !HaveCommand("dpkg-shlibdeps")) {
    GTEST_SKIP() << "dpkg and dpkg-shlibdeps are needed (the dpkg-dev package)";
  }
  TempBbs scratch;
  const std::string root = scratch.Root() + "/root";
  std::string output;
  const std::string package = BuildPackage(scratch.Root() + "/out", output);
  ASSERT_NE(package, "") << output;
  // The modes inside the package, as a umask of 000 must not change them.
  const CommandResult contents = Shell("dpkg-deb -c '" + package + "'");
  ASSERT_EQ(contents.status, 0) << contents.output;
  std::istringstream listing(contents.output);
  for (std::string line; std::getline(listing, line);) {
    const std::string mode = line.substr(0, 10);
    if (line.find("./usr/bin/karvel") != std::string::npos) {
      EXPECT_EQ(mode, "-rwxr-xr-x") << line;
    } else {
      EXPECT_EQ(mode, line[0] == 'd' ? "drwxr-xr-x" : "-rw-r--r--") << line;
    }
  }

  const std::string depends = Shell("dpkg-deb -f '" + package + "' Depends").output;
  for (const char* library : {"libc6", "libstdc++6", "libtinfo6", "libarchive13"}) {
    EXPECT_NE(depends.find(library), std::string::npos) << depends;
  }
  EXPECT_EQ(depends.find("libvterm"), std::string::npos) << "libvterm is for the tests only";
  for (const std::string name : {"libc6", "libstdc++6", "libtinfo6"}) {
    EXPECT_EQ(Shell("dpkg-query -W -f='${Status}' " + name + " | grep -q 'install ok installed'").status, 0)
        << name;
  }

  fs::create_directories(root + "/var/lib/dpkg/info");
  fs::create_directories(root + "/var/lib/dpkg/updates");
  std::ofstream(root + "/var/lib/dpkg/status").close();
  const std::string dpkg = "dpkg --root='" + root + "' --log=/dev/null --force-depends ";
  const CommandResult install = Shell(dpkg + "-i '" + package + "'");
  ASSERT_EQ(install.status, 0) << install.output;
  EXPECT_NE(Shell(dpkg + "-s karvel").output.find("Status: install ok installed"), std::string::npos);
  const CommandResult version = Shell("'" + root + "/usr/bin/karvel' --version");
  EXPECT_EQ(version.output, "KARVEL Version 5.10\n");
  EXPECT_TRUE(fs::exists(root + "/usr/share/doc/karvel/examples/karvel.cfg"));
  EXPECT_TRUE(fs::exists(root + "/usr/share/doc/karvel/docs/door.md"));
  EXPECT_NE(ReadText(root + "/usr/share/doc/karvel/copyright").find("Copyright: "), std::string::npos);
  EXPECT_TRUE(fs::exists(root + "/usr/share/doc/karvel/changelog.gz"));
  EXPECT_EQ(SectionsOf(root + "/usr/bin/karvel").find(".debug_info"), std::string::npos);
  if (HaveCommand("man")) {
    std::string warnings;
    const std::string page = RenderedManPage(root + "/usr/share/man/man1/karvel.1.gz", &warnings);
    EXPECT_EQ(warnings, "");
    EXPECT_NE(page.find("karvel - keep the FILES.BBS catalogues"), std::string::npos);
  }

  ASSERT_EQ(Shell(dpkg + "-r karvel").status, 0);
  EXPECT_FALSE(fs::exists(root + "/usr/bin/karvel"));
  EXPECT_FALSE(fs::exists(root + "/usr/share/man/man1/karvel.1.gz"));
}

// lintian, Debian's package checker, finds no error and no warning in the
// package. Tags for what a package built by its user cannot have (a signed
// source, a bug tracker) are at most informational.
TEST(PackageTest, LintianFindsNothingToMend) {
  if (!HaveCommand("lintian")) GTEST_SKIP() << "lintian is not installed (make package installs it)";
  TempBbs scratch;
  std::string output;
  const std::string package = BuildPackage(scratch.Root() + "/out", output);
  ASSERT_NE(package, "") << output;
  const CommandResult lint = Shell("lintian --fail-on error,warning '" + package + "'");
  EXPECT_EQ(lint.status, 0) << lint.output;
  EXPECT_FALSE(HasErrorOrWarningTag(lint.output)) << lint.output;
}

}  // namespace
}  // namespace kvl::test
