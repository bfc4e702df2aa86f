/*
 * Drives a fixed-size heap through its direct interface, then through the service functions that
 * work on the current machine's heap. Each direct test builds its own heap, makes a short run of
 * Alloc, Free and Resize calls, and checks both the pointers and the accounts after them. Callers
 * hand back the size with the block, and the heap compares it with the size it recorded, so the
 * sizes in these calls matter as much as the pointers. The expected numbers follow from 8-byte
 * granules and lowest-address placement. The service tests add the text sent to the machine's
 * error output.
 */
#include "platform/heap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/machine.h"
#include "platform/services.h"

namespace {

using platform::Heap;
using platform::HeapStatus;

// Gives a block a byte type, so tests can measure the distance between blocks and check single
// bytes.
std::uint8_t* Bytes(void* p) {
  return static_cast<std::uint8_t*>(p);
}

TEST(Heap, CountsInWholeGranules) {
  Heap heap(1000);
  EXPECT_EQ(heap.pool_bytes(), 1000u);
  EXPECT_EQ(heap.Avail(), 1000u);
  EXPECT_EQ(heap.MaxAvail(), 1000u);

  void* a = heap.Alloc(1);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(heap.Avail(), 992u);
  void* b = heap.Alloc(8);
  EXPECT_EQ(Bytes(b) - Bytes(a), 8);
  void* c = heap.Alloc(9);
  EXPECT_EQ(Bytes(c) - Bytes(b), 8);
  // The 9-byte block takes two granules, 16 bytes, so 968 bytes are left.
  EXPECT_EQ(heap.Avail(), 1000u - 8 - 8 - 16);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(c) % platform::kHeapGranule, 0u);

  // MaxAvail is exact: that much can be had, one byte more cannot.
  const std::uint32_t max = heap.MaxAvail();
  // Asking for 969 bytes rounds up to 976, more than the 968 left.
  EXPECT_EQ(heap.Alloc(max + 1), nullptr);
  EXPECT_NE(heap.Alloc(max), nullptr);
  EXPECT_EQ(heap.Avail(), 0u);
  EXPECT_EQ(heap.MaxAvail(), 0u);
  EXPECT_EQ(heap.Alloc(1), nullptr);
}

TEST(Heap, PoolIsRoundedDownToAGranule) {
  EXPECT_EQ(Heap(1003).pool_bytes(), 1000u);
  // A pool smaller than one granule rounds down to nothing: the heap can be built, but every
  // allocation fails.
  Heap tiny(7);
  EXPECT_EQ(tiny.Avail(), 0u);
  EXPECT_EQ(tiny.Alloc(1), nullptr);
}

// The limit applies to a single block, not to the pool. MaxAvail is capped by it, while
// LargestFreeExtent reports the whole free run. A request for 0 bytes is refused as a bad size,
// not rounded up to a granule.
TEST(Heap, BlockSizeLimits) {
  Heap heap(512 * 1024);
  HeapStatus status = HeapStatus::kOk;
  EXPECT_EQ(heap.Alloc(0, &status), nullptr);
  EXPECT_EQ(status, HeapStatus::kBadSize);
  EXPECT_EQ(heap.Alloc(65521, &status), nullptr);
  EXPECT_EQ(status, HeapStatus::kBadSize);
  EXPECT_EQ(heap.MaxAvail(), 65520u) << "no single block is larger";
  EXPECT_EQ(heap.LargestFreeExtent(), 512u * 1024);
  void* p = heap.Alloc(65520, &status);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(status, HeapStatus::kOk);
  std::memset(p, 1, 65520);
  EXPECT_EQ(heap.Avail(), 512u * 1024 - 65520);
}

TEST(Heap, FirstFitAndCoalescing) {
  Heap heap(800);
  // Four blocks of 200 bytes, 25 granules each, fill the pool exactly, so any hole seen later
  // comes from a Free.
  void* a = heap.Alloc(200);
  void* b = heap.Alloc(200);
  void* c = heap.Alloc(200);
  void* d = heap.Alloc(200);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(heap.Avail(), 0u);

  EXPECT_EQ(heap.Free(a, 200), HeapStatus::kOk);
  EXPECT_EQ(heap.Free(c, 200), HeapStatus::kOk);
  EXPECT_EQ(heap.Avail(), 400u);
  EXPECT_EQ(heap.MaxAvail(), 200u) << "two holes, not joined";
  EXPECT_EQ(heap.free_extent_count(), 2u);

  // First fit takes the lowest hole.
  void* e = heap.Alloc(100);
  EXPECT_EQ(e, a);
  EXPECT_EQ(heap.Free(e, 100), HeapStatus::kOk);

  // The block between the two holes goes, and 200 + 200 + 200 bytes become one extent of 600.
  EXPECT_EQ(heap.Free(b, 200), HeapStatus::kOk);  // joins both neighbours
  EXPECT_EQ(heap.free_extent_count(), 1u);
  EXPECT_EQ(heap.MaxAvail(), 600u);
  EXPECT_EQ(heap.Free(d, 200), HeapStatus::kOk);
  EXPECT_EQ(heap.MaxAvail(), 800u);
  EXPECT_EQ(heap.Avail(), 800u);
  EXPECT_EQ(heap.used_block_count(), 0u);
}

TEST(Heap, FreedBytesStayAsTheyWere) {
  Heap heap(256);
  void* a = heap.Alloc(64);
  std::memset(a, 'z', 64);
  ASSERT_EQ(heap.Free(a, 64), HeapStatus::kOk);
  EXPECT_EQ(std::memcmp(a, std::string(64, 'z').data(), 64), 0);
}

// The block starts with 104 bytes taken. Shrinking it to 40 returns the tail, and growing it to
// 1000 takes the free space right behind it, so the address stays the same throughout.
TEST(Heap, ResizeShrinksAndGrowsInPlace) {
  Heap heap(1024);
  void* a = heap.Alloc(100);
  std::memset(a, 'a', 100);
  EXPECT_EQ(heap.Resize(a, 100, 40), a);
  EXPECT_EQ(heap.Avail(), 1024u - 40);
  void* b = heap.Alloc(8);
  EXPECT_EQ(Bytes(b) - Bytes(a), 40) << "the cut tail is free again";
  ASSERT_EQ(heap.Free(b, 8), HeapStatus::kOk);

  EXPECT_EQ(heap.Resize(a, 40, 1000), a);
  EXPECT_EQ(heap.Avail(), 24u);
  EXPECT_EQ(std::memcmp(a, std::string(40, 'a').data(), 40), 0);
  // Sizes within one granule change nothing but the record.
  EXPECT_EQ(heap.Resize(a, 1000, 1001), a);
  // 1001 rounds up to 1008, so the one extra byte takes a whole granule and 24 free bytes become
  // 16.
  EXPECT_EQ(heap.Avail(), 16u);
  // The record holds the size last asked for, so the size from before the resize no longer frees
  // the block.
  EXPECT_EQ(heap.Free(a, 1000), HeapStatus::kWrongSize);
  EXPECT_EQ(heap.Free(a, 1001), HeapStatus::kOk);
  EXPECT_EQ(heap.Avail(), 1024u);
}

TEST(Heap, ResizeMovesWhenTheNeighbourIsTaken) {
  Heap heap(1024);
  void* a = heap.Alloc(64);
  // Sits directly behind the first block, so that one cannot grow where it is.
  void* blocker = heap.Alloc(8);
  // 64 different values, so a shifted or partly copied block would show.
  for (int i = 0; i < 64; ++i) Bytes(a)[i] = static_cast<std::uint8_t>(i * 3);
  void* moved = heap.Resize(a, 64, 200);
  ASSERT_NE(moved, nullptr);
  EXPECT_NE(moved, a);
  for (int i = 0; i < 64; ++i) ASSERT_EQ(Bytes(moved)[i], static_cast<std::uint8_t>(i * 3));
  EXPECT_EQ(heap.Avail(), 1024u - 8 - 200);
  EXPECT_EQ(heap.Free(a, 64), HeapStatus::kNotAllocated) << "the old place is no block any more";
  EXPECT_EQ(heap.Free(moved, 200), HeapStatus::kOk);
  EXPECT_EQ(heap.Free(blocker, 8), HeapStatus::kOk);
  EXPECT_EQ(heap.MaxAvail(), 1024u);
}

TEST(Heap, ResizeCountsTheBlocksOwnSpaceAsFree) {
  // [hole 96][block 96][used 8][free 824]: 180 bytes fit only where the hole and the block lie.
  Heap heap(1024);
  void* hole = heap.Alloc(96);
  void* a = heap.Alloc(96);
  void* fence = heap.Alloc(8);
  void* rest = heap.Alloc(824);
  ASSERT_NE(rest, nullptr);
  ASSERT_EQ(heap.Free(hole, 96), HeapStatus::kOk);
  for (int i = 0; i < 96; ++i) Bytes(a)[i] = static_cast<std::uint8_t>(200 - i);

  void* moved = heap.Resize(a, 96, 180);
  // 180 rounds up to 184. The free run at the end has 824 bytes taken, so only the hole and the
  // block together, 192 bytes, are enough; the block slides down to the hole's start and leaves 8
  // bytes free.
  ASSERT_EQ(moved, hole);
  for (int i = 0; i < 96; ++i) ASSERT_EQ(Bytes(moved)[i], static_cast<std::uint8_t>(200 - i));
  EXPECT_EQ(heap.Avail(), 8u);
  EXPECT_EQ(heap.Free(fence, 8), HeapStatus::kOk);
}

TEST(Heap, FailedResizeLeavesEverythingAsItWas) {
  Heap heap(512);
  void* a = heap.Alloc(128);
  void* b = heap.Alloc(128);
  void* c = heap.Alloc(128);
  ASSERT_EQ(heap.Free(a, 128), HeapStatus::kOk);
  std::memset(b, 'b', 128);
  HeapStatus status = HeapStatus::kOk;
  // 500 rounds up to 504, but the hole of 128 bytes and the block's own 128 make only 256. The
  // contents, both holes and the recorded size must survive the refusal, as the Free with 128
  // below shows.
  EXPECT_EQ(heap.Resize(b, 128, 500, &status), nullptr);
  EXPECT_EQ(status, HeapStatus::kNoRoom);
  EXPECT_EQ(heap.Avail(), 256u);
  EXPECT_EQ(heap.free_extent_count(), 2u);
  EXPECT_EQ(std::memcmp(b, std::string(128, 'b').data(), 128), 0);
  EXPECT_EQ(heap.Free(b, 128), HeapStatus::kOk);
  EXPECT_EQ(heap.Free(c, 128), HeapStatus::kOk);
  EXPECT_EQ(heap.Avail(), 512u);

  void* d = heap.Alloc(16);
  EXPECT_EQ(heap.Resize(d, 16, 0, &status), nullptr);
  EXPECT_EQ(status, HeapStatus::kBadSize);
  EXPECT_EQ(heap.Resize(d, 16, 65521, &status), nullptr);
  EXPECT_EQ(status, HeapStatus::kBadSize);
  // 15 and 16 bytes fill the same granules, yet the old size must match the record exactly.
  EXPECT_EQ(heap.Resize(d, 15, 32, &status), nullptr);
  EXPECT_EQ(status, HeapStatus::kWrongSize);
  EXPECT_EQ(heap.Avail(), 512u - 16);
}

// Two blocks of 100 bytes take 104 each, so 208 bytes must stay in use after every refused call.
// The table covers a wrong size at a valid start, and addresses that are not the start of a live
// block.
TEST(Heap, WrongFreesChangeNothing) {
  Heap heap(1024);
  void* a = heap.Alloc(100);
  void* b = heap.Alloc(100);
  int outside = 0;
  const struct {
    const char* what;
    void* block;
    std::uint32_t size;
    HeapStatus status;
  } cases[] = {
      {"wrong size", a, 50, HeapStatus::kWrongSize},
      {"rounded-equal size", a, 104, HeapStatus::kWrongSize},
      {"inside a block", Bytes(a) + 8, 92, HeapStatus::kNotAllocated},
      {"unaligned", Bytes(a) + 3, 97, HeapStatus::kNotAllocated},
      {"free space", Bytes(b) + 200, 8, HeapStatus::kNotAllocated},
      {"outside the pool", &outside, 4, HeapStatus::kNotAllocated},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(heap.Free(c.block, c.size), c.status) << c.what;
    EXPECT_EQ(heap.Avail(), 1024u - 208) << c.what;
    EXPECT_EQ(heap.used_block_count(), 2u) << c.what;
  }
  // A null block is accepted whatever size comes with it.
  EXPECT_EQ(heap.Free(nullptr, 10), HeapStatus::kOk);
  EXPECT_EQ(heap.Free(a, 100), HeapStatus::kOk);
  EXPECT_EQ(heap.Free(a, 100), HeapStatus::kNotAllocated) << "double free";
  EXPECT_EQ(heap.Avail(), 1024u - 104);
  // After the refused second free, the space can still be handed out, at the same lowest address.
  EXPECT_EQ(heap.Alloc(100), a);
}

// Mixes the three operations at random and keeps its own list of live blocks as the model. Each
// block is filled with the low byte of its size, so its contents can be checked from the list
// alone. The seed is fixed, so a failing step can be repeated.
TEST(Heap, LongRandomisedRunKeepsExactAccounts) {
  Heap heap(64 * 1024);
  struct Block {
    void* p;
    std::uint32_t size;
  };
  std::vector<Block> live;
  std::uint32_t seed = 12345;
  auto next = [&seed] {
    // Unsigned arithmetic wraps, which the generator relies on; only the upper 16 bits are used.
    seed = seed * 1103515245u + 12345u;
    return seed >> 16;
  };
  for (int step = 0; step < 5000; ++step) {
    const std::uint32_t r = next();
    // The empty test also keeps the modulo by live.size() below from dividing by zero. Otherwise
    // about two steps in three allocate, so the pool fills up and failures occur too.
    if (live.empty() || r % 3 != 0) {
      const std::uint32_t size = 1 + next() % 3000;
      if (void* p = heap.Alloc(size)) {
        std::memset(p, static_cast<int>(size & 0xFF), size);
        live.push_back({p, size});
      } else {
        // A refusal is right only if no free extent could hold the rounded size.
        ASSERT_LT(heap.MaxAvail(), Heap::RoundUp(size));
      }
    } else if (r % 2 == 0) {
      const std::size_t k = next() % live.size();
      ASSERT_EQ(heap.Free(live[k].p, live[k].size), HeapStatus::kOk);
      live.erase(live.begin() + static_cast<std::ptrdiff_t>(k));
    } else {
      Block& blk = live[next() % live.size()];
      const std::uint32_t size = 1 + next() % 3000;
      if (void* p = heap.Resize(blk.p, blk.size, size)) {
        // Only the bytes common to both sizes are preserved, and they still carry the old size's
        // fill, so this check must come before the refill and the update of the record. A failed
        // resize leaves the list entry as it is.
        for (std::uint32_t i = 0; i < std::min(blk.size, size); ++i)
          ASSERT_EQ(Bytes(p)[i], blk.size & 0xFF);
        std::memset(p, static_cast<int>(size & 0xFF), size);
        blk = {p, size};
      }
    }
    std::uint32_t used = 0;
    for (const Block& blk : live) used += Heap::RoundUp(blk.size);
    // Free space plus the rounded sizes of live blocks must equal the pool after each step, so a
    // lost or doubly counted granule shows at once.
    ASSERT_EQ(heap.Avail() + used, 64u * 1024) << "step " << step;
  }
  for (const Block& blk : live) ASSERT_EQ(heap.Free(blk.p, blk.size), HeapStatus::kOk);
  EXPECT_EQ(heap.free_extent_count(), 1u);
  EXPECT_EQ(heap.LargestFreeExtent(), 64u * 1024);
}

// The services act on the current machine and tell the host about a misused block.
class HeapServices : public ::testing::Test {
 protected:
  // The callback keeps a pointer to the string, which must therefore outlive the machine. Lines
  // are appended, so tests clear the string between checks.
  static platform::MachineConfig Config(std::string* errors) {
    platform::MachineConfig config;
    config.heap_bytes = 2048;
    config.error_output = [errors](std::string_view line) { *errors += line; };
    return config;
  }
  HeapServices() : machine_(Config(&errors_)), scope_(machine_) {}

  // The order of these members matters: the string exists before the machine that writes to it,
  // and the scope is destroyed before the machine it refers to.
  std::string errors_;
  platform::Machine machine_;
  platform::MachineScope scope_;
};

TEST_F(HeapServices, AllocFreeAndResizeThroughTheServices) {
  EXPECT_EQ(platform::HeapAvail(), 2048u);
  void* a = platform::HeapAlloc(100);
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(machine_.heap().Contains(a));
  EXPECT_EQ(platform::HeapAvail(), 1944u);
  EXPECT_EQ(platform::HeapMaxAvail(), 1944u);
  // Running out of room is an ordinary result, not misuse: it gives null and, as the last check
  // confirms, writes no diagnostic.
  void* b = platform::HeapResize(a, 100, 2049);
  EXPECT_EQ(b, nullptr);
  b = platform::HeapResize(a, 100, 2048);
  EXPECT_EQ(b, a);
  EXPECT_EQ(platform::HeapAvail(), 0u);
  platform::HeapFree(b, 2048);
  EXPECT_EQ(platform::HeapAvail(), 2048u);
  EXPECT_EQ(platform::HeapAlloc(2049), nullptr);
  EXPECT_TRUE(errors_.empty()) << errors_;
}

TEST_F(HeapServices, MisusedBlocksAreRefusedWithADiagnostic) {
  void* a = platform::HeapAlloc(64);
  platform::HeapFree(a, 32);
  EXPECT_NE(errors_.find("HeapFree"), std::string::npos) << errors_;
  EXPECT_NE(errors_.find("another size"), std::string::npos) << errors_;
  errors_.clear();
  // Points 8 bytes into the block and names exactly the 56 bytes left in it, yet only a block's
  // start is accepted.
  EXPECT_EQ(platform::HeapResize(static_cast<char*>(a) + 8, 56, 100), nullptr);
  EXPECT_NE(errors_.find("HeapResize"), std::string::npos) << errors_;
  EXPECT_NE(errors_.find("not an allocated block"), std::string::npos) << errors_;
  EXPECT_EQ(platform::HeapAvail(), 2048u - 64);
  errors_.clear();
  platform::HeapFree(a, 64);
  platform::HeapFree(nullptr, 64);
  EXPECT_TRUE(errors_.empty()) << errors_;
  platform::HeapFree(a, 64);
  EXPECT_NE(errors_.find("not an allocated block"), std::string::npos) << errors_;
  EXPECT_EQ(platform::HeapAvail(), 2048u);
}

TEST(HeapMachine, HeapSizeComesFromTheConfiguration) {
  platform::MachineConfig config;
  config.heap_bytes = 100000;
  platform::Machine machine(config);
  platform::MachineScope scope(machine);
  EXPECT_EQ(platform::HeapAvail(), 100000u);
  platform::Machine standard;
  // While both scopes are open the services act on the machine of the inner one, here with the
  // default heap size.
  platform::MachineScope standard_scope(standard);
  EXPECT_EQ(platform::HeapAvail(), 512u * 1024);
}

}  // namespace
