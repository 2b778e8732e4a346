// The two words of the GNU habit that every program answers before it does
// anything else: an argument that is exactly "--help" or "--version". No
// BBS batch file passes either, so the BBS's own command lines are read as
// before.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace tallix {

#ifndef TALLIX_VERSION
#define TALLIX_VERSION "unknown"
#endif
inline constexpr const char* kTallixVersion = TALLIX_VERSION;

// The most of a command-line text that the programs keep: a configuration
// file name, or a piece of an option between its dashes. The rest is
// dropped, as the DOS command tail holds no more.
inline constexpr std::size_t kCommandLineTextWidth = 100;

// The notice line of LICENSE, which the build hands in, so that the holder
// and the year have one home.
#ifndef TALLIX_COPYRIGHT
#define TALLIX_COPYRIGHT "Copyright (C) the tallix developers"
#endif

enum class StandardRequest { none, help, version };

// The first argument (after the program name) that is exactly "--help" or
// "--version".
StandardRequest standardRequest(int argc, char** argv);

// What --version writes, as GNU programs do: "<program> <version>", the
// copyright line and the licence line, each ended by LF.
std::string versionText(const std::string& program);

// Writes `help`, or the version text, to standard output for the request;
// returns the status the program ends with when there was one: 0, or 101
// when standard output would not take it ("--help >/dev/full"). Nothing is
// read or created.
std::optional<int> answerStandardRequest(int argc, char** argv, const std::string& program, const std::string& help);

// The frame of a program's main: sets the program's name for its error
// lines, answers --help and --version (status 0), and otherwise runs
// `work` inside the run-time error's guard, so that every line it writes
// ends as every other line does (standard error in binary mode on Windows).
// Returns the status `work` returns (0, or a usage error's that it
// reported), or the run-time error's.
int runProgram(int argc, char** argv, const std::string& program, const std::string& help,
               const std::function<int()>& work);

}  // namespace tallix
