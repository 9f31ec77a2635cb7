/*
 * Plays headless runs of the game with an autopilot at the controls, spread over threads, and
 * condenses them into percentiles and averages. Workers draw run indices from a shared counter;
 * each run has a runtime of its own and a seed made from its index, and fills the result slot of
 * that index, whichever thread took it. Within a run the preferences are set first, then the game
 * boots, then the pilot decides and presses or releases a finger before each frame. The summary is
 * a separate step over the finished results.
 */
#include "app/sim.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <deque>
#include <system_error>
#include <thread>
#include <unistd.h>

#include "app/game_app.h"
#include "app/json.h"
#include "app/run_warp.h"
#include "app/sim_report.h"
#include "game/missions/current_goal_handler.h"
#include "game/run/game_state_manager.h"
#include "game/run/player.h"
#include "game/run/score_manager.h"
#include "game/run/stored_keys.h"
#include "game/world/coin.h"
#include "game/world/coin_manager.h"
#include "game/world/obstacle.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/runtime/runtime.h"

namespace app::sim {

namespace {

const std::array<Pilot, 3> kPilots{{
    {"steady", 0.f, 0.f},
    {"careful", 0.12f, 0.35f},
    {"casual", 0.28f, 0.9f},
}};

constexpr float kNoisePeriod = 0.4f;
const engine::Vec2 kFinger{900.f, 600.f};

// Buckets are 100 m wide: 250 m goes to index 2, and a shorter list grows with zeros up to it.
// Negative distances are dropped before the cast, which would make them huge indices.
void addAt(std::vector<int>& v, int metres, int n) {
  if (n <= 0 || metres < 0) return;
  const auto bucket = static_cast<std::size_t>(metres / 100);
  if (v.size() <= bucket) v.resize(bucket + 1, 0);
  v[bucket] += n;
}

/// Obstacle pieces whose x the balloon crossed in this frame: a long mountain range of many
/// peaks and rocks keeps a run busier than a single peak, so each piece counts.
int obstaclesCrossed(engine::World& w, float from, float to) {
  int n = 0;
  auto look = [&](auto* o) {
    const float x = o->gameObject().transform.position().x;
    // The interval includes `from` but not `to`. The next frame starts where this one ended, so a
    // piece exactly on the border counts once.
    n += x >= from && x < to;
  };
  for (auto* o : w.findObjectsOfTypeView<game::Obstacle>()) look(o);
  for (auto* o : w.findObjectsOfTypeView<game::MeteorObstacle>()) look(o);
  for (auto* o : w.findObjectsOfTypeView<game::ShurikenObstacle>()) look(o);
  for (auto* o : w.findObjectsOfTypeView<game::WitchObstacle>()) look(o);
  return n;
}

int coinsCrossed(engine::World& w, float from, float to) {
  int n = 0;
  for (game::Coin* c : w.findObjectsOfTypeView<game::Coin>()) {
    const float x = c->gameObject().transform.position().x;
    n += x >= from && x < to;
  }
  return n;
}

int achievedGoals(const game::CurrentGoalHandler* tracker) {
  // Levels count from 1, so 0 means there is none; a level past the end of the list also yields 0.
  if (!tracker || tracker->currentLevel < 1) return 0;
  const auto index = static_cast<std::size_t>(tracker->currentLevel - 1);
  if (index >= tracker->levelGoal.levels.size()) return 0;
  int n = 0;
  for (const Goal& g : tracker->levelGoal.levels[index].goals) n += g.isAchieved;
  return n;
}

}  // namespace

const Pilot* findPilot(std::string_view name) {
  for (const Pilot& p : kPilots)
    if (p.name == name) return &p;
  return nullptr;
}

std::string pilotNames() {
  std::string s;
  for (const Pilot& p : kPilots) s += (s.empty() ? "" : ", ") + p.name;
  return s;
}

std::uint64_t runSeed(std::uint64_t seed, int index) {
  // splitmix64 of the pair: neighbouring simulation seeds share no runs.
  std::uint64_t z = seed * 0x9E3779B97F4A7C15ULL + static_cast<std::uint64_t>(index) + 1;
  // The + 1 above keeps seed 0 with index 0 from giving 0, which these steps would leave at 0. The
  // unsigned arithmetic wraps by design of the type.
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

// Flies one run in a runtime that is already in the game scene. If a needed object is absent, the
// result comes back with `booted` unset.
RunResult flyIn(engine::Runtime& rt, const Pilot& pilot, std::uint64_t pilotSeed, double maxSeconds,
                const std::function<Plan(int metres)>& plan) {
  RunResult r;
  engine::World& w = rt.world();
  auto* state = w.findObjectOfType<game::GameStateManager>();
  auto* score = w.findObjectOfType<game::ScoreManager>();
  auto* coins = w.findObjectOfType<game::CoinManager>();
  engine::GameObject* balloon = w.findWithTag("Player");
  auto* player = balloon ? balloon->getComponent<game::Player>() : nullptr;
  auto* body = balloon ? balloon->getComponent<engine::Rigidbody2D>() : nullptr;
  if (!state || !score || !coins || !player || !body) return r;
  r.booted = true;
  const game::CurrentGoalHandler* tracker = game::CurrentGoalHandler::Instance.get();
  // Goals and AI coins are totals that may be above zero already, so their starting values are
  // kept and the result holds the differences.
  const int goalsBefore = achievedGoals(tracker);
  const int aiBefore = rt.prefs().getInt(game::keys::TotalAICoin.name, game::keys::TotalAICoin.fallback);

  engine::Random noise(pilotSeed);
  const auto delayFrames = static_cast<std::size_t>(std::lround(pilot.reactionSeconds / kHeadlessFrame));
  // The queue starts with one "no burn" for each frame of delay, so the pilot's first real
  // decision takes effect only after its reaction time. At 60 frames a second, 0.35 s is 21
  // frames.
  std::deque<bool> decisions(delayFrames, false);  // what the pilot will do, oldest first
  // The clock starts at a full period so that the first frame already draws an offset.
  float aimOffset = 0.f, noiseClock = kNoisePeriod;
  bool holding = false;

  if (state->CurrentState != game::ProcessState::Running) state->StartGame();  // a restart starts by itself
  const double clock0 = w.clock();
  const long frames = static_cast<long>(maxSeconds * 60.0);
  float lastX = balloon->transform.position().x;
  int lastCoins = 0;
  for (long f = 0; f < frames && state->CurrentState == game::ProcessState::Running; ++f) {
    const engine::Vec2 p = balloon->transform.position();
    if ((noiseClock += kHeadlessFrame) >= kNoisePeriod) {
      noiseClock = 0.f;
      // Two uniform draws: mostly near the middle, now and then far off.
      aimOffset = pilot.aimNoise * (noise.range(-1.f, 1.f) + noise.range(-1.f, 1.f)) / 2.f;
    }
    const float target = autopilotAim(w, p, 12.f, plan ? plan(score->scoreInRun()) : Plan{}) + aimOffset;
    // One decision goes in and one comes out, so the delay stays constant. With no delay the one
    // taken out is the one just added.
    decisions.push_back(autopilotWantsBurn(target, p.y, body->velocity().y));
    const bool want = decisions.front();
    decisions.pop_front();
    // Only changes are sent: a finger already down is not pressed again, nor a lifted one
    // released.
    if (want && !holding) rt.input().pressDown(0, kFinger);
    if (!want && holding) rt.input().release(0, kFinger);
    holding = want;

    rt.frame(kHeadlessFrame);

    const float x = balloon->transform.position().x;
    const int metres = score->scoreInRun();
    // Measured after the frame, over the stretch it covered, and filed under the distance reached
    // by then.
    addAt(r.obstaclesPer100m, metres, obstaclesCrossed(w, lastX, x));
    addAt(r.coinsPer100m, metres, coinsCrossed(w, lastX, x) + (coins->coinCollectedInRun - lastCoins));
    lastX = x;
    lastCoins = coins->coinCollectedInRun;
  }
  // A run can end in mid-burn, and the finger would otherwise stay down in the caller's runtime.
  if (holding) rt.input().release(0, kFinger);
  r.metres = score->scoreInRun();
  r.coins = coins->coinCollectedInRun;
  r.aiCoins = rt.prefs().getInt(game::keys::TotalAICoin.name, game::keys::TotalAICoin.fallback) - aiBefore;
  r.seconds = w.clock() - clock0;
  // -1 stands for no killer, for instance when the time ran out.
  r.killedBy = player->killedBy ? static_cast<int>(*player->killedBy) : -1;
  r.powerUps = player->powerUpsTaken;
  r.goalsAchieved = achievedGoals(game::CurrentGoalHandler::Instance.get()) - goalsBefore;
  return r;
}

RunResult flyRun(const Config& config, std::uint64_t seed) {
  engine::Runtime rt(nullptr, nullptr, seed);
  using namespace game::keys;
  // Level and upgrades are stored before the boot, so they are in place when the game scene loads.
  rt.prefs().setInt(PlayerLevel.name, std::max(1, config.level));
  const std::array<const IntKey*, 5> upgradeKeys{&CoinMagnetLvl, &PlayerShieldLvl, &SlowDownLvl, &CoinDoubleLvl,
                                                 &PlayerBarrierLvl};
  for (std::size_t i = 0; i < upgradeKeys.size(); ++i)
    rt.prefs().setInt(upgradeKeys[i]->name, std::clamp(config.upgrades[i], upgradeKeys[i]->min, upgradeKeys[i]->max));
  RunResult r;
  if (bootToGameScene(rt)) {
    if (config.startAt > 0) {
      engine::GameObject& warp = rt.world().createObject("RunWarp");
      warp.addComponent<RunWarp>().metres = static_cast<float>(config.startAt);
    }
    // The XOR gives the pilot's noise another seed than the world's, so the two do not start from
    // the same state.
    r = flyIn(rt, config.pilot, seed ^ 0x70696c6f74ULL, config.maxSeconds);
    r.startMetres = static_cast<int>(config.startAt);
  }
  // Set last, because flyIn's result replaces the whole of `r`; a run that failed to boot is thus
  // labelled too.
  r.seed = seed;
  return r;
}

// The caller must join what it gets back, as destroying a joinable thread ends the program. With
// no thread started, all the work is done before this returns.
std::vector<std::thread> startWorkers(int jobs, const std::function<void()>& work) {
  std::vector<std::thread> workers;
  try {
    for (int j = 0; j < jobs; ++j) workers.emplace_back(work);
  } catch (const std::system_error& e) {
    // A process limit: the workers made share the work, or this thread does it all.
    std::fprintf(stderr, "aerostat sim: %zu of %d workers could be started (%s)\n", workers.size(), jobs, e.what());
    if (workers.empty()) work();
  }
  return workers;
}

std::vector<RunResult> flyRuns(const Config& config, const std::function<void(int done)>& progress) {
  const int runs = std::max(0, config.runs);
  std::vector<RunResult> results(static_cast<std::size_t>(runs));
  const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  // With 0 runs the upper bound is still 1, which keeps the clamp valid; the single worker then
  // finds nothing to do.
  const int jobs = std::clamp(config.jobs > 0 ? config.jobs : cores, 1, std::max(1, runs));
  std::atomic<int> next{0}, done{0};
  auto work = [&] {
    // Each run is its own world on this thread; the slot it fills is fixed by its index.
    for (int i; (i = next.fetch_add(1)) < runs; done.fetch_add(1))
      results[static_cast<std::size_t>(i)] = flyRun(config, runSeed(config.seed, i));
  };
  std::vector<std::thread> workers = startWorkers(jobs, work);
  // Polling keeps the progress callback on the calling thread, so it needs no locking against the
  // workers.
  while (done.load() < runs) {
    if (progress) progress(done.load());
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  for (std::thread& t : workers) t.join();
  if (progress) progress(runs);
  return results;
}

Summary summarise(const std::vector<RunResult>& runs) {
  Summary s;
  s.runs = static_cast<int>(runs.size());
  if (runs.empty()) return s;
  std::vector<int> metres;
  std::size_t buckets = 0;
  for (const RunResult& r : runs) {
    metres.push_back(r.metres);
    s.coinsPerRun += r.coins;
    s.aiCoinsPerRun += r.aiCoins;
    s.goalsPerRun += r.goalsAchieved;
    s.secondsPerRun += r.seconds;
    // Slot 4 collects whatever is outside 0 to 3, the -1 of a run without a killer included.
    ++s.deaths[r.killedBy >= 0 && r.killedBy < 4 ? static_cast<std::size_t>(r.killedBy) : 4];
    for (std::size_t k = 0; k < r.powerUps.size(); ++k) s.powerUpsPerRun[k] += r.powerUps[k];
    // Rounding down leaves out the unfinished last stretch: 2350 m gives 23 buckets, the last from
    // 2200 to 2300 m.
    buckets = std::max(buckets, static_cast<std::size_t>(r.metres / 100));
  }
  std::sort(metres.begin(), metres.end());
  const std::array<int, 5> at{10, 25, 50, 75, 90};
  for (std::size_t i = 0; i < at.size(); ++i) {
    // Nearest rank: the smallest distance that at least that share of runs did not beat.
    const auto rank = static_cast<std::size_t>(std::ceil(at[i] / 100.0 * static_cast<double>(metres.size())));
    // With 10 runs the 25% rank is 2.5 rounded up to 3, the third shortest distance, at index 2.
    s.percentiles[i] = metres[std::clamp<std::size_t>(rank, 1, metres.size()) - 1];
  }
  const double n = static_cast<double>(runs.size());
  auto share = [&](int m) { return static_cast<double>(std::count_if(metres.begin(), metres.end(), [&](int d) { return d >= m; })) / n; };
  s.share500 = share(500);
  s.share1500 = share(1500);
  s.coinsPerRun /= n;
  s.aiCoinsPerRun /= n;
  s.goalsPerRun /= n;
  s.secondsPerRun /= n;
  for (double& p : s.powerUpsPerRun) p /= n;
  s.obstaclesPer100m.assign(buckets, 0.0);
  s.coinsPer100m.assign(buckets, 0.0);
  for (std::size_t b = 0; b < buckets; ++b) {
    int through = 0;
    for (const RunResult& r : runs) {
      // A run counts for a bucket only if it flew all of it. For 300 to 400 m, one that ended at
      // 399 or started at 350 is skipped, since part of a stretch would pull the average down.
      if (r.startMetres > static_cast<int>(b * 100) || r.metres < static_cast<int>((b + 1) * 100)) continue;
      ++through;
      // A run's list may end before this bucket when nothing was met there; it then adds zero but
      // still counts in `through`.
      if (b < r.obstaclesPer100m.size()) s.obstaclesPer100m[b] += r.obstaclesPer100m[b];
      if (b < r.coinsPer100m.size()) s.coinsPer100m[b] += r.coinsPer100m[b];
    }
    // NaN marks a stretch that no run flew in full, unlike a 0 for one flown without meeting
    // anything. If all runs start at 1000 m, buckets 0 to 9 are NaN.
    if (through > 0) s.obstaclesPer100m[b] /= through, s.coinsPer100m[b] /= through;
    else s.obstaclesPer100m[b] = s.coinsPer100m[b] = std::nan("");
  }
  return s;
}

}  // namespace app::sim
