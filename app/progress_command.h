#pragma once
// `aerostat progress show FILE` and `aerostat progress write JSON FILE`: the progress file
// as JSON, for inspecting a player's file and for making test files by hand.
//
// The JSON is one object, printed on one line, members always in this order:
//   {"lvl":2,"rewardCoins":50,"rewardType":1,"goals":[GOAL,...]}
// and each GOAL
//   {"isActive":true,"isAchieved":false,"timeFrame":2,"type":1,"powerup":0,"destroyObject":0,
//    "purchaseIndex":0,"targetValue":100,"progressValue":40,"currentRunProgress":0,
//    "title":"Fly 100 m","description":"","bufferint1":0,"bufferint2":0,
//    "bufferfloat1":0,"bufferfloat2":0.5,"bufferstring1":"","bufferstring2":"",
//    "bufferbool1":false,"bufferbool2":false}
// Integers are JSON integers within int32; the four enumerations are their numbers
// (timeFrame 0..3, type 0..15, powerup 0..4, destroyObject 0..3). Floats print as the shortest
// decimal that reads back to the same float ("-0" keeps the sign); the non-finite ones are the
// strings "NaN", "Infinity" and "-Infinity" (a NaN's payload is not kept). Strings are UTF-8;
// bytes in the file that are not UTF-8 print as U+FFFD. Where the file says null (a string,
// the goals array, one goal) the JSON says null too, and `write` takes null there; at most
// 64 goals.
//
// `write` is strict: every member present exactly once, no others, each of its type and
// range, else it fails and leaves FILE as it was.
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/missions/goal.h"

namespace app {

/// `args` are the words after "progress". Returns 0 on success, 1 when the file or the JSON
/// is bad (one line on stderr), 2 for a usage error. JSON "-" reads it from standard input.
int runProgressCommand(const std::vector<std::string>& args);
int runProgressCommand(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                       std::ostream& err);

/// The JSON described above, without a trailing newline.
std::string levelGoalToJson(const LevelGoal& level);

/// Parses that JSON strictly; on failure returns nullopt and says where in `error`.
std::optional<LevelGoal> levelGoalFromJson(std::string_view text, std::string* error = nullptr);

}  // namespace app
