#include "reports/tally_table.h"

#include <limits>
#include <utility>

#include "platform/console.h"
#include "shared/text.h"

namespace tallix {
namespace {

constexpr std::size_t kPruned = 100;
constexpr std::int32_t kPlaced = std::numeric_limits<std::int32_t>::min();

// A tournament over the places of the table: each node holds the first
// place of the largest count below it. A place already settled by the sort
// holds kPlaced, so the root names the entry the selection sort would pick
// next: the first largest count of the unsettled rest.
class Tournament {
 public:
  explicit Tournament(const std::vector<std::int32_t>& counts, std::size_t n) {
    while (leaves_ < n) leaves_ *= 2;
    value_.assign(leaves_, kPlaced);
    for (std::size_t i = 0; i < n; ++i) value_[i] = counts[i];
    winner_.assign(2 * leaves_, 0);
    for (std::size_t i = 0; i < leaves_; ++i) winner_[leaves_ + i] = i;
    for (std::size_t node = leaves_ - 1; node >= 1; --node) settle(node);
  }

  std::size_t first() const { return winner_[1]; }

  void set(std::size_t place, std::int32_t value) {
    value_[place] = value;
    for (std::size_t node = (leaves_ + place) / 2; node >= 1; node /= 2) settle(node);
  }

 private:
  // On equal counts the left (earlier) place wins, as the plain sort keeps
  // the first of several largest counts.
  void settle(std::size_t node) {
    const std::size_t left = winner_[2 * node];
    const std::size_t right = winner_[2 * node + 1];
    winner_[node] = value_[left] >= value_[right] ? left : right;
  }

  std::size_t leaves_ = 1;
  std::vector<std::int32_t> value_;
  std::vector<std::size_t> winner_;
};

void exchange(TallyTable& table, std::size_t a, std::size_t b) {
  std::swap(table.keys[a], table.keys[b]);
  std::swap(table.counts[a], table.counts[b]);
  table.index[table.keys[a]] = a;
  table.index[table.keys[b]] = b;
}

}  // namespace

TallyTable makeTallyTable(std::size_t capacity, std::size_t keyWidth,
                          std::string progressText) {
  TallyTable table;
  table.capacity = capacity;
  table.keyWidth = keyWidth;
  table.progressText = std::move(progressText);
  table.keys.resize(capacity);
  table.counts.resize(capacity);
  table.index.reserve(capacity);
  return table;
}

void startTallyPass(TallyTable& table) {
  table.n = 0;
  table.index.clear();
  for (std::string& key : table.keys) key.clear();
  for (std::int32_t& count : table.counts) count = 0;
}

void countKey(TallyTable& table, std::string_view key) {
  std::string kept = bounded(key, table.keyWidth);
  if (auto found = table.index.find(kept); found != table.index.end()) {
    ++table.counts[found->second];
    return;
  }
  const std::size_t place = table.n++;
  table.keys[place] = kept;
  table.counts[place] = 1;
  table.index.emplace(std::move(kept), place);
  if (table.n == table.capacity) {
    sortTallyTable(table);
    for (std::size_t i = table.capacity - kPruned; i < table.capacity; ++i) {
      table.index.erase(table.keys[i]);
    }
    table.n = table.capacity - kPruned;
  }
}

void sortTallyTable(TallyTable& table) {
  consoleWriteLine(table.progressText);
  if (table.n < 2) return;
  Tournament tournament(table.counts, table.n);
  for (std::size_t i = 0; i + 1 < table.n; ++i) {
    const std::size_t m = tournament.first();
    exchange(table, i, m);
    tournament.set(i, kPlaced);
    if (m != i) tournament.set(m, table.counts[m]);
  }
}

std::string_view tallyKey(const TallyTable& table, std::size_t i) {
  if (i < 1 || i > table.n) return {};
  return table.keys[i - 1];
}

std::int32_t tallyCount(const TallyTable& table, std::size_t i) {
  if (i < 1 || i > table.n) return 0;
  return table.counts[i - 1];
}

}  // namespace tallix
