// A test program with one test that leaks and one that does not, built with
// the flags and the entry point of every test program.
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

void* volatile lastBlock = nullptr;

[[gnu::noinline]] void LoseABlock()
{
    lastBlock = std::malloc(4242);
    lastBlock = nullptr;   // the only pointer to it is gone
}

TEST(LeakProbe, Leaks)
{
    LoseABlock();
}

TEST(LeakProbe, Clean)
{
    void* block = std::malloc(4242);
    lastBlock = block;
    lastBlock = nullptr;
    std::free(block);
}

} // namespace
