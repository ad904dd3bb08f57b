// CircularBuffer: a fixed-capacity ring that overwrites its oldest item when it is full.
//
// The reader thread keeps one of 256 bytes between the serial read and the row parser. The reader never
// lets it overwrite anything: it reads at most the ring's free space and drains the ring completely
// before it reads again (see serialReader.cpp). The overwriting push stays, as a ring of this kind
// promises it to any other user.
//
// No operation allocates after construction; push, pop and the queries are constant-time; clear touches
// every slot. No lock: one thread owns a ring.
#pragma once

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <vector>

template <typename T> class CircularBuffer
{
public:
    explicit CircularBuffer(size_t capacity) : storage(checkedCapacity(capacity)), capacity(capacity) {}

    // Stores a copy of the item; when the ring is full the oldest item is dropped to make room.
    void push(const T& item)
    {
        if (count == capacity)
            tail = (tail + 1) % capacity;
        else
            ++count;
        storage[head] = item;
        head = (head + 1) % capacity;
    }

    // Removes and returns the oldest item.
    T pop()
    {
        if (count == 0)
            throw std::out_of_range("Cannot pop from empty circular buffer");
        T item = storage[tail];
        tail = (tail + 1) % capacity;
        --count;
        return item;
    }

    bool isEmpty() const { return count == 0; }
    bool isFull() const { return count == capacity; }
    size_t size() const { return count; }
    size_t getCapacity() const { return capacity; }

    // Empties the ring and sets every slot back to T().
    void clear()
    {
        head = 0;
        tail = 0;
        count = 0;
        std::fill(storage.begin(), storage.end(), T());
    }

private:
    static size_t checkedCapacity(size_t capacity)
    {
        if (capacity == 0)
            throw std::invalid_argument("Circular buffer capacity must be greater than zero");
        return capacity;
    }

    std::vector<T> storage;
    size_t capacity;
    size_t head = 0;  // slot the next push writes
    size_t tail = 0;  // slot the next pop reads (the oldest item)
    size_t count = 0; // items held, 0..capacity
};
