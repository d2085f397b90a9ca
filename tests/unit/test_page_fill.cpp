// Memory made present ahead of use: filled pages keep what they hold, and
// the shared memory segments of the process (where the software GL driver
// keeps a window's back buffer) are found and filled.
#include <gtest/gtest.h>

#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/shm.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/page_fill.h"

namespace {

const uintptr_t kPage = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));

// How many of the pages of [begin, end) are present.
size_t PresentPages(uintptr_t begin, uintptr_t end) {
    begin = begin / kPage * kPage;
    end = (end + kPage - 1) / kPage * kPage;
    std::vector<unsigned char> present((end - begin) / kPage);
    if (mincore(reinterpret_cast<void*>(begin), end - begin, present.data()) != 0) return 0;
    size_t count = 0;
    for (unsigned char p : present) count += p & 1;
    return count;
}

TEST(PageFill, FilledPagesArePresentAndKeepWhatTheyHold) {
    if (!plat::KernelFillsPages()) GTEST_SKIP() << "this kernel does not fill pages on request";
    const size_t pages = 300;  // several requests' worth
    auto* area = static_cast<unsigned char*>(
        mmap(nullptr, pages * kPage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(area, MAP_FAILED);
    const auto begin = reinterpret_cast<uintptr_t>(area);
    // A few pages written before: their bytes must stay.
    for (size_t i = 0; i < pages; i += 97) std::memset(area + i * kPage, static_cast<int>(i % 251) + 1, kPage);
    ASSERT_LT(PresentPages(begin, begin + pages * kPage), pages);

    // From inside the first page to inside the last: whole pages are filled.
    plat::FillPages(begin + 10, begin + pages * kPage - 10);
    EXPECT_EQ(PresentPages(begin, begin + pages * kPage), pages);
    for (size_t i = 0; i < pages; ++i) {
        const unsigned char expected = i % 97 == 0 ? static_cast<unsigned char>(i % 251 + 1) : 0;
        ASSERT_EQ(area[i * kPage], expected) << "page " << i;
        ASSERT_EQ(area[i * kPage + kPage - 1], expected) << "page " << i;
    }

    // A range partly gone fills the rest and does no harm.
    munmap(area + 100 * kPage, 10 * kPage);
    plat::FillPages(begin, begin + pages * kPage);
    EXPECT_EQ(PresentPages(begin, begin + 100 * kPage), 100u);
    munmap(area, 100 * kPage);
    munmap(area + 110 * kPage, (pages - 110) * kPage);
}

TEST(PageFill, FindsTheSharedMemorySegmentsOfAMapsText) {
    const std::string maps =
        "55d0c2a00000-55d0c2a21000 rw-p 00000000 00:00 0                          [heap]\n"
        "7f1c2e000000-7f1c2e300000 rw-s 00000000 00:01 32771                      /SYSV00000000 (deleted)\n"
        "7f1c2f000000-7f1c2f100000 r--s 00000000 00:01 32772                      /SYSV00000000 (deleted)\n"
        "7f1c30000000-7f1c30010000 rw-s 00000000 00:01 5                          /memfd:pulseaudio (deleted)\n"
        "7f1c31000000-7f1c31001000 rw-s 00000000 00:01 32773                      /SYSV0000abcd\n"
        "7f1c32000000-7f1c32004000 rw-p 00000000 00:00 0 \n"
        "garbage line\n"
        "7f1c33000000-7f1c33001000 rw-s 00000000 00:01 4                          /dev/shm/SYSV-not-a-segment\n";
    const std::vector<plat::AddressRange> expected = {{0x7f1c2e000000, 0x7f1c2e300000},
                                                      {0x7f1c31000000, 0x7f1c31001000}};
    EXPECT_EQ(plat::SharedMemorySegments(maps), expected);
    EXPECT_TRUE(plat::SharedMemorySegments("").empty());
}

TEST(PageFill, FillsAnAttachedSegmentAheadAndKeepsItsBytes) {
    if (!plat::KernelFillsPages()) GTEST_SKIP() << "this kernel does not fill pages on request";
    const size_t pages = 200;
    const int id = shmget(IPC_PRIVATE, pages * kPage, IPC_CREAT | 0600);
    ASSERT_GE(id, 0);
    auto* segment = static_cast<unsigned char*>(shmat(id, nullptr, 0));
    shmctl(id, IPC_RMID, nullptr);  // gone once detached
    ASSERT_NE(segment, reinterpret_cast<void*>(-1));
    const auto begin = reinterpret_cast<uintptr_t>(segment);
    segment[5 * kPage] = 42;
    ASSERT_LT(PresentPages(begin, begin + pages * kPage), pages);

    plat::FillSharedMemoryAhead();
    plat::WaitForSharedMemoryFill();
    EXPECT_EQ(PresentPages(begin, begin + pages * kPage), pages);
    EXPECT_EQ(segment[5 * kPage], 42);
    EXPECT_EQ(segment[6 * kPage], 0);
    shmdt(segment);
    // With nothing attached there is nothing to do, and waiting returns.
    plat::FillSharedMemoryAhead();
    plat::WaitForSharedMemoryFill();
}

}  // namespace
