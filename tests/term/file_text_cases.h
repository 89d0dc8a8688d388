// Texts from files with the control sequences uploaders put in them, and
// what a terminal, local or remote, is sent for each: colour codes pass,
// every other ESC and every other control byte is shown as ".". Shared by
// the remote and the local tests.
#pragma once

#include <string>
#include <vector>

namespace kvl::test {

struct FileTextCase {
  std::string text;
  std::string sent;
};

inline std::vector<FileTextCase> FileTextCases() {
  return {
      {"plain text", "plain text"},
      // Colour sequences: ESC [, digits and ";", m.
      {"\x1b[31mred\x1b[0m", "\x1b[31mred\x1b[0m"},
      {"\x1b[1;33;44mX\x1b[m", "\x1b[1;33;44mX\x1b[m"},
      {"\x1b[38;5;196mX", "\x1b[38;5;196mX"},
      // Title, clipboard, hyperlink, device control.
      {"a\x1b]0;TITLE\x07z", "a.]0;TITLE.z"},
      {"\x1b]2;TITLE\x1b\\", ".]2;TITLE.\\"},
      {"\x1b]52;c;cm0gLXJm\x07", ".]52;c;cm0gLXJm."},
      {"\x1b]8;;http://x/\x1b\\link\x1b]8;;\x1b\\", ".]8;;http://x/.\\link.]8;;.\\"},
      {"\x1bP+q544e\x1b\\", ".P+q544e.\\"},
      // Report requests, whose answers would come back as keys.
      {"\x1b[6n", ".[6n"},
      {"\x1b[c", ".[c"},
      {"\x1b[>c", ".[>c"},
      {"\x1b[21t", ".[21t"},
      // Screen and mode changes.
      {"\x1b[2J\x1b[H", ".[2J.[H"},
      {"\x1b[?1049h", ".[?1049h"},
      {"\x1b" "c", ".c"},
      {"\x1b(0lqk", ".(0lqk"},
      {"\x1b[38:5:196mX", ".[38:5:196mX"},
      // A colour sequence cut short, a lone ESC, ESC before a colour.
      {"cut \x1b[31", "cut .[31"},
      {"\x1b[3\x1b[32mok", ".[3\x1b[32mok"},
      {"\x1b", "."},
      {"\x1b\x1b[32m", ".\x1b[32m"},
      // Answerback request, character set shifts, bell, cursor moves, DEL.
      {"answer\x05" "back", "answer.back"},
      {"\x0eSO\x0fSI", ".SO.SI"},
      {"ring\x07\x07", "ring.."},
      {"tab\there\bBS\rCR\nLF\x0b\x0c", "tab.here.BS.CR.LF.."},
      {"del\x7f", "del."},
      {"\x1b[31m\x07\x1b[0m", "\x1b[31m.\x1b[0m"},
      // Every control byte from 1 to 31 but ESC.
      {"\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f\x10\x11\x12\x13\x14\x15\x16\x17\x18\x19"
       "\x1a\x1c\x1d\x1e\x1f",
       std::string(30, '.')},
  };
}

}  // namespace kvl::test
