#pragma once

#include <QtGlobal>
#include <atomic>
#include <bit>
#include <limits>
#include <vector>

class SimpleElement;
class SimpleDOMParser;

// Where the child arrays of one parsed tree are kept: handed out one after another from chunks
// that go back all at once when the last list in it goes. Every list whose array lives here holds
// it; a subtree moved out of its tree keeps it too.
class SimpleTreeStorage
{
public:
    SimpleTreeStorage() = default;
    SimpleTreeStorage(const SimpleTreeStorage&) = delete;
    SimpleTreeStorage& operator=(const SimpleTreeStorage&) = delete;
    ~SimpleTreeStorage();

    // Room for `bytes` at `alignment` (a power of two); throws std::bad_alloc.
    void* allocate(size_t bytes, size_t alignment);

    static SimpleTreeStorage* hold(SimpleTreeStorage* storage) noexcept
    {
        storage->m_holders.fetch_add(1, std::memory_order_relaxed);
        return storage;
    }
    // A tree may be dropped on another thread than the one that parsed it.
    static void drop(SimpleTreeStorage* storage) noexcept
    {
        if (storage && storage->m_holders.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete storage;
    }

private:
    struct Chunk
    {
        char* at;
        size_t size;
    };
    static Chunk newChunk(size_t size);

    std::vector<Chunk> m_chunks;
    char* m_next = nullptr;
    char* m_end = nullptr;
    size_t m_nextSize = 4096;
    std::atomic<qsizetype> m_holders {1}; // the one who made it
};

// The ordered children of one element, in the order they were added (document order for a parsed
// tree). The list holds its children by value; a parsed tree keeps them in storage shared by the
// whole tree, so that a large document costs no allocation per element. Readers walk the list by
// 0-based position; a pointer that Item() or Add() gives stays valid until the next Add() to the
// same list.
class SimpleElements
{
public:
    SimpleElements() = default;
    SimpleElements(const SimpleElements&) = delete;
    SimpleElements& operator=(const SimpleElements&) = delete;
    SimpleElements(SimpleElements&& other) noexcept;
    SimpleElements& operator=(SimpleElements&& other) noexcept;
    // Releases the whole subtree without recursing, so that a deeply nested document cannot
    // exhaust the stack when its tree is dropped.
    ~SimpleElements();

    // Appends se and returns the element as it now stands in the list.
    SimpleElement* Add(SimpleElement&& se);
    // The child at index; null when index is below 0 or not below Count().
    SimpleElement* Item(qsizetype index);
    const SimpleElement* Item(qsizetype index) const;
    qsizetype Count() const { return m_count; }

    // No list holds more children than this; a parsed tree needs far more memory before it gets there.
    static constexpr qsizetype MaxCount = std::numeric_limits<quint32>::max();

private:
    friend class SimpleDOMParser;

    // The parser hands over an element's children in one piece when the element closes: the
    // array (in storage) and its constructed elements become the list's own.
    void adopt(SimpleElement* items, qsizetype count, SimpleTreeStorage* storage);
    void release() noexcept;

    // A large document is a tree of millions of these lists, one per element: they are kept to
    // three words. An array of the list's own (storage null) holds room for ownCapacity(count)
    // children; an adopted array holds exactly its children, so adding to it moves them out.
    static qsizetype ownCapacity(qsizetype count) { return count <= 4 ? 4 : qsizetype(std::bit_ceil(quint64(count))); }

    SimpleElement* m_items = nullptr;
    SimpleTreeStorage* m_storage = nullptr;
    quint32 m_count = 0;
};
