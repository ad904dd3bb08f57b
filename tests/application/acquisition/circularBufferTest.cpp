// The byte ring: overwrite on overflow, FIFO order across the wrap, and its two refusals.
#include "circularBuffer.h"

#include <gtest/gtest.h>

TEST(CircularBuffer, KeepsTheNewestItemsWhenOverfilled)
{
    CircularBuffer<int> ring(256);
    for (int i = 1; i <= 300; ++i)
        ring.push(i);
    EXPECT_TRUE(ring.isFull());
    EXPECT_EQ(ring.size(), 256u);
    // Three hundred pushes into 256 slots overwrite the 44 oldest items (1 to 44). The items that
    // remain are 45 to 300, and they pop oldest first.
    for (int expected = 45; expected <= 300; ++expected)
        ASSERT_EQ(ring.pop(), expected);
    EXPECT_TRUE(ring.isEmpty());
}

TEST(CircularBuffer, KeepsOrderAcrossTheWrap)
{
    CircularBuffer<char> ring(4);
    std::string out;
    for (char c : std::string("abcdefghij"))
    {
        ring.push(c);
        // A pop whenever the ring holds three keeps it below its capacity of four. Ten pushes then
        // cycle through four slots, so the order is checked across several wraps, not against a
        // full ring.
        if (ring.size() == 3)
            out += ring.pop();
    }
    while (!ring.isEmpty())
        out += ring.pop();
    EXPECT_EQ(out, "abcdefghij");
}

TEST(CircularBuffer, CapacityOneHoldsTheLastPush)
{
    CircularBuffer<char> ring(1);
    ring.push('a');
    // With a single slot, the second push overwrites the first, so only 'b' is left to pop.
    ring.push('b');
    EXPECT_TRUE(ring.isFull());
    EXPECT_EQ(ring.pop(), 'b');
    EXPECT_TRUE(ring.isEmpty());
}

TEST(CircularBuffer, ClearEmptiesTheRing)
{
    CircularBuffer<char> ring(3);
    ring.push('x');
    ring.push('y');
    ring.push('z');
    ring.clear();
    EXPECT_TRUE(ring.isEmpty());
    EXPECT_FALSE(ring.isFull());
    ring.push('q');
    EXPECT_EQ(ring.pop(), 'q');
}

TEST(CircularBuffer, PopOnEmptyThrows)
{
    CircularBuffer<char> fresh(8);
    CircularBuffer<char> cleared(8);
    cleared.push('a');
    cleared.clear();
    // A ring that was never used and a ring emptied by clear must both refuse a pop, with the same
    // exception type and message.
    for (CircularBuffer<char>* ring : {&fresh, &cleared})
    {
        try
        {
            ring->pop();
            FAIL() << "pop on an empty ring returned";
        }
        catch (const std::out_of_range& error)
        {
            EXPECT_STREQ(error.what(), "Cannot pop from empty circular buffer");
        }
    }
}

TEST(CircularBuffer, ZeroCapacityIsRefused)
{
    try
    {
        CircularBuffer<char> ring(0);
        FAIL() << "a ring of capacity 0 was built";
    }
    catch (const std::invalid_argument& error)
    {
        EXPECT_STREQ(error.what(), "Circular buffer capacity must be greater than zero");
    }
}
