// Keys from a remote caller: the push-back slot, the ANSI and VT key
// sequences, and what happens when the caller is gone.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "records/settings.h"
#include "support/screen.h"
#include "term/terminal.h"
#include "term/terminal_factory.h"

namespace kvl {
namespace {

using test::CallerWentAway;
using test::RunWithKeys;

// The codes GetKey gives (at most 64) until the caller is gone.
std::string KeysUntilGone() {
  std::string got;
  for (int i = 0; i < 64; ++i) {
    uint8_t key = GetKey();
    if (CallerWentAway()) break;
    got += static_cast<char>(key);
  }
  return got;
}

// The codes GetKey gives for `keys` until the caller is gone.
std::string KeysRead(std::string_view keys) {
  std::string got;
  RunWithKeys(keys, [&] { got = KeysUntilGone(); });
  return got;
}

TEST(RemoteKeysTest, KeyWaitingKeepsTheKeyForGetKey) {
  RunWithKeys("ab", [] {
    EXPECT_TRUE(KeyWaiting());
    EXPECT_TRUE(KeyWaiting());  // no second key is read
    EXPECT_EQ(GetKey(), 'a');
    EXPECT_TRUE(KeyWaiting());
    EXPECT_EQ(GetKey(), 'b');
    EXPECT_FALSE(CallerWentAway());
  });
}

TEST(RemoteKeysTest, CallerSequencesBecomePcKeyPairs) {
  const std::string esc = "\x1b";
  struct Case {
    std::string sent;
    std::string got;
  } cases[] = {
      {esc + "[A", test::kUp},         {esc + "[B", test::kDown},      {esc + "[C", test::kRight},
      {esc + "[D", test::kLeft},       {esc + "[H", test::kHome},      {esc + "[F", test::kEnd},
      {esc + "[K", test::kEnd},        {esc + "[V", test::kPgUp},      {esc + "[U", test::kPgDn},
      {esc + "[@", test::kIns},        {esc + "[1~", test::kHome},     {esc + "[2~", test::kIns},
      {esc + "[3~", test::kDel},       {esc + "[4~", test::kEnd},      {esc + "[5~", test::kPgUp},
      {esc + "[6~", test::kPgDn},      {esc + "OP", test::kF1},        {esc + "OQ", test::kF2},
      {esc + "OR", test::kF3},         {esc + "OS", test::kF4},        {esc + "[11~", test::kF1},
      {esc + "[12~", test::kF2},       {esc + "[13~", test::kF3},      {esc + "[14~", test::kF4},
      {esc + "[15~", test::kF5},       {esc + "[17~", test::kF6},      {esc + "OA", test::kUp},
      {esc + "OB", test::kDown},       {esc + "OC", test::kRight},     {esc + "OD", test::kLeft},
      {esc + "OH", test::kHome},       {esc + "OF", test::kEnd},
      // Sequences in a stream of ordinary keys.
      {"a" + esc + "[Bb", "a" + test::kDown + "b"},
      {esc + "[A" + esc + "[A", test::kUp + test::kUp},
      // xterm's modified forms: Ctrl-Left and Ctrl-Right, and the others as
      // the key without its modifier.
      {esc + "[1;5D", test::Ext(115)}, {esc + "[1;5C", test::Ext(116)},
      {esc + "[1;2A", test::kUp},      {esc + "[1;3D", test::kLeft},   {esc + "[1;6D", test::kLeft},
      {esc + "[1;5H", test::kHome},    {esc + "[1;2F", test::kEnd},    {esc + "[1;2P", test::kF1},
      {esc + "[1;5S", test::kF4},      {esc + "[5;5~", test::kPgUp},   {esc + "[3;2~", test::kDel},
      {esc + "[15;2~", test::kF5},     {esc + "[1;5Dx", test::Ext(115) + "x"},
      // Any other complete sequence is dropped whole: unknown keys (Shift-Tab,
      // F7, the console's F1) and terminals' answers (cursor position, device
      // attributes, focus, bracketed paste).
      {esc + "[Z", ""},                {esc + "[16~", ""},             {esc + "[18~", ""},
      {esc + "[[A", ""},               {esc + "[12;40R", ""},          {esc + "[?1;2c", ""},
      {esc + "[>0;95;0c", ""},         {esc + "[I", ""},               {esc + "[200~", ""},
      {esc + "[1;5;2A", ""},           {esc + "[2;5u", ""},            {esc + "Ox", ""},
      {"a" + esc + "[24;1Rb", "ab"},   {esc + "[?1;2c" + esc + "[A", test::kUp},
      // Everything else arrives byte for byte: a lone ESC, ESC and a key that
      // starts no sequence, and what is left unfinished.
      {esc + "x", "\x1bx"},
      {esc, "\x1b"},
      {esc + esc + "[A", "\x1b" + test::kUp},
      {esc + "[1", "\x1b[1"},
      {esc + "[12;4", "\x1b[12;4"},
      {esc + "O", "\x1bO"},
      {std::string("\0H", 2), test::kUp},  // a pair the caller sends itself
      // Terminal answers that are strings are dropped whole: OSC to BEL or ST,
      // DCS, APC, PM and SOS to ST, in their 7-bit and 8-bit forms.
      {"a" + esc + "]11;rgb:0000/0000/0000\x07" "b", "ab"},
      {esc + "]10;?" + esc + "\\R", "R"},
      {esc + "P1$r0m" + esc + "\\x", "x"},
      {esc + "_Gi=1;OK" + esc + "\\" + esc + "[A", test::kUp},
      {esc + "^private" + esc + "\\y", "y"},
      {esc + "Xstring" + esc + "\\z", "z"},
      {"\x9d" "0;title\x9c" "k", "k"},
      {"\x90" "1+r\x9c" "\x9f" "apc\x07" "\x9e" "pm\x9c" "\x98" "sos\x9c" "m", "m"},
      // One cut off by the end of the input is dropped too.
      {esc + "]52;c;cmVuYW1l", ""},
      // A string longer than the bound ends there; what follows is keys.
      // (4 KiB with its ESC ]).
      {esc + "]" + std::string(4100, 'r') + "\x07", std::string(6, 'r') + "\x07"},
      // UTF-8 letters arrive as their bytes, even when one of them is a C1
      // code (the second byte of Cyrillic A is 0x90, DCS).
      {"\xd0\x90" "b", "\xd0\x90" "b"},
      {"\xc3\xa9\xe2\x82\xac", "\xc3\xa9\xe2\x82\xac"},
      // So do a PC key pair's scan codes of 128 and more (Alt-Right is 157).
      {std::string("\0\x9d", 2) + "q", std::string("\0\x9d", 2) + "q"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KeysRead(c.sent), c.got) << "sent " << testing::PrintToString(c.sent);
  }
}

// The codes GetKey gives when the caller's bytes come in these reads, one
// after the other, before the link closes. Each piece is read on its own.
std::string KeysReadInPieces(const std::vector<std::string>& pieces) {
  std::string got;
  test::RunWithKeyReads(pieces, [&] { got = KeysUntilGone(); });
  return got;
}

// A caller's Backspace (127), a telnet client's Enter (CR NUL) and the
// commands of a telnet client on a raw socket.
TEST(RemoteKeysTest, DelCrNulAndTelnetCommands) {
  using namespace std::string_literals;
  struct Case {
    std::vector<std::string> pieces;
    std::string got;
  } cases[] = {
      {{"\x7f"}, "\b"},
      {{"min\x7f\x7fx"}, "min\b\bx"},
      {{"\r\0"s}, "\r"},
      {{"2\r\0Q"s}, "2\rQ"},           // not NUL and Q, the PgDn pair
      {{"\r\0\0H"s}, "\r" + test::kUp},  // only the NUL right after the CR
      {{"\r\r\0\r"s}, "\r\r\r"},
      {{"a\0Hb"s}, "a" + test::kUp + "b"},
      // A telnet Enter comes in one write, so in one read; the network may
      // split it, and then the NUL is the whole of the next read. A NUL that
      // starts a later read with a byte behind it is a PC key pair: a
      // doorway-mode terminal's key, typed after the Enter.
      {{"\r", "\0"s}, "\r"},
      {{"\r", "\0"s, "\0H"s}, "\r" + test::kUp},
      {{"\r\0"s, "\0Q"s}, "\r" + test::kPgDn},
      {{"\r", "\0Q"s}, "\r" + test::kPgDn},
      {{"1\r", "\0P"s}, "1\r" + test::kDown},
      {{"\r", "\0O"s, "\0G"s, "\0S"s, "\0K"s}, "\r" + test::kEnd + test::kHome + test::kDel + test::kLeft},
      {{"\r", "\0P"s "\0P"s}, "\r" + test::kDown + test::kDown},
      // Negotiation: DO SUPPRESS-GO-AHEAD, DO ECHO (Ctrl-A would adopt).
      {{"\xff\xfd\x03\xff\xfd\x01"}, ""},
      {{"a\xff\xfb\x18\xff\xfc\x01" "b"}, "ab"},
      // Subnegotiations: terminal type, window size (with a doubled 255).
      {{"\xff\xfa\x18\0ANSI\xff\xf0z"s}, "z"},
      {{"\xff\xfa\x1f\0\xff\xff\0\x19\xff\xf0q"s}, "q"},
      // IAC IAC is the byte 255; other commands (NOP, IP, AYT) go.
      {{"\xff\xff"}, "\xff"},
      {{"\xff\xf1x\xff\xf4\xff\xf6y"}, "xy"},
      // A command cut between reads.
      {{"\xff", "\xfd\x01k"}, "k"},
      {{"\xff\xfd", "\x01k"}, "k"},
      {{"\xff\xfa\x18", "\0AN"s, "SI\xff", "\xf0k"}, "k"},
      {{"\xff", "\xff"}, "\xff"},
      // A command between CR and NUL: in one read the NUL is still the
      // Enter's, in a later read with a byte behind it a key pair's.
      {{"\r\xff\xf1\0!"s}, "\r!"},
      // CR LF, a telnet client's Enter in line mode (and the NVT newline), by
      // the same rule; a lone LF is the key 10.
      {{"\r\n"}, "\r"},
      {{"zz\r\nQ"}, "zz\rQ"},
      {{"\r", "\n"}, "\r"},
      {{"\r", "\nx"}, "\r\nx"},
      {{"\n"}, "\n"},
      {{"a\n\n"}, "a\n\n"},
      // A subnegotiation without its IAC SE ends after 4 KiB (with its IAC
      // SB).
      {{"\xff\xfa\x18" + std::string(4093, 'x'), "ok"}, "ok"},
      {{"\xff\xfa\x18" + std::string(4000, 'x'), std::string(100, 'x')}, std::string(7, 'x')},
      {{"\r\xff", "\xf1\0!"s}, "\r" + std::string("\0!", 2)},
      {{"\r", "\xff\xf1", "\0"s}, "\r"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KeysReadInPieces(c.pieces), c.got) << testing::PrintToString(c.pieces);
  }
}

TEST(RemoteKeysTest, KeyWaitingSeesADecodedPairAsOneWaitingKey) {
  RunWithKeys("\x1b[A", [] {
    EXPECT_TRUE(KeyWaiting());
    EXPECT_EQ(GetKey(), 0);
    EXPECT_TRUE(KeyWaiting());
    EXPECT_EQ(GetKey(), 72);
  });
}

// A lone ESC on a link that stays open is Escape once the short wait for a
// sequence is over; the next key is its own.
TEST(RemoteKeysTest, LoneEscapeOnAnOpenLinkIsEscape) {
  int keys[2];
  ASSERT_EQ(pipe(keys), 0);
  int out = open("/dev/null", O_WRONLY);
  ASSERT_EQ(write(keys[1], "\x1b", 1), 1);
  {
    auto terminal = MakeRemoteTerminal(keys[0], out);
    EXPECT_EQ(terminal->GetKey(), 27);
    ASSERT_EQ(write(keys[1], "[A", 2), 2);
    EXPECT_EQ(terminal->GetKey(), '[');
    EXPECT_EQ(terminal->GetKey(), 'A');
  }
  close(keys[0]);
  close(keys[1]);
  close(out);
}

TEST(RemoteKeysTest, EndOfInputReportsTheCallerGoneOnceAndGivesEscape) {
  static int reports = 0;
  reports = 0;
  std::string out = RunWithKeys("k", [] {
    SetCallerGoneHandler([] { ++reports; });
    EXPECT_EQ(GetKey(), 'k');
    Write("seen");
    EXPECT_EQ(GetKey(), 27);  // does not block: the link is at its end
    EXPECT_TRUE(CallerGone());
    EXPECT_EQ(GetKey(), 27);
    EXPECT_FALSE(KeyWaiting());
    Write("dropped");
  });
  EXPECT_EQ(reports, 1);
  EXPECT_EQ(out, "seen");  // output after the caller left goes nowhere
  EXPECT_FALSE(CallerGone());  // the harness put the state back
}

TEST(RemoteKeysTest, KeyWaitingAtEndOfInputReportsTheCallerGone) {
  RunWithKeys("", [] {
    EXPECT_FALSE(KeyWaiting());
    EXPECT_TRUE(CallerWentAway());
    EXPECT_EQ(GetKey(), 27);
  });
}

TEST(RemoteKeysTest, BrokenOutputLinkIsACallerGone) {
  int keys[2], link[2];
  ASSERT_EQ(pipe(keys), 0);
  ASSERT_EQ(pipe(link), 0);
  close(link[0]);  // the caller hung up: writes fail with EPIPE
  static bool reported = false;
  reported = false;
  CallerGoneHandler before = GetCallerGoneHandler();
  SetCallerGoneHandler([] { reported = true; });
  std::unique_ptr<Terminal> previous = SwapTerminal(MakeRemoteTerminal(keys[0], link[1]));
  Write("hello");
  ActiveTerminal().Flush();  // survives SIGPIPE
  EXPECT_TRUE(reported);
  EXPECT_TRUE(CallerGone());
  EXPECT_EQ(GetKey(), 27);  // no wait on a link that is gone
  SwapTerminal(std::move(previous)).reset();
  SetCallerGoneHandler(before);
  close(keys[0]);
  close(keys[1]);
  close(link[1]);
}

// Output is on the wire before every key poll and key read, also when the
// key was typed ahead and no wait is needed.
TEST(RemoteKeysTest, OutputGoesOutBeforeEveryKeyPollAndRead) {
  int keys[2], link[2];
  ASSERT_EQ(pipe(keys), 0);
  ASSERT_EQ(pipe2(link, O_NONBLOCK), 0);
  ASSERT_EQ(write(keys[1], "abc", 3), 3);
  auto sent = [&] {
    std::string out;
    char buffer[256];
    ssize_t n;
    while ((n = read(link[0], buffer, sizeof buffer)) > 0) out.append(buffer, static_cast<std::size_t>(n));
    return out;
  };
  {
    auto terminal = MakeRemoteTerminal(keys[0], link[1]);
    EXPECT_EQ(terminal->GetKey(), 'a');  // b and c are read with it
    terminal->Write("prompt");
    EXPECT_TRUE(terminal->KeyWaiting());
    EXPECT_EQ(sent(), "prompt");
    terminal->Write("next");
    EXPECT_EQ(terminal->GetKey(), 'b');
    EXPECT_EQ(sent(), "next");
    terminal->GotoXY(1, 24);
    EXPECT_EQ(terminal->GetKey(), 'c');
    EXPECT_EQ(sent(), "\x1b[24;1H");
  }
  for (int fd : {keys[0], keys[1], link[0], link[1]}) close(fd);
}

// The key wait tells KVL_KEYWAIT_FD that it is about to block; a helper
// thread answers that signal with the key.
TEST(RemoteKeysTest, KeyWaitIsSignalledBeforeBlocking) {
  int keys[2], sync[2];
  ASSERT_EQ(pipe(keys), 0);
  ASSERT_EQ(pipe(sync), 0);
  int out = open("/dev/null", O_WRONLY);
  setenv("KVL_KEYWAIT_FD", std::to_string(sync[1]).c_str(), 1);
  auto terminal = MakeRemoteTerminal(keys[0], out);
  unsetenv("KVL_KEYWAIT_FD");
  std::thread caller([&] {
    char byte;
    ASSERT_EQ(read(sync[0], &byte, 1), 1);
    ASSERT_EQ(write(keys[1], "z", 1), 1);
  });
  EXPECT_EQ(terminal->GetKey(), 'z');
  caller.join();
  terminal.reset();
  for (int fd : {keys[0], keys[1], sync[0], sync[1], out}) close(fd);
}

// SIGHUP while the program waits for a key: the wait ends with the caller
// gone. Runs in a child process so that the signal stays there.
TEST(RemoteKeysTest, HangupSignalEndsTheKeyWait) {
  int keys[2], sync[2];
  ASSERT_EQ(pipe(keys), 0);
  ASSERT_EQ(pipe(sync), 0);
  std::fflush(nullptr);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    int out = open("/dev/null", O_WRONLY);
    setenv("KVL_KEYWAIT_FD", std::to_string(sync[1]).c_str(), 1);
    UseTerminal(MakeRemoteTerminal(keys[0], out));
    SetCallerGoneHandler([] { _exit(20); });
    GetKey();
    _exit(1);
  }
  close(sync[1]);
  char byte;
  ASSERT_EQ(read(sync[0], &byte, 1), 1);  // the child is in its key wait
  kill(child, SIGHUP);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 20);
  for (int fd : {keys[0], keys[1], sync[0]}) close(fd);
}

}  // namespace
}  // namespace kvl
