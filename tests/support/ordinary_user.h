// Running a piece of a test with the rights of an ordinary user. The tests
// run as root here, and root ignores permission bits; a case that is about
// them drops the rights in a child process.
#pragma once

#include <functional>
#include <string>

namespace kvl::test {

// The user and group the child takes when the tests run as root.
inline constexpr unsigned kOrdinaryId = 65534;

// Runs body in a child process: as root, after giving the host directory
// (and everything below it) to the ordinary user and dropping to it; as an
// ordinary user already, as that user. Returns body's result, or -1 when
// the child could not be run that way (why is in `why`).
int AsOrdinaryUser(const std::string& hostDir, const std::function<int()>& body, std::string* why = nullptr);

}  // namespace kvl::test
