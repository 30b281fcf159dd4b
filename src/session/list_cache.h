// Lists that the server sends on request, kept so that a screen which opens again soon need not ask again.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "foundation/time/clock.h"

namespace stockade {
namespace global {

// Lifetimes in seconds.
inline constexpr int playerRankExpireTime = 300;  // Every ranking, and the friend list.
inline constexpr int clanListDataExpireTime = 30;
inline constexpr int playerPveProgressExpireTime = 3600;

}  // namespace global

struct Expiry {
  std::int64_t expireTime = 0;  // Seconds since the epoch, by the device's clock.

  // At the very second of its expiry a list is still fresh.
  bool isExpired() const { return gameClock().now() > expireTime; }
  void keepFor(int seconds) { expireTime = gameClock().now() + seconds; }
};

template <class Row>
struct listCache : Expiry {
  std::vector<Row> data;
  int count = 0;  // The length that readers go by.

  void update(std::vector<Row> rows, int lifetime = global::playerRankExpireTime) {
    keepFor(lifetime);
    count = static_cast<int>(rows.size());
    data = std::move(rows);
  }
};

// A ranking with one more slot in front of its rows, for the player's own rank or the like. `count` includes it.
template <class Row, class Head>
struct HeadedCache : listCache<Row> {
  Head head{};

  void update(std::vector<Row> rows, Head newHead) {
    listCache<Row>::update(std::move(rows));
    head = std::move(newHead);
    ++this->count;
  }
};

// A ranking that arrives page by page.
template <class Row>
struct PagedCache {
  std::map<int, listCache<Row>> pages;  // From 1.
  int sumPage = 0;
  bool isDataNew = false;  // A page has arrived since the screen last built its list.

  void update(std::vector<Row> rows, int page, int pageTotal) {
    pages[page].update(std::move(rows));
    sumPage = pageTotal;
    isDataNew = true;
  }

  // The first page that is missing or expired. A page that has arrived is fresh even when it is empty, and so is a
  // first page that came with a total of 0: asking for it again as each arrives would ask without end.
  std::optional<int> pageToRequest() const {
    for (int page = 1; page <= std::max(sumPage, 1); ++page) {
      const auto found = pages.find(page);
      if (found == pages.end() || found->second.isExpired()) return page;
    }
    return std::nullopt;
  }
};

}  // namespace stockade
