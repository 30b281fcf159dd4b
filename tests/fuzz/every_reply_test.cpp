// What must hold for every packet, walked over the handler table and the list of ids.
#include <gmock/gmock.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <regex>
#include <sstream>

#include <fmt/format.h>

#include "config/reading/data_folder.h"
#include "protocol/activities/activity_reward_packets.h"
#include "session/net/dispatcher.h"
#include "session/session.h"
#include "tests/fuzz/sample_bodies.h"
#include "tests/support/foundation/captured_log.h"
#include "tests/support/session/test_session.h"

namespace {

// Constant-initialised, so it is ready for allocations made before main, and atomic because any
// thread may allocate.
std::atomic<std::size_t> largestAllocation = 0;

}  // namespace

// This program measures what the readers allocate.
void* operator new(std::size_t size) {
  // Keeps the largest single request, not a sum; a test sets it back to zero before measuring.
  if (size > largestAllocation) largestAllocation = size;
  if (void* memory = std::malloc(size)) return memory;
  throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return std::malloc(size); }
[[gnu::noinline]] void operator delete(void* memory) noexcept { std::free(memory); }
[[gnu::noinline]] void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

namespace stockade {
namespace {

using testing::IsEmpty;

std::string nameOf(PacketId id) { return fmt::format("packet {:#06x}", static_cast<int>(id)); }

// A file that cannot be opened gives an empty text and no error.
std::string contentOf(const std::filesystem::path& file) {
  std::ostringstream content;
  content << std::ifstream(file).rdbuf();
  return content.str();
}

TEST(EveryReply, SamplesReachNestedLists) {
  const WireBytes body = sampleBody(gamesvr::gsNetHandler().entries().at(S2C_MONEY_BACK_GEFT));
  const auto push = decode<RechargeActivityPush>(body).value();
  EXPECT_EQ(push.tiers.at(0).goodsList.size(), 1U);
  EXPECT_EQ(push.taken.size(), 1U);
}

TEST(EveryReply, CutShortAtAnyByteItIsRefusedAndNothingHappens) {
  const CapturedLog log;
  TestSession game;
  game.logIn();
  for (const auto& [id, reader] : gamesvr::gsNetHandler().entries()) {
    const WireBytes body = sampleBody(reader);
    // The whole body has to pass first, or the refusals below would say nothing about the cutting.
    ASSERT_TRUE(reader.accepts(body)) << nameOf(id);
    // Grows the body from empty to one byte short of whole: a body of three bytes is tried with
    // none, one and two.
    for (Packet cut{id, {}}; cut.body.size() < body.size(); cut.body.push_back(body[cut.body.size()])) {
      ASSERT_FALSE(gamesvr::gsNetHandler().dispatch(toPayload(cut), Compression::kListedIds))
          << nameOf(id) << " cut to " << cut.body.size();
    }
    EXPECT_THAT(game.takeSent(), IsEmpty()) << nameOf(id);
    EXPECT_THAT(game.takeTips(), IsEmpty()) << nameOf(id);
  }
}

TEST(EveryReply, AHugeCountAnywhereAllocatesLittle) {
  constexpr std::size_t kMostBytes = 32 * 1024;
  for (const auto& [id, reader] : gamesvr::gsNetHandler().entries()) {
    const WireBytes body = sampleBody(reader);
    // Reset after the sample is built, so that the search for it is not measured. The forged
    // copies below do count towards the limit.
    largestAllocation = 0;
    for (std::size_t place = 0; place < body.size(); ++place) {
      // With three bytes of 0xFF behind it, 0x7F makes 2147483647, the largest signed 32-bit
      // count, and 0xFF makes -1, or 4294967295 if read as unsigned. Every offset is tried, since
      // a count may begin at any of them.
      for (const std::uint8_t first : {0x7F, 0xFF}) {
        WireBytes forged = body;
        // Near the end fewer than four bytes are left: at place 8 of 10 only two are overwritten.
        std::fill_n(forged.data() + place, std::min<std::size_t>(4, body.size() - place), 0xFF);
        forged[place] = first;
        // Accepted or refused makes no difference here; only the memory asked for on the way is
        // judged.
        reader.accepts(forged);
      }
    }
    EXPECT_LE(largestAllocation, kMostBytes) << nameOf(id);
  }
}

TEST(EveryPacketId, HasItsRecordAndAsAReplyItsHandler) {
  const auto protocol = std::filesystem::path(config::dataFolders().back()) / "../src/protocol";
  std::string records;
  for (const auto& file : std::filesystem::recursive_directory_iterator(protocol)) {
    // The list of ids names every packet itself, so including it would make each search below
    // succeed.
    if (file.path().extension() == ".h" && file.path().filename() != "packet_ids.h") records += contentOf(file);
  }
  const auto isLaidOut = [&records](const std::string& name) {
    // The name must end where it is found, or a packet whose name merely begins a longer one would
    // pass on the strength of the other.
    return std::ranges::any_of(std::string_view(";>,:) "),
                               [&](char end) { return records.find(name + end) != records.npos; });
  };

  const std::string ids = contentOf(protocol / "packet_ids.h");
  // The line break and two spaces tie a match to the start of an entry. Group 1 is the full name
  // and group 4 the number in hex.
  const std::regex line(R"(\n  ((GT_)?(C2S|S2C)_\w+) = (0x\w+))");
  std::size_t replies = 0;
  for (auto match = std::sregex_iterator(ids.begin(), ids.end(), line); match != std::sregex_iterator(); ++match) {
    const std::string name = (*match)[1];
    const auto id = static_cast<PacketId>(std::stoi((*match)[4], nullptr, 16));
    if (id == S2C_BUILDINGS_REQUEST_DATA) continue;  // A number that no server sends.
    EXPECT_TRUE(isLaidOut(name)) << name;
    // Requests and names with the GT_ prefix need a record but no handler in this table.
    if (!name.starts_with("S2C_")) continue;
    EXPECT_TRUE(gamesvr::gsNetHandler().entries().contains(id)) << name;
    ++replies;
  }
  // Each listed reply was found in the table, so equal counts mean that the table has no handler
  // for an unlisted id.
  EXPECT_EQ(replies, gamesvr::gsNetHandler().entries().size());
}

}  // namespace
}  // namespace stockade
