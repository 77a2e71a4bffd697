#include "xml/SimpleElements.h"

#include "xml/SimpleElement.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <stdexcept>
#include <sys/mman.h>
#include <utility>
#include <vector>

namespace {

// One child array taken out of its list, on its way to being released.
struct Block
{
    SimpleElement* items = nullptr;
    qsizetype count = 0;
    SimpleTreeStorage* storage = nullptr;

    void destroy() noexcept
    {
        for (qsizetype i = 0; i < count; ++i)
            items[i].~SimpleElement();
        if (!storage)
            ::operator delete(items);
        // Shared storage goes with the last array that refers to it.
        SimpleTreeStorage::drop(std::exchange(storage, nullptr));
    }
};

// Chunks from this size on are mapped for the tree alone and go back to the system with it, so a
// large document's tree leaves nothing behind. A tree's chunks stop growing at MaxChunk, and a
// mapped chunk is filled in by the system in one go when it is made (MAP_POPULATE): the tree
// writes every page of it at once, and page by page, faulting, was a fifth of a 50 MB parse. So at
// most one chunk's tail is made ready and left unused. They are not offered as huge pages: the
// system then compacts memory to find them, which on a busy machine cost more than it saved.
constexpr size_t Mapped = size_t(2) << 20;
constexpr size_t MaxChunk = size_t(4) << 20;
constexpr size_t PageSize = 4096;

} // namespace

SimpleTreeStorage::~SimpleTreeStorage()
{
    for (const Chunk& chunk : m_chunks) {
        if (chunk.size < Mapped)
            ::operator delete(chunk.at);
        else
            munmap(chunk.at, chunk.size);
    }
}

SimpleTreeStorage::Chunk SimpleTreeStorage::newChunk(size_t size)
{
    if (size < Mapped)
        return {static_cast<char*>(::operator new(size)), size};
    size = (size + PageSize - 1) / PageSize * PageSize;
    void* at = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (at == MAP_FAILED)
        throw std::bad_alloc();
    return {static_cast<char*>(at), size};
}

void* SimpleTreeStorage::allocate(size_t bytes, size_t alignment)
{
    const auto aligned = [alignment](char* at) {
        return reinterpret_cast<char*>((reinterpret_cast<std::uintptr_t>(at) + alignment - 1) & ~(alignment - 1));
    };
    if (m_next) {
        char* at = aligned(m_next);
        if (at <= m_end && size_t(m_end - at) >= bytes) {
            m_next = at + bytes;
            return at;
        }
    }
    if (m_chunks.size() == m_chunks.capacity()) // room first, so that a chunk is never made and then lost
        m_chunks.reserve(std::max<size_t>(16, m_chunks.size() * 2));
    if (bytes + alignment > MaxChunk) {
        // An array larger than any chunk (the children of a long list) has a chunk of its own, and
        // the current chunk goes on serving the small ones.
        const Chunk own = newChunk(bytes + alignment);
        m_chunks.push_back(own);
        return aligned(own.at);
    }
    const Chunk chunk = newChunk(std::max(m_nextSize, bytes + alignment));
    m_chunks.push_back(chunk);
    m_nextSize = std::min(m_nextSize * 2, MaxChunk);
    char* at = aligned(chunk.at);
    m_next = at + bytes;
    m_end = chunk.at + chunk.size;
    return at;
}

SimpleElements::SimpleElements(SimpleElements&& other) noexcept
    : m_items(std::exchange(other.m_items, nullptr))
    , m_storage(std::exchange(other.m_storage, nullptr))
    , m_count(std::exchange(other.m_count, 0))
{ }

SimpleElements& SimpleElements::operator=(SimpleElements&& other) noexcept
{
    if (this != &other) {
        release();
        m_items = std::exchange(other.m_items, nullptr);
        m_storage = std::exchange(other.m_storage, nullptr);
        m_count = std::exchange(other.m_count, 0);
    }
    return *this;
}

SimpleElements::~SimpleElements()
{
    release();
}

void SimpleElements::release() noexcept
{
    if (!m_items)
        return;
    // Every array is emptied of its grandchildren's arrays before its elements die, so their
    // destructors find empty lists and the work stays in this loop instead of on the call stack.
    auto take = [](SimpleElements& list) {
        Block block {list.m_items, list.m_count, std::exchange(list.m_storage, nullptr)};
        list.m_items = nullptr;
        list.m_count = 0;
        return block;
    };
    Block current = take(*this);
    std::vector<Block> pending;
    for (;;) {
        for (qsizetype i = 0; i < current.count; ++i) {
            SimpleElements& grandchildren = current.items[i].ChildElements();
            if (grandchildren.m_items)
                pending.push_back(take(grandchildren));
        }
        current.destroy();
        if (pending.empty())
            break;
        current = std::move(pending.back());
        pending.pop_back();
    }
}

SimpleElement* SimpleElements::Add(SimpleElement&& se)
{
    const qsizetype count = m_count;
    if (m_items && !m_storage && count < ownCapacity(count)) {
        new (m_items + count) SimpleElement(std::move(se));
        ++m_count;
        return &m_items[count];
    }
    if (count >= MaxCount)
        throw std::length_error("SimpleElements::Add");
    const qsizetype capacity = ownCapacity(count + 1);
    auto* items = static_cast<SimpleElement*>(::operator new(sizeof(SimpleElement) * size_t(capacity)));
    // The new element first: se may be one of the children about to move.
    new (items + count) SimpleElement(std::move(se));
    for (qsizetype i = 0; i < count; ++i) {
        new (items + i) SimpleElement(std::move(m_items[i]));
        m_items[i].~SimpleElement();
    }
    if (m_items && !m_storage)
        ::operator delete(m_items);
    m_items = items;
    SimpleTreeStorage::drop(std::exchange(m_storage, nullptr));
    ++m_count;
    return &m_items[count];
}

SimpleElement* SimpleElements::Item(qsizetype index)
{
    return index < 0 || index >= m_count ? nullptr : &m_items[index];
}

const SimpleElement* SimpleElements::Item(qsizetype index) const
{
    return index < 0 || index >= m_count ? nullptr : &m_items[index];
}

void SimpleElements::adopt(SimpleElement* items, qsizetype count, SimpleTreeStorage* storage)
{
    release();
    m_items = items;
    m_count = quint32(count);
    m_storage = SimpleTreeStorage::hold(storage);
}
