/*
 * Turns engine callbacks into "name:hook" strings appended to a journal that the test owns, so
 * several probes sharing one journal leave a single list in call order.
 */
#pragma once
// A component that writes down every hook the engine calls on it.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace testing_support {

class Journal {
 public:
  std::vector<std::string> entries;
  void add(const std::string& e) { entries.push_back(e); }
  void clear() { entries.clear(); }
  /// How many entries equal `e`.
  long count(const std::string& e) const {
    long n = 0;
    // The comparison adds 1 or 0 and matches whole strings: "a:update" does not count "ba:update".
    for (const auto& x : entries) n += x == e;
    return n;
  }
};

class Probe : public engine::Component {
 public:
  Probe(Journal& j, std::string name) : journal(j), name(std::move(name)) {}
  // Held by reference, so the journal must outlive the probe, whose onDestroy still writes to it.
  Journal& journal;
  std::string name;
  void awake() override { journal.add(name + ":awake"); }
  void onEnable() override { journal.add(name + ":enable"); }
  void start() override { journal.add(name + ":start"); }
  void earlyUpdate() override { journal.add(name + ":early"); }
  void fixedUpdate() override { journal.add(name + ":fixed"); }
  void update() override { journal.add(name + ":update"); }
  void lateUpdate() override { journal.add(name + ":late"); }
  void onDisable() override { journal.add(name + ":disable"); }
  void onDestroy() override { journal.add(name + ":destroy"); }
};

}  // namespace testing_support
