// The files of an area directory that the directory search does not show
// under its name rule, counted for the set-up check: names the rule does
// not take (under the 8.3 rule those with no 8.3 form, `linux-6.1.tar.xz`,
// `My Game.zip`; under the long rule those with a blank, a control byte or
// a character it refuses, `My Game.zip`), and names that differ from
// another only in case (the search shows one of them). Hidden names (a leading
// point) are left out: they are hidden on purpose.
#pragma once

#include <string>
#include <vector>

#include "platform/dir_search.h"

namespace kvl::dos {

struct UnseenNames {
  int withoutDosForm = 0;                         // names the rule does not take
  std::vector<std::string> withoutDosFormFirst;  // the first few, in byte order
  int caseTwins = 0;                             // the names not shown, one per twin
  std::vector<std::string> caseTwinsFirst;       // "readme.txt beside README.TXT"
};

// Reads the directory of a DOS path once; keeps up to `examples` names of
// each kind. Regular files only (a link counts when it leads to one).
UnseenNames FindUnseenNames(const std::string& dosDir, std::size_t examples, NameRule rule = NameRule::Dos83);

}  // namespace kvl::dos
